// The man page's OPTIONS and the batch tool's table of options name the same options.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/option_table.h"

namespace karven {
namespace {

struct ManOptions {
  bool sectionFound = false;
  std::set<std::string> entries;    // named in bold in a .TP or .TQ entry's tag
  std::set<std::string> mentioned;  // named in bold anywhere in the section
};

// A macro line's arguments, split as roff splits them: at blanks, a quoted
// argument kept whole ("" inside it for a quote).
std::vector<std::string> macroArguments(std::string_view rest) {
  std::vector<std::string> arguments;
  std::size_t at = 0;
  while (at < rest.size()) {
    if (rest[at] == ' ' || rest[at] == '\t') {
      ++at;
      continue;
    }
    std::string argument;
    if (rest[at] == '"') {
      for (++at; at < rest.size(); ++at) {
        if (rest[at] != '"') {
          argument += rest[at];
        } else if (at + 1 < rest.size() && rest[at + 1] == '"') {
          argument += '"';
          ++at;
        } else {
          ++at;
          break;
        }
      }
    } else {
      while (at < rest.size() && rest[at] != ' ' && rest[at] != '\t') argument += rest[at++];
    }
    arguments.push_back(argument);
  }
  return arguments;
}

// The bold parts of some text that starts in the given font, with the
// escapes a name may be written with read (\- and \(hy a hyphen; \& \% \:
// nothing); what is not bold becomes a blank.
std::string boldPart(std::string_view text, bool bold) {
  std::string part;
  const auto put = [&](std::string_view characters) { part.append(bold ? characters : std::string_view(" ")); };
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '\\' || at + 1 == text.size()) {
      put(text.substr(at, 1));
      continue;
    }
    const char escape = text[++at];
    if (escape == 'f' && at + 1 < text.size()) {
      std::string font(1, text[++at]);
      if (font == "(") {
        font = std::string(text.substr(at + 1, 2));
        at += 2;
      } else if (font == "[") {
        const std::size_t end = text.find(']', at);
        font = std::string(text.substr(at + 1, end - at - 1));
        at = end == std::string_view::npos ? text.size() : end;
      }
      bold = font.find('B') != std::string::npos;
    } else if (escape == '(' && at + 2 < text.size()) {
      put(text.substr(at + 1, 2) == "hy" ? "-" : " ");
      at += 2;
    } else if (escape == '-') {
      put("-");
    } else if (escape != '&' && escape != '%' && escape != ':') {
      put(text.substr(at, 1));
    }
  }
  return part;
}

// The bold parts of one line of the page: a font macro's arguments in turn,
// or text.
std::string boldPartOfLine(std::string_view line) {
  static const std::vector<std::pair<std::string_view, std::string_view>> fontMacros = {
      {".B", "B"}, {".BR", "BR"}, {".BI", "BI"}, {".RB", "RB"}, {".IB", "IB"}, {".I", "I"}, {".IR", "IR"},
      {".RI", "RI"}};
  const std::string_view name = line.substr(0, line.find_first_of(" \t"));
  for (const auto& [macro, fonts] : fontMacros) {
    if (name != macro) continue;
    const std::vector<std::string> arguments = macroArguments(line.substr(name.size()));
    std::string part;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      part += boldPart(arguments[i], fonts[i % fonts.size()] == 'B') + " ";
    }
    return part;
  }
  if (!line.empty() && (line.front() == '.' || line.front() == '\'')) return {};
  return boldPart(line, false);
}

std::vector<std::string> optionNamesIn(const std::string& text) {
  static const std::regex name("(^|[^A-Za-z0-9-])(--?[A-Za-z][A-Za-z0-9-]*)");
  std::vector<std::string> names;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator(); ++it) {
    names.push_back((*it)[2]);
  }
  return names;
}

bool isComment(std::string_view line) { return line.starts_with(".\\\"") || line.starts_with("'\\\""); }

