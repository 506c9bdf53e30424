// The key processor, the character classes of each kind, moves within a field and the editing actions.
#include "screen/field_editing.h"

#include <algorithm>
#include <cstddef>

#include "screen/field_values.h"
#include "screen/key_map.h"
#include "screen/pads.h"
#include "screen/screen_area.h"
#include "screen/screen_chars.h"
#include "screen/screen_display.h"
#include "screen/terminal.h"

namespace karven {
namespace {

// What a field kind accepts, as classes of characters.
struct KindClasses {
  bool letters;
  bool numerals;
  bool everyPrintable;  // codes 32 to 125
};
constexpr KindClasses classesOf(FieldKind kind) {
  // There is no default, so a kind number outside 1 to 5 falls out of the switch together with
  // DisplayOnly and accepts nothing.
  switch (kind) {
    case FieldKind::Letters: return {true, false, false};
    case FieldKind::LettersOrNumerals: return {true, true, false};
    case FieldKind::Numerals: return {false, true, false};
    case FieldKind::Printable: return {false, false, true};
    case FieldKind::DisplayOnly: break;
  }
  return {false, false, false};
}

bool inLetterClass(std::int32_t key) {
  // The range from ',' to '/' is four neighbouring codes, 44 to 47, which are exactly , - . and /.
  return (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z') || key == ' ' ||
         (key >= ',' && key <= '/');
}

bool inNumericClass(std::int32_t key) {
  // Blank, '-' and '.' are in the letter class too, so for LettersOrNumerals this test adds just
  // the digits and '+'.
  return (key >= '0' && key <= '9') || key == '.' || key == '+' || key == '-' || key == ' ';
}

FieldDef& fieldOf(ScreenLibrary& lib, std::int32_t screen, std::int32_t item) {
  // Items count from 1. The reference leads into the library's own table, so a write through it,
  // as in clearField, changes the stored field.
  return lib.table.screen(screen).item(item);
}

void bell(ScreenLibrary& lib) { SCPBYT(lib, lib.monitor.codes.BEL); }

// Where the cursor stands at entry position pos: after the value, or on the
// last position of a full field that holds it.
std::int32_t cursorColumn(const FieldPlace& place, std::int32_t pos) {
  // With col 10 and w 5, pos 3 gives column 13, while the full field's pos 5 gives 14 and not 15,
  // which lies outside the field.
  return pos < place.w ? place.col + pos : place.col + place.w - 1;
}

// Whether the terminal can step back onto a full field's last position: a
// field ending in column 80 leaves the cursor there already.
bool canStepBack(const FieldPlace& place) { return place.col + place.w <= kLineWidth; }

FieldExit typeCharacter(ScreenLibrary& lib, const FieldDef& field, const FieldPlace& place,
                        std::int32_t key, std::int32_t& pos, WorkText& workText) {
  // Erasing the error line takes the cursor away, so it must return to the entry position before
  // the key is echoed, or the character would appear on the wrong line.
  if (lib.state.errorLineInUse) {
    SCELIN(lib, kErrorLine);
    SCMOVE(lib, place.row, place.col + pos);
    lib.state.errorLineInUse = false;
  }
  // The caller ensures pos < place.w. After the increment pos is the length of the value, and the
  // new character is at index pos - 1.
  ++pos;
  workText[static_cast<std::size_t>(pos - 1)] = static_cast<char>(key);
  SCPBYT(lib, key);
  if (pos == place.w) {
    if (!field.holdWhenFull) return FieldExit::Full;
    // The echo left the cursor one column past the field. With col 10 and w 5 the fifth character
    // moves it to 15, and this brings it back to 14, where SCLEFT and rubout expect it on a full
    // field.
    if (canStepBack(place)) SCMOVL(lib, place.row, place.col + place.w - 1);
  }
  return FieldExit::Stay;
}

void refuse(ScreenLibrary& lib, const FieldPlace& place, std::int32_t pos) {
  if (pos >= place.w) {
    bell(lib);  // no room: the message would only hide the reason
    return;
  }
  // SCEROR leaves the cursor on the error line and marks that line in use, so the cursor goes back
  // to the field here and the next accepted character erases the message.
  SCEROR(lib, kRefusedCharacterMessage);
  SCMOVE(lib, place.row, place.col + pos);
}

}  // namespace

FieldPlace fieldPlace(const FieldDef& field) {
  return {field.fieldRow, field.fieldColumn,
          onScreenLength(field.fieldRow, field.fieldColumn, field.fieldWidth)};
}

bool canBeTypedInto(const FieldDef& item) {
  return !item.textOnly && takesCharacters(item.fieldKind) && fieldPlace(item).w > 0;
}

bool SCCHCK(FieldKind kind, std::int32_t key) {
  const KindClasses classes = classesOf(kind);
  return (classes.letters && inLetterClass(key)) || (classes.numerals && inNumericClass(key)) ||
         (classes.everyPrintable && key >= 32 && key <= 125);
}

FieldExit SCPROC(ScreenLibrary& lib, std::int32_t screen, std::int32_t item, std::int32_t key,
                 std::int32_t& pos, WorkText& workText, bool newEntry) {
  const FieldDef& field = fieldOf(lib, screen, item);
  const FieldPlace place = fieldPlace(field);
  // The clamp keeps later indexing of workText inside the field. A field with no room gets pos 0
  // and fails the test below, so nothing is ever typed into it.
  pos = std::clamp(pos, 0, place.w);

  // The field's own characters come before the key map: a key that is both is typed while there is
  // room. On a full field even an acceptable character goes to the key map.
  if (pos < place.w && SCCHCK(field.fieldKind, key)) {
    return typeCharacter(lib, field, place, key, pos, workText);
  }

  // Actions that break leave the visit in the field through the Stay at the end; the others decide
  // for themselves how the key ends.
  switch (readKeyAction(lib, key)) {
    case KeyAction::Refuse: refuse(lib, place, pos); break;
    case KeyAction::Bell: bell(lib); break;
    case KeyAction::Redraw: return redraw(lib, screen, item, pos, workText);
    case KeyAction::FirstField: return FieldExit::First;
    case KeyAction::RecallForm: return recallForm(lib, screen, item, pos, newEntry);
    case KeyAction::Abandon: return FieldExit::Abandon;
    case KeyAction::Finish: return FieldExit::Finish;
    case KeyAction::Left: SCLEFT(lib, screen, item, pos); break;
    case KeyAction::Right: return SCRITE(lib, screen, item, pos);
    case KeyAction::RecallField: return recallField(lib, screen, item, pos, workText, newEntry);
    case KeyAction::NextField: return FieldExit::Next;
    case KeyAction::PreviousField: return FieldExit::Previous;
    case KeyAction::ClearField: return clearField(lib, screen, item, pos, workText);
    case KeyAction::Rubout: return rubout(lib, screen, item, pos, workText);
  }
  return FieldExit::Stay;
}

void SCLEFT(ScreenLibrary& lib, std::int32_t screen, std::int32_t item, std::int32_t& pos) {
  const FieldPlace place = fieldPlace(fieldOf(lib, screen, item));
  if (pos <= 0) {
    bell(lib);
    return;
  }
  // On a full field the cursor already stands on the last position.
  if (pos < place.w) SCMOVL(lib, place.row, place.col + pos - 1);
  // The character stays in workText but is no longer part of the value: SCRITE can take it back,
  // whereas leaving the field here blanks it.
  --pos;
}

FieldExit SCRITE(ScreenLibrary& lib, std::int32_t screen, std::int32_t item, std::int32_t& pos) {
  const FieldDef& field = fieldOf(lib, screen, item);
  const FieldPlace place = fieldPlace(field);
  if (pos >= place.w) {
    bell(lib);
    return FieldExit::Stay;
  }
  // Nothing is copied: workText still holds the old character at this position, and counting it in
  // pos makes it part of the value.
  ++pos;
  SCMOVR(lib, place.row, place.col + pos);
  if (pos == place.w) {
    // Moving over the last position ends the visit just as typing there does, unless the field
    // holds when full.
    if (!field.holdWhenFull) return FieldExit::Full;
    if (canStepBack(place)) SCMOVL(lib, place.row, place.col + place.w - 1);
  }
  return FieldExit::Stay;
}

FieldExit rubout(ScreenLibrary& lib, std::int32_t screen, std::int32_t item, std::int32_t& pos,
                 WorkText& workText) {
  const FieldDef& field = fieldOf(lib, screen, item);
  const FieldPlace place = fieldPlace(field);
  if (pos <= 0) {
    bell(lib);
    return FieldExit::Stay;
  }
  if (pos < place.w) {
    // Writing the pad moves the cursor on, hence a move before and after it. With col 10 and pos 3
    // the pad goes to column 12 and the cursor returns to 12.
    SCMOVL(lib, place.row, place.col + pos - 1);
    SCPBYT(lib, field.padChar);
    SCMOVL(lib, place.row, place.col + pos - 1);
  } else {
    // The cursor stands on the last position.
    SCPBYT(lib, field.padChar);
    if (canStepBack(place)) SCMOVL(lib, place.row, place.col + pos - 1);
  }
  // The screen shows the pad character but the value holds a blank. SCAFLD compares this text with
  // the stored one to see whether a field left empty must be drawn again.
  workText[static_cast<std::size_t>(pos - 1)] = ' ';
  --pos;
  return FieldExit::Stay;
}

FieldExit recallField(ScreenLibrary& lib, std::int32_t screen, std::int32_t item,
                      std::int32_t& pos, WorkText& workText, bool newEntry) {
  const FieldDef& field = fieldOf(lib, screen, item);
  const FieldPlace place = fieldPlace(field);
  // The saved text may replace only a visit with nothing entered yet. At pos 0 the cursor is also
  // at the field's start, where the text is drawn.
  if (!newEntry || pos != 0) {
    bell(lib);
    return FieldExit::Stay;
  }
  const ScreenText& saved = lib.table.savedText;
  for (std::int32_t i = 0; i < place.w; ++i) {
    workText[static_cast<std::size_t>(i)] = saved.at(place.row, place.col + i);
  }
  // The saved length becomes the entered length, so SCAFLD pads, justifies and validates the value
  // as if it had been typed. A saved length of 0 leaves pos at 0, and the field is passed without
  // storing.
  pos = std::clamp(lib.table.savedValueLength[static_cast<std::size_t>(item - 1)], 0, place.w);
  SCDTXT(lib, workText.view(), field.rightJustify, pos, field.padChar);
  return FieldExit::Next;
}

FieldExit recallForm(ScreenLibrary& lib, std::int32_t screen, std::int32_t item, std::int32_t pos,
                     bool newEntry) {
  const FieldPlace place = fieldPlace(fieldOf(lib, screen, item));
  if (!newEntry || pos != 0) {
    bell(lib);
    return FieldExit::Stay;
  }
  ScreenSlot& slot = lib.table.screen(screen);
  slot.text = lib.table.savedText;
  const std::int32_t items = std::clamp(slot.itemCount, 0, kMaxItems);
  // SCFACC set these lengths to 0 for the new entry. Restoring them makes the fields count as
  // filled again when the form looks for empty critical fields.
  for (std::int32_t i = 1; i <= items; ++i) {
    slot.item(i).valueLength = lib.table.savedValueLength[static_cast<std::size_t>(i - 1)];
  }
  SCDDTA(lib, screen);
  SCMOVE(lib, place.row, place.col);
  return FieldExit::Stay;
}

FieldExit redraw(ScreenLibrary& lib, std::int32_t screen, std::int32_t item, std::int32_t pos,
                 const WorkText& workText) {
  const FieldDef& field = fieldOf(lib, screen, item);
  const FieldPlace place = fieldPlace(field);
  SCDSCN(lib, screen);
  SCMOVE(lib, place.row, place.col);
  if (pos <= 0) return FieldExit::Stay;
  // What is being typed is only in workText until the visit ends, so it is written over the field
  // after the whole screen is drawn. With pos 3 and w 5 that is three characters and two pads.
  SCPSTR(lib, workText.view(), pos);
  pads(lib, field.padChar, place.w - pos);
  // A full field keeps the cursor on its last position, as typing left it.
  SCMOVE(lib, place.row, cursorColumn(place, pos));
  return FieldExit::Stay;
}

FieldExit clearField(ScreenLibrary& lib, std::int32_t screen, std::int32_t item,
                     std::int32_t& pos, WorkText& workText) {
  FieldDef& field = fieldOf(lib, screen, item);
  const FieldPlace place = fieldPlace(field);
  SCEFLD(lib, screen, item);
  workText.clear();
  storeScreenChars(lib.table.screen(screen).text, place.row, place.col, place.w, {});
  // Unlike SCEFLD, which touches only the display, this empties the stored value too, so a
  // critical field counts as missing again. SameField then starts a fresh visit, and SCFACC stores
  // nothing for it.
  field.valueLength = 0;
  pos = 0;
  return FieldExit::SameField;
}

void SCJUST(ScreenLibrary& lib, std::int32_t screen, std::int32_t item, WorkText& workText,
            std::int32_t& pos) {
  const FieldDef& field = fieldOf(lib, screen, item);
  const FieldPlace place = fieldPlace(field);
  const std::int32_t shift = place.w - pos;
  // A full field needs no shift. An empty one would become a full-width value of blanks, so SCAFLD
  // calls this only when pos is above 0.
  if (shift <= 0 || pos < 0) return;
  // The ranges can overlap, so the copy runs from the end. With w 5 and pos 3, "ABC  " becomes "
  // ABC"; copying from the front would overwrite the C before it was read.
  std::copy_backward(workText.data(), workText.data() + pos, workText.data() + place.w);
  std::fill_n(workText.data(), shift, ' ');
  SCMOVE(lib, place.row, place.col);
  // Leading blanks show as pads, as every later drawing of the value shows them.
  SCDTXT(lib, workText.view(), true, place.w, field.padChar);
  // The leading blanks now belong to the value, so its length is the whole width, as SCPUTF also
  // records for such a field.
  pos = place.w;
}

void SCEFLD(ScreenLibrary& lib, std::int32_t screen, std::int32_t item) {
  const FieldDef& field = fieldOf(lib, screen, item);
  const FieldPlace place = fieldPlace(field);
  SCMOVE(lib, place.row, place.col);
  pads(lib, field.padChar, place.w);
  // Drawing the pads moved the cursor through the field, so it is put back at the start for entry.
  SCMOVE(lib, place.row, place.col);
}

void SCEMSG(ScreenLibrary& lib) {
  if (!lib.state.errorLineInUse) return;
  // The cursor is not put back after this, so a caller that goes on drawing in a field must move
  // there first.
  SCELIN(lib, kErrorLine);
  lib.state.errorLineInUse = false;
}

}  // namespace karven
