// A line's track kept to the vertices its shape needs: every position left
// out within the tolerance of the segment that passes it, the ends kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "geodesy/simplified_track.h"

namespace karven {
namespace {

std::vector<MapPosition> simplified(const std::vector<MapPosition>& positions, double tolerance) {
  SimplifiedTrack track(tolerance);
  // Left from a track before, so that clear() is seen to start afresh.
  track.add({-5.0, -5.0});
  track.add({-6.0, -5.0});
  track.clear();
  for (const MapPosition& p : positions) track.add(p);
  return track.vertices();
}

// From a, so that large coordinates round no more than the track does.
double distanceToSegment(const MapPosition& p, const MapPosition& a, const MapPosition& b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double px = p.x - a.x;
  const double py = p.y - a.y;
  const double length = dx * dx + dy * dy;
  const double t = length > 0 ? std::clamp((px * dx + py * dy) / length, 0.0, 1.0) : 0.0;
  return std::hypot(px - t * dx, py - t * dy);
}

// How far the farthest position lies from the segment between the vertices
// kept either side of it; the vertices must be positions, in their order.
double farthestOff(const std::vector<MapPosition>& positions, const std::vector<MapPosition>& vertices) {
  double worst = 0.0;
  std::size_t next = 1;  // the vertex that ends the segment the positions are on
  for (std::size_t i = 1; i < positions.size(); ++i) {
    const MapPosition& p = positions[i];
    EXPECT_LT(next, vertices.size()) << "position " << i << " after the last vertex";
    if (next >= vertices.size()) return INFINITY;
    if (p.x == vertices[next].x && p.y == vertices[next].y) {
      ++next;
      continue;
    }
    worst = std::max(worst, distanceToSegment(p, vertices[next - 1], vertices[next]));
  }
  EXPECT_EQ(next, vertices.size()) << "vertices that are no positions, or out of order";
  return worst;
}

TEST(SimplifiedTrack, EveryPositionLeftOutLiesWithinTheToleranceOfTheTrack) {
  std::mt19937 random(11);
  struct Case {
    const char* label;
    double tolerance;
    std::vector<MapPosition> positions;
    std::size_t vertices;   // 0: any number
    std::size_t atMost;     // 0: any number
  };
  std::vector<Case> cases;
  {
    // A line of a metre a reading on a map grid, its positions rounded far
    // below the tolerance.
    Case c{"straight, rounded", 0.001, {}, 2, 0};
    std::uniform_real_distribution<double> rounding(-1e-6, 1e-6);
    for (int i = 0; i < 10000; ++i) {
      c.positions.push_back({412000.0 + i * 0.7071 + rounding(random), 6350000.0 + i * 0.7071 + rounding(random)});
    }
    cases.push_back(c);
  }
  {
    Case c{"a kink", 0.001, {}, 3, 0};
    for (int i = 0; i <= 500; ++i) c.positions.push_back({1000.0, i * 2.0});
    for (int i = 1; i <= 500; ++i) c.positions.push_back({1000.0 + i * 0.01, 1000.0 + i * 2.0});
    cases.push_back(c);
  }
  {
    Case c{"out and back", 0.001, {}, 3, 0};
    for (int i = 0; i <= 300; ++i) c.positions.push_back({i * 1.0, 50.0});
    for (int i = 299; i >= 0; --i) c.positions.push_back({i * 1.0, 50.0005});
    cases.push_back(c);
  }
  {
    // Ten kilometres on a circle of 5000 km: a chord of 200 m sags a millimetre.
    Case c{"an arc", 0.001, {}, 0, 60};
    for (int i = 0; i <= 10000; ++i) {
      const double angle = i / 5e6;
      c.positions.push_back({400000.0 + 5e6 * std::sin(angle), 6e6 + 5e6 * (1.0 - std::cos(angle))});
    }
    cases.push_back(c);
  }
  {
    // The same in degrees, a millimetre being some 9e-9 of one.
    Case c{"an arc in degrees", 9e-9, {}, 0, 60};
    for (int i = 0; i <= 10000; ++i) {
      const double angle = i * 2e-7;
      c.positions.push_back({148.0 + 45.0 * std::sin(angle), -33.0 + 45.0 * (1.0 - std::cos(angle))});
    }
    cases.push_back(c);
  }
  {
    // Rounded by more than the tolerance: most stay, none strays.
    Case c{"wandering", 0.001, {}, 0, 0};
    std::uniform_real_distribution<double> wander(-0.01, 0.01);
    for (int i = 0; i < 2000; ++i) c.positions.push_back({i * 0.5 + wander(random), 100.0 + wander(random)});
    cases.push_back(c);
  }
  {
    Case c{"on one spot", 0.001, {{3, 3}, {3.0002, 3.0001}, {2.9999, 3}, {3.0001, 3}}, 2, 0};
    cases.push_back(c);
  }
  {
    Case c{"two readings", 0.001, {{3, 3}, {3, 3}}, 2, 0};
    cases.push_back(c);
  }
  {
    Case c{"one reading", 0.001, {{3, 3}}, 1, 0};
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<MapPosition> vertices = simplified(c.positions, c.tolerance);
    ASSERT_FALSE(vertices.empty());
    if (c.vertices != 0) {
      EXPECT_EQ(vertices.size(), c.vertices);
    }
    if (c.atMost != 0) {
      EXPECT_LE(vertices.size(), c.atMost);
    }
    EXPECT_EQ(vertices.front().x, c.positions.front().x);
    EXPECT_EQ(vertices.front().y, c.positions.front().y);
    EXPECT_EQ(vertices.back().x, c.positions.back().x);
    EXPECT_EQ(vertices.back().y, c.positions.back().y);
    // Within the tolerance, to rounding.
    EXPECT_LE(farthestOff(c.positions, vertices), c.tolerance * (1 + 1e-9));
  }
}

TEST(SimplifiedTrack, TheKinkIsKeptWhereTheTrackTurns) {
  std::vector<MapPosition> positions;
  for (int i = 0; i <= 100; ++i) positions.push_back({0.0, i * 1.0});
  for (int i = 1; i <= 100; ++i) positions.push_back({i * 0.01, 100.0 + i * 1.0});
  const std::vector<MapPosition> vertices = simplified(positions, 0.001);
  ASSERT_EQ(vertices.size(), 3u);
  EXPECT_EQ(vertices[1].x, 0.0);
  EXPECT_EQ(vertices[1].y, 100.0);
}

// Judged by positions in another CRS (here the same shifted and halved),
// the vertices kept are the readings as given; one that cannot be judged
// stays, and the track goes on after it.
TEST(SimplifiedTrack, JudgedInOneCrsKeptInAnother) {
  SimplifiedTrack track(0.001);
  std::vector<MapPosition> kept;
  for (int i = 0; i <= 100; ++i) {
    const MapPosition given{1000.0 + i * 2.0, 500.0};
    // Straight as judged, bent as given: the judging decides.
    const MapPosition judged{i == 50 ? NAN : i * 1.0, i < 50 ? 0.0 : (i - 50) * 0.5};
    track.add(judged, given);
    if (i == 0 || i == 49 || i == 50 || i == 51 || i == 100) kept.push_back(given);
  }
  ASSERT_EQ(track.vertices().size(), kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(track.vertices()[i].x, kept[i].x) << i;
    EXPECT_EQ(track.vertices()[i].y, kept[i].y) << i;
  }
}

TEST(SimplifiedTrack, AMillimetreInTheUnitsOfACrs) {
  EXPECT_DOUBLE_EQ(millimetreInProjectedUnits(1.0), 0.001);
  EXPECT_DOUBLE_EQ(millimetreInProjectedUnits(0.3048), 0.001 / 0.3048);
  // The longest degree on GRS80, of latitude at the poles, is 111.694 km.
  const double degree = millimetreInGeographicUnits(6378137.0, 6356752.314140, std::numbers::pi / 180.0);
  EXPECT_NEAR(degree, 0.001 / 111694.0, 1e-13);
  EXPECT_LT(degree, 1e-8);
}

}  // namespace
}  // namespace karven
