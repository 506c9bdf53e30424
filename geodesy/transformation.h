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
  // Where PROJ says it may be used: its name for the area and the bounds,
  // "Australia - New South Wales and Victoria (140.96 E to 153.69 E, 39.2 S
  // to 28.15 S)"; "no area of use stated" for a bare PROJ pipeline.
  virtual std::string areaOfUse() const = 0;
  // A text that, given to GisLibrary::fixedTransformation (--operation) for
  // the same two CRSs, makes this operation again, to the bit: the text it
  // was made from, for a fixed one; for one PROJ chose, the URN of its
  // transformations when PROJ knows each by its code and the URN makes the
  // same pipeline, name, accuracy and area again, else its PROJJSON on one line.
  virtual std::string definition() const = 0;
  // Moves the points' map positions (east first, in and out); a position
  // PROJ cannot transform stops the run, naming the file and line.
  virtual void transform(std::span<SurveyPoint> points, std::string_view file, float lineId) = 0;
  // At most so many threads transform a line's points, the calling one
  // included; before the first transform. Unset: the online cores, up to a few.
  // One operation may serve many survey files, one call at a time.
  virtual void useThreads(std::int32_t threads) = 0;
};

}  // namespace karven
