#pragma once
// A format such as (A15,2I6,2F8.2), parsed once into its edit descriptors.
// Repeat counts are expanded at parse time, so a statement walks a flat list
// and reuses it from the start when its items outlast it.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace karven {

struct EditDescriptor {
  enum class Kind : std::uint8_t { A, I, F, X };
  Kind kind;
  std::int32_t width;     // columns; -1 for a bare A (the item's declared length)
  std::int32_t decimals;  // d of Fw.d
  bool consumesItem() const { return kind != Kind::X; }
};

class Format {
 public:
  // A malformed format is a programming error: the run stops.
  explicit Format(std::string_view text);

  std::span<const EditDescriptor> edits() const { return edits_; }
  const std::string& text() const { return text_; }
  bool hasDataEdit() const { return hasDataEdit_; }
  // The width of every field of a format of Iw fields alone, all as wide,
  // such as (12I6); 0 for any other.
  std::int32_t integerFieldWidth() const { return integerFieldWidth_; }

 private:
  std::string text_;
  std::vector<EditDescriptor> edits_;
  bool hasDataEdit_ = false;
  std::int32_t integerFieldWidth_ = 0;
};

// Parses without stopping; false when the text is not a format.
bool parseFormat(std::string_view text, std::vector<EditDescriptor>& edits);

}  // namespace karven
