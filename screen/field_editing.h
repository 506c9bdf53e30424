#pragma once
// Editing one entry field key by key: the key processor, the character
// classes of the field kinds, the moves within a field and the editing
// actions of the key map.
#include <cstdint>

#include "records/fixed_text.h"
#include "screen/screen_library.h"

namespace karven {

// The work copy of a field during a visit: its first pos characters are
// the value being entered, the rest the old text.
using WorkText = FixedText<80>;

// Exit codes of a key (and of a field visit).
inline constexpr std::int32_t kExitStay = 0;
inline constexpr std::int32_t kExitFull = 1;
inline constexpr std::int32_t kExitPrevious = 2;
inline constexpr std::int32_t kExitNext = 3;
inline constexpr std::int32_t kExitFinish = 5;
inline constexpr std::int32_t kExitSameField = 6;
inline constexpr std::int32_t kExitAbandon = 7;
inline constexpr std::int32_t kExitFirst = 8;

inline constexpr std::int32_t kDisplayOnlyKind = 5;

inline constexpr char kRefusedCharacterMessage[] = "? Not a valid character for this field.";

// Where a field lies on the screen, its width cut to what fits on its line
// (nothing fits when its row or column is off the screen).
struct FieldPlace {
  std::int32_t row;
  std::int32_t col;
  std::int32_t w;
};
FieldPlace fieldPlace(const FieldDef& field);

// Processes one key for field item of screen; always sets exitCode. May read
// further keys (escape sequences, PC extended keys).
void SCPROC(ScreenLibrary& lib, std::int32_t screen, std::int32_t item, std::int32_t key,
            std::int32_t& exitCode, std::int32_t& pos, WorkText& workText, bool newEntry);

// valid := field kind accepts the key (kinds 1 to 4; no key for any other kind).
void SCCHCK(bool& valid, std::int32_t kind, std::int32_t key);

void SCLEFT(ScreenLibrary& lib, std::int32_t screen, std::int32_t item, std::int32_t& pos);
void SCRITE(ScreenLibrary& lib, std::int32_t screen, std::int32_t item, std::int32_t& exitCode,
            std::int32_t& pos);
// Right-justifies the first pos characters within the field, redraws it, pos := width.
void SCJUST(ScreenLibrary& lib, std::int32_t screen, std::int32_t item, WorkText& workText,
            std::int32_t& pos);
// Shows the field as empty; changes no data.
void SCEFLD(ScreenLibrary& lib, std::int32_t screen, std::int32_t item);
// Erases the error line if an error text is on it.
void SCEMSG(ScreenLibrary& lib);

// The editing actions of the key map, each setting exitCode.
void rubout(ScreenLibrary& lib, std::int32_t screen, std::int32_t item, std::int32_t& exitCode,
            std::int32_t& pos, WorkText& workText);
void recallField(ScreenLibrary& lib, std::int32_t screen, std::int32_t item,
                 std::int32_t& exitCode, std::int32_t& pos, WorkText& workText, bool newEntry);
void recallForm(ScreenLibrary& lib, std::int32_t screen, std::int32_t item,
                std::int32_t& exitCode, std::int32_t pos, bool newEntry);
void redraw(ScreenLibrary& lib, std::int32_t screen, std::int32_t item, std::int32_t& exitCode,
            std::int32_t pos, const WorkText& workText);
void clearField(ScreenLibrary& lib, std::int32_t screen, std::int32_t item,
                std::int32_t& exitCode, std::int32_t& pos, WorkText& workText);

}  // namespace karven
