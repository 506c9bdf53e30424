#pragma once
// Work a sink beside the output can have done on a line's points by the
// workers, lines at once in any order, before it takes the line back in
// line order: what is left to it is only what needs that order.
#include <memory>
#include <span>

#include "convert/point_sink.h"

namespace karven {

// What a preparer made of a line, of the preparer's own kind.
class PreparedLine {
 public:
  virtual ~PreparedLine() = default;
};

// Safe to call from several threads at once.
class LinePreparer {
 public:
  virtual ~LinePreparer() = default;
  // Storage for one line in flight, kept and prepared into line after line.
  virtual std::unique_ptr<PreparedLine> make() const = 0;
  // line: what make() gave; what it held of an earlier line is replaced.
  virtual void prepare(std::span<const SurveyPoint> points, PreparedLine& line) const = 0;
};

}  // namespace karven
