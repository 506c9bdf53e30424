// The sheet's outline placed on the map grid, moved into the target CRS, and its bounds.
#include "geodesy/sheet_outline.h"

#include <algorithm>

#include "convert/amg_double.h"

namespace karven {

namespace {

// Follows a map sheet's rectangle onto the map grid, through a transformation and into bounds.
// Edges are sampled at 32 points each because a line straight on one grid is generally curved on
// another, so corners alone could understate the extent. Outlines are changed in place: collect
// them all before transformOutlines, and call addBounds before or after it according to the CRS
// wanted.
constexpr int kStepsPerEdge = 32;

}  // namespace

std::vector<MapPosition> placeSheet(const MapSheet& sheet, const SurveyHeader& header) {
  const auto& origin = header.preciseGridReference;
  const GridPlacement grid(origin[0], origin[1], origin[2]);
  // The first corner is repeated so that edge + 1 also works for the fourth edge.
  const double corners[5][2] = {{sheet.westBoundary, sheet.southBoundary},
                                {sheet.eastBoundary, sheet.southBoundary},
                                {sheet.eastBoundary, sheet.northBoundary},
                                {sheet.westBoundary, sheet.northBoundary},
                                {sheet.westBoundary, sheet.southBoundary}};
  std::vector<MapPosition> outline;
  for (int edge = 0; edge < 4; ++edge) {
    for (int step = 0; step < kStepsPerEdge; ++step) {
      // t runs from 0 to 31/32: an edge's end is the next one's start, which gives 128 points with
      // no corner twice. Step 8 lies a quarter of the way along.
      const double t = static_cast<double>(step) / kStepsPerEdge;
      const double x = corners[edge][0] + t * (corners[edge + 1][0] - corners[edge][0]);
      const double y = corners[edge][1] + t * (corners[edge + 1][1] - corners[edge][1]);
      MapPosition position;
      grid.place(x, y, position.x, position.y);
      outline.push_back(position);
    }
  }
  return outline;
}

void addSheetOutline(std::vector<std::vector<MapPosition>>& outlines, std::vector<MapPosition> outline) {
  const bool known = std::any_of(outlines.begin(), outlines.end(), [&outline](const std::vector<MapPosition>& other) {
    // Exact comparison is enough, as equal sheets and origins go through the same arithmetic;
    // outlines of different lengths count as different.
    return std::equal(other.begin(), other.end(), outline.begin(), outline.end(),
                      [](const MapPosition& a, const MapPosition& b) { return a.x == b.x && a.y == b.y; });
  });
  if (!known) outlines.push_back(std::move(outline));
}

void transformOutlines(std::vector<std::vector<MapPosition>>& outlines, Transformation& transformation) {
  for (std::vector<MapPosition>& outline : outlines) {
    std::vector<SurveyPoint> points(outline.size());
    for (std::size_t i = 0; i < outline.size(); ++i) {
      points[i].mapX = outline[i].x;
      points[i].mapY = outline[i].y;
    }
    // The name and the 0 stand in for a file and line in the message if a point fails.
    transformation.transform(points, "the map sheet", 0.0f);
    for (std::size_t i = 0; i < outline.size(); ++i) outline[i] = {points[i].mapX, points[i].mapY};
  }
}

void addBounds(MapBounds& bounds, const std::vector<std::vector<MapPosition>>& outlines) {
  for (const std::vector<MapPosition>& outline : outlines) {
    for (const MapPosition& position : outline) bounds.add(position.x, position.y);
  }
}

}  // namespace karven
