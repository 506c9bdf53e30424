#include "records/edit_format.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/stop.h"
#include "records/edit_output.h"
#include "records/format.h"

namespace karven {
namespace {

// "(Iw)" or "(Fw.d)" as the screen's formats are written: upper case, no
// blanks, w of 1 to 10 and d below it, no leading zeros. What it takes the
// general parse below takes the same way; everything else goes there.
bool parsePlain(std::string_view text, EditDescriptor& e) {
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

// The one I or F edit of a number format. It stands in the first 10
// characters, between the opening "(" and the first ")", with blanks only
// around it and no repeat count; neither w nor d is wider than the text.
EditDescriptor parse(std::string_view format) {
  const std::string_view text = format.substr(0, std::min<std::size_t>(format.size(), 10));
  if (EditDescriptor plain{}; parsePlain(text, plain)) return plain;
  auto fail = [&]() -> EditDescriptor { stopRun("invalid number format \"" + std::string(text) + "\""); };
  const std::size_t close = text.find(')');
  if (text.empty() || text[0] != '(' || close == std::string_view::npos) fail();
  std::string_view edit = text.substr(1, close - 1);
  edit.remove_prefix(std::min(edit.find_first_not_of(' '), edit.size()));
  edit.remove_suffix(edit.size() - (edit.find_last_not_of(' ') + 1));
  // parseFormat drops blanks anywhere and takes a repeat count before the letter.
  if (edit.empty() || edit.find(' ') != std::string_view::npos || (edit[0] >= '0' && edit[0] <= '9')) fail();
  std::vector<EditDescriptor> edits;
  if (!parseFormat(text.substr(0, close + 1), edits) || edits.size() != 1) fail();
  const EditDescriptor e = edits.front();
  if (e.kind != EditDescriptor::Kind::I && e.kind != EditDescriptor::Kind::F) fail();
  if (e.width > 10 || e.decimals > 10) fail();
  return e;
}

}  // namespace

FixedText<10> renderEditFormat(std::string_view format, std::int32_t number) {
  const EditDescriptor e = parse(format);
  if (e.kind != EditDescriptor::Kind::I) stopRun("number format \"" + std::string(format.substr(0, 10)) + "\" given an integer");
  FixedText<10> out;
  writeIntegerField(out.data(), e.width, number);
  return out;
}

FixedText<10> renderEditFormat(std::string_view format, float number) {
  const EditDescriptor e = parse(format);
  if (e.kind != EditDescriptor::Kind::F) stopRun("number format \"" + std::string(format.substr(0, 10)) + "\" given a real");
  FixedText<10> out;
  writeFixedField(out.data(), e.width, e.decimals, number);
  return out;
}

}  // namespace karven
