// A track's vertices: as few as its shape needs, every point within a
// fraction of a pixel of the track drawn, turns and reversals kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "picture/track_simplifier.h"

namespace karven {
namespace {

struct Point {
  double x;
  double y;
};

std::vector<TrackVertex> simplified(const std::vector<Point>& points) {
  std::vector<TrackVertex> out;
  TrackSimplifier track(out);
  track.start();
  for (const Point& p : points) track.add(p.x, p.y);
  track.end();
  return out;
}

double distanceToSegment(const Point& p, const TrackVertex& a, const TrackVertex& b) {
  const double dx = b.column - a.column;
  const double dy = b.row - a.row;
  const double length = dx * dx + dy * dy;
  const double t = length > 0 ? std::clamp(((p.x - a.column) * dx + (p.y - a.row) * dy) / length, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - (a.column + t * dx), p.y - (a.row + t * dy));
}

double farthestOff(const std::vector<Point>& points, const std::vector<TrackVertex>& track) {
  double worst = 0.0;
  for (const Point& p : points) {
    double nearest = std::hypot(p.x - track[0].column, p.y - track[0].row);
    for (std::size_t i = 1; i < track.size(); ++i) nearest = std::min(nearest, distanceToSegment(p, track[i - 1], track[i]));
    worst = std::max(worst, nearest);
  }
  return worst;
}

TEST(TrackSimplifier, ShapesKeepTheirVerticesAndEveryPointStaysOnTheTrack) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> jitter(-0.08, 0.08);
  struct Case {
    const char* label;
    std::vector<Point> points;
    std::size_t vertices;  // 0: any number fewer than the points
  };
  std::vector<Case> cases;
  {
    // A survey line across the picture, its positions rounded on the way.
    Case c{"straight with rounding", {}, 2};
    for (int i = 0; i < 10000; ++i) c.points.push_back({10 + i * 0.09 + jitter(random), 20 + i * 0.07 + jitter(random)});
    cases.push_back(c);
  }
  {
    Case c{"a right angle", {}, 3};
    for (int i = 0; i <= 300; ++i) c.points.push_back({5 + i * 0.5, 5});
    for (int i = 1; i <= 300; ++i) c.points.push_back({155, 5 + i * 0.5});
    cases.push_back(c);
  }
  {
    Case c{"out and back", {}, 3};
    for (int i = 0; i <= 200; ++i) c.points.push_back({i * 0.5, 40});
    for (int i = 199; i >= 0; --i) c.points.push_back({i * 0.5, 40.1});
    cases.push_back(c);
  }
  {
    Case c{"a curve", {}, 0};
    for (int i = 0; i <= 4000; ++i) c.points.push_back({i * 0.1, 50 + 30 * std::sin(i * 0.002)});
    cases.push_back(c);
  }
  {
    Case c{"points on one spot", {{3, 3}, {3.1, 3.05}, {2.95, 3}}, 1};
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<TrackVertex> track = simplified(c.points);
    ASSERT_FALSE(track.empty());
    EXPECT_TRUE(track.front().startsTrack);
    EXPECT_TRUE(std::none_of(track.begin() + 1, track.end(), [](const TrackVertex& v) { return v.startsTrack; }));
    if (c.vertices != 0) {
      EXPECT_EQ(track.size(), c.vertices);
    } else {
      EXPECT_LT(track.size(), c.points.size() / 20);
    }
    EXPECT_LE(farthestOff(c.points, track), 0.4);
    EXPECT_EQ(track.front().column, c.points.front().x);
  }
}

TEST(TrackSimplifier, EachTrackStartsAfreshAndEndsAtItsLastPoint) {
  std::vector<TrackVertex> out;
  TrackSimplifier track(out);
  for (int line = 0; line < 3; ++line) {
    track.start();
    for (int i = 0; i <= 100; ++i) track.add(line * 10.0, i * 1.0);
  }
  track.end();
  ASSERT_EQ(out.size(), 6u);
  for (int line = 0; line < 3; ++line) {
    EXPECT_TRUE(out[2 * line].startsTrack);
    EXPECT_EQ(out[2 * line].row, 0.0);
    EXPECT_FALSE(out[2 * line + 1].startsTrack);
    EXPECT_EQ(out[2 * line + 1].row, 100.0);
  }
  EXPECT_FALSE(track.open());
}

}  // namespace
}  // namespace karven
