#pragma once
// The run plan built from the options, checking as it goes and in this
// order: the format, the CRSs, every input, the operation for the survey
// files' area, the grid's cells, the cairo module. Nothing is created.
#include <optional>

#include "batch/arguments.h"
#include "batch/progress.h"
#include "batch/run_plan.h"
#include "gis/gis_loader.h"
#include "survey/survey_header.h"

namespace karven {

// What the options give every survey file; a table of per-file settings
// would answer here instead.
SurveySettings settingsFromOptions(const BatchArguments& arguments);

// The exit status when the run ends before anything is created, each
// refusal said; none when the plan is ready. header is the run's, left as
// the last file checked read it, as the form leaves it.
std::optional<int> planRun(const BatchArguments& arguments, GisLoader& gis, SurveyHeader& header,
                           BatchProgress& progress, RunPlan& plan);

}  // namespace karven
