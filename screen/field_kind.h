#pragma once
// The kinds of entry field: the characters a field accepts, or that it is
// only shown. The screen definition file holds them as the numbers 1 to 5.
#include <cstdint>

namespace karven {

// A number outside 1..5 read from the file is kept as it is: such a field
// accepts no character, yet the form still stands on it.
enum class FieldKind : std::int32_t {
  Letters = 1,            // letters, blank and , - . /
  LettersOrNumerals = 2,  // the letters or the numerals
  Numerals = 3,           // digits, blank and . + -
  Printable = 4,          // codes 32 to 125: all but "~" and DEL
  DisplayOnly = 5,        // no character: a visit passes over it
};

// Whether a field of the kind accepts typed characters.
constexpr bool takesCharacters(FieldKind kind) {
  switch (kind) {
    case FieldKind::Letters:
    case FieldKind::LettersOrNumerals:
    case FieldKind::Numerals:
    case FieldKind::Printable:
      return true;
    case FieldKind::DisplayOnly:
      break;
  }
  return false;
}

}  // namespace karven
