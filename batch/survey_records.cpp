// Survey records filled from the plan and the conversion's counts.
#include "batch/survey_records.h"

#include <utility>

namespace karven {

SurveyRecord doneRecord(const PlannedSurvey& survey, const BatchProgress::FileDone& done, std::string sha256) {
  SurveyRecord record;
  record.file = survey.name;
  record.sha256 = std::move(sha256);
  record.takeHeader(survey.header, survey.settings.adjustment);
  record.grid = survey.settings.grid;
  if (survey.operation != nullptr) {
    record.operation = survey.operation->name();
    if (survey.operation->accuracy() >= 0.0) record.accuracy = survey.operation->accuracy();
    record.areaOfUse = survey.operation->areaOfUse();
  }
  record.lines = done.lines;
  record.readings = done.readings;
  record.points = done.points;
  record.status = done.fault.empty() ? SurveyStatus::converted : SurveyStatus::faulted;
  record.reason = done.fault;
  return record;
}

SurveyRecord skippedRecord(const RunPlan::Skipped& skipped) {
  SurveyRecord record;
  record.file = skipped.name;
  record.status = SurveyStatus::skipped;
  record.reason = skipped.refusal;
  return record;
}

}  // namespace karven
