#pragma once
// Where the survey lines' numbers go on the map: just past a line's ends,
// out along the line, kept off one another where they can be, and at least
// at one end of every line unless the lines crowd closer than its number
// can be read.
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "picture/picture_library.h"

namespace karven {

// A line's number as its records name it: "100", "-250", "12.5".
std::string lineLabelText(float lineId);

struct PlacedLabel {
  std::string text;
  double centreColumn = 0.0;  // in pixels of the map box
  double centreRow = 0.0;
  double width = 0.0;
  double height = 0.0;
  std::size_t line = 0;  // its index in the ends given
};

struct LabelStyle {
  double height = 12.0;  // of the text's box
  double gap = 4.0;      // between a line's end and its label's box
  std::function<double(const std::string&)> widthOf;  // of the text's box
};

// Labels inside the map box of columns by rows: each line's at its first
// end where nothing is yet, then at its last end where nothing is yet; a
// line left without one then gets it at either end where it covers no more
// than a third of another (and of itself), else none.
std::vector<PlacedLabel> placeLineLabels(std::span<const LineEnds> ends, const LabelStyle& style, double columns,
                                         double rows);

}  // namespace karven
