#pragma once
// The XYZ listing as the batch tool writes it: the legacy records, and a word
// on standard error about the values that did not fit their columns.
#include <span>
#include <string_view>
#include <utility>

#include "convert/xyz_sink.h"
#include "outputs/note.h"

namespace karven {

class XyzListing final : public PointSink {
 public:
  XyzListing(RecordFile& output, Note note) : records_(output), note_(std::move(note)) {}

  void fileStarted(std::string_view name) override { records_.fileStarted(name); }
  void lineStarted(float lineId) override { records_.lineStarted(lineId); }
  void points(std::span<const SurveyPoint> points) override { records_.points(points); }
  void lineEnded() override { records_.lineEnded(); }
  void fileEnded() override { records_.fileEnded(); }
  void finish() override;
  const LineFormatter* formatter() const override { return records_.formatter(); }
  void formattedLine(FormattedLine& line) override { records_.formattedLine(line); }

 private:
  XyzSink records_;
  Note note_;
};

}  // namespace karven
