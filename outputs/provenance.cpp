// A GIS output's provenance as metadata items.
#include "outputs/provenance.h"

namespace karven {

namespace {

bool plainWord(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       std::string_view("-_.,:/=+@%").find(c) != std::string_view::npos;
    if (!plain) return false;
  }
  return true;
}

std::string sourceText(const SourceFile& source) {
  return source.name + (source.sha256.empty() ? " (unreadable)" : " sha256:" + source.sha256);
}

}  // namespace

std::string commandLineOf(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    if (plainWord(argument)) {
      line += argument;
      continue;
    }
    line += '\'';
    for (const char c : argument) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += '\'';
  }
  return line;
}

std::string appendPrefix(int n) { return "KARVEN_APPEND_" + std::to_string(n) + "_"; }

std::vector<std::pair<std::string, std::string>> Provenance::items(const std::string& prefix) const {
  std::vector<std::pair<std::string, std::string>> items = {{prefix + "PROGRAM", program},
                                                            {prefix + "COMMAND_LINE", commandLine}};
  for (std::size_t i = 0; i < sources.size(); ++i) {
    items.emplace_back(prefix + "SOURCE_" + std::to_string(i + 1), sourceText(sources[i]));
  }
  items.emplace_back(prefix + "OPERATION", operation);
  items.emplace_back(prefix + "RUN_TIME", time);
  return items;
}

}  // namespace karven
