// The key tables of each terminal type and of the PC keyboard, and the reading of escape sequences.
#include "screen/key_map.h"

#include <span>

#include "platform/terminal_type.h"
#include "screen/terminal.h"

namespace karven {
namespace {

struct KeyEntry {
  std::int32_t key;
  KeyAction action;
};

constexpr std::int32_t kEscape = 27;
constexpr std::int32_t kExtendedKey = 0;  // a PC key without a character: its scan code follows

constexpr KeyEntry kControlKeys[] = {
    {1, KeyAction::Redraw},          // Ctrl-A
    {2, KeyAction::FirstField},      // Ctrl-B
    {4, KeyAction::RecallForm},      // Ctrl-D
    {5, KeyAction::Abandon},         // Ctrl-E
    {6, KeyAction::Finish},          // Ctrl-F
    {8, KeyAction::Left},            // Ctrl-H, BS
    {9, KeyAction::RecallField},     // Ctrl-I, TAB
    {10, KeyAction::NextField},      // Ctrl-J, LF
    {11, KeyAction::PreviousField},  // Ctrl-K
    {12, KeyAction::Right},          // Ctrl-L
    {13, KeyAction::NextField},      // Ctrl-M, CR
    {18, KeyAction::Redraw},         // Ctrl-R
    {21, KeyAction::ClearField},     // Ctrl-U
    {127, KeyAction::Rubout},        // DEL
};

// VT100, after ESC "[": the cursor keys.
constexpr KeyEntry kVt100CursorKeys[] = {
    {'A', KeyAction::PreviousField},  // up arrow
    {'B', KeyAction::NextField},      // down arrow
    {'C', KeyAction::Right},          // right arrow
    {'D', KeyAction::Left},           // left arrow
};

// VT100, after ESC "O": the keypad's PF keys.
constexpr KeyEntry kVt100PfKeys[] = {
    {'P', KeyAction::Finish},         // PF1
    {'Q', KeyAction::RecallField},    // PF2
    {'R', KeyAction::PreviousField},  // PF3
    {'S', KeyAction::NextField},      // PF4
};

// VT52, after ESC: PF keys and cursor keys share one byte.
constexpr KeyEntry kVt52Keys[] = {
    {'P', KeyAction::Finish},         // PF1
    {'Q', KeyAction::RecallField},    // PF2
    {'R', KeyAction::PreviousField},  // PF3
    {'A', KeyAction::PreviousField},  // up arrow
    {'S', KeyAction::NextField},      // PF4
    {'B', KeyAction::NextField},      // down arrow
    {'C', KeyAction::Right},          // right arrow
    {'D', KeyAction::Left},           // left arrow
};

// PC scan codes after 0; every other one (Left arrow, Home, End, Delete,
// the function keys) steps left.
constexpr KeyEntry kPcScanCodes[] = {
    {72, KeyAction::PreviousField},  // Up
    {80, KeyAction::NextField},      // Down
    {77, KeyAction::Right},          // Right
};

KeyAction lookUp(std::span<const KeyEntry> table, std::int32_t key, KeyAction otherwise) {
  for (const KeyEntry& entry : table) {
    if (entry.key == key) return entry.action;
  }
  return otherwise;
}

KeyAction readVt100Sequence(ScreenLibrary& lib) {
  const std::int32_t second = SCGBYT(lib);
  if (second == '[') return lookUp(kVt100CursorKeys, SCGBYT(lib), KeyAction::Bell);
  if (second == 'O') return lookUp(kVt100PfKeys, SCGBYT(lib), KeyAction::Bell);
  return KeyAction::Bell;
}

KeyAction readEscapeSequence(ScreenLibrary& lib) {
  // Before SCSET the keys are read as a VT100's.
  switch (lib.monitor.monitorType.value_or(TerminalType::VT100)) {
    case TerminalType::VT52:
      return lookUp(kVt52Keys, SCGBYT(lib), KeyAction::Bell);
    case TerminalType::ADM:
      return KeyAction::Bell;  // ADM keys send no sequences: nothing more is read
    case TerminalType::VT100:
      break;
  }
  return readVt100Sequence(lib);
}

}  // namespace

KeyAction readKeyAction(ScreenLibrary& lib, std::int32_t key) {
  if (key == kEscape) return readEscapeSequence(lib);
  if (key == kExtendedKey) return lookUp(kPcScanCodes, SCGBYT(lib), KeyAction::Left);
  return lookUp(kControlKeys, key, KeyAction::Refuse);
}

}  // namespace karven
