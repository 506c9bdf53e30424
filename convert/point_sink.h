#pragma once
// Where the converted points go: the XYZ listing, or one of the batch tool's
// other formats. The conversion hands over each survey line that has points
// inside the sheet as a start, its points in order, and an end.
#include <cstdint>
#include <span>
#include <string_view>

namespace karven {

struct FormattedLine;
class LineFormatter;
class LinePreparer;
class PreparedLine;

struct SurveyPoint {
  std::int32_t reading = 0;  // the reading's index on its line, from 1
  float value = 0.0f;        // the reading
  double localX = 0.0;       // position on the survey's local grid
  double localY = 0.0;
  double mapX = 0.0;  // position on the map: AMG easting and northing, or the target CRS's first and second axis
  double mapY = 0.0;
};

class PointSink {
 public:
  virtual ~PointSink() = default;

  // A survey file's lines follow, under the name the run opened it by.
  virtual void fileStarted(std::string_view name) = 0;
  // lineId: what the line record names (the start easting or northing on the local grid).
  virtual void lineStarted(float lineId) = 0;
  virtual void points(std::span<const SurveyPoint> points) = 0;
  virtual void lineEnded() = 0;
  // A whole line by the three calls above.
  void takeLine(float lineId, std::span<const SurveyPoint> linePoints) {
    lineStarted(lineId);
    points(linePoints);
    lineEnded();
  }
  // The survey file's lines are all handed over: what the sink holds of them
  // is written out now, before the file is reported done.
  virtual void fileEnded() = 0;
  // Everything written out and closed; a failure stops the run. Called
  // once, after the last line, also when a reader error ended the run.
  virtual void finish() = 0;

  // A sink whose lines can be formatted on other threads gives the formatter;
  // it then takes a whole formatted line in place of the three calls above,
  // and may take its bytes' storage too, leaving it other storage to format into.
  virtual const LineFormatter* formatter() const { return nullptr; }
  virtual void formattedLine(FormattedLine& line) { (void)line; }
  // A sink beside the output whose lines can be partly worked on other
  // threads gives the preparer; it then takes a whole line with what was
  // prepared of it, in place of the three calls above.
  virtual const LinePreparer* preparer() const { return nullptr; }
  virtual void preparedLine(float lineId, std::span<const SurveyPoint> points, const PreparedLine& line) {
    (void)line;
    takeLine(lineId, points);
  }
};

}  // namespace karven
