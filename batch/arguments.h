#pragma once
// The batch tool's arguments: --sheet W,E,S,N --output NAME [options] INPUT...
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/file_name.h"
#include "convert/map_sheet.h"
#include "geodesy/amg_grid.h"
#include "gridding/grid_cell.h"
#include "gridding/grid_request.h"
#include "gridding/surface_gridding.h"
#include "platform/letter_case.h"

namespace karven {

inline constexpr std::string_view kXyzFormat = "xyz";
inline constexpr std::string_view kCsvFormat = "csv";

struct BatchArguments {
  MapSheet sheet;
  std::string sheetText;  // as given
  std::vector<std::string> inputNames;  // default extension added; of any length
  std::string format{kXyzFormat};    // xyz, csv, or a GDAL driver's name as given
  bool formatGiven = false;
  // The output: as given, until the format's extension is added to it. The
  // XYZ listing's name is held as the conversion core holds it.
  std::string output;
  std::optional<AmgGrid> grid;  // both --datum and --zone
  std::optional<AmgDatum> datum;  // each as given, for a settings table to complete
  std::optional<std::int32_t> zone;
  std::string targetCrs;  // empty when --to is not given
  bool allowBallpark = false;
  double bearingCorrection = 0.0;
  std::string pictureFile;  // empty when --picture is not given
  std::int32_t pictureWidth = 1600;
  std::int32_t pictureHeight = 0;  // 0: as the map's shape asks
  bool pictureMapOnly = false;     // --picture-style map
  bool picturePoints = false;      // --picture-style points
  bool pictureShade = false;       // --shade
  std::vector<std::string> commandLine;  // every argument as given, for the outputs' provenance
  std::string gridFile;     // empty when --grid is not given
  CellSize cell;  // --cell
  GridMethod gridMethod = GridMethod::surface;
  double tension = kDefaultTension;
  std::optional<CellSize> blank;  // --blank; none: from the lines' spacing
  std::int32_t threads = 0;  // -j; 0 when not given: the online cores
  bool planOnly = false;     // --plan: print the plan, create nothing
  bool sheetGiven = false;   // without one a modern format keeps every reading
  bool everySecondReading = false;  // --readings every-second; the listing always is
  std::string settingsFile;  // --settings; empty when not given
  double eastingAdd = 0.0;
  double northingAdd = 0.0;
  std::string operation;  // --operation; empty when not given
  bool keepGoing = false;
  bool recursive = false;
  bool append = false;
  bool allowDuplicates = false;

  bool isXyz() const;
  bool isCsv() const;
};

enum class BatchRequest {
  convert,
  help,
  version,
  usageError,         // message says what; "try --help" follows it
  badOption,          // message says what, on one line of its own
  invalidBoundaries,  // east not above west, or north not above south
};

// The first problem in the order of args is the one reported, and --help or
// --version wins if it comes before any; then the checks that need them all.
// message gets the reason of a usage error or a bad option.
BatchRequest parseBatchArguments(std::span<const std::string_view> args, BatchArguments& arguments,
                                 std::string& message);

// The name with the extension added when its own name holds no ".".
std::string withDefaultExtension(std::string_view name, std::string_view extension);

}  // namespace karven
