// A 10-character number format parsed into its one I or F edit and used to render a number.
#include "records/edit_format.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/stop.h"
#include "records/edit_output.h"
#include "records/format.h"

namespace karven {
namespace {

// The one I or F edit of a number format. It stands in the first 10
// characters, between the opening "(" and the first ")", with blanks only
// around it and no repeat count; neither w nor d is wider than the text.
EditDescriptor parse(std::string_view format) {
  const std::string_view text = format.substr(0, std::min<std::size_t>(format.size(), 10));
  if (EditDescriptor plain{}; parsePlainNumberFormat(text, plain)) return plain;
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

// The number as e edits it; the format's text names it when the kinds differ.
FixedText<10> render(const EditDescriptor& e, std::string_view format, std::int32_t number) {
  if (e.kind != EditDescriptor::Kind::I) stopRun("number format \"" + std::string(format.substr(0, 10)) + "\" given an integer");
  FixedText<10> out;
  writeIntegerField(out.data(), e.width, number);
  return out;
}

FixedText<10> render(const EditDescriptor& e, std::string_view format, float number) {
  if (e.kind != EditDescriptor::Kind::F) stopRun("number format \"" + std::string(format.substr(0, 10)) + "\" given a real");
  FixedText<10> out;
  writeFixedField(out.data(), e.width, e.decimals, number);
  return out;
}

}  // namespace

FixedText<10> renderEditFormat(std::string_view format, std::int32_t number) { return render(parse(format), format, number); }

FixedText<10> renderEditFormat(std::string_view format, float number) { return render(parse(format), format, number); }

FixedText<10> renderEditFormat(const NumberFormat& format, std::int32_t number) {
  return render(format.edit(), format.text(), number);
}

FixedText<10> renderEditFormat(const NumberFormat& format, float number) {
  return render(format.edit(), format.text(), number);
}

}  // namespace karven
