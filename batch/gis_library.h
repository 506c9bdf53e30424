#pragma once
// The batch tool's PROJ and GDAL side, seen through the standard
// library's types only. It is built as a module of its own, karven-convert-gis.so
// beside the program, and loaded on first use: linked into the program, the
// two libraries and their hundred dependencies would cost every XYZ run some
// 30 ms and 30 MB just to load.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/amg_grid.h"
#include "batch/binned_means.h"
#include "batch/map_columns.h"
#include "batch/map_position.h"
#include "batch/survey_area.h"
#include "convert/point_sink.h"

namespace karven {

// A coordinate reference system as PROJ knows it.
class Crs {
 public:
  virtual ~Crs() = default;
  virtual std::string name() const = 0;
  // Its two coordinates, east first, as the CSV names them.
  virtual MapColumns columns() const = 0;
  // WKT2, the definition a GIS output's CRS is made from.
  virtual std::string wkt() const = 0;
};

// The coordinate operation PROJ chose from one CRS to another.
class Transformation {
 public:
  virtual ~Transformation() = default;
  virtual std::string name() const = 0;
  // Metres, as PROJ states it; negative when it states none.
  virtual double accuracy() const = 0;
  // No real datum shift: hundreds of metres off.
  virtual bool isBallpark() const = 0;
  // Moves the points' map positions (east first, in and out); a position
  // PROJ cannot transform stops the run, naming the file and line.
  virtual void transform(std::span<SurveyPoint> points, std::string_view file, float lineId) = 0;
  // At most so many threads transform a line's points, the calling one
  // included; before the first transform. Unset: the online cores, up to a few.
  virtual void useThreads(std::int32_t threads) = 0;
};

// A GDAL vector driver that can create files.
struct VectorFormat {
  std::string driver;     // its short name
  std::string extension;  // with its ".", as the driver's files usually have
  bool severalLayers = false;
};

using GisNote = std::function<void(std::string_view text)>;

// The binned means of a run as a single-band GeoTIFF.
struct GridRequest {
  std::string path;
  std::string shownAs;
  RasterFrame frame;
  const Crs* crs = nullptr;  // none: no CRS set
};

class GisLibrary {
 public:
  virtual ~GisLibrary() = default;

  // Null, and the reason, when PROJ does not know it.
  virtual std::unique_ptr<Crs> amgCrs(const AmgGrid& grid, std::string& reason) = 0;
  // definition: anything PROJ accepts; a 2D projected or geographic CRS.
  virtual std::unique_ptr<Crs> crs(std::string_view definition, std::string& reason) = 0;
  // The best operation installed on this machine for the area, ballpark ones
  // included; null, and the reason, when there is none.
  virtual std::unique_ptr<Transformation> transformation(const Crs& source, const Crs& target, const MapBounds& area,
                                                         std::string& reason) = 0;

  virtual std::optional<VectorFormat> vectorFormat(std::string_view name) = 0;
  // The short names of every vector driver that can create files, sorted.
  virtual std::vector<std::string> vectorFormats() = 0;
  // A point layer (and a line layer where the driver takes several) in a new
  // dataset at path, with crs when one is given; GDAL's warnings go to note.
  // A failure stops the run, its diagnostic naming the output as shownAs.
  virtual std::unique_ptr<PointSink> vectorSink(const VectorFormat& format, const std::string& path,
                                                std::string_view shownAs, const Crs* crs, GisNote note) = 0;
  // The grid, written through GDAL when the run finishes.
  virtual std::unique_ptr<PointSink> gridSink(const GridRequest& request, GisNote note) = 0;
};

// The interface the module was built against, checked when it is loaded.
inline constexpr int kGisInterfaceVersion = 5;

// The module's one entry point: a new library, or null for another interface.
using GisEntryPoint = GisLibrary* (*)(int interfaceVersion);
inline constexpr const char* kGisEntryPointName = "karvenGisLibrary";
inline constexpr const char* kGisModuleName = "karven-convert-gis.so";

}  // namespace karven
