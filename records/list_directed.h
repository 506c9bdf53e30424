#pragma once
// Free-form ("list-directed") input and output on the console, and reading
// one value out of a text.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "records/data_item.h"

namespace karven {

inline constexpr std::string_view kIllegalListInput = "<-- Illegal list-directed input, re-type";

// Reads values for the items from typed lines: separators, null values, a
// slash, r*v and r*; an illegal value is answered with the re-prompt and
// typed again from a new line.
void listDirectedRead(Console& console, std::span<const DataItem> items);
inline void listDirectedRead(Console& console, std::initializer_list<DataItem> items) {
  listDirectedRead(console, std::span<const DataItem>(items.begin(), items.size()));
}

// The text as one record: false when a value cannot be converted or the
// record ends before the items are satisfied. Items keep the values already
// read.
bool listDirectedReadText(std::string_view text, std::span<const DataItem> items);
inline bool listDirectedReadText(std::string_view text, std::initializer_list<DataItem> items) {
  return listDirectedReadText(text, std::span<const DataItem>(items.begin(), items.size()));
}

// The console lines one write statement produces: items side by side (texts as
// they stand, integers as I12, reals in 15 columns), an item that does not fit
// the 80 columns left starting a new line.
std::vector<std::string> listDirectedLines(std::span<const OutValue> values);
void listDirectedWrite(Console& console, std::span<const OutValue> values);
inline void listDirectedWrite(Console& console, std::initializer_list<OutValue> values) {
  listDirectedWrite(console, std::span<const OutValue>(values.begin(), values.size()));
}

// The 15 columns of a real in the list-directed layout.
std::string listDirectedReal(float value);

}  // namespace karven
