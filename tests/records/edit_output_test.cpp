// Aw, Iw and Fw.d output: layout, rounding, overflow, and the fast path against the exact one.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "records/edit_output.h"
#include "records/fixed_field_fast.h"
#include "tests/records/awkward_floats.h"

namespace karven {
namespace {

std::string fixed(int w, int d, float v) {
  std::string s(static_cast<std::size_t>(w), '?');
  writeFixedField(s.data(), w, d, v);
  return s;
}

std::string exact(int w, int d, float v) {
  std::string s(static_cast<std::size_t>(w), '?');
  writeFixedFieldExact(s.data(), w, d, v);
  return s;
}

template <std::int32_t Width, std::int32_t Decimals>
std::string fixedOf(float v) {
  std::string s(static_cast<std::size_t>(Width), '?');
  writeFixedFieldOf<Width, Decimals>(s.data(), v);
  return s;
}

std::string integer(int w, std::int32_t v) {
  std::string s(static_cast<std::size_t>(w), '?');
  writeIntegerField(s.data(), w, v);
  return s;
}

struct FixedCase {
  int width, decimals;
  float value;
  const char* expected;
};

TEST(FixedOutput, LayoutRoundingAndOverflow) {
  const FixedCase cases[] = {
      {4, 1, -0.5f, "-0.5"},
      {3, 1, -0.5f, "-.5"},
      {3, 1, 0.5f, "0.5"},
      {2, 1, 0.5f, ".5"},
      {7, 1, 1234567.0f, "*******"},
      {8, 0, 12.0f, "     12."},
      {8, 0, 1200.0f, "   1200."},
      {7, 1, 56432.1f, "56432.1"},
      {7, 1, -1.5f, "   -1.5"},
      {9, 2, 6000000.0f, "*********"},
      {9, 2, 599999.94f, "599999.94"},
      // Exact ties in binary round away from zero.
      {9, 2, 0.125f, "     0.13"},
      {9, 2, -0.125f, "    -0.13"},
      {9, 2, 0.375f, "     0.38"},
      {9, 2, 6123456.5f, "*********"},
      {10, 2, 6123456.5f, "6123456.50"},
      {9, 2, 1000.125f, "  1000.13"},
      {9, 2, 1000.375f, "  1000.38"},
      // 2.675f is stored below 2.675, so it rounds down.
      {9, 2, 2.675f, "     2.67"},
      // A negative value that rounds to zero has no minus sign.
      {5, 1, -0.04f, "  0.0"},
      {4, 0, -0.4f, "  0."},
      {5, 1, 0.0f, "  0.0"},
      {5, 1, -0.0f, "  0.0"},
      {5, 1, 999.95f, "*****"},
      {5, 1, 99.95f, " 99.9"},  // 99.95f is stored just below 99.95
      {5, 1, 99.96f, "100.0"},
      {10, 1, 1e30f, "**********"},
      {7, 4, 100.0f, "*******"},
      {7, 4, 99.99994f, "99.9999"},
      {12, 10, 1e-10f, "0.0000000001"},
      {10, 8, 1.5e-8f, "0.00000001"},  // stored as 1.4999999e-8
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fixed(c.width, c.decimals, c.value), c.expected)
        << "F" << c.width << "." << c.decimals << " of " << c.value;
  }
}

TEST(FixedOutput, HugeAndTinyValuesTakeTheExactPath) {
  // 2^100 exactly, far beyond the fast path's range.
  const float big = std::bit_cast<float>(0x71800000u);
  EXPECT_EQ(fixed(40, 2, big), "      1267650600228229401496703205376.00");
  const float smallest = std::bit_cast<float>(0x00000001u);
  EXPECT_EQ(fixed(6, 2, smallest), "  0.00");
  EXPECT_EQ(fixed(6, 2, -smallest), "  0.00");
}

TEST(FixedOutput, FastPathMatchesTheExactPath) {
  struct Descriptor {
    std::int32_t width, decimals;
    std::string (*compiled)(float);  // the widths fixed at compile time
  };
  const Descriptor descriptors[] = {
      {9, 2, fixedOf<9, 2>},   {7, 1, fixedOf<7, 1>},   {8, 0, fixedOf<8, 0>},  {3, 1, fixedOf<3, 1>},
      {2, 1, fixedOf<2, 1>},   {4, 1, fixedOf<4, 1>},   {1, 0, fixedOf<1, 0>},  {12, 5, fixedOf<12, 5>},
      {18, 0, fixedOf<18, 0>}, {18, 2, fixedOf<18, 2>}, {11, 9, fixedOf<11, 9>},
      // A field of digits in an odd or even count, the point after an odd
      // or even number of them.
      {10, 1, fixedOf<10, 1>}, {10, 4, fixedOf<10, 4>}, {6, 3, fixedOf<6, 3>},  {5, 2, fixedOf<5, 2>},
      {10, 8, fixedOf<10, 8>}};
  std::vector<float> values = test_support::awkwardValues();
  const std::vector<float> more = test_support::randomValues(50000);
  values.insert(values.end(), more.begin(), more.end());
  for (const Descriptor d : descriptors) {
    int mismatches = 0;
    for (const float v : values) {
      const std::string want = exact(d.width, d.decimals, v);
      for (const std::string& got : {fixed(d.width, d.decimals, v), d.compiled(v)}) {
        if (got != want && ++mismatches <= 10) {
          ADD_FAILURE() << "F" << d.width << "." << d.decimals << " of " << std::hexfloat << v << ": got \"" << got
                        << "\", the exact path gives \"" << want << "\"";
        }
      }
    }
    EXPECT_EQ(mismatches, 0) << "F" << d.width << "." << d.decimals;
  }
}

TEST(IntegerOutput, RightJustifiedWithAsterisksWhenTooWide) {
  const struct {
    int width;
    std::int32_t value;
    const char* expected;
  } cases[] = {
      {5, 42, "   42"}, {5, 0, "    0"},   {5, -42, "  -42"}, {5, 123456, "*****"}, {3, -100, "***"},
      {12, -2147483647 - 1, " -2147483648"}, {1, 7, "7"},
  };
  for (const auto& c : cases) EXPECT_EQ(integer(c.width, c.value), c.expected) << c.value;
}

// An integer item through Fw.d: its digits followed by d zeros, laid out as
// a real would be, however many decimals the format asks for.
TEST(IntegerOutput, ThroughAnFFormatKeepsItsExactValue) {
  const struct {
    int width, decimals;
    std::int32_t value;
    const char* expected;
  } cases[] = {
      {6, 2, 5, "  5.00"},
      {4, 2, 5, "5.00"},
      {3, 2, 5, "***"},
      {8, 3, -12, " -12.000"},
      {5, 0, -7, "  -7."},
      {3, 1, 0, "0.0"},
      {2, 1, 0, ".0"},
      {1, 1, 0, "*"},
      {13, 1, -2147483647 - 1, "-2147483648.0"},
      {12, 1, -2147483647 - 1, "************"},
      {12, 0, 2147483647, " 2147483647."},
      {6, 1000000, 1, "******"},
  };
  for (const auto& c : cases) {
    std::string s(static_cast<std::size_t>(c.width), '?');
    writeFixedFieldOfInteger(s.data(), c.width, c.decimals, c.value);
    EXPECT_EQ(s, c.expected) << "F" << c.width << "." << c.decimals << " of " << c.value;
  }
}

TEST(TextOutput, CutOrRightJustified) {
  std::string s(8, '?');
  writeTextField(s.data(), 8, "abc");
  EXPECT_EQ(s, "     abc");
  std::string t(2, '?');
  writeTextField(t.data(), 2, "abc");
  EXPECT_EQ(t, "ab");
}

}  // namespace
}  // namespace karven
