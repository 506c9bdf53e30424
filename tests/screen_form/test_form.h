#pragma once
// A screen built in the screen table without the loader, a scripted console
// behind it, the expected VT100 (and VT52, ADM) byte sequences, and a
// validation routine that records its calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "screen/field_editing.h"
#include "screen/field_exit.h"
#include "screen/screen_library.h"
#include "screen/terminal.h"
#include "tests/screen/terminal_types.h"
#include "tests/support/recording_console.h"

namespace karven {

inline std::ostream& operator<<(std::ostream& os, FieldExit exit) {
  static const char* const kNames[] = {"Stay",   "Full",      "Previous", "Next",
                                       "Finish", "SameField", "Abandon",  "First"};
  return os << kNames[static_cast<int>(exit)];
}

}  // namespace karven

namespace karven::test_support {

inline constexpr std::int32_t kScreen = 1;

// VT100 sequences.
inline std::string at(std::int32_t row, std::int32_t column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}
inline const std::string kLeft = "\x1b[D";
inline const std::string kRight = "\x1b[C";
inline const std::string kBell = "\a";
inline const std::string kClear = at(1, 1) + "\x1b[2J";
inline const std::string kEraseErrorLine = at(24, 1) + "\x1b[0K";

// Keys.
inline constexpr char kCtrlA = 1, kCtrlB = 2, kCtrlD = 4, kCtrlE = 5, kCtrlF = 6, kBs = 8,
                      kTab = 9, kCtrlK = 11, kCtrlL = 12, kCr = 13, kCtrlU = 21, kDel = 127;
inline std::string keys(std::initializer_list<char> k) { return std::string(k); }

// A field item: text-less unless given one.
inline FieldDef field(std::int32_t row, std::int32_t column, std::int32_t width,
                      FieldKind kind = FieldKind::Printable, char pad = '_') {
  FieldDef f;
  f.fieldRow = row;
  f.fieldColumn = column;
  f.fieldWidth = width;
  f.fieldKind = kind;
  f.padChar = pad;
  return f;
}

inline FieldDef textItem(std::int32_t row, std::int32_t column, std::int32_t length) {
  FieldDef f;
  f.textRow = row;
  f.textColumn = column;
  f.textLength = length;
  f.textOnly = true;
  return f;
}

struct ValidatorCall {
  std::int32_t item;
  std::string value;  // the field-width characters handed over
  std::int32_t pos;
  bool newEntry;
  bool operator==(const ValidatorCall&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const ValidatorCall& c) {
  return os << "{item " << c.item << ", \"" << c.value << "\", pos " << c.pos << ", newEntry "
            << c.newEntry << "}";
}

class TestForm {
 public:
  explicit TestForm(TerminalType terminalType = kVT100) {
    bool error = true;
    SCSET(lib, terminalType, error);
  }

  // Adds an item; its text, if any, is written into the screen text.
  std::int32_t add(const FieldDef& def, std::string_view text = {}) {
    ScreenSlot& slot = lib.table.screen(kScreen);
    const std::int32_t n = ++slot.itemCount;
    FieldDef& item = slot.item(n);
    item = def;
    if (!text.empty()) {
      item.textLength = static_cast<std::int32_t>(text.size());
      for (std::size_t i = 0; i < text.size(); ++i) {
        slot.text.at(item.textRow, item.textColumn + static_cast<std::int32_t>(i)) = text[i];
      }
    }
    if (!item.textOnly) ++slot.fieldCount;
    return n;
  }

  // Registers the screen as a loader would.
  void load() {
    lib.state.loadedCount = 1;
    lib.state.loadedScreens[0] = kScreen;
  }

  // Stores a value in a field as an accepted entry would.
  void setValue(std::int32_t item, std::string_view value) {
    ScreenSlot& slot = lib.table.screen(kScreen);
    FieldDef& f = slot.item(item);
    for (std::int32_t i = 0; i < fieldPlace(f).w; ++i) {
      slot.text.at(f.fieldRow, f.fieldColumn + i) =
          i < static_cast<std::int32_t>(value.size()) ? value[static_cast<std::size_t>(i)] : ' ';
    }
    f.valueLength = static_cast<std::int32_t>(value.size());
  }

  FieldDef& item(std::int32_t n) { return lib.table.screen(kScreen).item(n); }
  const FieldDef& item(std::int32_t n) const { return lib.table.screen(kScreen).item(n); }

  // The field-width characters stored for an item (cut at the line's end).
  std::string stored(std::int32_t n) const {
    const FieldPlace place = fieldPlace(item(n));
    const ScreenSlot& slot = lib.table.screen(kScreen);
    std::string s;
    for (std::int32_t i = 0; i < place.w; ++i) s += slot.text.at(place.row, place.col + i);
    return s;
  }

  // Installs a validator that records every call and answers with reply
  // (which may rewrite the value and its length); the default accepts.
  using Reply = std::function<void(bool& valid, std::int32_t item, ValueBuffer&, std::int32_t& pos)>;
  void validateWith(Reply reply = {}) {
    lib.SCVAL = [this, reply](bool& valid, bool newEntry, std::int32_t screen, std::int32_t item,
                              ValueBuffer& buffer, std::int32_t& pos) {
      EXPECT_EQ(screen, kScreen);
      const std::int32_t w = lib.table.screen(kScreen).item(item).fieldWidth;
      calls.push_back({item, std::string(buffer.view().substr(0, static_cast<std::size_t>(w))),
                       pos, newEntry});
      valid = true;
      if (reply) reply(valid, item, buffer, pos);
    };
  }

  RecordingConsole console;
  ScreenLibrary lib{console};
  std::vector<ValidatorCall> calls;
};

// One visit's key processing: feeds keys to SCPROC as a field visit would,
// one SCGBYT at a time, so that sequences are read by the processor itself.
class KeyRun {
 public:
  KeyRun(TestForm& form, std::int32_t item, bool newEntry = false)
      : form_(form), item_(item), newEntry_(newEntry) {
    workText.assign(form.stored(item));
  }

  // Processes every scripted key; returns the bytes written meanwhile.
  std::string press(std::string_view script) {
    form_.console.takeOutput();
    form_.console.addInput(script);
    while (form_.console.inputLeft() > 0) {
      exitCode = SCPROC(form_.lib, kScreen, item_, SCGBYT(form_.lib), pos, workText, newEntry_);
      exitCodes.push_back(exitCode);
    }
    return form_.console.takeOutput();
  }

  std::string value() const { return std::string(workText.view().substr(0, static_cast<std::size_t>(pos))); }

  FieldExit exitCode = FieldExit::Stay;  // of the last key pressed
  std::int32_t pos = 0;
  WorkText workText;
  std::vector<FieldExit> exitCodes;

 private:
  TestForm& form_;
  std::int32_t item_;
  bool newEntry_;
};

}  // namespace karven::test_support
