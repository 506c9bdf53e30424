// Header reals read in double precision as written.
#include "survey/precise_real.h"

#include <gtest/gtest.h>

namespace karven {
namespace {

TEST(PreciseReal, PlainDecimalsInDoublePrecisionOtherTextAsRead) {
  struct Case {
    const char* field;
    std::int32_t decimals;
    float asRead;
    double value;
  };
  const Case cases[] = {
      {" 6350000.3", 1, 6350000.5f, 6350000.3},  // a float holds it only to the half metre
      {"  257200.0", 1, 257200.0f, 257200.0},
      {"      15.0", 1, 15.0f, 15.0},
      {"    -412.7", 1, -412.7f, -412.7},
      {"    +412.7", 1, 412.7f, 412.7},
      {"        .5", 1, 0.5f, 0.5},
      {"   63500003", 1, 6350000.5f, 6350000.3},  // no point: the last digit is the tenths
      {" 6 350 000.3", 1, 6350000.5f, 6350000.3},  // blanks ignored, as the field input ignores them
      {"  6.35E+06", 1, 6350000.0f, 6350000.0},    // an exponent: the float as read
      {"          ", 1, 0.0f, 0.0},
      {"   -", 1, -0.0f, -0.0},
      {"  12-3", 1, 1.2e-2f, static_cast<double>(1.2e-2f)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(preciseRealField(c.field, c.decimals, c.asRead), c.value) << c.field;
  }
}

}  // namespace
}  // namespace karven
