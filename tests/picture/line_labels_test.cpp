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

// The part of the smaller box the two share.
double shared(const PlacedLabel& a, const PlacedLabel& b) {
  const double across = std::min(a.centreColumn + a.width / 2, b.centreColumn + b.width / 2) -
                        std::max(a.centreColumn - a.width / 2, b.centreColumn - b.width / 2);
  const double down = std::min(a.centreRow + a.height / 2, b.centreRow + b.height / 2) -
                      std::max(a.centreRow - a.height / 2, b.centreRow - b.height / 2);
  if (across <= 0 || down <= 0) return 0.0;
  return across * down / std::min(a.width * a.height, b.width * b.height);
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
    bool bothEnds;   // room for every line's number at both its ends
    bool everyLine;  // room for every line's number at one end
  };
  // Numbers up to 700 (21 pixels wide) on lines 40, 15 and 4 pixels apart.
  const auto spaced = [](double apart, int count) {
    std::vector<double> columns;
    for (int i = 0; i < count; ++i) columns.push_back(20.0 + apart * i);
    return columns;
  };
  const Case cases[] = {
      {"apart", lines(spaced(40, 8), 50, 350, false), true, true},
      {"apart, run both ways", lines(spaced(40, 8), 50, 350, true), true, true},
      {"close", lines(spaced(15, 8), 50, 350, false), false, true},
      {"close, run both ways", lines(spaced(15, 8), 50, 350, true), false, true},
      {"crowded", lines(spaced(4, 90), 50, 350, false), false, false},
      {"crowded, run both ways", lines(spaced(4, 90), 50, 350, true), false, false},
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
    if (c.everyLine) {
      EXPECT_EQ(perLine.size(), c.ends.size()) << c.name;
    }
    for (const auto& [line, count] : perLine) EXPECT_TRUE(count == 2 || !c.bothEnds) << c.name << ": " << line;
    // None covers more than a third of another; only where the lines
    // crowd does any touch another.
    for (std::size_t i = 0; i < labels.size(); ++i) {
      for (std::size_t j = i + 1; j < labels.size(); ++j) {
        const double part = shared(labels[i], labels[j]);
        EXPECT_LE(part, 1.0 / 3.0 + 1e-9) << c.name << ": " << labels[i].text << ", " << labels[j].text;
        if (c.bothEnds) {
          EXPECT_EQ(part, 0.0) << c.name;
        }
      }
    }
    // A crowd still gets numbers all along it: at each end about one in
    // every width of a number.
    if (!c.everyLine) {
      EXPECT_GE(labels.size(), 2u * 360 / 28) << c.name;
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
