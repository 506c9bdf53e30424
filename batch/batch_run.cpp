#include "batch/batch_run.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "batch/arguments.h"
#include "batch/usage_text.h"
#include "batch/version.h"
#include "batch/checks.h"
#include "batch/csv_sink.h"
#include "batch/picture_sink.h"
#include "batch/gis_loader.h"
#include "batch/sheet_outline.h"
#include "convert/sink_tee.h"
#include "batch/staged_sink.h"
#include "batch/survey_area.h"
#include "batch/transforming_sink.h"
#include "batch/xyz_listing.h"
#include "convert/input_conversion.h"
#include "convert/messages.h"
#include "platform/stop.h"
#include "records/record_file.h"
#include "survey/line_buffer.h"
#include "survey/survey_header.h"

namespace karven {

namespace {

// Too large for the stack.
struct Records {
  SurveyHeader header;
  LineBuffer buffer;
};

// The CRSs and the operation between them, as far as the run needs them.
struct Coordinates {
  std::unique_ptr<Crs> source;  // the headers' AMG zone, when --datum and --zone are given
  std::unique_ptr<Crs> target;  // --to
  std::unique_ptr<Transformation> transformation;

  // The CRS a GIS output carries: the target, else the AMG zone, else none.
  const Crs* ofOutput() const { return target ? target.get() : source.get(); }
};

// GDAL's own CSV driver goes by the name the tool's CSV has taken.
std::string formatList(GisLibrary& library) {
  std::string list = std::string(kXyzFormat) + ", " + std::string(kCsvFormat);
  for (const std::string& name : library.vectorFormats()) {
    if (!equalsIgnoringCase(name, kXyzFormat) && !equalsIgnoringCase(name, kCsvFormat)) list.append(", ").append(name);
  }
  return list;
}

std::string accuracyText(double metres) {
  if (metres < 0.0) return "accuracy unknown";
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, metres).ptr;
  return "accuracy " + std::string(text, end) + " m";
}

// The CRSs the options name; false after the one-line refusal.
bool readCrs(const BatchArguments& arguments, bool forOutput, GisLoader& gis, Coordinates& coordinates,
             BatchProgress& progress) {
  if (!arguments.grid || (arguments.targetCrs.empty() && !forOutput)) return true;
  std::string reason;
  coordinates.source = gis.library().amgCrs(*arguments.grid, reason);
  if (!coordinates.source) {
    progress.diagnostic(reason);
    return false;
  }
  if (arguments.targetCrs.empty()) return true;
  coordinates.target = gis.library().crs(arguments.targetCrs, reason);
  if (!coordinates.target) {
    progress.diagnostic("--to " + arguments.targetCrs + ": " + reason);
    return false;
  }
  return true;
}

// The operation PROJ chooses for the area, reported; false after a refusal.
bool chooseTransformation(const BatchArguments& arguments, const MapBounds& area, GisLoader& gis,
                          Coordinates& coordinates, BatchProgress& progress) {
  if (!coordinates.target) return true;
  std::string reason;
  coordinates.transformation = gis.library().transformation(*coordinates.source, *coordinates.target, area, reason);
  if (!coordinates.transformation) {
    progress.diagnostic(reason);
    return false;
  }
  const Transformation& chosen = *coordinates.transformation;
  const std::string route = coordinates.source->name() + " to " + coordinates.target->name();
  if (chosen.isBallpark() && !arguments.allowBallpark) {
    progress.diagnostic(
        "the only transformation from " + route +
        " for this survey's area is a ballpark one, without a real datum shift: hundreds of metres off. Install the "
        "grid files that cover the area (projsync --bbox, or the proj-data package) or choose another --to; "
        "--allow-ballpark accepts it");
    return false;
  }
  progress.message("Transformation from " + route + ": " + chosen.name() + ", " + accuracyText(chosen.accuracy()));
  return true;
}

// The run's output: what the format writes, behind the sink the conversion
// hands its points to. Destroyed last to first, so that a stop part-way
// closes each writer before the file under it.
struct Output {
  RecordFile file;  // the XYZ listing's or the CSV's
  std::unique_ptr<PointSink> format;
  std::unique_ptr<StagedSink> picture;
  std::unique_ptr<StagedSink> grid;
  std::unique_ptr<SinkTee> tee;
  std::unique_ptr<TransformingSink> transforming;

