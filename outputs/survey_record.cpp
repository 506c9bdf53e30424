// A survey's record filled from its header and the run's adjustment of it.
#include "outputs/survey_record.h"

#include "outputs/as_written.h"

namespace karven {

namespace {

GridReference referenceOf(const SurveyHeader& header) {
  return {header.preciseGridReference[0], header.preciseGridReference[1], header.preciseGridReference[2]};
}

}  // namespace

void SurveyRecord::takeHeader(const SurveyHeader& header, const HeaderAdjustment& adjustment) {
  texts = SurveyHeaderTexts{std::string(header.location.trimmed()),     std::string(header.surveyId.trimmed()),
                            std::string(header.date.trimmed()),         std::string(header.operatorName.trimmed()),
                            std::string(header.objective.trimmed()),    std::string(header.flight.trimmed()),
                            std::string(header.acquisition.trimmed()),  std::string(header.recovery.trimmed()),
                            std::string(header.acqMode.trimmed()),      std::string(header.surMode.trimmed()),
                            std::string(header.baseFile.trimmed()),     std::string(header.logFile.trimmed())};
  baseLevel = asWritten(header.baseLevel);
  sampleIntervals = {asWritten(header.sampleInterval[0]), asWritten(header.sampleInterval[1]),
                     asWritten(header.sampleInterval[2])};
  writtenReference = referenceOf(header);
  SurveyHeader adjusted = header;
  adjustment.apply(adjusted);
  usedReference = referenceOf(adjusted);
  bearingCorrection = adjustment.bearingCorrection;
}

}  // namespace karven
