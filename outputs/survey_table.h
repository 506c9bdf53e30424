#pragma once
// Where the run hands each survey file's record once the file is done, and
// the outputs that keep such a table beside their points.
#include "convert/point_sink.h"
#include "outputs/survey_record.h"

namespace karven {

class SurveyTable {
 public:
  virtual ~SurveyTable() = default;
  // Once for every survey file of the run, in the run's order: a file whose
  // lines were handed over after its fileEnded, before the next fileStarted;
  // one skipped (never started) in its place in the order. Each survey
  // takes the next id, the one its points were given when started.
  virtual void surveyEnded(const SurveyRecord& survey) = 0;
};

// An output of points that also keeps the table of their surveys.
class SurveyOutput : public PointSink, public SurveyTable {};

}  // namespace karven
