#include "batch/arguments.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "records/data_item.h"
#include "records/list_directed.h"

namespace karven {

namespace {

constexpr std::string_view kSheetOption = "--sheet";
constexpr std::string_view kJobsOption = "--jobs";
constexpr std::string_view kShortJobsOption = "-j";
// Beyond this more threads only wait for the reader.
constexpr std::int32_t kMostThreads = 256;
constexpr std::string_view kOutputOption = "--output";
constexpr std::string_view kFormatOption = "--format";
constexpr std::string_view kDatumOption = "--datum";
constexpr std::string_view kZoneOption = "--zone";
constexpr std::string_view kToOption = "--to";
constexpr std::string_view kBearingCorrectionOption = "--bearing-correction";
constexpr std::string_view kAllowBallparkOption = "--allow-ballpark";
constexpr std::string_view kPictureOption = "--picture";
constexpr std::string_view kPictureSizeOption = "--picture-size";
constexpr std::string_view kGridOption = "--grid";
constexpr std::string_view kCellOption = "--cell";
constexpr std::int32_t kPictureSmallest[2] = {400, 300};
constexpr std::int32_t kPictureLargest = 20000;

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

bool isSeparatorBlank(char c) { return c == ' ' || c == '\t'; }

// The four values separated as the prompt separates them: by blanks, or by a
// comma with blanks around it or not. Two commas in a row would be a null
// value at the prompt, which keeps the value typed before; here there is none
// before, so they are refused.
bool readSheet(std::string_view text, BatchArguments& arguments) {
  MapSheet& sheet = arguments.sheet;
  std::array<float*, 4> targets = {&sheet.westBoundary, &sheet.eastBoundary, &sheet.southBoundary,
                                   &sheet.northBoundary};
  std::size_t at = 0;
  const auto skipBlanks = [&] {
    while (at < text.size() && isSeparatorBlank(text[at])) ++at;
  };
  skipBlanks();
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (i > 0) {
      const std::size_t before = at;
      skipBlanks();
      if (at < text.size() && text[at] == ',') {
        ++at;
        skipBlanks();
      } else if (at == before) {
        return false;
      }
    }
    const std::size_t start = at;
    while (at < text.size() && !isSeparatorBlank(text[at]) && text[at] != ',') ++at;
    if (!readBoundary(text.substr(start, at - start), *targets[i])) return false;
  }
  skipBlanks();
  return at == text.size();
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

// The whole text as one number, as std::from_chars reads it (a leading "+" allowed).
template <typename Number>
bool readNumber(std::string_view text, Number& value) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  Number read{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
  if (error != std::errc{} || end != text.data() + text.size()) return false;
  value = read;
  return true;
}

// -j N, -jN, --jobs N or --jobs=N.
bool jobsValue(std::span<const std::string_view> args, std::size_t& i, std::string_view& value, bool& missing) {
  if (optionValue(args, i, kJobsOption, value, missing) || optionValue(args, i, kShortJobsOption, value, missing)) {
    return true;
  }
  const std::string_view arg = args[i];
  if (arg.size() <= kShortJobsOption.size() || arg.substr(0, kShortJobsOption.size()) != kShortJobsOption) {
    return false;
  }
  value = arg.substr(kShortJobsOption.size());
  missing = false;
  return true;
}

bool readDatum(std::string_view text, AmgDatum& datum) {
  for (const AmgDatum known : {AmgDatum::agd66, AmgDatum::agd84}) {
    if (equalsIgnoringCase(text, datumName(known))) {
      datum = known;
      return true;
    }
  }
  return false;
}

// WIDTHxHEIGHT, each within the picture's limits.
bool readPictureSize(std::string_view text, BatchArguments& arguments) {
  const std::size_t cross = text.find_first_of("xX");
  if (cross == std::string_view::npos) return false;
  std::int32_t width = 0;
  std::int32_t height = 0;
  if (!readNumber(text.substr(0, cross), width) || !readNumber(text.substr(cross + 1), height)) return false;
  if (width < kPictureSmallest[0] || height < kPictureSmallest[1] || width > kPictureLargest ||
      height > kPictureLargest) {
    return false;
  }
  arguments.pictureWidth = width;
  arguments.pictureHeight = height;
  return true;
}

// An input's name, with its extension; refused before an extension would
// make a hidden file of a name that names none.
bool storeName(std::string_view given, std::string_view extension, FileName& name, std::string& message) {
  if (const std::string_view refusal = refusalOfFileName(given); !refusal.empty()) {
    message = "input \"" + std::string(given) + "\": " + std::string(refusal);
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

bool BatchArguments::isXyz() const { return equalsIgnoringCase(format, kXyzFormat); }
bool BatchArguments::isCsv() const { return equalsIgnoringCase(format, kCsvFormat); }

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
  const auto badOption = [&message](std::string reason) {
    message = std::move(reason);
    return BatchRequest::badOption;
  };
  bool sheetGiven = false;
  bool outputGiven = false;
  bool optionsEnded = false;
  std::optional<AmgDatum> datum;
  std::optional<std::int32_t> zone;
  bool toGiven = false;
  bool correctionGiven = false;
  bool pictureSizeGiven = false;
  bool cellGiven = false;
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
    if (arg == kAllowBallparkOption) {
      arguments.allowBallpark = true;
      continue;
    }
    std::string_view value;
    bool missing = false;
    if (optionValue(args, i, kSheetOption, value, missing)) {
      if (missing) return refuse("--sheet needs W,E,S,N");
      if (sheetGiven) return refuse("--sheet given twice");
      if (!readSheet(value, arguments)) {
        return refuse("--sheet needs four numbers W,E,S,N, not \"" + std::string(value) + "\"");
      }
      arguments.sheetText = std::string(value);
      sheetGiven = true;
    } else if (optionValue(args, i, kOutputOption, value, missing)) {
      if (missing) return refuse("--output needs a file name");
      if (outputGiven) return refuse("--output given twice");
      if (value.empty()) return refuse("--output needs a file name");
      // Refused before an extension would make a hidden file of it ("/.XYZ").
      if (const std::string_view refusal = refusalOfFileName(value); !refusal.empty()) {
        return refuse("--output \"" + std::string(value) + "\": " + std::string(refusal));
      }
      arguments.output = std::string(value);
      outputGiven = true;
    } else if (optionValue(args, i, kFormatOption, value, missing)) {
      if (missing || value.empty()) return refuse("--format needs a format name");
      if (arguments.formatGiven) return refuse("--format given twice");
      arguments.format = std::string(value);
      arguments.formatGiven = true;
    } else if (optionValue(args, i, kDatumOption, value, missing)) {
      if (missing) return refuse("--datum needs AGD66 or AGD84");
      if (datum) return refuse("--datum given twice");
      AmgDatum read{};
      if (!readDatum(value, read)) {
        return badOption("unknown datum \"" + std::string(value) + "\": --datum takes AGD66 or AGD84");
      }
      datum = read;
    } else if (optionValue(args, i, kZoneOption, value, missing)) {
      if (missing) return refuse("--zone needs an AMG zone number");
      if (zone) return refuse("--zone given twice");
      std::int32_t read = 0;
      if (!readNumber(value, read) || read < kFirstAmgZone || read > kLastAmgZone) {
        return badOption("zone \"" + std::string(value) + "\" is not an AMG zone: --zone takes 49 to 56");
      }
      zone = read;
    } else if (optionValue(args, i, kToOption, value, missing)) {
      if (missing || value.empty()) return refuse("--to needs a CRS");
      if (toGiven) return refuse("--to given twice");
      arguments.targetCrs = std::string(value);
      toGiven = true;
    } else if (jobsValue(args, i, value, missing)) {
      if (missing) return refuse("-j needs a number of threads");
      if (arguments.threads != 0) return refuse("-j given twice");
      std::int32_t read = 0;
      if (!readNumber(value, read) || read < 1 || read > kMostThreads) {
        return badOption("-j takes a number of threads from 1 to " + std::to_string(kMostThreads) + ", not \"" +
                         std::string(value) + "\"");
      }
      arguments.threads = read;
    } else if (optionValue(args, i, kBearingCorrectionOption, value, missing)) {
      if (missing) return refuse("--bearing-correction needs a number of degrees");
      if (correctionGiven) return refuse("--bearing-correction given twice");
      double read = 0.0;
      if (!readNumber(value, read) || !std::isfinite(read)) {
        return badOption("--bearing-correction takes a number of degrees, not \"" + std::string(value) + "\"");
      }
      arguments.bearingCorrection = read;
      correctionGiven = true;
    } else if (optionValue(args, i, kPictureOption, value, missing)) {
      if (missing || value.empty()) return refuse("--picture needs a file name");
      if (!arguments.pictureFile.empty()) return refuse("--picture given twice");
      arguments.pictureFile = withDefaultExtension(value, ".png");
      if (!endsWithIgnoringCase(arguments.pictureFile, ".png") && !endsWithIgnoringCase(arguments.pictureFile, ".svg") &&
          !endsWithIgnoringCase(arguments.pictureFile, ".pdf")) {
        return badOption("--picture " + arguments.pictureFile + ": a picture's name ends .png, .svg or .pdf");
      }
    } else if (optionValue(args, i, kPictureSizeOption, value, missing)) {
      if (missing) return refuse("--picture-size needs WIDTHxHEIGHT");
      if (pictureSizeGiven) return refuse("--picture-size given twice");
      if (!readPictureSize(value, arguments)) {
        return badOption("--picture-size takes WIDTHxHEIGHT in pixels, 400x300 to 20000x20000, not \"" +
                         std::string(value) + "\"");
      }
      pictureSizeGiven = true;
    } else if (optionValue(args, i, kGridOption, value, missing)) {
      if (missing || value.empty()) return refuse("--grid needs a file name");
      if (!arguments.gridFile.empty()) return refuse("--grid given twice");
      arguments.gridFile = withDefaultExtension(value, ".tif");
    } else if (optionValue(args, i, kCellOption, value, missing)) {
      if (missing) return refuse("--cell needs a size in output units");
      if (cellGiven) return refuse("--cell given twice");
      double read = 0.0;
      if (!readNumber(value, read) || !std::isfinite(read) || !(read > 0.0)) {
        return badOption("--cell takes a size above 0 in output units, not \"" + std::string(value) + "\"");
      }
      arguments.cell = read;
      cellGiven = true;
    } else {
      return refuse("unknown option " + std::string(arg));
    }
  }
  if (!sheetGiven) return refuse("--sheet is required");
  if (!outputGiven) return refuse("--output is required");
  if (inputs.empty()) return refuse("no input file given");
  if (toGiven && (!datum || !zone)) {
    return badOption("--to needs --datum and --zone: the datum and AMG zone the headers' grid references are on");
  }
  if (datum.has_value() != zone.has_value()) {
    return badOption(datum ? "--datum needs --zone: the AMG zone the headers' grid references are on"
                           : "--zone needs --datum: the datum the headers' grid references are on");
  }
  if (pictureSizeGiven && arguments.pictureFile.empty()) return badOption("--picture-size needs --picture");
  if (cellGiven != !arguments.gridFile.empty()) {
    return badOption(cellGiven ? "--cell needs --grid: the GeoTIFF to write" : "--grid needs --cell: the cell size");
  }
  if (datum) arguments.grid = AmgGrid{*datum, *zone};
  if (arguments.isXyz()) {
    if (!storeName(arguments.output, ".XYZ", arguments.outputName, message)) return BatchRequest::usageError;
    arguments.output = std::string(arguments.outputName.trimmed());
  } else if (arguments.isCsv()) {
    arguments.output = withDefaultExtension(arguments.output, ".csv");
  }
  arguments.inputNames.clear();
  for (const std::string_view input : inputs) {
    FileName name;
    if (!storeName(input, ".KUV", name, message)) return BatchRequest::usageError;
    arguments.inputNames.push_back(name);
  }
  if (!arguments.sheet.isValid()) return BatchRequest::invalidBoundaries;
  return BatchRequest::convert;
}

}  // namespace karven
