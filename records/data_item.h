#pragma once
// The items of a read or write statement. A read item points at the variable
// (or array of variables) it fills; a write item carries its value.
#include <cstdint>
#include <string_view>

#include "records/fixed_text.h"

namespace karven {

enum class ItemType : std::uint8_t { Integer, Real, Text };

struct DataItem {
  ItemType type;
  void* target;
  std::int32_t count;       // consecutive variables starting at target
  std::int32_t textLength;  // declared length L of a text item
};

inline DataItem item(std::int32_t& v) { return {ItemType::Integer, &v, 1, 0}; }
inline DataItem item(float& v) { return {ItemType::Real, &v, 1, 0}; }
template <std::size_t N>
DataItem item(FixedText<N>& t) {
  return {ItemType::Text, t.data(), 1, static_cast<std::int32_t>(N)};
}
inline DataItem textItem(char* chars, std::int32_t length) { return {ItemType::Text, chars, 1, length}; }
inline DataItem arrayItem(std::int32_t* v, std::int32_t count) { return {ItemType::Integer, v, count, 0}; }
inline DataItem arrayItem(float* v, std::int32_t count) { return {ItemType::Real, v, count, 0}; }

struct OutValue {
  ItemType type;
  std::int32_t integer = 0;
  float real = 0.0f;
  std::string_view text{};
};

inline OutValue value(std::int32_t v) { return {ItemType::Integer, v, 0.0f, {}}; }
inline OutValue value(float v) { return {ItemType::Real, 0, v, {}}; }
inline OutValue value(std::string_view v) { return {ItemType::Text, 0, 0.0f, v}; }
inline OutValue value(const char* v) { return value(std::string_view(v)); }
template <std::size_t N>
OutValue value(const FixedText<N>& t) {
  return value(t.view());
}

}  // namespace karven
