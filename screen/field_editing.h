#pragma once
// Editing one entry field key by key: the key processor, the character
// classes of the field kinds, the moves within a field and the editing
// actions of the key map.
#include <cstdint>

#include "records/fixed_text.h"
#include "screen/field_exit.h"
#include "screen/field_kind.h"
#include "screen/screen_library.h"

namespace karven {

// The work copy of a field during a visit: its first pos characters are
// the value being entered, the rest the old text.
using WorkText = FixedText<80>;

inline constexpr char kRefusedCharacterMessage[] = "? Not a valid character for this field.";

// Where a field lies on the screen, its width cut to what fits on its line
// (nothing fits when its row or column is off the screen).
struct FieldPlace {
  std::int32_t row;
  std::int32_t col;
  std::int32_t w;
};
FieldPlace fieldPlace(const FieldDef& field);

// Whether a value can be typed into the item: a field of a kind that takes
// characters with room for one on the screen.
bool canBeTypedInto(const FieldDef& item);

// Processes one key for field item of screen and says how it ends. May read
// further keys (escape sequences, PC extended keys).
FieldExit SCPROC(ScreenLibrary& lib, std::int32_t screen, std::int32_t item, std::int32_t key,
                 std::int32_t& pos, WorkText& workText, bool newEntry);

// Whether field kind accepts the key (no key for display only, nor for a
// number that names no kind).
bool SCCHCK(FieldKind kind, std::int32_t key);

// One position left within the field; the bell at its start.
void SCLEFT(ScreenLibrary& lib, std::int32_t screen, std::int32_t item, std::int32_t& pos);
// One position right, taking the old character into the value; the bell on a full field.
FieldExit SCRITE(ScreenLibrary& lib, std::int32_t screen, std::int32_t item, std::int32_t& pos);
// Right-justifies the first pos characters within the field, redraws it, pos := width.
void SCJUST(ScreenLibrary& lib, std::int32_t screen, std::int32_t item, WorkText& workText,
            std::int32_t& pos);
// Shows the field as empty; changes no data.
void SCEFLD(ScreenLibrary& lib, std::int32_t screen, std::int32_t item);
// Erases the error line if an error text is on it.
void SCEMSG(ScreenLibrary& lib);

// The editing actions of the key map, each saying how its key ends.
FieldExit rubout(ScreenLibrary& lib, std::int32_t screen, std::int32_t item, std::int32_t& pos,
                 WorkText& workText);
FieldExit recallField(ScreenLibrary& lib, std::int32_t screen, std::int32_t item,
                      std::int32_t& pos, WorkText& workText, bool newEntry);
FieldExit recallForm(ScreenLibrary& lib, std::int32_t screen, std::int32_t item, std::int32_t pos,
                     bool newEntry);
FieldExit redraw(ScreenLibrary& lib, std::int32_t screen, std::int32_t item, std::int32_t pos,
                 const WorkText& workText);
FieldExit clearField(ScreenLibrary& lib, std::int32_t screen, std::int32_t item,
                     std::int32_t& pos, WorkText& workText);

}  // namespace karven
