#pragma once
// A survey line's output made away from its sink: the records of the line,
// ready to be appended to the sink's file in line order by the one writer.
#include <cstdint>
#include <span>
#include <string>

#include "convert/point_sink.h"

namespace karven {

struct FormattedLine {
  std::string bytes;             // whole records, each with its ending
  std::int64_t overflowed = 0;   // values written as asterisks
};

// Makes a line's records; safe to call from several threads at once.
class LineFormatter {
 public:
  virtual ~LineFormatter() = default;
  virtual void format(float lineId, std::span<const SurveyPoint> points, FormattedLine& line) const = 0;
};

}  // namespace karven
