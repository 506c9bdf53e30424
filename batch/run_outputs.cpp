// Claiming, creating and connecting the run's outputs.
#include "batch/run_outputs.h"

#include <algorithm>
#include <ctime>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "batch/checks.h"
#include "gridding/surface_sink.h"
#include "outputs/companion_names.h"
#include "outputs/csv_sink.h"
#include "outputs/csv_survey_table.h"
#include "outputs/file_sha256.h"
#include "outputs/provenance.h"
#include "outputs/survey_tracking.h"
#include "outputs/xyz_listing.h"
#include "picture/picture_sink.h"
#include "platform/created_file.h"
#include "platform/letter_case.h"
#include "platform/stop.h"

namespace karven {

namespace {

// Around the sheet, so that its edges and the points on them stay clear of the frame.
constexpr double kPictureMargin = 0.04;

// A writer's word, said as a diagnostic.
Note noteTo(BatchProgress& progress) {
  return [&progress](std::string_view text) { progress.diagnostic(text); };
}

// Where the points came from, for the outputs that hold it: the survey
// files' hashes are read here (where the plan has none already), before any
// of them is converted, once for every output that asks (made holds it).
const Provenance& provenanceOf(const RunPlan& plan, std::optional<Provenance>& made) {
  if (made) return *made;
  Provenance& provenance = made.emplace();
  provenance.program = "karven-convert " KARVEN_VERSION;
  std::vector<std::string> line = {"karven-convert"};
  line.insert(line.end(), plan.commandLine.begin(), plan.commandLine.end());
  provenance.commandLine = commandLineOf(line);
  for (const PlannedSurvey& survey : plan.surveys) {
    std::string error;
    provenance.sources.push_back(
        {survey.name, survey.sha256.empty() ? sha256OfFile(survey.path, error).value_or("") : survey.sha256});
  }
  for (const std::shared_ptr<Transformation>& operation : plan.operations) {
    if (!provenance.operation.empty()) provenance.operation += "; ";
    provenance.operation += describeOperation(*operation);
  }
  if (provenance.operation.empty()) {
    const Crs* crs = plan.outputCrs();
    provenance.operation = crs != nullptr ? "no transformation: placed on " + crs->name() + " as the headers give it"
                                          : "no transformation: placed on the AMG grid as the headers give it";
  }
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  provenance.time = text;
  return provenance;
}

void sayNoCrs(const std::string& name, BatchProgress& progress) {
  progress.diagnostic(name +
                      ": no CRS: without --datum and --zone its coordinates are on an unnamed grid (AMG as the "
                      "headers give it)");
}

// The picture and the grid claimed, never over a file that exists; false after the refusal.
bool claimBesides(const RunPlan& plan, BatchProgress& progress, RunOutputs& outputs) {
  const std::pair<const std::optional<PlannedOutput>*, std::unique_ptr<StagedSink>*> besides[] = {
      {&plan.picture, &outputs.picture}, {&plan.grid, &outputs.grid}};
  for (const auto& [planned, sink] : besides) {
    if (!*planned) continue;
    *sink = std::make_unique<StagedSink>(noteTo(progress));
    if (!(*sink)->claim((*planned)->name, companionNames((*planned)->format, (*planned)->name))) {
      refuseOutput((*sink)->refused(), progress);
      return false;
    }
  }
  return true;
}

// With threads converting, the main text output is written on one more, so
// that the thread putting lines in order does not wait on the disk.
void writeBehindWithThreads(const RunPlan& plan, RecordFile& file) {
  if (plan.threads > 1) file.writeBehind();
}

// The CSV and what goes beside it: its table of surveys, its columns' types
// (.csvt) and its CRS (.prj, when it has one), all new, or none of them.
bool createCsv(const RunPlan& plan, GisLoader& gis, BatchProgress& progress, RunOutputs& outputs) {
  const std::string& name = plan.output.name;
  const std::string tableName = surveysTableName(name);
  const Crs* crs = plan.outputCrs();
  const std::string esriWkt = crs != nullptr ? gis.proj().esriWkt(*crs) : std::string();
  struct Beside {
    std::string name;
    std::string text;  // the one record of a file written here and now
  };
  // The .prj is claimed even when the run has no CRS to put in it: GDAL
  // would read someone else's with the CSV.
  std::vector<Beside> besides = {{name, {}},
                                 {tableName, {}},
                                 {besideCsvName(name, ".csvt"), csvColumnTypes()},
                                 {besideCsvName(name, ".prj"), esriWkt}};
  std::vector<platform::CreatedFile> created;
  for (const Beside& beside : besides) {
    std::optional<platform::CreatedFile> file = platform::CreatedFile::create(beside.name);
    if (!file) {
      refuseOutput(beside.name, progress);
      for (const platform::CreatedFile& made : created) made.removeIfUnwritten();
      return false;
    }
    created.push_back(std::move(*file));
  }
  for (std::size_t i = 2; i < besides.size(); ++i) {
    if (besides[i].text.empty()) {
      created[i].removeIfUnwritten();
      continue;
    }
    RecordFile file;
    file.writeInto(std::move(created[i]), besides[i].name);
    file.writeRecord(besides[i].text);
    file.close();
  }
  outputs.file.writeInto(std::move(created[0]), name);
  writeBehindWithThreads(plan, outputs.file);
  outputs.surveysFile.writeInto(std::move(created[1]), tableName);
  const MapColumns columns = plan.target ? plan.target->columns() : MapColumns{};
  auto tracking = std::make_unique<SurveyTracking>(std::make_unique<CsvSurveyTable>(
      std::make_unique<CsvSink>(outputs.file, columns), outputs.surveysFile, columns));
  outputs.surveys = tracking.get();
  outputs.format = std::move(tracking);
  return true;
}

// The main output created new, never over a file that exists (or, appending,
// the existing one made ready to change as a whole); false after the refusal.
bool createMain(const RunPlan& plan, GisLoader& gis, BatchProgress& progress, RunOutputs& outputs,
                std::optional<Provenance>& provenance) {
  const std::string& name = plan.output.name;
  switch (plan.output.kind) {
    case OutputKind::vector: {
      std::unique_ptr<SurveyOutput> layers;
      if (plan.appending) {
        // The existing file changes only as a whole, once everything is written.
        auto appending = std::make_unique<AppendingSink>(noteTo(progress));
        std::string problem;
        if (!appending->open(name, problem)) {
          progress.diagnostic(name + ": " + problem);
          return false;
        }
        appending->attach(
            gis.library().appendingSink(appending->workingPath(), name, plan.outputCrs(),
                                        provenanceOf(plan, provenance), noteTo(progress)));
        outputs.appending = appending.get();
        layers = std::move(appending);
      } else {
        auto staged = std::make_unique<StagedSink>(noteTo(progress));
        const std::string& driver = plan.vector->driver;
        if (!staged->claim(name, companionNames(driver, name), scratchNames(driver, name))) {
          refuseOutput(staged->refused(), progress);
          return false;
        }
        outputs.staged = staged.get();
        if (plan.outputCrs() == nullptr) sayNoCrs(name, progress);
        try {
          staged->attach(gis.library().vectorSink(*plan.vector, staged->stagingPath(), name, plan.outputCrs(),
                                                  provenanceOf(plan, provenance), noteTo(progress)));
        } catch (...) {
          // The writer could not be made (a full disk while GDAL makes the
          // file): the stop removes what it left, so the sink must outlive this.
          outputs.format = std::move(staged);
          throw;
        }
        staged->writerMade();
        layers = std::move(staged);
      }
      auto tracking = std::make_unique<SurveyTracking>(std::move(layers));
      if (plan.vector->severalLayers) outputs.surveys = tracking.get();
      outputs.format = std::move(tracking);
      return true;
    }
    case OutputKind::listing:
      if (!createOutput(name, outputs.file, progress)) return false;
      writeBehindWithThreads(plan, outputs.file);
      outputs.format = std::make_unique<XyzListing>(outputs.file, noteTo(progress));
      return true;
    default:
      return createCsv(plan, gis, progress, outputs);
  }
}

// The CRS a PNG picture's points are in, as WKT for the file beside it; the
// plan made it before anything was created. Empty when there is none.
std::string pictureWkt(const RunPlan& plan) {
  const Crs* crs = plan.outputCrs();
  return crs != nullptr && endsWithIgnoringCase(plan.picture->name, ".png") ? crs->wkt() : std::string();
}

// Made before the main output is created: what they hold is the run's
// largest allocation, and one that fails must leave nothing behind.
void openBesides(const RunPlan& plan, GisLoader& gis, BatchProgress& progress, RunOutputs& outputs,
                 std::optional<Provenance>& provenance) {
  PictureSink* picture = nullptr;
  try {
    if (outputs.picture) {
      PictureRequest request = pictureRequestOf(plan);
      request.path = outputs.picture->stagingPath();
      const SurfaceSettings surface{plan.tension, plan.blankDistance, plan.threads};
      auto sink = std::make_unique<PictureSink>(request, plan.pictureModule, surface);
      picture = sink.get();
      outputs.picture->attach(std::move(sink));
    }
  } catch (const std::bad_alloc&) {
    stopRun(plan.picture->name + ": not enough memory for the picture's pixels");
  }
  try {
    if (outputs.grid) {
      GridRequest request;
      request.path = outputs.grid->stagingPath();
      request.shownAs = plan.grid->name;
      request.frame = plan.gridFrame;
      request.cell = plan.cell.given;
      request.crs = plan.outputCrs();
      request.provenance = provenanceOf(plan, provenance);
      if (plan.gridMethod == GridMethod::mean) {
        outputs.grid->attach(gis.library().gridSink(request, noteTo(progress)));
      } else {
        const SurfaceSettings settings{plan.tension, plan.blankDistance, plan.threads};
        // Where the fitted surface is kept for the picture, which finishes after the grid.
        auto fitted = std::make_shared<std::shared_ptr<const SurfaceGrid>>();
        auto write = [&gis, &progress, request, fitted](std::shared_ptr<const SurfaceGrid> surface,
                                                        const ValueHistogram& readings) {
          gis.library().writeSurfaceGrid(request, *surface, readings, noteTo(progress));
          *fitted = std::move(surface);
        };
        auto sink = std::make_unique<SurfaceSink>(plan.grid->name, plan.gridFrame, settings, std::move(write));
        outputs.grid->attach(std::move(sink));
        // The picture is drawn from the run's grid, fitted once.
        if (picture != nullptr) picture->useSurface([fitted] { return fitted->get(); });
      }
    }
  } catch (const std::bad_alloc&) {
    stopRun(plan.grid->name + ": not enough memory for the grid's cells");
  }
}

// The points on the map grid go to the format, and beside it, on a thread
// of their own, to the picture and the grid. Moved into another CRS on
// this thread, they go to all three from the transformation.
void connect(const RunPlan& plan, RunOutputs& outputs) {
  std::vector<PointSink*> sinks;
  if (plan.transforms()) sinks.push_back(outputs.format.get());
  // The grid finishes before the picture: its surface, fitted at the
  // finish, is there for the picture to draw from.
  for (StagedSink* sink : {outputs.grid.get(), outputs.picture.get()}) {
    if (sink != nullptr) sinks.push_back(sink);
  }
  if (sinks.size() > 1) outputs.tee = std::make_unique<SinkTee>(std::move(sinks));
  if (plan.transforms()) {
    outputs.transforming = std::make_unique<TransformingSink>(outputs.tee ? *outputs.tee : *outputs.format);
  }
}

}  // namespace

PictureRequest pictureRequestOf(const RunPlan& plan) {
  PictureRequest request;
  request.shownAs = plan.picture->name;
  request.width = plan.pictureWidth;
  request.height = plan.pictureHeight;
  request.mapOnly = plan.pictureMapOnly;
  request.points = plan.picturePoints;
  request.shade = plan.pictureShade;
  // Without a sheet the lines' extents only frame the picture.
  if (plan.sheetGiven) request.sheets = plan.sheets;
  const MapBounds& b = plan.bounds;
  const double margin = kPictureMargin * std::max(b.maxEasting - b.minEasting, b.maxNorthing - b.minNorthing);
  request.extent = b;
  request.extent.minEasting -= margin;
  request.extent.maxEasting += margin;
  request.extent.minNorthing -= margin;
  request.extent.maxNorthing += margin;
  const Crs* crs = plan.outputCrs();
  request.crsName = crs != nullptr ? "CRS: " + crs->name() : "AMG grid as the headers give it (no --datum and --zone)";
  request.crsWkt = pictureWkt(plan);
  if (plan.target) request.columns = plan.target->columns();
  request.sheetText = plan.sheetText;
  return request;
}

std::string RunOutputs::discardUnfinished(bool signalled) {
  std::string words;
  for (StagedSink* sink : {signalled ? nullptr : staged, picture.get(), grid.get()}) {
    if (sink == nullptr) continue;
    const std::string said = sink->discard();
    if (said.empty()) continue;
    if (!words.empty()) words.append("; ");
    words.append(said);
  }
  return words;
}

PointSink* RunOutputs::beside() {
  if (transforming) return nullptr;
  if (tee) return tee.get();
  return picture ? picture.get() : grid.get();
}

bool createOutputs(const RunPlan& plan, GisLoader& gis, BatchProgress& progress, RunOutputs& outputs) {
  std::optional<Provenance> provenance;
  if (!claimBesides(plan, progress, outputs)) return false;
  openBesides(plan, gis, progress, outputs, provenance);
  if (!createMain(plan, gis, progress, outputs, provenance)) return false;
  if (outputs.grid && plan.outputCrs() == nullptr) sayNoCrs(plan.grid->name, progress);
  // The table of surveys takes the hashes read already rather than reading the files again.
  if (provenance) {
    for (const auto& source : provenance->sources) outputs.hashes.push_back(source.sha256);
  }
  connect(plan, outputs);
  return true;
}

}  // namespace karven
