// Formats parsed, and numbers rendered with 10-character number formats.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/stop.h"
#include "records/edit_format.h"
#include "records/format.h"

namespace karven {
namespace {

TEST(Format, RepeatCountsExpandAndMalformedTextsAreRefused) {
  std::vector<EditDescriptor> e;
  ASSERT_TRUE(parseFormat("(A15,2I6,2F8.2)", e));
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[1].kind, EditDescriptor::Kind::I);
  EXPECT_EQ(e[2].width, 6);
  EXPECT_EQ(e[4].decimals, 2);
  ASSERT_TRUE(parseFormat("(15X,5X,I5)", e));
  EXPECT_EQ(e[0].width, 15);
  EXPECT_EQ(e[1].width, 5);
  ASSERT_TRUE(parseFormat("(A,F8.0)", e));
  EXPECT_EQ(e[0].width, -1);
  for (const char* bad : {"", "()", "A15", "(A15", "(I)", "(F8)", "(F8.)", "(2X,)", "(Q5)", "(0I5)", "(3(I5))"}) {
    EXPECT_FALSE(parseFormat(bad, e)) << bad;
  }
  EXPECT_THROW(Format("(I)"), Stop);
}

TEST(EditFormat, RendersIntoTenCharacters) {
  EXPECT_EQ(renderEditFormat("(I5)      ", 42).view(), "   42     ");
  EXPECT_EQ(renderEditFormat("(I5)", 123456).view(), "*****     ");
  EXPECT_EQ(renderEditFormat("(I7)", 0).view(), "      0   ");
  EXPECT_EQ(renderEditFormat("(F8.1)", 12.34f).view(), "    12.3  ");
  EXPECT_EQ(renderEditFormat("(F5.1)", 1234.5f).view(), "*****     ");
  EXPECT_EQ(renderEditFormat("(F5.1)", -100.0f).view(), "*****     ");
  EXPECT_EQ(renderEditFormat("(F7.4)", 0.12345f).view(), " 0.1235   ");
  EXPECT_EQ(renderEditFormat("(F10.1)", 412000.0f).view(), "  412000.0");
  // Anything after the closing parenthesis is ignored.
  EXPECT_EQ(renderEditFormat("(I5)xyz!!", 7).view(), "    7     ");
  // Blanks around the edit, either letter case, leading zeros.
  EXPECT_EQ(renderEditFormat("( I5 )", 42).view(), "   42     ");
  EXPECT_EQ(renderEditFormat("(i05)", 42).view(), "   42     ");
  EXPECT_EQ(renderEditFormat("(  f10.1)", 1.5f).view(), "       1.5");
}

TEST(EditFormat, AFormatReadAsTheProgramIsBuiltRendersAsItsText) {
  struct Case {
    NumberFormat format;
    bool integer;
  };
  static constexpr Case cases[] = {{NumberFormat("(I5)"), true},    {NumberFormat("(I7)"), true},
                                   {NumberFormat("(I10)"), true},   {NumberFormat("(F5.1)"), false},
                                   {NumberFormat("(F7.4)"), false}, {NumberFormat("(F8.1)"), false},
                                   {NumberFormat("(F10.1)"), false}, {NumberFormat("(F10.9)"), false}};
  const std::int32_t integers[] = {0, 7, -42, 99999, 100000, -9999, 2147483647, -2147483647 - 1};
  const float reals[] = {0.0f, -0.0f, 0.05f, -0.05f, 99.95f, 999.95f, 1234.5f, 412000.0f, -1.5f, 2.675f, 1e30f};
  for (const Case& c : cases) {
    const std::string_view text = c.format.text();
    // Read as the general format parser reads the same text.
    std::vector<EditDescriptor> general;
    ASSERT_TRUE(parseFormat(text, general)) << text;
    ASSERT_EQ(general.size(), 1u) << text;
    EXPECT_EQ(c.format.edit().kind, general[0].kind) << text;
    EXPECT_EQ(c.format.edit().width, general[0].width) << text;
    EXPECT_EQ(c.format.edit().decimals, general[0].decimals) << text;
    if (c.integer) {
      for (const std::int32_t v : integers) {
        EXPECT_EQ(renderEditFormat(c.format, v).view(), renderEditFormat(text, v).view()) << text << " of " << v;
      }
      EXPECT_THROW(renderEditFormat(c.format, 1.0f), Stop) << text;
    } else {
      for (const float v : reals) {
        EXPECT_EQ(renderEditFormat(c.format, v).view(), renderEditFormat(text, v).view()) << text << " of " << v;
      }
      EXPECT_THROW(renderEditFormat(c.format, 1), Stop) << text;
    }
  }
}

// Formats the compiler knows, as the progress display's are.
constexpr NumberFormat kF5_1{"(F5.1)"};
constexpr NumberFormat kF7_4{"(F7.4)"};
constexpr NumberFormat kF8_1{"(F8.1)"};
constexpr NumberFormat kF10_1{"(F10.1)"};
constexpr NumberFormat kF10_9{"(F10.9)"};

TEST(EditFormat, AFormatTheCompilerKnowsRendersAsItsText) {
  struct Case {
    const NumberFormat& format;
    FixedText<10> (*render)(float);
  };
  const Case cases[] = {{kF5_1, renderFixedEdit<kF5_1>},
                        {kF7_4, renderFixedEdit<kF7_4>},
                        {kF8_1, renderFixedEdit<kF8_1>},
                        {kF10_1, renderFixedEdit<kF10_1>},
                        {kF10_9, renderFixedEdit<kF10_9>}};
  // Values that fill each field, overflow it, round up into another digit,
  // round to zero or are not numbers.
  const float reals[] = {0.0f,    -0.0f,   0.05f,     -0.04f,    99.95f,   999.95f,  9999.95f,  1234.5f,
                         -123.4f, 63.8202f, 180.0f,   68250.0f,  999999.9f, 412000.0f, 6350000.0f, -1.5f,
                         2.675f,  1e30f,   -1e30f,    0.1234567f, std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()};
  for (const Case& c : cases) {
    for (const float v : reals) {
      EXPECT_EQ(c.render(v).view(), renderEditFormat(c.format.text(), v).view()) << c.format.text() << " of " << v;
    }
  }
}

TEST(EditFormat, AFormatThatCannotBeParsedStopsTheRun) {
  // What a general format may have and a number format may not: a repeat
  // count, blanks inside the edit, a second edit, X, w or d past 10, and a
  // closing parenthesis past the tenth character.
  for (const char* bad : {"I5", "(X5)", "(I)", "(F5)", "(I5", "(I11)", " (I5)", "(1I5)", "(I 5)", "(F8 .1)", "(I5,I5)",
                          "(2X,I5)", "(F5.11)", "(I0)", "(    F10.1)"}) {
    EXPECT_THROW(renderEditFormat(bad, 1), Stop) << bad;
  }
  EXPECT_THROW(renderEditFormat("(I5)", 1.0f), Stop);
}

}  // namespace
}  // namespace karven
