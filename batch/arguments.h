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
#include "platform/letter_case.h"

namespace karven {

inline constexpr std::string_view kBatchUsage =
    "Usage: karven-convert --sheet W,E,S,N --output NAME INPUT...\n"
    "       karven-convert --sheet W,E,S,N --output NAME [--format FORMAT]\n"
    "           [--datum AGD66|AGD84 --zone Z [--to CRS [--allow-ballpark]]]\n"
    "           [--bearing-correction DEG] [--picture FILE [--picture-size WxH]]\n"
    "           [--grid FILE --cell SIZE] INPUT...\n"
    "\n"
    "Converts survey files into one new XYZ file on the Australian Map Grid,\n"
    "byte for byte as the interactive run converts them; or, in double\n"
    "precision, into a CSV file or a GIS vector format, on AMG or in any CRS.\n"
    "\n"
    "  --sheet W,E,S,N  map sheet boundaries in local grid units: west, east,\n"
    "                   south, north (east above west, north above south),\n"
    "                   separated by commas or blanks (\"0 1000 0 600\")\n"
    "  --output NAME    the file to create; it must not exist yet (the format's\n"
    "                   extension, \".XYZ\" for xyz, is added to a name without a \".\")\n"
    "  INPUT...         survey files, or list files of survey file names, in order\n"
    "                   (\".KUV\" is added to a name without a \".\")\n"
    "  --format FORMAT  xyz (the default, the legacy listing), csv, or a GDAL\n"
    "                   vector driver's short name (GPKG, FlatGeobuf, GeoJSON,\n"
    "                   \"ESRI Shapefile\", ...)\n"
    "  --datum AGD66|AGD84, --zone Z\n"
    "                   the datum and AMG zone (49 to 56) of the headers' grid\n"
    "                   references; a GIS format then carries that CRS\n"
    "  --to CRS         convert to this CRS (EPSG:7855, EPSG:28355, EPSG:7844, WKT\n"
    "                   or a PROJ string) with the best transformation installed\n"
    "  --allow-ballpark accept a transformation without a real datum shift\n"
    "  --bearing-correction DEG\n"
    "                   added to every header's bearing (default 0)\n"
    "  --picture FILE   also draw the run's points: a map picture, .png (the\n"
    "                   default), .svg or .pdf; it must not exist yet\n"
    "  --picture-size WxH\n"
    "                   its size in pixels (default 1600 wide, as high as the\n"
    "                   map needs), 400x300 to 20000x20000\n"
    "  --grid FILE --cell SIZE\n"
    "                   also write the mean of the points in each cell of SIZE\n"
    "                   output units as a GeoTIFF (.tif added to a name without\n"
    "                   a \".\"); a quick grid, not an interpolation\n"
    "  -j N, --jobs N   convert with N threads (default: the online cores); the\n"
    "                   output is the same for every N\n"
    "  --help           show this text\n"
    "\n"
    "Exit status: 0 normal end; 1 aborted (a file refused, a survey file the\n"
    "readers refuse), or a survey file that ends inside a line (that line is\n"
    "not converted, all else is); 2 usage error, or stopped by a read or write\n"
    "failure.\n";

inline constexpr std::string_view kXyzFormat = "xyz";
inline constexpr std::string_view kCsvFormat = "csv";

struct BatchArguments {
  MapSheet sheet;
  std::string sheetText;  // as given
  std::vector<FileName> inputNames;  // default extension added
  std::string format{kXyzFormat};    // xyz, csv, or a GDAL driver's name as given
  bool formatGiven = false;
  // The output: as given, until the format's extension is added to it. The
  // XYZ listing's name is held as the conversion core holds it.
  std::string output;
  FileName outputName;  // xyz: default extension added
  std::optional<AmgGrid> grid;
  std::string targetCrs;  // empty when --to is not given
  bool allowBallpark = false;
  double bearingCorrection = 0.0;
  std::string pictureFile;  // empty when --picture is not given
  std::int32_t pictureWidth = 1600;
  std::int32_t pictureHeight = 0;  // 0: as the map's shape asks
  std::string gridFile;     // empty when --grid is not given
  double cell = 0.0;
  std::int32_t threads = 0;  // -j; 0 when not given: the online cores
  bool planOnly = false;     // --plan: print the plan, create nothing

  bool isXyz() const;
  bool isCsv() const;
};

enum class BatchRequest {
  convert,
  help,
  usageError,         // message says what; "try --help" follows it
  badOption,          // message says what, on one line of its own
  invalidBoundaries,  // east not above west, or north not above south
};

// message gets the reason of a usage error or a bad option.
BatchRequest parseBatchArguments(std::span<const std::string_view> args, BatchArguments& arguments,
                                 std::string& message);

// The name with the extension added when it holds no "." at all.
std::string withDefaultExtension(std::string_view name, std::string_view extension);

}  // namespace karven
