#pragma once
// Each survey file's record for the outputs' table of surveys, from the plan
// and from what came of the file.
#include <string>

#include "batch/progress.h"
#include "batch/run_plan.h"
#include "outputs/survey_record.h"

namespace karven {

// A file converted, whole or up to a fault.
SurveyRecord doneRecord(const PlannedSurvey& survey, const BatchProgress::FileDone& done, std::string sha256);

// An input skipped before the run began.
SurveyRecord skippedRecord(const RunPlan::Skipped& skipped);

}  // namespace karven
