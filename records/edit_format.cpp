#include "records/edit_format.h"

#include <cctype>
#include <string>

#include "platform/stop.h"
#include "records/edit_output.h"

namespace karven {
namespace {

struct Descriptor {
  char kind;  // 'I' or 'F'
  std::int32_t width;
  std::int32_t decimals;
};

bool readCount(std::string_view s, std::size_t& i, std::int32_t& n) {
  if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  n = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
    n = n * 10 + (s[i] - '0');
    if (n > 10) return false;  // wider than the rendered text
    ++i;
  }
  return true;
}

Descriptor parse(std::string_view format) {
  const std::string_view text = format.substr(0, std::min<std::size_t>(format.size(), 10));
  auto fail = [&]() -> Descriptor { stopRun("invalid number format \"" + std::string(text) + "\""); };
  std::size_t i = 0;
  if (text.empty() || text[0] != '(') fail();
  ++i;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i >= text.size()) fail();
  Descriptor d{static_cast<char>(std::toupper(static_cast<unsigned char>(text[i]))), 0, 0};
  ++i;
  if (d.kind != 'I' && d.kind != 'F') fail();
  if (!readCount(text, i, d.width) || d.width < 1) fail();
  if (d.kind == 'F') {
    if (i >= text.size() || text[i] != '.') fail();
    ++i;
    if (!readCount(text, i, d.decimals)) fail();
  }
  while (i < text.size() && text[i] == ' ') ++i;
  if (i >= text.size() || text[i] != ')') fail();
  return d;
}

}  // namespace

FixedText<10> renderEditFormat(std::string_view format, std::int32_t number) {
  const Descriptor d = parse(format);
  if (d.kind != 'I') stopRun("number format \"" + std::string(format.substr(0, 10)) + "\" given an integer");
  FixedText<10> out;
  writeIntegerField(out.data(), d.width, number);
  return out;
}

FixedText<10> renderEditFormat(std::string_view format, float number) {
  const Descriptor d = parse(format);
  if (d.kind != 'F') stopRun("number format \"" + std::string(format.substr(0, 10)) + "\" given a real");
  FixedText<10> out;
  writeFixedField(out.data(), d.width, d.decimals, number);
  return out;
}

}  // namespace karven
