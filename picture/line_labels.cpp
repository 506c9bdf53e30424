// The lines' numbers placed past their ends, off one another where there is room.
#include "picture/line_labels.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace karven {

std::string lineLabelText(float lineId) {
  if (lineId == 0.0f) return "0";  // and -0
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, lineId);
  return std::string(text, result.ptr);
}

namespace {

constexpr double kTolerated = 1.0 / 3.0;

// The boxes placed so far, bucketed by where they lie, so that a survey of
// many lines is checked in the boxes about each one rather than in all.
class Boxes {
 public:
  explicit Boxes(double bucket) : bucket_(std::max(bucket, 1.0)) {}

  // The most of box, or of one placed, that one covers of the other, as a fraction of its area.
  double overlap(const PlacedLabel& box) const {
    double most = 0.0;
    for (const std::uint64_t key : keysOf(box)) {
      const auto found = buckets_.find(key);
      if (found == buckets_.end()) continue;
      for (const std::size_t i : found->second) most = std::max(most, covered(placed_[i], box));
    }
    return most;
  }
  void add(PlacedLabel box) {
    for (const std::uint64_t key : keysOf(box)) buckets_[key].push_back(placed_.size());
    placed_.push_back(std::move(box));
  }
  std::vector<PlacedLabel> take() { return std::move(placed_); }

 private:
  static double covered(const PlacedLabel& a, const PlacedLabel& b) {
    const double across = std::min(a.centreColumn + a.width / 2, b.centreColumn + b.width / 2) -
                          std::max(a.centreColumn - a.width / 2, b.centreColumn - b.width / 2);
    const double down = std::min(a.centreRow + a.height / 2, b.centreRow + b.height / 2) -
                        std::max(a.centreRow - a.height / 2, b.centreRow - b.height / 2);
    if (across <= 0.0 || down <= 0.0) return 0.0;
    return across * down / std::min(a.width * a.height, b.width * b.height);
  }
  // The buckets the box touches.
  std::vector<std::uint64_t> keysOf(const PlacedLabel& box) const {
    const auto cell = [this](double at) { return static_cast<std::int64_t>(std::floor(at / bucket_)); };
    std::vector<std::uint64_t> keys;
    for (std::int64_t row = cell(box.centreRow - box.height / 2.0); row <= cell(box.centreRow + box.height / 2.0);
         ++row) {
      for (std::int64_t column = cell(box.centreColumn - box.width / 2.0);
           column <= cell(box.centreColumn + box.width / 2.0); ++column) {
        keys.push_back(static_cast<std::uint64_t>(row) << 32 ^ static_cast<std::uint32_t>(column));
      }
    }
    return keys;
  }

  double bucket_;
  std::vector<PlacedLabel> placed_;
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> buckets_;
};

// The box past an end, out along the line (from the other end to this one),
// moved inside the map box if it would stick out.
PlacedLabel boxAt(const LineEnds& line, bool first, const std::string& text, double width, const LabelStyle& style,
                  double columns, double rows) {
  const double atColumn = first ? line.firstColumn : line.lastColumn;
  const double atRow = first ? line.firstRow : line.lastRow;
  double outColumn = first ? line.firstColumn - line.lastColumn : line.lastColumn - line.firstColumn;
  double outRow = first ? line.firstRow - line.lastRow : line.lastRow - line.firstRow;
  const double length = std::hypot(outColumn, outRow);
  if (length > 0.0) {
    outColumn /= length;
    outRow /= length;
  } else {
    outColumn = 0.0;  // a line that ends where it began: its number above it
    outRow = first ? -1.0 : 1.0;
  }
  // Far enough out along the direction that the box clears the end by the gap.
  const double reach = std::min(width / 2.0 / std::max(std::fabs(outColumn), 1e-9),
                                style.height / 2.0 / std::max(std::fabs(outRow), 1e-9));
  PlacedLabel box{text, atColumn + outColumn * (reach + style.gap), atRow + outRow * (reach + style.gap), width,
                  style.height, 0};
  box.centreColumn = std::clamp(box.centreColumn, width / 2.0, std::max(width / 2.0, columns - width / 2.0));
  box.centreRow = std::clamp(box.centreRow, style.height / 2.0, std::max(style.height / 2.0, rows - style.height / 2.0));
  return box;
}

}  // namespace

std::vector<PlacedLabel> placeLineLabels(std::span<const LineEnds> ends, const LabelStyle& style, double columns,
                                         double rows) {
  std::vector<std::string> texts;
  std::vector<double> widths;
  texts.reserve(ends.size());
  widths.reserve(ends.size());
  for (const LineEnds& line : ends) {
    texts.push_back(lineLabelText(line.lineId));
    widths.push_back(style.widthOf(texts.back()));
  }
  Boxes boxes(2.0 * style.height);
  std::vector<bool> labelled(ends.size(), false);
  const auto place = [&](std::size_t i, bool first, double tolerated) {
    PlacedLabel box = boxAt(ends[i], first, texts[i], widths[i], style, columns, rows);
    box.line = i;
    if (boxes.overlap(box) > tolerated) return false;
    boxes.add(std::move(box));
    labelled[i] = true;
    return true;
  };
  for (const bool first : {true, false}) {
    for (std::size_t i = 0; i < ends.size(); ++i) place(i, first, 0.0);
  }
  // Where the lines crowd, a number may cover a little of another's.
  for (std::size_t i = 0; i < ends.size(); ++i) {
    if (!labelled[i] && !place(i, true, kTolerated)) place(i, false, kTolerated);
  }
  return boxes.take();
}

}  // namespace karven
