// A survey's footprint as the convex hull of its lines' ends, by Boost.Geometry.
#include "outputs/survey_footprint.h"

#include <boost/geometry/algorithms/convex_hull.hpp>
#include <boost/geometry/geometries/multi_point.hpp>
#include <boost/geometry/geometries/register/point.hpp>
#include <boost/geometry/geometries/ring.hpp>
#include <boost/geometry/strategies/strategies.hpp>

BOOST_GEOMETRY_REGISTER_POINT_2D(karven::MapPosition, double, boost::geometry::cs::cartesian, x, y)

namespace karven {

namespace {

// Ends gathered beyond the last hull before they are folded into it again.
constexpr std::size_t kEndsBetweenFolds = 256;

using Ring = boost::geometry::model::ring<MapPosition, false, true>;  // counter-clockwise, closed

Ring hullOf(const std::vector<MapPosition>& positions) {
  const boost::geometry::model::multi_point<MapPosition> points(positions.begin(), positions.end());
  Ring hull;
  boost::geometry::convex_hull(points, hull);
  return hull;
}

}  // namespace

void SurveyFootprint::addLine(MapPosition first, MapPosition last) {
  ends_.push_back(first);
  ends_.push_back(last);
  if (ends_.size() >= 2 * folded_ + kEndsBetweenFolds) fold();
}

void SurveyFootprint::fold() {
  const Ring hull = hullOf(ends_);
  // The closing vertex (and the repeats padding a ring without area) cost
  // nothing to keep.
  ends_.assign(hull.begin(), hull.end());
  folded_ = ends_.size();
}

std::vector<MapPosition> SurveyFootprint::ring() const {
  if (ends_.empty()) return {};
  const Ring hull = hullOf(ends_);
  return {hull.begin(), hull.end()};
}

}  // namespace karven