std::string sectionName(std::string_view line) {
  std::string name(line.substr(3));
  std::erase(name, '"');
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.erase(0, 1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
  return name;
}

ManOptions readManOptions(const std::string& page) {
  ManOptions options;
  std::istringstream lines(page);
  bool inOptions = false;
  bool tagNext = false;
  bool boldNext = false;  // after a bare .B, the next line is bold
  for (std::string line; std::getline(lines, line);) {
    if (isComment(line)) continue;
    if (line.starts_with(".SH")) {
      inOptions = sectionName(line) == "OPTIONS";
      options.sectionFound = options.sectionFound || inOptions;
      continue;
    }
    if (!inOptions) continue;
    if (line.starts_with(".TP") || line.starts_with(".TQ")) {
      tagNext = true;
      continue;
    }
    if (line == ".B") {
      boldNext = true;
      continue;
    }
    const std::string bold = boldNext ? boldPart(line, true) : boldPartOfLine(line);
    boldNext = false;
    for (const std::string& name : optionNamesIn(bold)) {
      options.mentioned.insert(name);
      if (tagNext) options.entries.insert(name);
    }
    tagNext = false;
  }
  return options;
}

std::string joined(const std::set<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
  return text;
}

TEST(ManPageOptions, EntriesAreReadInEveryFormTheyAreWrittenIn) {
  struct Case {
    std::string page;
    std::set<std::string> entries;
    std::set<std::string> mentioned;
  };
  const Case cases[] = {
      {".SH OPTIONS\n.TP\n.B \\-\\-plan\nA dry run.\n", {"--plan"}, {"--plan"}},
      {".SH \"OPTIONS\"\n.TP 8\n.BI \\-\\-sheet \" W,E,S,N\"\n", {"--sheet"}, {"--sheet"}},
      {".SH OPTIONS\n.TP\n.BI \\-j \" N\\fR, \\fP\" \\-\\-jobs \" N\"\nas\n.B \\-j 1\n", {"-j", "--jobs"},
       {"-j", "--jobs"}},
      {".SH OPTIONS\n.TP\n.BR \\-h \", \" \\-\\-help\n", {"-h", "--help"}, {"-h", "--help"}},
      {".SH OPTIONS\n.TP\n\\fB\\-\\-to\\fR \\fICRS\\fP\nneeds \\fB\\-\\-datum\\fR and \\fB\\%\\-\\-zone\\fP.\n",
       {"--to"}, {"--to", "--datum", "--zone"}},
      {".SH OPTIONS\n.TP\n.B --version\n.TQ\n.B\n\\(hy\\(hyplan\n", {"--version", "--plan"}, {"--version", "--plan"}},
      // Not bold, not an option, or not in OPTIONS: nothing.
      {".SH OPTIONS\n.TP\n.I INPUT...\n\\fIthe\\-\\-grid\\fR karven-convert \\fB\\-\\-\\fR\n.\\\" .B \\-\\-old\n"
       ".SH EXIT STATUS\n.TP\n.BR \\-\\-help ,\n",
       {}, {}},
  };
  for (const Case& c : cases) {
    const ManOptions read = readManOptions(c.page);
    EXPECT_TRUE(read.sectionFound) << c.page;
    EXPECT_EQ(read.entries, c.entries) << c.page;
    EXPECT_EQ(read.mentioned, c.mentioned) << c.page;
  }
}

TEST(ManPageOptions, EveryOptionHasAnEntryAndEveryOptionNamedIsOne) {
  const std::string path = std::string(KARVEN_SOURCE_DIR) + "/man/karven-convert.1";
  std::ifstream file(path);
  ASSERT_TRUE(file) << path;
  std::ostringstream page;
  page << file.rdbuf();
  const ManOptions man = readManOptions(page.str());
  ASSERT_TRUE(man.sectionFound) << path << " has no OPTIONS section";

  std::set<std::string> withoutEntry;
  std::set<std::string> tableNames;
  for (const BatchOption& option : kBatchOptions) {
    if (!man.entries.contains(std::string(option.longName))) withoutEntry.emplace(option.longName);
    tableNames.emplace(option.longName);
    if (!option.shortName.empty()) tableNames.emplace(option.shortName);
  }
  std::set<std::string> notOptions;
  for (const std::string& name : man.mentioned) {
    if (!tableNames.contains(name)) notOptions.insert(name);
  }
  EXPECT_TRUE(withoutEntry.empty()) << "options with no entry in OPTIONS of " << path << ": " << joined(withoutEntry);
  EXPECT_TRUE(notOptions.empty()) << "named in OPTIONS of " << path << " but not options: " << joined(notOptions);
}

}  // namespace
}  // namespace karven
