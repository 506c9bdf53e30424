#pragma once
// The steps of building the run plan, each in a file of its own, in the
// order planRun takes them; each says its refusals itself.
#include <optional>
#include <string>

#include "batch/arguments.h"
#include "batch/progress.h"
#include "batch/run_plan.h"
#include "batch/settings_table.h"
#include "gis/gis_loader.h"
#include "survey/survey_header.h"

namespace karven {

// "accuracy 1.01 m", or that it is unknown.
std::string accuracyText(double metres);

// The grid a survey file's settings place it on, added when new.
std::size_t gridOf(RunPlan& plan, const std::optional<AmgGrid>& grid);

// No output named with the extension of another format the run can write
// (a GeoTIFF named G.png, a GeoPackage named O.csv); an extension that names
// no format is the user's to choose. False after the refusal.
bool checkOutputExtensions(GisLoader& gis, BatchProgress& progress, const RunPlan& plan);

// No two of the run's files (each output and the files beside it) under one
// name, in any letter case; false after the one-line refusal naming both
// options.
bool checkOutputNames(const RunPlan& plan, BatchProgress& progress);

// Every input checked before anything is written (a folder's files each as
// an input), each survey file planned with its settings and its sheet placed
// as its points will be; in the modern formats a file reached twice once.
// False when an input was refused and the run does not go on.
bool planInputs(const BatchArguments& arguments, const SettingsTable& table, SurveyHeader& header,
                BatchProgress& progress, RunPlan& plan);

// Every file's grid reference inside its zone; the exit status when the run ends here.
std::optional<int> checkZones(GisLoader& gis, BatchProgress& progress, RunPlan& plan);

// The operation for each survey file's own area, reported once each, and
// the sheets moved into the output coordinates; false after a refusal.
bool chooseOperations(const BatchArguments& arguments, GisLoader& gis, BatchProgress& progress, RunPlan& plan);

// The existing output taken to be added to, every survey's content looked
// for in it; the exit status when it is refused, nothing changed.
std::optional<int> planAppend(const BatchArguments& arguments, GisLoader& gis, BatchProgress& progress,
                              RunPlan& plan);

}  // namespace karven
