#pragma once
// The run plan built from the options, checking as it goes and in this
// order: the format, the CRSs, every input, the operation for the survey
// files' area, the grid's cells, the cairo module. Nothing is created.
#include <optional>

#include "batch/arguments.h"
#include "batch/progress.h"
#include "batch/run_plan.h"
#include "batch/settings_table.h"
#include "gis/gis_loader.h"
#include "survey/survey_header.h"

namespace karven {

// What the command line gives every survey file that no row of a settings
// table takes: each setting given, or none.
GivenSettings settingsFromOptions(const BatchArguments& arguments);

// The exit status when the run ends before anything is created, each
// refusal said; none when the plan is ready. header is the run's, left as
// the last file checked read it, as the form leaves it.
std::optional<int> planRun(const BatchArguments& arguments, GisLoader& gis, SurveyHeader& header,
                           BatchProgress& progress, RunPlan& plan);

}  // namespace karven
