#pragma once
// The screen form library's state, global to the library in one aggregate:
// the main program creates one, tests a fresh one per case.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/terminal_type.h"
#include "records/fixed_text.h"
#include "screen/field_kind.h"

namespace karven {

inline constexpr std::int32_t kMaxScreens = 1;
inline constexpr std::int32_t kMaxItems = 55;
inline constexpr std::int32_t kScreenLines = 23;
inline constexpr std::int32_t kLineWidth = 80;
inline constexpr std::int32_t kErrorLine = 24;
inline constexpr std::int32_t kMaxMessages = 9;

struct ControlCodes {
  std::int32_t ESC = 0, SUB = 0, BEL = 0, CR = 0, LF = 0, FF = 0, BS = 0;
};

struct MonitorProfile {
  std::optional<TerminalType> monitorType;  // none until SCSET
  ControlCodes codes;
};

struct LibraryState {
  std::int32_t displayedScreen = 0;
  bool justCleared = false;  // nothing sent since the screen was cleared: the cursor is home
  bool errorLineInUse = false;
  bool monitorSet = false;
  bool loadFailed = false;
  // Why the last load left its screen unloaded, in this program's words for
  // a diagnostic (the terminal got the fatal message); empty when it loaded.
  std::string loadFault;
  std::int32_t loadedCount = 0;
  std::array<std::int32_t, kMaxScreens> loadedScreens{};
  std::uint64_t keysRead = 0;  // by SCGBYT, so that a caller can tell a form that read none
};

// One item of a screen: its text and, unless it is text only, its field.
struct FieldDef {
  std::int32_t textLength = 0;
  std::int32_t textRow = 0;
  std::int32_t textColumn = 0;
  bool textBold = false;
  bool textUnderline = false;
  bool textReverse = false;
  bool textBlink = false;
  bool textOnly = false;
  std::int32_t fieldRow = 0;
  std::int32_t fieldColumn = 0;
  std::int32_t fieldWidth = 0;
  FieldKind fieldKind{};  // 0 until loaded: no kind
  bool rightJustify = false;
  std::int32_t padChar = 0;
  bool critical = false;
  bool holdWhenFull = false;
  std::int32_t valueLength = 0;
};

// 23 lines of 80 characters, addressed 1-based as on the screen.
struct ScreenText {
  std::array<std::array<char, kLineWidth>, kScreenLines> lines;
  ScreenText() { clear(); }
  void clear() {
    for (auto& line : lines) line.fill(' ');
  }
  char& at(std::int32_t row, std::int32_t column) { return lines[row - 1][column - 1]; }
  char at(std::int32_t row, std::int32_t column) const { return lines[row - 1][column - 1]; }
  bool operator==(const ScreenText&) const = default;
};

struct ScreenSlot {
  std::int32_t itemCount = 0;
  std::int32_t fieldCount = 0;
  std::array<FieldDef, kMaxItems> items{};  // item n is items[n - 1]
  ScreenText text;
  FieldDef& item(std::int32_t n) { return items[n - 1]; }
  const FieldDef& item(std::int32_t n) const { return items[n - 1]; }
};

struct ScreenTable {
  std::array<ScreenSlot, kMaxScreens> slots{};  // screen s is slots[s - 1]
  ScreenText savedText;
  std::array<std::int32_t, kMaxItems> savedValueLength{};
  ScreenSlot& screen(std::int32_t s) { return slots[s - 1]; }
  const ScreenSlot& screen(std::int32_t s) const { return slots[s - 1]; }
};

struct MessageSlot {
  FixedText<80> text;
  std::int32_t length = 0;
  std::int32_t row = 0;
  std::int32_t column = 0;
  bool blink = false;
  bool reverse = false;
  bool bold = false;
  bool underline = false;
};

struct MessageTable {
  std::array<MessageSlot, kMaxMessages> slots{};  // slot n is slots[n - 1]
  MessageSlot& slot(std::int32_t n) { return slots[n - 1]; }
};

using ValueBuffer = FixedText<80>;

// The application's check of one entered value (SCVAL): sets valid, may
// rewrite the buffer and its length.
using FieldValidator = std::function<void(bool& valid, bool newEntry, std::int32_t screen,
                                          std::int32_t field, ValueBuffer& valueBuffer,
                                          std::int32_t& pos)>;

struct ScreenLibrary {
  explicit ScreenLibrary(Console& c) : console(c) {}
  Console& console;
  MonitorProfile monitor;
  LibraryState state;
  ScreenTable table;
  MessageTable messages;
  FieldValidator SCVAL;  // provided by the application before a form access
};

}  // namespace karven
