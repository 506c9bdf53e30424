#pragma once
// A float as a survey file wrote it: the shortest decimal that reads back as
// the float, held in a double (a reading of 56000.2 is 56000.2, not
// 56000.19921875).
#include <charconv>

namespace karven {

inline double asWritten(float value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  double written = value;
  std::from_chars(text, end, written);
  return written;
}

}  // namespace karven
