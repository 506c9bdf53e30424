// The batch tool's arguments, read by CLI11 in the order given, then checked together.
#include "batch/arguments.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "batch/input_folders.h"
#include "batch/option_table.h"
#include "records/data_item.h"
#include "records/list_directed.h"

namespace karven {

namespace {

// Why the reading stops: thrown from the option callbacks as CLI11 meets
// each option, so that the first problem in the order given is the one told.
struct Stop {
  BatchRequest request;
  std::string message;
};

[[noreturn]] void refuse(std::string reason) { throw Stop{BatchRequest::usageError, std::move(reason)}; }
[[noreturn]] void badOption(std::string reason) { throw Stop{BatchRequest::badOption, std::move(reason)}; }

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Beyond this more threads only wait for the reader.
constexpr std::int32_t kMostThreads = 256;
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

// The whole text as one number, as std::from_chars reads it (a leading "+"
// allowed), blanks around it aside: as a settings table's cell and a --sheet
// value are read, so that " 55" is the zone "+55" and "55" are.
template <typename Number>
bool readNumber(std::string_view text, Number& value) {
  while (!text.empty() && isSeparatorBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSeparatorBlank(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (text.starts_with('-')) return false;
  }
  if (text.empty()) return false;
  Number read{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
  if (error != std::errc{} || end != text.data() + text.size()) return false;
  value = read;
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
std::string inputName(std::string_view given, std::string_view extension) {
  if (const std::string_view refusal = refusalOfFileName(given); !refusal.empty()) {
    refuse("input " + quoted(given) + ": " + std::string(refusal));
  }
  return withDefaultExtension(given, extension);
}

// What the options have given so far.
struct Taken {
  explicit Taken(BatchArguments& into) : arguments(into) {}

  BatchArguments& arguments;
  std::optional<AmgDatum> datum;
  std::optional<std::int32_t> zone;
  std::array<bool, kBatchOptions.size()> given{};  // by BatchOptionId

  bool& isGiven(BatchOptionId id) { return given[static_cast<std::size_t>(id)]; }
  bool isGiven(BatchOptionId id) const { return given[static_cast<std::size_t>(id)]; }
};
static_assert(static_cast<std::size_t>(BatchOptionId::version) + 1 == kBatchOptions.size());

void takeSheet(Taken& taken, std::string_view value) {
  if (!readSheet(value, taken.arguments)) refuse("--sheet needs four numbers W,E,S,N, not " + quoted(value));
  taken.arguments.sheetText = std::string(value);
}

// An output's name, refused before an extension would make a hidden file
// of it ("/.XYZ", "sub/.png").
void refuseFolderName(std::string_view option, std::string_view value) {
  if (value.empty()) refuse(std::string(option) + " needs a file name");
  if (const std::string_view refusal = refusalOfFileName(value); !refusal.empty()) {
    refuse(std::string(option) + " " + quoted(value) + ": " + std::string(refusal));
  }
}

void takeOutput(Taken& taken, std::string_view value) {
  refuseFolderName("--output", value);
  taken.arguments.output = std::string(value);
}

void takeFormat(Taken& taken, std::string_view value) {
  taken.arguments.format = std::string(value);
  taken.arguments.formatGiven = true;
}

void takeDatum(Taken& taken, std::string_view value) {
  AmgDatum datum{};
  if (!readDatum(value, datum)) badOption("unknown datum " + quoted(value) + ": --datum takes AGD66 or AGD84");
  taken.datum = datum;
}

void takeZone(Taken& taken, std::string_view value) {
  std::int32_t zone = 0;
  if (!readNumber(value, zone) || zone < kFirstAmgZone || zone > kLastAmgZone) {
    badOption("zone " + quoted(value) + " is not an AMG zone: --zone takes 49 to 56");
  }
  taken.zone = zone;
}

void takeTarget(Taken& taken, std::string_view value) { taken.arguments.targetCrs = std::string(value); }

void takeAllowBallpark(Taken& taken, std::string_view) { taken.arguments.allowBallpark = true; }

void takeBearingCorrection(Taken& taken, std::string_view value) {
  double correction = 0.0;
  if (!readNumber(value, correction) || !std::isfinite(correction)) {
    badOption("--bearing-correction takes a number of degrees, not " + quoted(value));
  }
  taken.arguments.bearingCorrection = correction;
}

void takePicture(Taken& taken, std::string_view value) {
  refuseFolderName("--picture", value);
  std::string& file = taken.arguments.pictureFile;
  file = withDefaultExtension(value, ".png");
  if (!endsWithIgnoringCase(file, ".png") && !endsWithIgnoringCase(file, ".svg") &&
      !endsWithIgnoringCase(file, ".pdf")) {
    badOption("--picture " + file + ": a picture's name ends .png, .svg or .pdf");
  }
}

void takePictureSize(Taken& taken, std::string_view value) {
  if (!readPictureSize(value, taken.arguments)) {
    badOption("--picture-size takes WIDTHxHEIGHT in pixels, 400x300 to 20000x20000, not " + quoted(value));
  }
}

// page or map, surface or points, at most one of each: "map,points".
void takePictureStyle(Taken& taken, std::string_view value) {
  bool layout = false;
  bool content = false;
  bool mapOnly = false;
  bool points = false;
  std::string_view rest = value;
  bool fits = !rest.empty();
  while (fits) {
    const std::size_t comma = rest.find(',');
    const std::string_view word = rest.substr(0, comma);
    const bool isLayout = equalsIgnoringCase(word, "page") || equalsIgnoringCase(word, "map");
    const bool isContent = equalsIgnoringCase(word, "surface") || equalsIgnoringCase(word, "points");
    if ((isLayout && layout) || (isContent && content) || (!isLayout && !isContent)) fits = false;
    if (isLayout) mapOnly = equalsIgnoringCase(word, "map");
    if (isContent) points = equalsIgnoringCase(word, "points");
    layout = layout || isLayout;
    content = content || isContent;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (!fits) {
    badOption("--picture-style takes page or map, and surface or points, one of each at most joined by a comma "
              "(map,points), not " +
              quoted(value));
  }
  taken.arguments.pictureMapOnly = mapOnly;
  taken.arguments.picturePoints = points;
}

void takeShade(Taken& taken, std::string_view) { taken.arguments.pictureShade = true; }

void takeGrid(Taken& taken, std::string_view value) {
  refuseFolderName("--grid", value);
  taken.arguments.gridFile = withDefaultExtension(value, ".tif");
}

void takeCell(Taken& taken, std::string_view value) {
  std::optional<CellSize> cell = readCellSize(value);
  if (!cell) badOption("--cell takes a size above 0 in output units, or with m, km or deg, not " + quoted(value));
  taken.arguments.cell = std::move(*cell);
}

void takeGridMethod(Taken& taken, std::string_view value) {
  if (equalsIgnoringCase(value, "surface")) {
    taken.arguments.gridMethod = GridMethod::surface;
  } else if (equalsIgnoringCase(value, "mean")) {
    taken.arguments.gridMethod = GridMethod::mean;
  } else {
    badOption("--grid-method takes surface or mean, not " + quoted(value));
  }
}

void takeTension(Taken& taken, std::string_view value) {
  double tension = 0.0;
  if (!readNumber(value, tension) || !(tension >= 0.0 && tension <= 1.0)) {
    badOption("--tension takes a number from 0 to 1, not " + quoted(value));
  }
  taken.arguments.tension = tension;
}

void takeBlank(Taken& taken, std::string_view value) {
  std::optional<CellSize> blank = readCellSize(value);
  if (!blank) {
    badOption("--blank takes a distance above 0 in output units, or with m, km or deg, not " + quoted(value));
  }
  taken.arguments.blank = std::move(*blank);
}

void takeJobs(Taken& taken, std::string_view value) {
  std::int32_t threads = 0;
  if (!readNumber(value, threads) || threads < 1 || threads > kMostThreads) {
    badOption("-j takes a number of threads from 1 to " + std::to_string(kMostThreads) + ", not " + quoted(value));
  }
  taken.arguments.threads = threads;
}

void takePlan(Taken& taken, std::string_view) { taken.arguments.planOnly = true; }

void takeReadings(Taken& taken, std::string_view value) {
  if (equalsIgnoringCase(value, "every")) {
    taken.arguments.everySecondReading = false;
  } else if (equalsIgnoringCase(value, "every-second")) {
    taken.arguments.everySecondReading = true;
  } else {
    badOption("--readings takes every or every-second, not " + quoted(value));
  }
}

void takeSettings(Taken& taken, std::string_view value) { taken.arguments.settingsFile = std::string(value); }

// Metres added to the origin: a finite number.
double readMetres(std::string_view option, std::string_view value) {
  double metres = 0.0;
  if (!readNumber(value, metres) || !std::isfinite(metres)) {
    badOption(std::string(option) + " takes a number of metres, not " + quoted(value));
  }
  return metres;
}

void takeEastingAdd(Taken& taken, std::string_view value) {
  taken.arguments.eastingAdd = readMetres("--easting-add", value);
}

void takeNorthingAdd(Taken& taken, std::string_view value) {
  taken.arguments.northingAdd = readMetres("--northing-add", value);
}

void takeOperation(Taken& taken, std::string_view value) { taken.arguments.operation = std::string(value); }

void takeKeepGoing(Taken& taken, std::string_view) { taken.arguments.keepGoing = true; }

void takeRecursive(Taken& taken, std::string_view) { taken.arguments.recursive = true; }

void takeAppend(Taken& taken, std::string_view) { taken.arguments.append = true; }

void takeAllowDuplicates(Taken& taken, std::string_view) { taken.arguments.allowDuplicates = true; }

[[noreturn]] void takeHelp(Taken&, std::string_view) { throw Stop{BatchRequest::help, {}}; }

[[noreturn]] void takeVersion(Taken&, std::string_view) { throw Stop{BatchRequest::version, {}}; }

struct OptionRule {
  void (*take)(Taken&, std::string_view value);
  std::string_view lacking;     // the usage error when its value is missing
  bool emptyIsLacking = false;  // an empty value is refused as a missing one
};

OptionRule ruleOf(BatchOptionId id) {
  switch (id) {
    case BatchOptionId::sheet: return {takeSheet, "--sheet needs W,E,S,N"};
    case BatchOptionId::output: return {takeOutput, "--output needs a file name"};
    case BatchOptionId::format: return {takeFormat, "--format needs a format name", true};
    case BatchOptionId::datum: return {takeDatum, "--datum needs AGD66 or AGD84"};
    case BatchOptionId::zone: return {takeZone, "--zone needs an AMG zone number"};
    case BatchOptionId::to: return {takeTarget, "--to needs a CRS", true};
    case BatchOptionId::allowBallpark: return {takeAllowBallpark, {}};
    case BatchOptionId::bearingCorrection: return {takeBearingCorrection, "--bearing-correction needs a number of degrees"};
    case BatchOptionId::picture: return {takePicture, "--picture needs a file name", true};
    case BatchOptionId::pictureSize: return {takePictureSize, "--picture-size needs WIDTHxHEIGHT"};
    case BatchOptionId::pictureStyle: return {takePictureStyle, "--picture-style needs page or map, surface or points"};
    case BatchOptionId::shade: return {takeShade, {}};
    case BatchOptionId::grid: return {takeGrid, "--grid needs a file name", true};
    case BatchOptionId::cell: return {takeCell, "--cell needs a size in output units"};
    case BatchOptionId::gridMethod: return {takeGridMethod, "--grid-method needs surface or mean"};
    case BatchOptionId::tension: return {takeTension, "--tension needs a number from 0 to 1"};
    case BatchOptionId::blank: return {takeBlank, "--blank needs a distance"};
    case BatchOptionId::readings: return {takeReadings, "--readings needs every or every-second"};
    case BatchOptionId::settings: return {takeSettings, "--settings needs a file name", true};
    case BatchOptionId::eastingAdd: return {takeEastingAdd, "--easting-add needs a number of metres"};
    case BatchOptionId::northingAdd: return {takeNorthingAdd, "--northing-add needs a number of metres"};
    case BatchOptionId::operation: return {takeOperation, "--operation needs an operation", true};
    case BatchOptionId::keepGoing: return {takeKeepGoing, {}};
    case BatchOptionId::recursive: return {takeRecursive, {}};
    case BatchOptionId::append: return {takeAppend, {}};
    case BatchOptionId::allowDuplicates: return {takeAllowDuplicates, {}};
    case BatchOptionId::jobs: return {takeJobs, "-j needs a number of threads"};
    case BatchOptionId::plan: return {takePlan, {}};
    case BatchOptionId::help: return {takeHelp, {}};
    case BatchOptionId::version: return {takeVersion, {}};
  }
  return {};
}

bool isSpelledAs(const BatchOption& option, std::string_view arg) {
  return arg == option.longName || (!option.shortName.empty() && arg == option.shortName);
}

// The value in "--name=VALUE" or "-jVALUE" ("-j=VALUE" too).
std::string_view attachedValue(std::string_view arg) {
  if (arg.starts_with("--")) return arg.substr(arg.find('=') + 1);
  arg.remove_prefix(2);
  if (arg.starts_with('=')) arg.remove_prefix(1);
  return arg;
}

// One reading of the arguments. CLI11 takes them reversed and pops each one
// it reads, so what is left unread shows which arguments an option's
// callback was met with.
class Reading {
 public:
  Reading(std::span<const std::string_view> args, BatchArguments& arguments)
      : args_(args), unread_(args.rbegin(), args.rend()), taken_(arguments) {
    app_.set_help_flag();  // -h and --help are in the table, to be answered in this program's words
    app_.allow_extras();   // set aside in order: see refuseUnknownOptions
    for (const BatchOption& option : kBatchOptions) addOption(option);
  }

  BatchRequest run(std::string& message) {
    try {
      try {
        app_.parse(unread_);
      } catch (const CLI::ArgumentMismatch&) {
        lackingValue();
      }
      refuseUnknownOptions();
      const std::vector<std::string> inputs = inputsGiven();
      requireSheetOutputAndInputs(inputs);
      checkCombinations();
      nameFiles(inputs);
    } catch (const Stop& stop) {
      message = stop.message;
      return stop.request;
    }
    const BatchArguments& arguments = taken_.arguments;
    return !arguments.sheetGiven || arguments.sheet.isValid() ? BatchRequest::convert : BatchRequest::invalidBoundaries;
  }

 private:
  void addOption(const BatchOption& option) {
    std::string names(option.longName);
    if (!option.shortName.empty()) names = std::string(option.shortName) + "," + names;
    CLI::Option* added = app_.add_option(names, [this, &option](const CLI::results_t& values) {
      met(option, values.empty() ? std::string() : values.front());
      return true;
    });
    added->trigger_on_parse();
    if (option.isFlag()) added->expected(0);
  }

  // CLI11 reads "--name VALUE", "--name=VALUE", "-j N" and "-jN" as this
  // program does; three spellings it reads its own way are put right here:
  // "-j=N" is N, not "=N"; "--name=" has an empty value, not the argument
  // after it; a flag with anything after its name is no flag.
  void met(const BatchOption& option, const std::string& value) {
    refuseUnknownOptions();
    const std::size_t read = args_.size() - unread_.size();
    const std::string_view last = args_[read - 1];
    if (option.isFlag()) {
      if (!isSpelledAs(option, last)) refuse("unknown option " + std::string(last));
      take(option, {});
    } else if (value != last || read < 2) {
      take(option, attachedValue(last));
    } else if (isSpelledAs(option, args_[read - 2])) {
      take(option, value);
    } else {
      unread_.emplace_back(last);  // after "--name=": read again
      take(option, {});
    }
  }

  void take(const BatchOption& option, std::string_view value) {
    const OptionRule rule = ruleOf(option.id);
    if (!option.isFlag()) {
      if (value.empty() && rule.emptyIsLacking) refuse(std::string(rule.lacking));
      if (taken_.isGiven(option.id)) refuse(std::string(option.shownName()) + " given twice");
    }
    taken_.isGiven(option.id) = true;
    rule.take(taken_, value);
  }

  // Only the last argument can lack its value; CLI11 would say so in its own words.
  void lackingValue() {
    refuseUnknownOptions();
    const std::string_view last = args_.back();
    for (const BatchOption& option : kBatchOptions) {
      if (isSpelledAs(option, last)) refuse(std::string(ruleOf(option.id).lacking));
      if (last == std::string(option.longName) + "=") return take(option, {});
    }
    throw;
  }

  // CLI11 sets aside, in order, what it takes for neither an option nor a
  // value: the inputs, the first "--" and the options it does not know.
  // Before that "--" whatever looks like an option is one.
  void refuseUnknownOptions() const {
    for (const std::string& arg : app_.remaining()) {
      if (arg == "--") return;
      if (arg.size() >= 2 && arg.front() == '-') refuse("unknown option " + arg);
    }
  }

  std::vector<std::string> inputsGiven() const {
    std::vector<std::string> inputs = app_.remaining();
    if (const auto mark = std::find(inputs.begin(), inputs.end(), "--"); mark != inputs.end()) inputs.erase(mark);
    return inputs;
  }

  void requireSheetOutputAndInputs(const std::vector<std::string>& inputs) const {
    // The listing is of a map sheet; the other formats keep every reading without one.
    if (!taken_.isGiven(BatchOptionId::sheet) && taken_.arguments.isXyz()) refuse("--sheet is required");
    if (!taken_.isGiven(BatchOptionId::output)) refuse("--output is required");
    if (inputs.empty()) refuse("no input file given");
  }

  // Options that need one another.
  void checkCombinations() const {
    const auto given = [this](BatchOptionId id) { return taken_.isGiven(id); };
    // A settings table may give each file its datum and zone instead.
    if (given(BatchOptionId::settings)) return checkOtherCombinations();
    if (given(BatchOptionId::to) && (!taken_.datum || !taken_.zone)) {
      badOption("--to needs --datum and --zone: the datum and AMG zone the headers' grid references are on");
    }
    if (taken_.datum.has_value() != taken_.zone.has_value()) {
      badOption(taken_.datum ? "--datum needs --zone: the AMG zone the headers' grid references are on"
                             : "--zone needs --datum: the datum the headers' grid references are on");
    }
    checkOtherCombinations();
  }

  void checkOtherCombinations() const {
    const auto given = [this](BatchOptionId id) { return taken_.isGiven(id); };
    if (given(BatchOptionId::operation) && !given(BatchOptionId::to)) {
      badOption("--operation needs --to: the CRS the operation leads to");
    }
    if (given(BatchOptionId::allowBallpark) && !given(BatchOptionId::to)) {
      badOption("--allow-ballpark needs --to: the CRS whose ballpark operation it accepts");
    }
    if (given(BatchOptionId::allowDuplicates) && !given(BatchOptionId::append)) {
      badOption("--allow-duplicates needs --append");
    }
    if (given(BatchOptionId::append) && (taken_.arguments.isXyz() || taken_.arguments.isCsv())) {
      badOption("--append takes a GIS format that can be added to in place (GPKG): the XYZ listing and the CSV are "
                "never appended to");
    }
    if (given(BatchOptionId::pictureSize) && !given(BatchOptionId::picture)) {
      badOption("--picture-size needs --picture");
    }
    if (given(BatchOptionId::pictureStyle) && !given(BatchOptionId::picture)) {
      badOption("--picture-style needs --picture");
    }
    if (given(BatchOptionId::shade) && !given(BatchOptionId::picture)) badOption("--shade needs --picture");
    if (given(BatchOptionId::shade) && taken_.arguments.picturePoints) {
      badOption("--shade shades the surface: the points' picture (--picture-style points) has none");
    }
    for (const auto& [surfaceOnly, name] : {std::pair{BatchOptionId::tension, "--tension"},
                                            std::pair{BatchOptionId::blank, "--blank"}}) {
      if (!given(surfaceOnly)) continue;
      // The surface is the grid's, or the picture's when only it has one.
      const bool pictureSurface = given(BatchOptionId::picture) && !taken_.arguments.picturePoints;
      if (!given(BatchOptionId::grid) && !pictureSurface) {
        badOption(std::string(name) + " needs --grid, or a --picture drawn from the surface");
      }
      if (given(BatchOptionId::grid) && taken_.arguments.gridMethod == GridMethod::mean) {
        badOption(std::string(name) + " is for the surface, not --grid-method mean");
      }
    }
    if (given(BatchOptionId::gridMethod) && !given(BatchOptionId::grid)) badOption("--grid-method needs --grid");
    if (given(BatchOptionId::cell) != given(BatchOptionId::grid)) {
      badOption(given(BatchOptionId::cell) ? "--cell needs --grid: the GeoTIFF to write"
                                           : "--grid needs --cell: the cell size");
    }
  }

  // The CRS, and the output's and inputs' names with their extensions.
  void nameFiles(const std::vector<std::string>& inputs) {
    BatchArguments& arguments = taken_.arguments;
    if (taken_.datum) arguments.grid = AmgGrid{*taken_.datum, *taken_.zone};
    arguments.datum = taken_.datum;
    arguments.zone = taken_.zone;
    arguments.sheetGiven = taken_.isGiven(BatchOptionId::sheet);
    if (arguments.isXyz()) {
      arguments.output = withDefaultExtension(arguments.output, ".XYZ");
    } else if (arguments.isCsv()) {
      arguments.output = withDefaultExtension(arguments.output, ".csv");
    }
    arguments.inputNames.clear();
    for (const std::string& input : inputs) {
      // A folder is one before any extension could make a file's name of it.
      std::string folder;
      arguments.inputNames.push_back(isFolderInput(input, folder) ? input : inputName(input, ".KUV"));
    }
  }

  std::span<const std::string_view> args_;
  std::vector<std::string> unread_;  // reversed, as CLI11 reads them
  Taken taken_;
  CLI::App app_;
};

}  // namespace

bool BatchArguments::isXyz() const { return equalsIgnoringCase(format, kXyzFormat); }
bool BatchArguments::isCsv() const { return equalsIgnoringCase(format, kCsvFormat); }

std::string withDefaultExtension(std::string_view name, std::string_view extension) {
  std::string full(name);
  if (!hasOwnExtension(full)) full.append(extension);
  return full;
}

BatchRequest parseBatchArguments(std::span<const std::string_view> args, BatchArguments& arguments,
                                 std::string& message) {
  arguments.commandLine.assign(args.begin(), args.end());
  return Reading(args, arguments).run(message);
}

}  // namespace karven
