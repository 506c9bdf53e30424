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

std::vector<std::pair<std::string, std::string>> Provenance::items() const {
  std::vector<std::pair<std::string, std::string>> items = {{"KARVEN_PROGRAM", program},
                                                            {"KARVEN_COMMAND_LINE", commandLine}};
  for (std::size_t i = 0; i < sources.size(); ++i) {
    items.emplace_back("KARVEN_SOURCE_" + std::to_string(i + 1), sourceText(sources[i]));
  }
  items.emplace_back("KARVEN_OPERATION", operation);
  items.emplace_back("KARVEN_RUN_TIME", time);
  return items;
}

}  // namespace karven
