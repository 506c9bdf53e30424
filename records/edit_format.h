#pragma once
// A format held as a 10-character text, such as "(F10.1)", used to render one
// number for a screen field. A text that is not such a format stops the run.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/fixed_field_fast.h"
#include "records/fixed_text.h"
#include "records/format.h"

namespace karven {

using EditFormat = FixedText<10>;

// "(Iw)" or "(Fw.d)" as the screen's formats are written: upper case, no
// blanks, w of 1 to 10 and d below it, no leading zeros. What it takes the
// general parse takes the same way; it leaves everything else to that.
constexpr bool parsePlainNumberFormat(std::string_view text, EditDescriptor& e) {
  std::size_t at = 0;
  const auto number = [&](std::int32_t& value) {
    const std::size_t first = at;
    value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - first < 2) {
      value = value * 10 + (text[at++] - '0');
    }
    return at > first && (text[first] != '0' || at - first == 1);
  };
  if (text.size() < 4 || text[at++] != '(') return false;
  const char kind = text[at++];
  if (kind != 'I' && kind != 'F') return false;
  std::int32_t width = 0;
  std::int32_t decimals = 0;
  if (!number(width) || width < 1 || width > 10) return false;
  if (kind == 'F' && (at >= text.size() || text[at++] != '.' || !number(decimals) || decimals >= width)) return false;
  if (at >= text.size() || text[at] != ')') return false;
  e = {kind == 'I' ? EditDescriptor::Kind::I : EditDescriptor::Kind::F, width, decimals};
  return true;
}

// A number format written into the program, read when the program is
// built rather than at every number: one that is not plain does not build.
class NumberFormat {
 public:
  consteval explicit NumberFormat(std::string_view text) : text_(text) {
    if (!parsePlainNumberFormat(text, edit_)) throw "not a plain number format";
  }
  std::string_view text() const { return text_; }
  constexpr const EditDescriptor& edit() const { return edit_; }

 private:
  std::string_view text_;
  EditDescriptor edit_{};
};

// The descriptor's w characters followed by blanks up to 10.
FixedText<10> renderEditFormat(std::string_view format, std::int32_t number);
FixedText<10> renderEditFormat(std::string_view format, float number);
FixedText<10> renderEditFormat(const NumberFormat& format, std::int32_t number);
FixedText<10> renderEditFormat(const NumberFormat& format, float number);

// The same for an F format whose width and decimals the compiler knows: for
// the figures rendered with every line read.
template <const NumberFormat& Format>
FixedText<10> renderFixedEdit(float number) {
  constexpr EditDescriptor kEdit = Format.edit();
  static_assert(kEdit.kind == EditDescriptor::Kind::F, "a real is rendered by an F format");
  FixedText<10> out;
  writeFixedFieldOf<kEdit.width, kEdit.decimals>(out.data(), number);
  return out;
}

}  // namespace karven
