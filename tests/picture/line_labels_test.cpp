// The lines' numbers: past their ends along the line, inside the map box,
// off one another where there is room, and every line numbered at least once.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "picture/line_labels.h"

namespace karven {
namespace {

LabelStyle style() {
  LabelStyle s;
  s.height = 12.0;
  s.gap = 3.0;
  s.widthOf = [](const std::string& text) { return 7.0 * static_cast<double>(text.size()); };
  return s;
}

bool overlap(const PlacedLabel& a, const PlacedLabel& b) {
  return std::fabs(a.centreColumn - b.centreColumn) * 2.0 < a.width + b.width &&
         std::fabs(a.centreRow - b.centreRow) * 2.0 < a.height + b.height;
}

// North-south lines from row top to row bottom, each at its column; every
// second one run south to north.
std::vector<LineEnds> lines(const std::vector<double>& columns, double top, double bottom, bool zigzag) {
  std::vector<LineEnds> out;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const bool up = zigzag && i % 2 == 1;
    out.push_back({static_cast<float>(100 * i), columns[i], up ? bottom : top, columns[i], up ? top : bottom});
  }
  return out;
}

TEST(LineLabels, TheTextIsTheLinesNumber) {
  const std::pair<float, const char*> cases[] = {
      {100.0f, "100"}, {-250.0f, "-250"}, {12.5f, "12.5"}, {0.0f, "0"}, {-0.0f, "0"}, {0.1f, "0.1"}, {1e6f, "1e+06"}};
  for (const auto& [id, text] : cases) EXPECT_EQ(lineLabelText(id), text) << id;
}

TEST(LineLabels, EveryLineIsNumberedAndTheNumbersKeepApartWhereThereIsRoom) {
  struct Case {
    const char* name;
    std::vector<LineEnds> ends;
    bool bothEnds;  // room for every line's number at both its ends
  };
  std::vector<double> apart, crowded;
  for (int i = 0; i < 8; ++i) apart.push_back(40.0 + 40.0 * i);
  for (int i = 0; i < 40; ++i) crowded.push_back(20.0 + 5.0 * i);
  const Case cases[] = {
      {"apart", lines(apart, 50, 350, false), true},
      {"apart, run both ways", lines(apart, 50, 350, true), true},
      {"crowded", lines(crowded, 50, 350, false), false},
      {"crowded, run both ways", lines(crowded, 50, 350, true), false},
  };
  for (const Case& c : cases) {
    const std::vector<PlacedLabel> labels = placeLineLabels(c.ends, style(), 400, 400);
    std::map<std::size_t, int> perLine;
    for (const PlacedLabel& label : labels) {
      ++perLine[label.line];
      EXPECT_EQ(label.text, lineLabelText(c.ends[label.line].lineId)) << c.name;
      EXPECT_EQ(label.width, 7.0 * label.text.size()) << c.name;
      // Past one of its ends, up or down the line.
      const LineEnds& line = c.ends[label.line];
      EXPECT_EQ(label.centreColumn, line.firstColumn) << c.name;
      const double beyond = std::min(std::fabs(label.centreRow - 50), std::fabs(label.centreRow - 350));
      EXPECT_DOUBLE_EQ(beyond, 6.0 + 3.0) << c.name;
      EXPECT_TRUE(label.centreRow < 50 || label.centreRow > 350) << c.name;
    }
    EXPECT_EQ(perLine.size(), c.ends.size()) << c.name;
    for (const auto& [line, count] : perLine) EXPECT_TRUE(count == 2 || (!c.bothEnds && count == 1)) << c.name;
    // Only a line's one number, put where it overlaps because it has no
    // other, ever overlaps another.
    for (std::size_t i = 0; i < labels.size(); ++i) {
      for (std::size_t j = i + 1; j < labels.size(); ++j) {
        if (!overlap(labels[i], labels[j])) continue;
        EXPECT_TRUE(perLine[labels[i].line] == 1 || perLine[labels[j].line] == 1) << c.name << ": " << i << ", " << j;
      }
    }
  }
}

TEST(LineLabels, ANumberStaysInsideTheMapBox) {
  struct Case {
    const char* name;
    LineEnds line;
  };
  const Case cases[] = {
      {"ending at the top edge", {100.0f, 50.0, 300.0, 50.0, 1.0}},
      {"ending at the left edge, west", {2500.0f, 200.0, 100.0, 0.5, 100.0}},
      {"in the corner, diagonal", {-100.0f, 100.0, 100.0, 2.0, 2.0}},
      {"one point", {7.0f, 399.0, 399.0, 399.0, 399.0}},
  };
  for (const Case& c : cases) {
    const std::vector<PlacedLabel> labels = placeLineLabels(std::span<const LineEnds>(&c.line, 1), style(), 400, 400);
    ASSERT_FALSE(labels.empty()) << c.name;
    for (const PlacedLabel& label : labels) {
      EXPECT_GE(label.centreColumn - label.width / 2, 0.0) << c.name;
      EXPECT_LE(label.centreColumn + label.width / 2, 400.0) << c.name;
      EXPECT_GE(label.centreRow - label.height / 2, 0.0) << c.name;
      EXPECT_LE(label.centreRow + label.height / 2, 400.0) << c.name;
    }
  }
}

}  // namespace
}  // namespace karven
