// The two placements of the points: the legacy single precision the XYZ
// listing keeps, and the double precision of every other output.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "convert/amg_double.h"
#include "convert/input_conversion.h"
#include "tests/support/in_directory.h"

namespace karven {
namespace {

class CollectingSink final : public PointSink {
 public:
  void fileStarted(std::string_view) override {}
  void lineStarted(float) override {}
  void points(std::span<const SurveyPoint> more) override { collected.insert(collected.end(), more.begin(), more.end()); }
  void lineEnded() override {}
  void fileEnded() override {}
  void finish() override {}

  std::vector<SurveyPoint> collected;
};

// Run in demo/, where the survey's name is one a FileName holds.
std::vector<SurveyPoint> convertDemo(const std::string& survey, const MapSheet& sheet, bool legacy) {
  const std::vector<FileName> names = {FileName(survey)};
  ConversionJob job{sheet, names, 0.0f};
  job.placement.legacy = legacy;
  auto header = std::make_unique<SurveyHeader>();
  auto buffer = std::make_unique<LineBuffer>();
  ConversionObserver quiet;
  CollectingSink sink;
  EXPECT_EQ(convertInputFiles(job, *header, *buffer, quiet, sink), ConversionOutcome::normalEnd);
  return sink.collected;
}

double floatSpacing(double value) {
  const float f = static_cast<float>(std::fabs(value));
  return std::nextafter(f, std::numeric_limits<float>::infinity()) - f;
}

TEST(Placement, DoublePrecisionAgreesWithTheLegacyWithinItsSinglePrecision) {
  // The legacy degree factor, a float a little short of pi / 180, turns every
  // direction by this fraction too little.
  const double shortfall = 1.0 - std::bit_cast<float>(std::uint32_t{0x3C8EFA03u}) / (std::numbers::pi / 180.0);
  struct Case {
    const char* survey;
    MapSheet sheet;
  };
  const Case cases[] = {{"HILL1.KUV", {0, 1000, 0, 600}},
                        {"HILL2.KUV", {0, 1000, 0, 600}},
                        {"CREEK.KUV", {0, 1000, 0, 600}},
                        {"RIDGE.KUV", {0, 1000, 0, 2000}}};
  test_support::inDirectory(std::string(KARVEN_SOURCE_DIR) + "/demo", [&] {
    for (const Case& c : cases) {
      const std::vector<SurveyPoint> legacy = convertDemo(c.survey, c.sheet, true);
      const std::vector<SurveyPoint> precise = convertDemo(c.survey, c.sheet, false);
      ASSERT_EQ(legacy.size(), precise.size()) << c.survey;
      ASSERT_FALSE(legacy.empty()) << c.survey;
      for (std::size_t i = 0; i < legacy.size(); ++i) {
        const SurveyPoint& a = legacy[i];
        const SurveyPoint& b = precise[i];
        ASSERT_EQ(a.reading, b.reading);
        ASSERT_EQ(a.value, b.value);
        EXPECT_LE(std::fabs(a.localX - b.localX), floatSpacing(b.localX)) << c.survey << " point " << i;
        EXPECT_LE(std::fabs(a.localY - b.localY), floatSpacing(b.localY)) << c.survey << " point " << i;
        // One spacing of the float the legacy holds the coordinate in, its
        // arithmetic's rounding over the distance, and the short degree factor
        // over the whole turn a direction and bearing can reach.
        const double distance = std::hypot(b.localX, b.localY);
        const double slack = distance * (64 * std::numeric_limits<float>::epsilon() + 4 * std::numbers::pi * shortfall);
        EXPECT_LE(std::fabs(a.mapX - b.mapX), floatSpacing(b.mapX) + slack) << c.survey << " point " << i;
        EXPECT_LE(std::fabs(a.mapY - b.mapY), floatSpacing(b.mapY) + slack) << c.survey << " point " << i;
      }
    }
  });
}

TEST(Placement, DoublePrecisionRotationIsExactOnWholeQuadrants) {
  struct Case {
    double bearing, x, y, easting, northing;
  };
  // A local grid at (500000, 6000000): its north turned to map east, south, west.
  const Case cases[] = {{0, 30, 40, 500030, 6000040},   {90, 30, 40, 500040, 5999970},
                        {180, 30, 40, 499970, 5999960}, {270, 30, 40, 499960, 6000030},
                        {-90, 30, 40, 499960, 6000030}, {450, 30, 40, 500040, 5999970}};
  for (const Case& c : cases) {
    const GridPlacement grid(500000.0, 6000000.0, c.bearing);
    double easting = 0.0;
    double northing = 0.0;
    grid.place(c.x, c.y, easting, northing);
    EXPECT_EQ(easting, c.easting) << c.bearing;
    EXPECT_EQ(northing, c.northing) << c.bearing;
  }
  // Between the quadrants: 30 degrees turns local north (0, 100) to (50, 86.60...).
  const GridPlacement thirty(0.0, 0.0, 30.0);
  double easting = 0.0;
  double northing = 0.0;
  thirty.place(0.0, 100.0, easting, northing);
  EXPECT_NEAR(easting, 50.0, 1e-12);
  EXPECT_NEAR(northing, 50.0 * std::sqrt(3.0), 1e-12);
}

}  // namespace
}  // namespace karven
