#pragma once
// The key map of a field visit: which editing action a key (or a key
// sequence) stands for, on each terminal type and on a PC keyboard.
#include <cstdint>

#include "screen/screen_library.h"

namespace karven {

enum class KeyAction {
  Refuse,         // no meaning here: the refused-character answer
  Bell,           // a sequence that is not in the map: only the bell
  Redraw,
  FirstField,
  RecallForm,
  Abandon,
  Finish,
  Left,
  Right,
  RecallField,
  NextField,
  PreviousField,
  ClearField,
  Rubout,
};

// The action of key, the byte just read. After ESC (and after the 0 of a PC
// extended key) reads the rest of the sequence with SCGBYT, by the selected
// terminal type; the keys read are consumed whatever they were.
KeyAction readKeyAction(ScreenLibrary& lib, std::int32_t key);

}  // namespace karven
