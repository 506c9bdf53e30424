#pragma once
// One run's points handed on to several sinks: the output file, and beside
// it the picture and the grid, each given the same calls in the same order.
// Beside the output, the lines are prepared on the workers for each sink
// that has a preparer, and the others take them point by point.
#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "convert/point_sink.h"
#include "convert/prepared_line.h"

namespace karven {

class SinkTee final : public PointSink, private LinePreparer {
 public:
  explicit SinkTee(std::vector<PointSink*> sinks) : sinks_(std::move(sinks)) {}

  void fileStarted(std::string_view name) override {
    for (PointSink* sink : sinks_) sink->fileStarted(name);
  }
  void lineStarted(float lineId) override {
    for (PointSink* sink : sinks_) sink->lineStarted(lineId);
  }
  void points(std::span<const SurveyPoint> points) override {
    for (PointSink* sink : sinks_) sink->points(points);
  }
  void lineEnded() override {
    for (PointSink* sink : sinks_) sink->lineEnded();
  }
  void fileEnded() override {
    for (PointSink* sink : sinks_) sink->fileEnded();
  }
  // The output file first: a failure there stops the run before the
  // picture of it is drawn.
  void finish() override {
    for (PointSink* sink : sinks_) sink->finish();
  }

  const LinePreparer* preparer() const override {
    for (const PointSink* sink : sinks_) {
      if (sink->preparer() != nullptr) return this;
    }
    return nullptr;
  }
  void preparedLine(float lineId, std::span<const SurveyPoint> points, const PreparedLine& line) override {
    const auto& each = static_cast<const Prepared&>(line).lines;
    for (std::size_t i = 0; i < sinks_.size(); ++i) {
      if (each[i]) {
        sinks_[i]->preparedLine(lineId, points, *each[i]);
      } else {
        sinks_[i]->takeLine(lineId, points);
      }
    }
  }

 private:
  // Each sink's prepared line; none for a sink without a preparer.
  struct Prepared final : PreparedLine {
    std::vector<std::unique_ptr<PreparedLine>> lines;
  };

  std::unique_ptr<PreparedLine> make() const override {
    auto prepared = std::make_unique<Prepared>();
    for (const PointSink* sink : sinks_) {
      const LinePreparer* preparer = sink->preparer();
      prepared->lines.push_back(preparer != nullptr ? preparer->make() : nullptr);
    }
    return prepared;
  }
  void prepare(std::span<const SurveyPoint> points, PreparedLine& line) const override {
    auto& each = static_cast<Prepared&>(line).lines;
    for (std::size_t i = 0; i < sinks_.size(); ++i) {
      if (each[i]) sinks_[i]->preparer()->prepare(points, *each[i]);
    }
  }

  std::vector<PointSink*> sinks_;
};

}  // namespace karven
