#include "batch/arguments.h"

#include <array>
#include <cmath>
#include <utility>

#include "records/data_item.h"
#include "records/list_directed.h"

namespace karven {

namespace {

constexpr std::string_view kSheetOption = "--sheet";
constexpr std::string_view kOutputOption = "--output";

// One boundary, read as the console prompt reads it, so that the same typed
// value gives the same float. Only a single number is taken: the prompt's
// separators, null values and repeat counts have no place inside one field.
bool readBoundary(std::string_view text, float& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return false;
  if (text.find_first_not_of("0123456789+-.EeDd") != std::string_view::npos) return false;
  float read = 0.0f;
  if (!listDirectedReadText(text, {item(read)})) return false;
  if (!std::isfinite(read)) return false;
  value = read;
  return true;
}

bool readSheet(std::string_view text, BatchArguments& arguments) {
  MapSheet& sheet = arguments.sheet;
  std::array<float*, 4> targets = {&sheet.westBoundary, &sheet.eastBoundary, &sheet.southBoundary,
                                   &sheet.northBoundary};
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const std::size_t comma = text.find(',');
    const bool last = i + 1 == targets.size();
    if (last != (comma == std::string_view::npos)) return false;
    if (!readBoundary(text.substr(0, comma), *targets[i])) return false;
    text = last ? std::string_view{} : text.substr(comma + 1);
  }
  return true;
}

// The value of "--name VALUE" or "--name=VALUE"; false when the argument is not that option.
bool optionValue(std::span<const std::string_view> args, std::size_t& i, std::string_view name,
                 std::string_view& value, bool& missing) {
  const std::string_view arg = args[i];
  if (arg == name) {
    missing = i + 1 == args.size();
    if (!missing) value = args[++i];
    return true;
  }
  if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
    value = arg.substr(name.size() + 1);
    missing = false;
    return true;
  }
  return false;
}

// what names the argument in a refusal: "--output" or "input".
bool storeName(std::string_view what, std::string_view given, std::string_view extension, FileName& name,
               std::string& message) {
  // Refused before an extension would make a hidden file of it.
  if (const std::string_view refusal = refusalOfFileName(given); !refusal.empty()) {
    message = std::string(what) + " \"" + std::string(given) + "\": " + std::string(refusal);
    return false;
  }
  const std::string full = withDefaultExtension(given, extension);
  if (full.size() > static_cast<std::size_t>(FileName::length)) {
    message = "file name longer than 50 characters: " + full;
    return false;
  }
  name.assign(full);
  return true;
}

}  // namespace

std::string withDefaultExtension(std::string_view name, std::string_view extension) {
  std::string full(name);
  if (full.find('.') == std::string::npos) full.append(extension);
  return full;
}

BatchRequest parseBatchArguments(std::span<const std::string_view> args, BatchArguments& arguments,
                                 std::string& message) {
  const auto refuse = [&message](std::string reason) {
    message = std::move(reason);
    return BatchRequest::usageError;
  };
  bool sheetGiven = false;
  bool outputGiven = false;
  bool optionsEnded = false;
  std::vector<std::string_view> inputs;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      inputs.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") return BatchRequest::help;
    std::string_view value;
    bool missing = false;
    if (optionValue(args, i, kSheetOption, value, missing)) {
      if (missing) return refuse("--sheet needs W,E,S,N");
      if (sheetGiven) return refuse("--sheet given twice");
      if (!readSheet(value, arguments)) {
        return refuse("--sheet needs four numbers W,E,S,N, not \"" + std::string(value) + "\"");
      }
      sheetGiven = true;
    } else if (optionValue(args, i, kOutputOption, value, missing)) {
      if (missing) return refuse("--output needs a file name");
      if (outputGiven) return refuse("--output given twice");
      if (!storeName(kOutputOption, value, ".XYZ", arguments.outputName, message)) return BatchRequest::usageError;
      outputGiven = true;
    } else {
      return refuse("unknown option " + std::string(arg));
    }
  }
  if (!sheetGiven) return refuse("--sheet is required");
  if (!outputGiven) return refuse("--output is required");
  if (inputs.empty()) return refuse("no input file given");
  arguments.inputNames.clear();
  for (const std::string_view input : inputs) {
    FileName name;
    if (!storeName("input", input, ".KUV", name, message)) return BatchRequest::usageError;
    arguments.inputNames.push_back(name);
  }
  if (!arguments.sheet.isValid()) return BatchRequest::invalidBoundaries;
  return BatchRequest::convert;
}

}  // namespace karven
