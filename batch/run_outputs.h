#pragma once
// The run's outputs as its plan names them: claimed and created, then
// connected behind the sink the conversion hands its points to.
#include <memory>
#include <string>
#include <vector>

#include "batch/progress.h"
#include "batch/run_plan.h"
#include "convert/point_sink.h"
#include "convert/sink_tee.h"
#include "geodesy/transforming_sink.h"
#include "gis/gis_loader.h"
#include "outputs/appending_sink.h"
#include "outputs/staged_sink.h"
#include "outputs/survey_table.h"
#include "picture/picture_request.h"
#include "records/record_file.h"

namespace karven {

// Destroyed last to first, so that a stop part-way closes each writer
// before the file under it.
struct RunOutputs {
  RecordFile file;         // the XYZ listing's or the CSV's
  RecordFile surveysFile;  // the CSV's table of surveys beside it
  std::unique_ptr<PointSink> format;
  // Where each survey file's record goes once it is done; null when the
  // format keeps no table of surveys (the listing, single-layer formats).
  SurveyTable* surveys = nullptr;
  // Each survey file's SHA-256 in the plan's order, where the provenance
  // read them before the run; empty otherwise.
  std::vector<std::string> hashes;
  // The main output's own, when the run appends to an existing file.
  const AppendingSink* appending = nullptr;
  // The main output's, when it is staged; owned by format.
  StagedSink* staged = nullptr;
  std::unique_ptr<StagedSink> picture;
  std::unique_ptr<StagedSink> grid;
  std::unique_ptr<SinkTee> tee;
  std::unique_ptr<TransformingSink> transforming;

  // Where the conversion hands its points, and what goes beside it on a
  // thread of its own.
  PointSink& sink() { return transforming ? *transforming : *format; }
  PointSink* beside();
  // After a stop, the staged outputs not yet published that are removed
  // with what their writers wrote (see StagedSink::discard): after a
  // failure every one; after a signal the picture and the grid, drawn only
  // once every file is converted, while the GIS formats keep the features of
  // every line converted, as the listing keeps its records. The words
  // saying so, empty when none had written anything.
  std::string discardUnfinished(bool signalled);
};

// Every output claimed, never over a file that exists, in the plan's order
// (the picture, the grid, then the main output), and its writer made; false
// after the refusal.
bool createOutputs(const RunPlan& plan, GisLoader& gis, BatchProgress& progress, RunOutputs& outputs);

// The picture as the plan asks for it, but for the file it is written to.
PictureRequest pictureRequestOf(const RunPlan& plan);

}  // namespace karven
