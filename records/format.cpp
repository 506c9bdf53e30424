// A format's text parsed into its expanded list of edit descriptors.
#include "records/format.h"

#include <algorithm>
#include <string>

#include "platform/stop.h"

namespace karven {
namespace {

// Descriptors after expansion; a sanity bound, far above any format in use.
constexpr std::size_t kMaxExpandedEdits = 65536;

// Formats are ASCII whatever the locale.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Reads the digits from i on and leaves i at the first character after them. The bound is tested
// at each digit, so v cannot overflow however long the run is. On failure n is untouched, but i
// may already have moved.
bool readNumber(std::string_view text, std::size_t& i, std::int32_t& n) {
  if (i >= text.size() || !isDigit(text[i])) return false;
  std::int64_t v = 0;
  while (i < text.size() && isDigit(text[i])) {
    v = v * 10 + (text[i] - '0');
    if (v > 32767) return false;
    ++i;
  }
  n = static_cast<std::int32_t>(v);
  return true;
}

}  // namespace

// Each pass of the loop takes an optional count, a letter with its numbers, and then a comma or
// the end. On false, edits may still hold the descriptors parsed before the fault.
bool parseFormat(std::string_view text, std::vector<EditDescriptor>& edits) {
  // Blanks and letter case do not matter.
  std::string compact;
  for (char c : text) {
    if (c != ' ') compact.push_back(upper(c));
  }
  edits.clear();
  // The size test keeps front(), back() and the size() - 2 below valid. "()" passes here and is
  // refused at the end, where edits is empty.
  if (compact.size() < 2 || compact.front() != '(' || compact.back() != ')') return false;
  const std::string_view body(compact.data() + 1, compact.size() - 2);
  std::size_t i = 0;
  while (i < body.size()) {
    std::int32_t repeat = 1;
    const bool hasRepeat = isDigit(body[i]);
    if (hasRepeat && (!readNumber(body, i, repeat) || repeat < 1)) return false;
    // A count with no letter after it, as in (3), ends here, before body[i++] would read past the
    // end.
    if (i >= body.size()) return false;
    EditDescriptor e{EditDescriptor::Kind::X, 0, 0};
    const char letter = body[i++];
    switch (letter) {
      case 'X':
        // nX: the count is the number of columns.
        e = {EditDescriptor::Kind::X, repeat, 0};
        // The count is already the width: 3X becomes one descriptor of 3 columns, where a repeat
        // left at 3 would give three of them, 9 columns.
        repeat = 1;
        break;
      case 'A':
        e.kind = EditDescriptor::Kind::A;
        e.width = -1;
        if (i < body.size() && isDigit(body[i])) {
          if (!readNumber(body, i, e.width) || e.width < 1) return false;
        }
        break;
      case 'I':
        e.kind = EditDescriptor::Kind::I;
        if (!readNumber(body, i, e.width) || e.width < 1) return false;
        break;
      case 'F':
        e.kind = EditDescriptor::Kind::F;
        if (!readNumber(body, i, e.width) || e.width < 1) return false;
        if (i >= body.size() || body[i] != '.') return false;
        ++i;
        // The digit after the point is required: F8.0 passes, F8. does not.
        if (!readNumber(body, i, e.decimals)) return false;
        break;
      default:
        return false;
    }
    // Tested before the insert, so a few large counts cannot grow the list past the bound.
    if (edits.size() + static_cast<std::size_t>(repeat) > kMaxExpandedEdits) return false;
    edits.insert(edits.end(), static_cast<std::size_t>(repeat), e);
    if (i < body.size()) {
      if (body[i] != ',') return false;
      ++i;
      // A comma must have a descriptor after it: (I6,) is refused.
      if (i >= body.size()) return false;
    }
  }
  return !edits.empty();
}

Format::Format(std::string_view text) : text_(text) {
  if (!parseFormat(text, edits_)) stopRun("malformed format " + text_);
  for (const auto& e : edits_) hasDataEdit_ = hasDataEdit_ || e.consumesItem();
  const auto sameInteger = [&](const EditDescriptor& e) {
    return e.kind == EditDescriptor::Kind::I && e.width == edits_.front().width;
  };
  // RecordFile::readIntegerFields works out columns from this one width without a walker, so a
  // single X or differing width must leave it 0: (12I6) gives 6, (I6,1X) gives 0.
  if (!edits_.empty() && edits_.front().width > 0 && std::all_of(edits_.begin(), edits_.end(), sameInteger)) {
    integerFieldWidth_ = edits_.front().width;
  }
}

}  // namespace karven
