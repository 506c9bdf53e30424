#include <gtest/gtest.h>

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
