/*
 * Tests conversions between numbers and text in which a backtick parts groups of three digits.
 * Formatting is checked against fixed texts and by stripping the separators again. Reading comes
 * in two families: the TextTo functions return the number itself and give 0 for null or blank
 * text, while the SeparatedTo functions return a status and write through a reference that keeps
 * its old value when reading fails.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <string>

#include "tesselkit/numtext.h"

namespace {

TEST(SeparateThousands, GroupsTheWholePartOnly) {
  const struct {
    const char* plain;
    const char* separated;
  } cases[] = {
      {"999", "999"},        {"-999", "-999"},         {"1000", "1`000"},
      {"-1000", "-1`000"},   {"-123456", "-123`456"},  {"1234567.89", "1`234`567.89"},
      {"1.50", "1.50"},      {"123456", "123`456"},    {"12345.6789", "12`345.6789"},
      {"", ""},              {"-.55", "-.55"},         {"1000000000000", "1`000`000`000`000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SeparateThousands(c.plain), c.separated) << c.plain;
    EXPECT_EQ(StripSeparators(SeparateThousands(c.plain)), c.plain) << c.plain;
  }
}

// DBL_MAX has 309 digits before the point, which need (309 - 1) / 3 = 102 separators; the point
// and two decimals add 3 more characters.
TEST(SeparateThousands, FormatsNumbersFirst) {
  EXPECT_EQ(DoubleToSeparated(1234567.891, true), "1`234`567.89");
  EXPECT_EQ(DoubleToSeparated(-1234.5, false), "-1`234");
  EXPECT_EQ(FloatToSeparated(2500.25f, true), "2`500.25");
  EXPECT_EQ(LongToSeparated(-9876543L), "-9`876`543");
  // LONG_MIN has no positive counterpart in a long, so its minus sign cannot be handled by
  // negating the number. The expected text assumes a 64-bit long.
  EXPECT_EQ(LongToSeparated(LONG_MIN), "-9`223`372`036`854`775`808");
  // A double with hundreds of digits must not be cut or overflow anything.
  EXPECT_EQ(DoubleToSeparated(DBL_MAX, true).size(), 309u + 102u + 3u);
}

TEST(TextToNumber, ReadsLikeTheSettingsExpect) {
  // Bytes are clamped at the top, so 300 gives 255, but small negatives wrap: -1 gives 255 and -2
  // gives 254.
  EXPECT_EQ(TextToByte("300"), 255);
  EXPECT_EQ(TextToByte("-1"), 255);
  EXPECT_EQ(TextToByte("-2"), 254);
  EXPECT_EQ(TextToByte("255"), 255);
  EXPECT_EQ(TextToByte(""), 0);
  EXPECT_EQ(TextToByte("abc"), 0);
  EXPECT_EQ(TextToInt("12abc"), 12);
  EXPECT_EQ(TextToInt("   "), 0);
  EXPECT_EQ(TextToInt("  -42 "), -42);
  EXPECT_EQ(TextToInt("+7"), 7);
  // Only decimal digits count, so reading stops at the x.
  EXPECT_EQ(TextToInt("0x10"), 0);
  EXPECT_EQ(TextToLong("1234567890123"), 1234567890123L);
  EXPECT_EQ(TextToUShort("65535"), 65535);
  EXPECT_DOUBLE_EQ(TextToDouble(" 12.5zł"), 12.5);
  EXPECT_DOUBLE_EQ(TextToDouble("-0.75"), -0.75);
  EXPECT_FLOAT_EQ(TextToFloat("3.25"), 3.25f);
}

TEST(TextToNumber, NullBlankAndOverlongTextsAreSafe) {
  EXPECT_EQ(TextToInt(nullptr), 0);
  EXPECT_EQ(TextToLong(nullptr), 0);
  EXPECT_EQ(TextToUShort(nullptr), 0);
  EXPECT_EQ(TextToByte(nullptr), 0);
  EXPECT_EQ(TextToDouble(nullptr), 0.0);
  EXPECT_EQ(TextToFloat(nullptr), 0.0f);
  // Past the type's range the value is clamped, never undefined.
  EXPECT_EQ(TextToInt("99999999999999999999"), INT_MAX);
  EXPECT_EQ(TextToInt("-99999999999999999999"), INT_MIN);
  EXPECT_EQ(TextToLong("99999999999999999999999"), LONG_MAX);
  EXPECT_EQ(TextToUShort("70000"), 65535);
  // Unlike TextToByte, a negative text gives 0 here and does not wrap.
  EXPECT_EQ(TextToUShort("-1"), 0);
  EXPECT_EQ(TextToByte("99999999999999999999"), 255);
  const std::string longNumber(5000, '7');
  EXPECT_EQ(TextToInt(longNumber.c_str()), INT_MAX);
}

TEST(SeparatedToNumber, ReadsThroughSeparators) {
  double d = -1;
  EXPECT_EQ(SeparatedToDouble("1`234`567.89", d), 1);
  EXPECT_DOUBLE_EQ(d, 1234567.89);
  long l = -1;
  EXPECT_EQ(SeparatedToLong("-9`876", l), 1);
  EXPECT_EQ(l, -9876);
  float f = -1;
  EXPECT_EQ(SeparatedToFloat("2`500.5", f), 1);
  EXPECT_FLOAT_EQ(f, 2500.5f);

  d = 5;
  // 0 means text that is no number and -1 means empty or null; in all three cases d stays 5.
  EXPECT_EQ(SeparatedToDouble("abc", d), 0);
  EXPECT_EQ(SeparatedToDouble("", d), -1);
  EXPECT_EQ(SeparatedToDouble(nullptr, d), -1);
  EXPECT_EQ(d, 5);

  // Far longer than any field: read whole, no fixed buffer behind it.
  std::string text = "1";
  // A 1 followed by 100 groups of three zeros is 1e300, still within the range of a double.
  for (int i = 0; i < 100; ++i) text += "`000";
  EXPECT_EQ(SeparatedToDouble(text.c_str(), d), 1);
  EXPECT_DOUBLE_EQ(d, 1e300);
}

}  // namespace
