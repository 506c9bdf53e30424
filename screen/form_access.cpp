// SCFACC's loop over the fields and SCAFLD's visit of one, with validation, storing and abandoning.
#include "screen/form_access.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "screen/field_editing.h"
#include "screen/field_values.h"
#include "screen/new_line.h"
#include "screen/pads.h"
#include "screen/screen_chars.h"
#include "screen/screen_display.h"
#include "screen/screen_loader.h"
#include "screen/terminal.h"

namespace karven {
namespace {

// Items the loop can stand on and read keys in; without one it would pass
// from item to item for ever.
bool hasEditableField(const ScreenSlot& slot, std::int32_t items) {
  for (std::int32_t i = 1; i <= items; ++i) {
    const FieldDef& field = slot.item(i);
    // A kind number outside 1 to 5 counts here: it accepts no characters, but SCAFLD still reads
    // keys on it, so the user can leave the form from there.
    if (!field.textOnly && field.fieldKind != FieldKind::DisplayOnly) return true;
  }
  return false;
}

std::int32_t nextItem(std::int32_t item, std::int32_t items) {
  // Items form a ring: of 5 items, 5 is followed by 1, and previousItem goes from 1 to 5.
  return item >= items ? 1 : item + 1;
}
std::int32_t previousItem(std::int32_t item, std::int32_t items) {
  return item <= 1 ? items : item - 1;
}

void store(ScreenSlot& slot, std::int32_t item, std::int32_t pos, const ValueBuffer& valueBuffer) {
  FieldDef& field = slot.item(item);
  const FieldPlace place = fieldPlace(field);
  field.valueLength = std::clamp(pos, 0, place.w);
  // The whole width is written, not just pos characters, so the rest of a longer old value does
  // not survive behind a shorter new one.
  storeScreenChars(slot.text, place.row, place.col, place.w, valueBuffer.view());
}

std::int32_t firstEmptyCriticalField(const ScreenSlot& slot, std::int32_t items) {
  for (std::int32_t i = 1; i <= items; ++i) {
    const FieldDef& field = slot.item(i);
    // Only the stored length counts, so the field being left must be stored before this search.
    // The result 0 means none is missing, since items start at 1.
    if (!field.textOnly && field.critical && field.valueLength == 0) return i;
  }
  return 0;
}

void abandon(ScreenLibrary& lib, ScreenSlot& slot, std::int32_t items, bool newEntry) {
  // This also undoes fields already stored during this pass through the form. A new entry gets the
  // old text back but keeps every length at 0.
  slot.text = lib.table.savedText;
  for (std::int32_t i = 1; i <= items; ++i) {
    slot.item(i).valueLength =
        newEntry ? 0 : lib.table.savedValueLength[static_cast<std::size_t>(i - 1)];
  }
  SCLEAR(lib);
}

// Hands the entered value to the application's check and shows the outcome.
void validate(ScreenLibrary& lib, bool newEntry, std::int32_t screen, std::int32_t item,
              FieldExit& exitCode, std::int32_t& pos, ValueBuffer& valueBuffer,
              WorkText& workText) {
  ScreenSlot& slot = lib.table.screen(screen);
  const FieldPlace place = fieldPlace(slot.item(item));
  // The check can change pos as well as the buffer, so the entered length is kept for comparison
  // afterwards.
  const std::int32_t entered = pos;
  bool valid = false;
  if (lib.SCVAL) {
    lib.SCVAL(valid, newEntry, screen, item, valueBuffer, pos);
  } else {
    valid = true;  // no check installed: every value stands
  }
  // The check may have drawn or stored other fields; this one is read afresh.
  const FieldDef& field = slot.item(item);

  if (!valid) {
    // SameField keeps SCFACC from storing the refused value, and the stored one is drawn again.
    // The error line is left alone on this path, so a text the check put there can still be read.
    exitCode = FieldExit::SameField;
    SCMOVE(lib, place.row, place.col);
    SCDFLD(lib, screen, item);
    SCMOVE(lib, place.row, place.col);
    return;
  }
  // A check that accepts but returns a length of 0 empties the field: display, work copy and
  // stored value are cleared together, and the field is visited again.
  if (pos <= 0) {
    pos = 0;
    exitCode = FieldExit::SameField;
    SCMOVE(lib, place.row, place.col);
    SCEFLD(lib, screen, item);
    workText.clear();
    storeScreenChars(slot.text, place.row, place.col, place.w, {});
    slot.item(item).valueLength = 0;
    return;
  }
  SCEMSG(lib);
  // Only the characters inside the field are compared. A changed length counts too: if 3
  // characters were entered and the check returns 4, the field is redrawn even with the same text.
  const bool changed = valueBuffer.view().substr(0, static_cast<std::size_t>(place.w)) !=
                           workText.view().substr(0, static_cast<std::size_t>(place.w)) ||
                       pos != entered;
  if (!changed) return;
  // The check may return a length beyond the field. Cutting it here keeps the pad count below from
  // going negative.
  pos = std::min(pos, place.w);
  SCMOVE(lib, place.row, place.col);
  SCDTXT(lib, valueBuffer.view(), field.rightJustify, pos, field.padChar);
  pads(lib, field.padChar, place.w - pos);
}

}  // namespace

void SCAFLD(ScreenLibrary& lib, bool newEntry, std::int32_t screen, std::int32_t item,
            FieldExit& exitCode, std::int32_t& pos, ValueBuffer& valueBuffer) {
  ScreenSlot& slot = lib.table.screen(screen);
  const FieldDef& field = slot.item(item);
  const FieldPlace place = fieldPlace(field);

  SCMOVE(lib, place.row, place.col);
  WorkText workText;
  // The work copy starts with the old text even though nothing is entered yet, which lets SCRITE
  // take over old characters one at a time.
  workText.assign(screenChars(slot.text, place.row, place.col, place.w));
  pos = 0;

  if (field.fieldKind == FieldKind::DisplayOnly) {
    // On entry exitCode still tells how the last field was left, so a display-only field is passed
    // in the same direction. With pos at 0 the caller stores nothing.
    exitCode = exitCode == FieldExit::Previous ? FieldExit::Previous : FieldExit::Next;
    return;
  }

  do {
    exitCode = SCPROC(lib, screen, item, SCGBYT(lib), pos, workText, newEntry);
  } while (exitCode == FieldExit::Stay);

  // SCEMSG clears the flag, so it must be read first; the padding below needs to know whether the
  // cursor was moved away.
  const bool errorLineErased = lib.state.errorLineInUse;
  SCEMSG(lib);

  switch (exitCode) {
    case FieldExit::Full:
      // Here pos equals the width, so there is no old text to blank and nothing to justify.
      valueBuffer = workText;
      validate(lib, newEntry, screen, item, exitCode, pos, valueBuffer, workText);
      return;
    case FieldExit::Previous:
    case FieldExit::Next:
    case FieldExit::Finish:
    case FieldExit::First:
      if (pos > 0) {
        if (pos < place.w) {
          // Behind the value there is still old text. Typing "LEE" over "SMITH" leaves "LEETH"
          // with pos 3, and this makes it "LEE  ". It must come before SCJUST and the copy to
          // valueBuffer.
          std::fill(workText.data() + pos, workText.data() + place.w, ' ');
          // Erasing the error line took the cursor there; the pads go after the value.
          if (errorLineErased) SCMOVE(lib, place.row, place.col + pos);
          pads(lib, field.padChar, place.w - pos);
        }
        // In a right-justified field of width 5, "LEE  " becomes "  LEE" and pos goes from 3 to 5,
        // so the check sees the justified form.
        if (field.rightJustify) SCJUST(lib, screen, item, workText, pos);
        valueBuffer = workText;
        validate(lib, newEntry, screen, item, exitCode, pos, valueBuffer, workText);
      } else if (workText.view().substr(0, static_cast<std::size_t>(place.w)) !=
                 screenChars(slot.text, place.row, place.col, place.w)) {
        // Typed and rubbed out again: show the stored value once more.
        SCMOVE(lib, place.row, place.col);
        SCDFLD(lib, screen, item);
      }
      // With pos at 0 the application's check is not called, and exitCode still says where to go.
      return;
    case FieldExit::Stay:
    case FieldExit::SameField:
    case FieldExit::Abandon:
      return;
  }
}

void SCFACC(ScreenLibrary& lib, std::int32_t screen, std::int32_t startField, bool newEntry,
            bool& quit) {
  // The flag set below for a screen that is not loaded stays set, so later calls also quit here
  // until something else clears it.
  if (lib.state.loadFailed) {
    quit = true;
    return;
  }
  if (!lib.state.monitorSet && !lib.monitor.monitorType) {
    // No terminal type chosen yet: the one a missing monitor definition gives.
    // A type refused later leaves the one chosen before in force.
    bool error = false;
    SCSET(lib, TerminalType::VT100, error);
  }
  if (!SCVSCN(lib, screen)) {
    SCLEAR(lib);
    newLine(lib);
    SCPSTR(lib, kScreenNotLoadedMessage,
           static_cast<std::int32_t>(std::string_view(kScreenNotLoadedMessage).size()));
    newLine(lib);
    quit = true;
    lib.state.loadFailed = true;
    return;
  }

  ScreenSlot& slot = lib.table.screen(screen);
  // The count is held to the size of the tables before it is used as a bound for items and saved
  // lengths.
  const std::int32_t items = std::clamp(slot.itemCount, 0, kMaxItems);
  for (std::int32_t i = 1; i <= items; ++i) {
    // This snapshot serves recallField, recallForm and abandon, so it must be taken before a new
    // entry sets the lengths to 0.
    lib.table.savedValueLength[static_cast<std::size_t>(i - 1)] = slot.item(i).valueLength;
  }
  lib.table.savedText = slot.text;
  if (newEntry) {
    // Only the lengths are reset; the old text stays in the slot, and each visit still loads it
    // into its work copy.
    for (std::int32_t i = 1; i <= items; ++i) slot.item(i).valueLength = 0;
  }

  if (lib.state.displayedScreen != screen) {
    SCDSCN(lib, screen);
  } else {
    SCDDTA(lib, screen);
  }

  quit = false;
  // A form with nothing to edit is only shown and returns with quit false. The test also
  // guarantees that the search past text items below finds a field to stop on.
  bool done = slot.fieldCount == 0 || !hasEditableField(slot, items);
  std::int32_t current = startField >= 1 && startField <= items ? startField : 1;
  FieldExit exitCode = FieldExit::Stay;
  std::int32_t pos = 0;
  ValueBuffer valueBuffer;

  while (!done && !quit) {
    while (slot.item(current).textOnly) {
      // Text items are skipped in the direction of travel. With text at 2, Previous from 3 goes
      // over 2 to 1; stepping forward would lead back to 3 every time.
      current = exitCode == FieldExit::Previous ? previousItem(current, items) : nextItem(current, items);
    }
    SCAFLD(lib, newEntry, screen, current, exitCode, pos, valueBuffer);

    switch (exitCode) {
      case FieldExit::Full:
        // No test of pos is needed here: validate turns Full into SameField when the value ends up
        // empty.
        store(slot, current, pos, valueBuffer);
        current = nextItem(current, items);
        break;
      case FieldExit::Previous:
        if (pos > 0) store(slot, current, pos, valueBuffer);
        current = previousItem(current, items);
        break;
      case FieldExit::Next:
        // An untouched field has pos 0 and keeps its stored value; storing it would reset its
        // length to 0.
        if (pos > 0) store(slot, current, pos, valueBuffer);
        current = nextItem(current, items);
        break;
      case FieldExit::Finish: {
        if (pos > 0) store(slot, current, pos, valueBuffer);
        // The search follows the store so that a critical field filled just now is not reported as
        // missing.
        const std::int32_t missing = firstEmptyCriticalField(slot, items);
        if (missing == 0) {
          done = true;
        } else {
          SCEMSG(lib);
          SCEROR(lib, kCriticalFieldMessage);
          current = missing;
        }
        break;
      }
      case FieldExit::Abandon:
        quit = true;
        abandon(lib, slot, items, newEntry);
        break;
      case FieldExit::First:
        if (pos > 0) store(slot, current, pos, valueBuffer);
        // If item 1 is text, the skip above goes forward from it, because exitCode is not
        // Previous.
        current = 1;
        break;
      case FieldExit::Stay:
      case FieldExit::SameField:
        // Nothing is stored: the value was refused, or clearField or validate has already emptied
        // the field.
        break;  // the same field again
    }
  }
}

}  // namespace karven
