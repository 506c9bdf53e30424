#pragma once
// What of the picture a line's points give by themselves, worked out on
// any thread: the pixel each point falls in (for the points' picture), and
// the vertices of its track.
// The picture then takes the line in order for what needs that order: the
// sums of its pixels, the histogram, and the strokes.
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "convert/prepared_line.h"
#include "gridding/cell_locator.h"
#include "picture/picture_layout.h"
#include "picture/picture_library.h"
#include "picture/track_simplifier.h"

namespace karven {

struct PictureSketch final : PreparedLine {
  std::vector<CellPosition> cells;    // a point's pixel, in the points' order; empty but in the points' picture
  std::vector<TrackVertex> vertices;  // the track's, in order
  std::size_t alongTrack = 0;         // the first so many met on the way; the rest end the track
};

class PictureSketcher final : public LinePreparer {
 public:
  // cells: the points' pixels are wanted (the points' picture), else only the tracks.
  PictureSketcher(const PictureLayout& layout, bool cells) : layout_(layout), locator_(layout.map), cells_(cells) {}

  std::unique_ptr<PreparedLine> make() const override { return std::make_unique<PictureSketch>(); }
  // A whole line, its track ended.
  void prepare(std::span<const SurveyPoint> points, PreparedLine& line) const override;
  // Points of a line handed over in parts: their pixels appended to cells,
  // their track taken on by track.
  void sketch(std::span<const SurveyPoint> points, TrackSimplifier& track, std::vector<CellPosition>& cells) const;

 private:
  PictureLayout layout_;
  CellLocator locator_;
  bool cells_;
};

}  // namespace karven
