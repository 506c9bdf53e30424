// The batch tool's --help text, written from its table of options.
#include "batch/usage_text.h"

#include <string_view>

#include "batch/option_table.h"

namespace karven {

namespace {

constexpr std::string_view kUsageLines =
    "Usage: karven-convert --sheet W,E,S,N --output NAME [OPTION]... INPUT...\n"
    "       karven-convert --help\n"
    "       karven-convert --version\n"
    "\n"
    "Converts survey files into one new XYZ file on the Australian Map Grid,\n"
    "byte for byte as the interactive run converts them; or, in double\n"
    "precision, into a CSV file or a GIS vector format, on AMG or in any CRS.\n"
    "\n";

constexpr std::string_view kInputsLabel = "INPUT...";
constexpr std::string_view kInputsHelp =
    "survey files, or list files of survey file names, in order (\".KUV\" is added to a name without a \".\")";

constexpr std::string_view kExitStatus =
    "\n"
    "Exit status: 0 normal end; 1 aborted (a file refused, a survey file the\n"
    "readers refuse), or a survey file that ends inside a line (that line is\n"
    "not converted, all else is); 2 usage error, or stopped by a read or write\n"
    "failure.\n";

constexpr std::size_t kLabelIndent = 2;
constexpr std::size_t kHelpColumn = 19;
constexpr std::size_t kLineWidth = 79;

// "-j N, --jobs N", "--sheet W,E,S,N", "--plan".
std::string labelOf(const BatchOption& option) {
  const auto spelled = [&option](std::string_view name) {
    std::string text(name);
    if (!option.isFlag()) text.append(" ").append(option.value);
    return text;
  };
  std::string label;
  if (!option.shortName.empty()) label = spelled(option.shortName) + ", ";
  return label + spelled(option.longName);
}

// The label, then the help filled into the column beside it; a label too
// wide for the column has the help start on the line below.
void appendEntry(std::string& text, std::string_view label, std::string_view help) {
  std::string line = std::string(kLabelIndent, ' ').append(label);
  if (line.size() + 1 > kHelpColumn) {
    text.append(line).append("\n");
    line.clear();
  }
  const auto startLine = [&line] { line.resize(kHelpColumn, ' '); };
  startLine();
  bool lineHasWord = false;
  while (!help.empty()) {
    // A quoted name ("ESRI Shapefile") is kept on one line.
    const std::size_t closing = help.front() == '"' ? help.find('"', 1) : 0;
    const std::size_t end = help.find(' ', closing == std::string_view::npos ? 0 : closing);
    const std::string_view word = help.substr(0, end);
    help = end == std::string_view::npos ? std::string_view() : help.substr(end + 1);
    if (lineHasWord && line.size() + 1 + word.size() > kLineWidth) {
      text.append(line).append("\n");
      line.clear();
      startLine();
      lineHasWord = false;
    }
    if (lineHasWord) line.append(" ");
    line.append(word);
    lineHasWord = true;
  }
  text.append(line).append("\n");
}

}  // namespace

std::string batchUsage() {
  std::string text(kUsageLines);
  appendEntry(text, kInputsLabel, kInputsHelp);
  for (const BatchOption& option : kBatchOptions) appendEntry(text, labelOf(option), option.help);
  text.append(kExitStatus);
  return text;
}

}  // namespace karven
