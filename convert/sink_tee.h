#pragma once
// One run's points handed on to several sinks: the output file, and beside
// it the picture and the grid, each given the same calls in the same order.
#include <span>
#include <string_view>
#include <vector>

#include "convert/point_sink.h"

namespace karven {

class SinkTee final : public PointSink {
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

 private:
  std::vector<PointSink*> sinks_;
};

}  // namespace karven