  // The points on the map grid go to the format, and beside it, on a thread
  // of their own, to the picture and the grid. Moved into another CRS on
  // this thread, they go to all three from the transformation.
  void connect(Transformation* transformation) {
    std::vector<PointSink*> sinks;
    if (transformation != nullptr) sinks.push_back(format.get());
    for (StagedSink* sink : {picture.get(), grid.get()}) {
      if (sink != nullptr) sinks.push_back(sink);
    }
    if (sinks.size() > 1) tee = std::make_unique<SinkTee>(std::move(sinks));
    if (transformation != nullptr) {
      transforming = std::make_unique<TransformingSink>(*transformation, tee ? *tee : *format);
    }
  }
  PointSink& sink() { return transforming ? *transforming : *format; }
  PointSink* beside() {
    if (transforming) return nullptr;
    if (tee) return tee.get();
    return picture ? picture.get() : grid.get();
  }
};

// A grid larger than this a side is refused: a cell size meant in other units.
constexpr double kLargestGrid = 20000.0;
// Around the sheet, so that its edges and the points on them stay clear of the frame.
constexpr double kPictureMargin = 0.04;

// The map sheets as the run places them, and what the picture and the grid need to know of them.
struct Sheets {
  std::vector<std::vector<MapPosition>> outlines;
  MapBounds bounds;
};

// The cells of the grid: whole multiples of the cell size that cover the sheets.
bool frameGrid(const BatchArguments& arguments, const MapBounds& bounds, RasterFrame& frame, BatchProgress& progress) {
  const double cell = arguments.cell;
  const double west = std::floor(bounds.minEasting / cell) * cell;
  const double south = std::floor(bounds.minNorthing / cell) * cell;
  const double columns = std::floor((bounds.maxEasting - west) / cell) + 1.0;
  const double rows = std::floor((bounds.maxNorthing - south) / cell) + 1.0;
  if (!(columns <= kLargestGrid && rows <= kLargestGrid)) {
    progress.diagnostic("--cell " + std::to_string(cell) + ": the grid over the map sheet would be " +
                        std::to_string(static_cast<long long>(std::min(columns, 1e15))) + " by " +
                        std::to_string(static_cast<long long>(std::min(rows, 1e15))) +
                        " cells; at most 20000 a side");
    return false;
  }
  frame.west = west;
  frame.north = south + rows * cell;
  frame.cellWidth = frame.cellHeight = cell;
  frame.columns = static_cast<std::int32_t>(columns);
  frame.rows = static_cast<std::int32_t>(rows);
  return true;
}

// The picture and the grid claimed, never over a file that exists; false after the refusal.
bool claimBesides(const BatchArguments& arguments, BatchProgress& progress, Output& output) {
  const std::pair<const std::string*, std::unique_ptr<StagedSink>*> besides[] = {
      {&arguments.pictureFile, &output.picture}, {&arguments.gridFile, &output.grid}};
  for (const auto& [name, sink] : besides) {
    if (name->empty()) continue;
    *sink = std::make_unique<StagedSink>(progress);
    if (!(*sink)->claim(*name)) {
      refuseOutput(*name, progress);
      return false;
    }
  }
  return true;
}

void openBesides(const BatchArguments& arguments, const Sheets& sheets, const RasterFrame& gridFrame,
                 const Coordinates& coordinates, const std::string& pictureModule, GisLoader& gis,
                 BatchProgress& progress, Output& output) {
  if (output.picture) {
    PictureRequest request;
    request.path = output.picture->stagingPath();
    request.shownAs = arguments.pictureFile;
    request.width = arguments.pictureWidth;
    request.height = arguments.pictureHeight;
    request.sheets = sheets.outlines;
    const MapBounds& b = sheets.bounds;
    const double margin = kPictureMargin * std::max(b.maxEasting - b.minEasting, b.maxNorthing - b.minNorthing);
    request.extent = b;
    request.extent.minEasting -= margin;
    request.extent.maxEasting += margin;
    request.extent.minNorthing -= margin;
    request.extent.maxNorthing += margin;
    const Crs* crs = coordinates.ofOutput();
    request.crsName = crs != nullptr ? "CRS: " + crs->name() : "AMG grid as the headers give it (no --datum and --zone)";
    if (coordinates.target) request.columns = coordinates.target->columns();
    request.sheetText = arguments.sheetText;
    output.picture->attach(std::make_unique<PictureSink>(request, pictureModule));
  }
  if (output.grid) {
    GridRequest request;
    request.path = output.grid->stagingPath();
    request.shownAs = arguments.gridFile;
    request.frame = gridFrame;
    request.crs = coordinates.ofOutput();
    if (request.crs == nullptr) {
      progress.diagnostic(arguments.gridFile +
                          ": no CRS: without --datum and --zone its coordinates are on an unnamed grid (AMG as the "
                          "headers give it)");
    }
    output.grid->attach(
        gis.library().gridSink(request, [&progress](std::string_view text) { progress.diagnostic(text); }));
  }
}

// Created new, never over a file that exists; false after the refusal.
bool createOutput(const BatchArguments& arguments, const std::string& name, const std::optional<VectorFormat>& vector,
                  const Coordinates& coordinates, GisLoader& gis, BatchProgress& progress, Output& output) {
  if (vector) {
    auto layers = std::make_unique<StagedSink>(progress);
    if (!layers->claim(name)) {
      refuseOutput(name, progress);
      return false;
    }
    if (coordinates.ofOutput() == nullptr) {
      progress.diagnostic(name +
                          ": no CRS: without --datum and --zone its coordinates are on an unnamed grid (AMG as the "
                          "headers give it)");
    }
    layers->attach(gis.library().vectorSink(*vector, layers->stagingPath(), name, coordinates.ofOutput(),
                                            [&progress](std::string_view text) { progress.diagnostic(text); }));
    output.format = std::move(layers);
  } else {
    if (!createOutput(name, output.file, progress)) return false;
    if (arguments.isXyz()) {
      output.format = std::make_unique<XyzListing>(output.file, arguments.formatGiven, progress);
    } else {
      output.format =
          std::make_unique<CsvSink>(output.file, coordinates.target ? coordinates.target->columns() : MapColumns{});
    }
  }
  return true;
}

int convert(const BatchArguments& arguments, BatchProgress& progress) {
  GisLoader gis;
  std::optional<VectorFormat> vector;
  std::string outputName = arguments.output;
  if (!arguments.isXyz() && !arguments.isCsv()) {
    vector = gis.library().vectorFormat(arguments.format);
    if (!vector) {
      progress.diagnostic("unknown format \"" + arguments.format + "\"; the formats are " + formatList(gis.library()));
      return kExitStopped;
    }
    outputName = withDefaultExtension(arguments.output, vector->extension);
  }
  Coordinates coordinates;
  const bool withGis = vector.has_value() || !arguments.gridFile.empty();
  if (!readCrs(arguments, withGis, gis, coordinates, progress)) return kExitStopped;

  // Every input checked before anything is written; the checks leave the
  // header as the last file they read, as the form does.
  const auto records = std::make_unique<Records>();
  Sheets sheets;
  const HeaderVisit visit = [&](std::string_view, const SurveyHeader& header) {
    addSheetOutline(sheets.outlines, arguments.sheet, header, arguments.bearingCorrection);
  };
  if (!checkInputs(arguments.inputNames, records->header, progress, visit)) {
    progress.message(kAbnormalEndMessage);
    return kExitAbnormal;
  }
  // The outlines on the map grid, before any transformation, pass through the
  // sheet's corners: their bounds are the area of interest.
  if (!chooseTransformation(arguments, boundsOf(sheets.outlines), gis, coordinates, progress)) return kExitStopped;
  if (coordinates.transformation) transformOutlines(sheets.outlines, *coordinates.transformation);
  sheets.bounds = boundsOf(sheets.outlines);
  RasterFrame gridFrame;
  if (!arguments.gridFile.empty() && !frameGrid(arguments, sheets.bounds, gridFrame, progress)) return kExitStopped;

  const std::string pictureModule = arguments.pictureFile.empty() ? std::string() : findPictureModule();
  Output output;
  if (!claimBesides(arguments, progress, output) ||
      !createOutput(arguments, outputName, vector, coordinates, gis, progress, output)) {
    progress.message(kAbnormalEndMessage);
    return kExitAbnormal;
  }
  openBesides(arguments, sheets, gridFrame, coordinates, pictureModule, gis, progress, output);
  output.connect(coordinates.transformation.get());
  ConversionJob job{arguments.sheet, arguments.inputNames, records->header.baseLevel};
  job.threads = arguments.threads != 0 ? arguments.threads
                                       : static_cast<std::int32_t>(std::max(std::thread::hardware_concurrency(), 1u));
  if (coordinates.transformation) coordinates.transformation->useThreads(job.threads);
  // Only the XYZ listing on AMG keeps the legacy arithmetic.
  job.placement.legacy = arguments.isXyz() && !coordinates.transformation;
  job.placement.bearingCorrection = arguments.bearingCorrection;
  const ConversionOutcome outcome = convertInputFiles(job, records->header, records->buffer, progress, output.sink(), output.beside());
  // A line cut off at the end of a file was not converted: a script must hear of it.
  return outcome == ConversionOutcome::normalEnd && progress.linesCutOff() == 0 ? kExitNormal : kExitAbnormal;
}

}  // namespace

int runBatchConvert(std::span<const std::string_view> args, BatchStream& out, BatchProgress& progress) {
  BatchArguments arguments;
  std::string reason;
  switch (parseBatchArguments(args, arguments, reason)) {
    case BatchRequest::help:
      out.write(batchUsage());
      return kExitNormal;
    case BatchRequest::version:
      writeVersion(out);
      return kExitNormal;
    case BatchRequest::usageError:
      progress.diagnostic(reason + "; try --help");
      return kExitStopped;
    case BatchRequest::badOption:
      progress.diagnostic(reason);
      return kExitStopped;
    case BatchRequest::invalidBoundaries:
      progress.message(kInvalidBoundariesMessage);
      return kExitStopped;
    case BatchRequest::convert:
      break;
  }
  return convert(arguments, progress);
}

}  // namespace karven
