#pragma once
// An output whose writer is made after it, for the file it prepared: every
// point and survey passed on to the writer. What becomes of the file when
// the writer finishes, or when the run stops first, is the output's own.
#include <memory>
#include <span>
#include <string_view>
#include <utility>

#include "outputs/survey_table.h"

namespace karven {

class WrappedWriter : public SurveyOutput {
 public:
  // A writer of points only (the picture, the grid): its surveys go nowhere.
  void attach(std::unique_ptr<PointSink> writer) { writer_ = std::move(writer); }
  void attach(std::unique_ptr<SurveyOutput> writer) {
    table_ = writer.get();
    writer_ = std::move(writer);
  }

  void fileStarted(std::string_view name) override { writer_->fileStarted(name); }
  void lineStarted(float lineId) override { writer_->lineStarted(lineId); }
  void points(std::span<const SurveyPoint> points) override { writer_->points(points); }
  void lineEnded() override { writer_->lineEnded(); }
  void fileEnded() override { writer_->fileEnded(); }
  const LinePreparer* preparer() const override { return writer_->preparer(); }
  void preparedLine(float lineId, std::span<const SurveyPoint> points, const PreparedLine& line) override {
    writer_->preparedLine(lineId, points, line);
  }
  void surveyEnded(const SurveyRecord& survey) override {
    if (table_ != nullptr) table_->surveyEnded(survey);
  }

 protected:
  // Finished and closed; false when there was none.
  bool finishWriter() {
    if (!writer_) return false;
    writer_->finish();
    closeWriter();
    return true;
  }
  // Closed as it stands, without finishing; false when there was none.
  bool closeWriter() {
    if (!writer_) return false;
    table_ = nullptr;
    writer_.reset();
    return true;
  }

 private:
  std::unique_ptr<PointSink> writer_;
  SurveyTable* table_ = nullptr;
};

}  // namespace karven
