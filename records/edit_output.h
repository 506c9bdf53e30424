#pragma once
// Output of one field: Aw, Iw, Fw.d. Each writes exactly w characters.
// A value that does not fit fills the field with asterisks.
#include <cstdint>
#include <string_view>

namespace karven {

void writeTextField(char* out, std::int32_t width, std::string_view text);
void writeIntegerField(char* out, std::int32_t width, std::int32_t value);
// Rounds the exact value of the float to nearest, ties away from zero; a
// negative value that rounds to zero is written without a minus sign.
// Takes the fast path of fixed_field_fast.h where it can.
void writeFixedField(char* out, std::int32_t width, std::int32_t decimals, float value);
// The same from the float's exact decimal expansion, for any width and decimals.
void writeFixedFieldExact(char* out, std::int32_t width, std::int32_t decimals, float value);
// Fw.d of an integer item: its exact value, never rounded through a float.
void writeFixedFieldOfInteger(char* out, std::int32_t width, std::int32_t decimals, std::int32_t value);

}  // namespace karven
