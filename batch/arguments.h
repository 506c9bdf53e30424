#pragma once
// The batch tool's arguments: --sheet W,E,S,N --output NAME INPUT...
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/file_name.h"
#include "convert/map_sheet.h"

namespace karven {

inline constexpr std::string_view kBatchUsage =
    "Usage: karven-convert --sheet W,E,S,N --output NAME INPUT...\n"
    "\n"
    "Converts survey files into one new XYZ file on the Australian Map Grid,\n"
    "byte for byte as the interactive run converts them.\n"
    "\n"
    "  --sheet W,E,S,N  map sheet boundaries in local grid units: west, east,\n"
    "                   south, north (east above west, north above south),\n"
    "                   separated by commas or blanks (\"0 1000 0 600\")\n"
    "  --output NAME    the XYZ file to create; it must not exist yet\n"
    "                   (\".XYZ\" is added to a name without a \".\")\n"
    "  INPUT...         survey files, or list files of survey file names, in order\n"
    "                   (\".KUV\" is added to a name without a \".\")\n"
    "  --help           show this text\n"
    "\n"
    "Exit status: 0 normal end; 1 aborted (a file refused, a survey file the\n"
    "readers refuse), or a survey file that ends inside a line (that line is\n"
    "not converted, all else is); 2 usage error, or stopped by a read or write\n"
    "failure.\n";

struct BatchArguments {
  MapSheet sheet;
  std::vector<FileName> inputNames;  // default extension added
  FileName outputName;               // default extension added
};

enum class BatchRequest {
  convert,
  help,
  usageError,         // message says what
  invalidBoundaries,  // east not above west, or north not above south
};

// message gets the reason of a usage error.
BatchRequest parseBatchArguments(std::span<const std::string_view> args, BatchArguments& arguments,
                                 std::string& message);

// The name with the extension added when it holds no "." at all.
std::string withDefaultExtension(std::string_view name, std::string_view extension);

}  // namespace karven
