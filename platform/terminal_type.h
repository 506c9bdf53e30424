#pragma once
// The terminal types the form can drive. The monitor definition file names
// one; the form library sends each its own sequences.
#include <cstdint>

namespace karven {

// Numbered as the monitor definitions always numbered them: any other number
// is a type the form refuses, and its refusal prints the number.
enum class TerminalType : std::int32_t { VT100 = 1, VT52 = 2, ADM = 3 };

}  // namespace karven
