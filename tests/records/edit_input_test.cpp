// Iw and Fw.d input: implied decimals, exponents, blanks, signs and errors.
#include <gtest/gtest.h>

#include <bit>

#include "records/edit_input.h"

namespace karven {
namespace {

struct RealCase {
  const char* field;
  int decimals;
  bool ok;
  float expected;
};

TEST(RealInput, ImpliedDecimalsExponentsAndErrors) {
  const RealCase cases[] = {
      {"      1234", 1, true, 123.4f},
      {"     12.34", 1, true, 12.34f},
      {"   1.23456", 5, true, 1.23456f},
      {"    123456", 5, true, 1.23456f},
      {"          ", 1, true, 0.0f},
      {"", 1, true, 0.0f},
      {"  -15", 0, true, -15.0f},
      {"1.5+3", 1, true, 1500.0f},
      {"1.5E-2", 1, true, 0.015f},
      {"1.5d2", 1, true, 150.0f},
      {" 1 2 . 5", 1, true, 12.5f},
      {"   1000.0", 1, true, 1000.0f},
      {"   -45.0", 1, true, -45.0f},
      {"+.5", 0, true, 0.5f},
      {"5.", 3, true, 5.0f},
      {"0.1", 1, true, 0.1f},
      {"16777217", 0, true, 16777216.0f},       // nearest float
      {"123456789012", 3, true, 123456789.012f},  // beyond the fast path
      {"abc", 1, false, 0.0f},
      {"1.2.3", 1, false, 0.0f},
      {"12a", 1, false, 0.0f},
      {"-", 1, false, 0.0f},
      {".", 1, false, 0.0f},
      {"1E", 1, false, 0.0f},
      {"1,5", 1, false, 0.0f},
      {"1E99", 1, false, 0.0f},  // does not fit a real
      {"3.4028236E38", 0, false, 0.0f},
      {"3.4028235E38", 0, true, 3.4028235e38f},
      // Too small for a real: the nearest, down to a zero of the value's sign.
      {"1.4E-45", 0, true, 1.4e-45f},
      {"1E-60", 0, true, 0.0f},
      {"-1E-60", 0, true, -0.0f},
      {"1234567890123456789012345678901", 0, false, 0.0f},  // 31 digits
  };
  for (const auto& c : cases) {
    float v = -999.0f;
    EXPECT_EQ(readRealField(c.field, c.decimals, v), c.ok) << "'" << c.field << "'";
    if (c.ok) {
      EXPECT_EQ(std::bit_cast<std::uint32_t>(v), std::bit_cast<std::uint32_t>(c.expected)) << "'" << c.field << "' gave " << v;
    } else {
      EXPECT_EQ(v, -999.0f) << "a failed conversion leaves the item alone";
    }
  }
}

TEST(RealInput, IntoAnIntegerTruncatesTowardZero) {
  std::int32_t v = 0;
  ASSERT_TRUE(readRealField("12.7", 0, v));
  EXPECT_EQ(v, 12);
  ASSERT_TRUE(readRealField("-12.7", 0, v));
  EXPECT_EQ(v, -12);
  EXPECT_FALSE(readRealField("3E10", 0, v));
  ASSERT_TRUE(readRealField("-5E-400", 0, v));
  EXPECT_EQ(v, 0);
}

TEST(IntegerInput, BlanksSignsAndErrors) {
  const struct {
    const char* field;
    bool ok;
    std::int32_t expected;
  } cases[] = {
      {"   -15", true, -15}, {"564321", true, 564321}, {"      ", true, 0},     {"", true, 0},
      {" 1 2 ", true, 12},   {"+7", true, 7},          {"- 5", true, -5},       {"12-", false, 0},
      {"1.0", false, 0},     {"1,0", false, 0},        {"-", false, 0},         {"x", false, 0},
      {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1}, {"2147483648", false, 0},
  };
  for (const auto& c : cases) {
    std::int32_t v = -999;
    EXPECT_EQ(readIntegerField(c.field, v), c.ok) << "'" << c.field << "'";
    EXPECT_EQ(v, c.ok ? c.expected : -999) << "'" << c.field << "'";
  }
  float r = 0.0f;
  ASSERT_TRUE(readIntegerField("   -15", r));
  EXPECT_EQ(r, -15.0f);
}

// Every field the eight-byte path takes, it reads as the general Iw input
// does; every other it leaves to it: the bytes just outside '0' to '9'
// (slash, colon), blanks, signs, and the widths it does not take.
TEST(IntegerInput, DigitsAloneAgreeWithTheGeneralPath) {
  const struct {
    const char* field;
    bool taken;
  } cases[] = {
      {"0", true},        {"9", true},         {"07", true},        {"560002", true},    {"999999", true},
      {"1234567", true},  {"99999999", true},  {"00000000", true},  {"56/002", false},   {"5600:2", false},
      {" 56002", false},  {"-56002", false},   {"56002 ", false},   {"", false},         {"123456789", false},
      {"\x80" "23456", false}, {"5600\xb9" "2", false},
      // Every width, with a bad byte on each side of where the first four bytes end.
      {"123", true},      {"4567", true},      {"12345", true},     {"12:", false},      {"123/", false},
      {"1234:", false},   {"123:5", false},    {"1234/6", false},   {"12345/", false},   {"123456/", false},
      {"1234567:", false},
  };
  for (const auto& c : cases) {
    std::int32_t fast = -999;
    EXPECT_EQ(readAllDigits(c.field, fast), c.taken) << "'" << c.field << "'";
    if (!c.taken) continue;
    std::int32_t general = -999;
    ASSERT_TRUE(readIntegerField(c.field, general)) << "'" << c.field << "'";
    EXPECT_EQ(fast, general) << "'" << c.field << "'";
  }
}

}  // namespace
}  // namespace karven
