#pragma once
// What a run of karven-convert will do, settled before anything is created:
// every survey file in order with where it was found and how its points are
// placed, the operation into the target CRS, the outputs and their names,
// the sheet and the threads. The checks, the refusals, the operation report,
// --plan and the run read it rather than the options.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "convert/file_name.h"
#include "convert/map_sheet.h"
#include "geodesy/amg_grid.h"
#include "geodesy/crs.h"
#include "geodesy/header_adjustment.h"
#include "geodesy/map_bounds.h"
#include "geodesy/map_position.h"
#include "geodesy/transformation.h"
#include "gridding/grid_cell.h"
#include "gridding/grid_request.h"
#include "gridding/raster_frame.h"
#include "gridding/surface_gridding.h"
#include "outputs/vector_format.h"
#include "survey/survey_header.h"

namespace karven {

// How one survey file's points are placed: what its grid reference is on
// and what the run changes of it.
struct SurveySettings {
  std::optional<AmgGrid> grid;  // none: an unnamed grid, as the header gives it
  HeaderAdjustment adjustment;
};

// One datum and zone the run's survey files are on (or the unnamed grid).
struct PlannedGrid {
  std::optional<AmgGrid> grid;
  std::unique_ptr<Crs> crs;  // made when an output or --to needs it
};

// A survey file the run converts, in the order it converts them.
struct PlannedSurvey {
  std::string name;      // as given or listed: how the run names it
  std::string path;      // the file found for it on the host
  std::string listedIn;  // the list file that names it; empty when given itself
  SurveyHeader header;   // as the check read it, for the table of surveys
  std::string sha256;    // worked out before the run only where an append needs it
  SurveySettings settings;
  std::int32_t settingsLine = 0;  // the settings table's row it took; 0: the command line's
  std::size_t grid = 0;  // its PlannedGrid
  // Its map sheet (without --sheet, the extent of its lines) as its header
  // places it on the map grid; empty when it has no line to place.
  std::vector<MapPosition> sheet;
  MapBounds area;  // of its sheet on the map grid: where its operation is chosen for
  Transformation* operation = nullptr;  // into the target, once chosen
};

enum class OutputKind { listing, csv, vector, picture, grid };

// A file the run creates, never over one that exists.
struct PlannedOutput {
  OutputKind kind = OutputKind::listing;
  std::string name;    // the name claimed for it
  std::string format;  // what it is written as: "xyz", "csv", a GDAL driver, "png", "GeoTIFF"
};

struct RunPlan {
  MapSheet sheet;  // without --sheet, one that holds every position
  bool sheetGiven = true;
  std::string sheetText;  // --sheet as given
  std::vector<std::string> entries;  // the inputs as given: survey files and lists
  std::string settingsTable;         // --settings as given; empty when none
  std::vector<PlannedSurvey> surveys;
  // With --keep-going: each refused input and why, said as "NAME: reason".
  struct Skipped {
    std::string name;
    std::string refusal;
  };
  std::vector<Skipped> skipped;
  std::vector<PlannedGrid> grids;
  std::unique_ptr<Crs> target;  // --to
  // Each distinct operation the survey files are moved by, in the order first chosen.
  std::vector<std::shared_ptr<Transformation>> operations;
  // Each file's sheet in the output coordinates, each placement once.
  std::vector<std::vector<MapPosition>> sheets;
  bool allowBallpark = false;

  // The main output: the listing, the CSV, or a GIS vector format.
  PlannedOutput output;
  bool appending = false;    // --append: to the existing GeoPackage of that name
  std::size_t surveysThere = 0;  // appending: the surveys the output holds already
  std::optional<VectorFormat> vector;
  std::optional<PlannedOutput> picture;
  std::int32_t pictureWidth = 0;
  std::int32_t pictureHeight = 0;  // 0: as the map's shape asks
  bool pictureMapOnly = false;     // the map box alone, for laying on a map
  bool picturePoints = false;      // each pixel its points' mean, not the surface
  bool pictureShade = false;       // the surface hill-shaded
  std::vector<std::string> commandLine;  // the arguments as given
  std::string pictureModule;       // where the cairo module is
  std::optional<PlannedOutput> grid;
  CellSize cell;
  RasterFrame gridFrame;
  GridMethod gridMethod = GridMethod::surface;
  double tension = kDefaultTension;
  std::optional<double> blankDistance;  // in the output's units; none: from the lines' spacing

  MapBounds bounds;  // of every sheet in the output coordinates
  // Every second reading, as the listing takes them; else every reading.
  bool everySecondReading = true;
  bool keepGoing = false;
  std::int32_t threads = 1;

  // The CRS the outputs carry: the target, else the one AMG zone of every
  // file, else none.
  const Crs* outputCrs() const;
  // The points are moved into another CRS on their way to the outputs.
  bool transforms() const { return target != nullptr; }
};

// An operation as a person reads it: its name, stated accuracy and area of use.
std::string describeOperation(const Transformation& operation);

// One line per survey file, then the operations, the outputs, the sheet and the threads.
std::string describePlan(const RunPlan& plan);

}  // namespace karven
