// A survey's footprint from its lines' ends: the hull, closed and
// counter-clockwise, however many lines fold into it on the way.
#include "outputs/survey_footprint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace karven {
namespace {

using Line = std::pair<MapPosition, MapPosition>;
using Vertex = std::pair<double, double>;

struct Case {
  std::string name;
  std::vector<Line> lines;
  std::set<Vertex> vertices;  // of the hull, each once
  bool hasArea;
};

// Twice the ring's signed area: positive when counter-clockwise.
double signedArea(const std::vector<MapPosition>& ring) {
  double sum = 0.0;
  for (std::size_t i = 0; i + 1 < ring.size(); ++i) sum += ring[i].x * ring[i + 1].y - ring[i + 1].x * ring[i].y;
  return sum;
}

// North-south lines every 50 m from x0, of the lengths given, starting at y = 0.
std::vector<Line> parallelLines(double x0, const std::vector<double>& lengths) {
  std::vector<Line> lines;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    const double x = x0 + 50.0 * static_cast<double>(i);
    lines.push_back({{x, 0.0}, {x, lengths[i]}});
  }
  return lines;
}

// Lines from the centre out to n points of a circle: every end out there is
// a vertex of the hull, so folding must keep them all.
Case fan(std::size_t n) {
  Case c{"a fan of " + std::to_string(n) + " lines", {}, {}, true};
  for (std::size_t i = 0; i < n; ++i) {
    const double angle = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
    const MapPosition end{1e6 * std::cos(angle), 1e6 * std::sin(angle)};
    c.lines.push_back({{0.0, 0.0}, end});
    c.vertices.insert({end.x, end.y});
  }
  return c;
}

std::vector<Case> cases() {
  std::vector<Case> all;
  all.push_back({"one point", {{{5.0, 7.0}, {5.0, 7.0}}}, {{5.0, 7.0}}, false});
  all.push_back({"one line", {{{0.0, 0.0}, {0.0, 2000.0}}}, {{0.0, 0.0}, {0.0, 2000.0}}, false});
  all.push_back({"ten lines of a grid",
                 parallelLines(1000.0, std::vector<double>(10, 2000.0)),
                 {{1000.0, 0.0}, {1450.0, 0.0}, {1450.0, 2000.0}, {1000.0, 2000.0}},
                 true});
  // A triangle of 2000 lines, ever shorter: their ends fold into three corners.
  std::vector<double> shorter;
  for (int i = 0; i < 2000; ++i) shorter.push_back(2000.0 - i);
  all.push_back({"lines ever shorter", parallelLines(0.0, shorter), {{0.0, 0.0}, {99950.0, 0.0}, {99950.0, 1.0}, {0.0, 2000.0}}, true});
  all.push_back(fan(5000));
  return all;
}

TEST(SurveyFootprint, IsTheHullOfTheLinesEnds) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    SurveyFootprint footprint;
    for (const auto& [first, last] : c.lines) footprint.addLine(first, last);
    const std::vector<MapPosition> ring = footprint.ring();
    ASSERT_GE(ring.size(), 4u);
    EXPECT_EQ(ring.front().x, ring.back().x);
    EXPECT_EQ(ring.front().y, ring.back().y);
    std::set<Vertex> vertices;
    for (const MapPosition& p : ring) vertices.insert({p.x, p.y});
    EXPECT_EQ(vertices, c.vertices);
    if (c.hasArea) {
      EXPECT_GT(signedArea(ring), 0.0) << "not counter-clockwise";
      EXPECT_EQ(ring.size(), c.vertices.size() + 1) << "a vertex twice";
    } else {
      EXPECT_EQ(signedArea(ring), 0.0);
    }
  }
}

TEST(SurveyFootprint, NoLinesNoFootprintAndClearedForTheNext) {
  SurveyFootprint footprint;
  EXPECT_TRUE(footprint.ring().empty());
  footprint.addLine({0.0, 0.0}, {0.0, 100.0});
  footprint.clear();
  EXPECT_TRUE(footprint.ring().empty());
}

}  // namespace
}  // namespace karven
