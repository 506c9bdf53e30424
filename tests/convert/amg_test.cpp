// AMG: map-grid positions, the exact origin and north, the degree factor's offset, sine and cosine.
#include "convert/amg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "records/edit_output.h"

namespace karven {
namespace {

SurveyHeader headerWith(float originEasting, float originNorthing, float bearing) {
  SurveyHeader header;
  header.gridReference = {originEasting, originNorthing, bearing};
  return header;
}

// As the point record shows a position: F9.2.
std::string f92(float value) {
  char field[9];
  writeFixedField(field, 9, 2, value);
  return std::string(field, 9);
}

struct AmgCase {
  const char* what;
  float localX, localY;
  float originEasting, originNorthing, bearing;
  const char* easting;
  const char* northing;
};

TEST(Amg, PositionsOnTheMapGrid) {
  const AmgCase cases[] = {
      {"origin, any bearing", 0, 0, 1000, 2000, 300, "  1000.00", "  2000.00"},
      {"due north, bearing 0", 0, 100, 0, 0, 0, "     0.00", "   100.00"},
      {"due south, bearing 0", 0, -100, 0, 0, 0, "     0.00", "  -100.00"},
      {"due west, bearing 0", -100, 0, 0, 0, 0, "  -100.00", "     0.00"},
      {"due east, bearing 0", 100, 0, 0, 0, 0, "   100.00", "     0.00"},
      {"bearing 90 turns north into east", 0, 100, 1000, 2000, 90, "  1100.00", "  2000.00"},
      {"first quadrant", 30, 40, 0, 0, 0, "    30.00", "    40.00"},
      {"second quadrant", -30, 40, 0, 0, 0, "   -30.00", "    40.00"},
      {"third quadrant", -30, -40, 0, 0, 0, "   -30.00", "   -40.00"},
      {"fourth quadrant", 30, -40, 0, 0, 0, "    30.00", "   -40.00"},
      {"first quadrant, bearing 30", 30, 40, 1000, 2000, 30, "  1045.98", "  2019.64"},
      {"third quadrant, bearing 30", -30, -40, 1000, 2000, 30, "   954.02", "  1980.36"},
      // The degree factor's shortfall moves this point about 0.3 from the true rotation.
      {"bearing 300 at 10,000", 0, 10000, 0, 0, 300, " -8660.39", "  4999.76"},
      // Seven integer digits do not fit the point record's field.
      {"northing past F9.2", 0, 10000, 500000, 6000000, 300, "491339.59", "*********"},
  };
  for (const AmgCase& c : cases) {
    float easting = -1.0f;
    float northing = -1.0f;
    AMG(headerWith(c.originEasting, c.originNorthing, c.bearing), c.localX, c.localY, easting, northing);
    EXPECT_EQ(f92(easting), c.easting) << c.what;
    EXPECT_EQ(f92(northing), c.northing) << c.what;
  }
}

TEST(Amg, TheOriginIsTheOriginExactlyAndNorthWithoutBearingIsExact) {
  for (const float bearing : {0.0f, 45.0f, 300.0f, -720.5f}) {
    float easting = 0.0f;
    float northing = 0.0f;
    AMG(headerWith(512345.6f, 6543210.5f, bearing), 0.0f, 0.0f, easting, northing);
    EXPECT_EQ(easting, 512345.6f) << bearing;
    EXPECT_EQ(northing, 6543210.5f) << bearing;
  }
  float easting = 0.0f;
  float northing = 0.0f;
  AMG(headerWith(1000.0f, 2000.0f, 0.0f), 0.0f, 250.0f, easting, northing);
  EXPECT_EQ(easting, 1000.0f);
  EXPECT_EQ(northing, 2250.0f);
}

TEST(Amg, CarriesTheOffsetOfItsDegreeFactor) {
  float easting = 0.0f;
  float northing = 0.0f;
  AMG(headerWith(0.0f, 0.0f, 300.0f), 0.0f, 10000.0f, easting, northing);
  const double radians = 300.0 * std::numbers::pi / 180.0;
  const double offset = std::hypot(easting - 10000.0 * std::sin(radians), northing - 10000.0 * std::cos(radians));
  EXPECT_GT(offset, 0.2);
  EXPECT_LT(offset, 0.4);
}

TEST(Amg, SineAndCosineInDegrees) {
  EXPECT_EQ(SIND(0.0f), 0.0f);
  EXPECT_EQ(COSD(0.0f), 1.0f);
  EXPECT_EQ(SIND(90.0f), 1.0f);
  // 180 x 0.0174532 falls short of pi by 1.7e-5 radians: the sine shows it.
  EXPECT_NEAR(SIND(180.0f), 1.684e-5f, 0.01e-5f);
  EXPECT_NEAR(COSD(90.0f), 0.842e-5f, 0.01e-5f);
  EXPECT_NEAR(COSD(180.0f), -1.0f, 1e-6f);
  EXPECT_NEAR(SIND(-30.0f), -0.5f, 1e-4f);
}

}  // namespace
}  // namespace karven
