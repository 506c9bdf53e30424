#pragma once
// Fixed-length, blank-padded texts, and LLEN.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace karven {

// Position of the last character above the blank (code 32); 0 when none.
// Codes 0 to 32 count as blanks, codes above 127 as non-blank.
inline std::int32_t LLEN(std::string_view text) {
  for (std::size_t i = text.size(); i > 0; --i) {
    if (static_cast<unsigned char>(text[i - 1]) > 32) return static_cast<std::int32_t>(i);
  }
  return 0;
}

template <std::size_t N>
struct FixedText {
  static constexpr std::int32_t length = static_cast<std::int32_t>(N);
  std::array<char, N> chars;

  FixedText() { chars.fill(' '); }
  explicit FixedText(std::string_view s) { assign(s); }

  // Cut to N characters or blank-padded to N.
  void assign(std::string_view s) {
    const std::size_t n = std::min(N, s.size());
    std::copy_n(s.data(), n, chars.data());
    std::fill(chars.begin() + n, chars.end(), ' ');
  }
  void clear() { chars.fill(' '); }

  std::string_view view() const { return {chars.data(), N}; }
  std::string_view trimmed() const { return view().substr(0, static_cast<std::size_t>(LLEN(view()))); }
  char* data() { return chars.data(); }
  const char* data() const { return chars.data(); }
  char& operator[](std::size_t i) { return chars[i]; }
  char operator[](std::size_t i) const { return chars[i]; }

  bool operator==(const FixedText&) const = default;
  // Blank-padded comparison with a shorter literal, as keys and names are compared.
  bool equalsPadded(std::string_view s) const {
    if (s.size() > N) return false;
    return view().substr(0, s.size()) == s &&
           std::all_of(chars.begin() + s.size(), chars.end(), [](char c) { return c == ' '; });
  }
};

}  // namespace karven
