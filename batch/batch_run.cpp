#include "batch/batch_run.h"

#include <charconv>
#include <memory>
#include <string>

#include "batch/arguments.h"
#include "batch/checks.h"
#include "batch/csv_sink.h"
#include "batch/gis_loader.h"
#include "batch/survey_area.h"
#include "batch/transforming_sink.h"
#include "batch/vector_output.h"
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
  std::unique_ptr<TransformingSink> transforming;

  PointSink& sink() { return transforming ? *transforming : *format; }
};

// Created new, never over a file that exists; false after the refusal.
bool createOutput(const BatchArguments& arguments, const std::string& name, const std::optional<VectorFormat>& vector,
                  const Coordinates& coordinates, GisLoader& gis, BatchProgress& progress, Output& output) {
  if (vector) {
    auto layers = std::make_unique<VectorOutput>(progress);
    if (!layers->claim(name)) {
      refuseOutput(name, progress);
      return false;
    }
    if (coordinates.ofOutput() == nullptr) {
      progress.diagnostic(name +
                          ": no CRS: without --datum and --zone its coordinates are on an unnamed grid (AMG as the "
                          "headers give it)");
    }
    layers->open(gis.library(), *vector, coordinates.ofOutput());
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
  if (coordinates.transformation) {
    output.transforming = std::make_unique<TransformingSink>(*coordinates.transformation, *output.format);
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
  if (!readCrs(arguments, vector.has_value(), gis, coordinates, progress)) return kExitStopped;

  // Every input checked before anything is written; the checks leave the
  // header as the last file they read, as the form does.
  const auto records = std::make_unique<Records>();
  MapBounds area;
  const HeaderVisit visit = [&](std::string_view, const SurveyHeader& header) {
    addSheetCorners(area, arguments.sheet, header, arguments.bearingCorrection);
  };
  if (!checkInputs(arguments.inputNames, records->header, progress, visit)) {
    progress.message(kAbnormalEndMessage);
    return kExitAbnormal;
  }
  if (!chooseTransformation(arguments, area, gis, coordinates, progress)) return kExitStopped;

  Output output;
  if (!createOutput(arguments, outputName, vector, coordinates, gis, progress, output)) {
    progress.message(kAbnormalEndMessage);
    return kExitAbnormal;
  }
  ConversionJob job{arguments.sheet, arguments.inputNames, records->header.baseLevel};
  // Only the XYZ listing on AMG keeps the legacy arithmetic.
  job.placement.legacy = arguments.isXyz() && !coordinates.transformation;
  job.placement.bearingCorrection = arguments.bearingCorrection;
  const ConversionOutcome outcome = convertInputFiles(job, records->header, records->buffer, progress, output.sink());
  // A line cut off at the end of a file was not converted: a script must hear of it.
  return outcome == ConversionOutcome::normalEnd && progress.linesCutOff() == 0 ? kExitNormal : kExitAbnormal;
}

}  // namespace

int runBatchConvert(std::span<const std::string_view> args, BatchStream& out, BatchProgress& progress) {
  BatchArguments arguments;
  std::string reason;
  switch (parseBatchArguments(args, arguments, reason)) {
    case BatchRequest::help:
      out.write(kBatchUsage);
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
