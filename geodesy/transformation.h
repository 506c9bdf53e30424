#pragma once
// The coordinate operation PROJ chose from one CRS to another, seen through
// the standard library's types only.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "convert/point_sink.h"

namespace karven {

class Transformation {
 public:
  virtual ~Transformation() = default;
  virtual std::string name() const = 0;
  // Metres, as PROJ states it; negative when it states none.
  virtual double accuracy() const = 0;
  // No real datum shift: hundreds of metres off.
  virtual bool isBallpark() const = 0;
  // Moves the points' map positions (east first, in and out); a position
  // PROJ cannot transform stops the run, naming the file and line.
  virtual void transform(std::span<SurveyPoint> points, std::string_view file, float lineId) = 0;
  // At most so many threads transform a line's points, the calling one
  // included; before the first transform. Unset: the online cores, up to a few.
  virtual void useThreads(std::int32_t threads) = 0;
};

}  // namespace karven
