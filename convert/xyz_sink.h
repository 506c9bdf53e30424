#pragma once
// The XYZ listing: a line record, then a point record per point, the line
// record repeated before every 2048 more points of the same line.
#include <cstdint>
#include <span>
#include <string_view>

#include "convert/formatted_line.h"
#include "convert/point_sink.h"
#include "records/record_file.h"

namespace karven {

// A line record opens the line's points and is repeated before every 2048 more.
inline constexpr std::int32_t kPointsPerLineRecord = 2048;

class XyzSink final : public PointSink, public LineFormatter {
 public:
  // Writes to the output, which stays open until finish.
  explicit XyzSink(RecordFile& output) : output_(output) {}

  void fileStarted(std::string_view) override {}
  void lineStarted(float lineId) override;
  void points(std::span<const SurveyPoint> points) override;
  void lineEnded() override {}
  void fileEnded() override { output_.flush(); }
  void finish() override { output_.close(); }

  const LineFormatter* formatter() const override { return this; }
  void formattedLine(FormattedLine& line) override;
  void format(float lineId, std::span<const SurveyPoint> points, FormattedLine& line) const override;

  // Values too wide for their columns, written as asterisks.
  std::int64_t overflowedValues() const { return overflowed_; }

 private:
  RecordFile& output_;
  float lineId_ = 0.0f;
  std::int32_t pointsInLine_ = 0;
  std::int64_t overflowed_ = 0;
  FormattedLine scratch_;
};

}  // namespace karven
