#pragma once
// The batch tool's options, each once: the parser registers them from here and --help is written from here.
#include <array>
#include <string_view>

namespace karven {

enum class BatchOptionId {
  sheet,
  output,
  format,
  datum,
  zone,
  to,
  allowBallpark,
  bearingCorrection,
  picture,
  pictureSize,
  pictureStyle,
  shade,
  grid,
  cell,
  gridMethod,
  tension,
  blank,
  readings,
  settings,
  eastingAdd,
  northingAdd,
  operation,
  keepGoing,
  recursive,
  append,
  allowDuplicates,
  jobs,
  plan,
  help,
  version,
};

struct BatchOption {
  BatchOptionId id;
  std::string_view shortName;  // "-j"; empty when there is none
  std::string_view longName;   // "--jobs"
  std::string_view value;      // what --help calls the value; empty for a flag
  std::string_view help;

  bool isFlag() const { return value.empty(); }
  // The name the messages give it.
  std::string_view shownName() const { return shortName.empty() ? longName : shortName; }
};

// In the order --help lists them.
inline constexpr auto kBatchOptions = std::to_array<BatchOption>({
    {BatchOptionId::sheet, "", "--sheet", "W,E,S,N",
     "map sheet boundaries in local grid units: west, east, south, north (east above west, north above "
     "south), separated by commas or blanks (\"0 1000 0 600\")"},
    {BatchOptionId::output, "", "--output", "NAME",
     "the file to create; it must not exist yet (the format's extension, \".XYZ\" for xyz, is added to a name "
     "without a \".\")"},
    {BatchOptionId::format, "", "--format", "FORMAT",
     "xyz (the default, the legacy listing), csv, or a GDAL vector driver's short name (GPKG, FlatGeobuf, "
     "GeoJSON, \"ESRI Shapefile\", ...)"},
    {BatchOptionId::datum, "", "--datum", "AGD66|AGD84",
     "the datum of the headers' grid references; with --zone, a GIS format then carries that CRS"},
    {BatchOptionId::zone, "", "--zone", "Z", "the AMG zone (49 to 56) of the headers' grid references"},
    {BatchOptionId::to, "", "--to", "CRS",
     "convert to this CRS (EPSG:7855, EPSG:28355, EPSG:7844, WKT or a PROJ string) with the best "
     "transformation installed; needs --datum and --zone"},
    {BatchOptionId::allowBallpark, "", "--allow-ballpark", "",
     "accept a transformation without a real datum shift"},
    {BatchOptionId::bearingCorrection, "", "--bearing-correction", "DEG",
     "added to every header's bearing (default 0)"},
    {BatchOptionId::picture, "", "--picture", "FILE",
     "also draw the run's points: a map picture, .png (the default), .svg or .pdf; it must not exist yet"},
    {BatchOptionId::pictureSize, "", "--picture-size", "WxH",
     "the picture's size in pixels (default 1600 wide, as high as the map needs), 400x300 to 20000x20000"},
    {BatchOptionId::pictureStyle, "", "--picture-style", "STYLE",
     "page (the default: the map with its axes, legend and title) or map (the map alone, transparent where "
     "there is no data, for laying on a map in a GIS); surface (the default: a surface fitted through the "
     "points, the tracks and line numbers over it) or points (each pixel the mean of its points, the "
     "quality-control view); one of each joined by a comma: map,points"},
    {BatchOptionId::shade, "", "--shade", "", "hill-shade the picture's surface, lit from the north-west"},
    {BatchOptionId::grid, "", "--grid", "FILE",
     "also write a grid of the points as a GeoTIFF (.tif added to a name without a \".\"): a continuous-curvature "
     "surface through their means in the cells, blanked away from the data"},
    {BatchOptionId::cell, "", "--cell", "SIZE", "the grid's cell size in output units, or with m, km or deg"},
    {BatchOptionId::gridMethod, "", "--grid-method", "METHOD",
     "surface (the default: interpolated) or mean (the mean of the points in each cell, a quick grid)"},
    {BatchOptionId::tension, "", "--tension", "T",
     "the surface's tension, 0 (the default: minimum curvature) to 1"},
    {BatchOptionId::blank, "", "--blank", "DIST",
     "no data at nodes farther than this from the nearest cell with points, in the units of --cell (default: a "
     "little over half the spacing of the lines)"},
    {BatchOptionId::readings, "", "--readings", "WHICH",
     "every (the default in csv and the GIS formats) or every-second, the readings the XYZ listing takes"},
    {BatchOptionId::settings, "", "--settings", "FILE",
     "a CSV table of per-file settings: file (a name or a pattern), datum, zone, easting_add, northing_add, "
     "bearing_correction, origin_easting, origin_northing, bearing; an empty cell takes the command line's"},
    {BatchOptionId::eastingAdd, "", "--easting-add", "M", "metres added to every header's origin easting"},
    {BatchOptionId::northingAdd, "", "--northing-add", "M",
     "metres added to every header's origin northing (the millions a legacy northing leaves out)"},
    {BatchOptionId::operation, "", "--operation", "TEXT",
     "the operation between the datums for the whole run, in any form PROJ takes (an EPSG code, a URN chain, "
     "a pipeline, or what --plan printed), in place of the best one for each file's area"},
    {BatchOptionId::keepGoing, "", "--keep-going", "",
     "a file that is refused or cannot be read is skipped or kept up to its fault, and the run goes on; a "
     "summary at the end"},
    {BatchOptionId::recursive, "", "--recursive", "", "a folder given as an input is searched in its subfolders too"},
    {BatchOptionId::append, "", "--append", "",
     "add the run's surveys to an existing GeoPackage this program wrote, in one transaction"},
    {BatchOptionId::allowDuplicates, "", "--allow-duplicates", "",
     "with --append, add a survey file whose content is in the output already"},
    {BatchOptionId::jobs, "-j", "--jobs", "N",
     "convert with N threads (default: the online cores); the output is the same for every N"},
    {BatchOptionId::plan, "", "--plan", "",
     "a dry run: everything is checked as for a conversion, then what the run would do is printed: each survey file, its grid and operation, the outputs; nothing is created"},
    {BatchOptionId::help, "-h", "--help", "", "show this text"},
    {BatchOptionId::version, "", "--version", "", "show the version, and those of the PROJ, GDAL and cairo it loads"},
});

}  // namespace karven
