#pragma once
// An output written by the GIS module (GDAL's layers, the grid, the
// picture) in its staging directory, published beside the claimed name
// when it is finished, and also when the run stops part-way, so that what
// was written is kept as the writer closed it.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "convert/point_sink.h"
#include "outputs/note.h"
#include "outputs/staged_output.h"

namespace karven {

class StagedSink final : public PointSink {
 public:
  // note: where a problem publishing after a stop is said.
  explicit StagedSink(Note note) : note_(std::move(note)) {}
  ~StagedSink() override;

  // See StagedOutput::claim.
  bool claim(std::string_view name) { return staged_.claim(name); }
  // Where the writer creates its file.
  const std::string& stagingPath() const { return staged_.stagingPath(); }
  // The writer, made for stagingPath.
  void attach(std::unique_ptr<PointSink> writer) { writer_ = std::move(writer); }

  void fileStarted(std::string_view name) override { writer_->fileStarted(name); }
  void lineStarted(float lineId) override { writer_->lineStarted(lineId); }
  void points(std::span<const SurveyPoint> points) override { writer_->points(points); }
  void lineEnded() override { writer_->lineEnded(); }
  void fileEnded() override { writer_->fileEnded(); }
  const LinePreparer* preparer() const override { return writer_->preparer(); }
  void preparedLine(float lineId, std::span<const SurveyPoint> points, const PreparedLine& line) override {
    writer_->preparedLine(lineId, points, line);
  }
  void finish() override;

 private:
  Note note_;
  StagedOutput staged_;
  std::unique_ptr<PointSink> writer_;
};

}  // namespace karven
