/*
 * Checks how single bytes of Polish letters are stripped and compared under the global gEncoding,
 * and how packed dates are ordered. Literals with a code page suffix supply the byte a letter has
 * in each encoding, so one table can cover them all. The functions take no encoding argument, so
 * the fixture saves the global and puts it back; the date test runs without it.
 */
#include <gtest/gtest.h>

#include "tesselkit/date_order.h"
#include "tesselkit/encoding.h"
#include "tesselkit/literal.h"
#include "tesselkit/polish_text.h"

namespace {

class PolishText : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = gEncoding; }
  void TearDown() override { gEncoding = saved_; }

 private:
  unsigned char saved_ = 0;
};

// Plain char may be signed, and without the cast a byte above 127 could turn negative. Only the
// first byte is taken, so the literal should hold one character.
unsigned char Byte(const char* text) { return static_cast<unsigned char>(text[0]); }

TEST_F(PolishText, StripsDiacriticsInEveryPolishEncoding) {
  const struct {
    unsigned char encoding;
    unsigned char small_zi, capital_zi, small_l, capital_o;
  } cases[] = {
      {encoding::kMazovia, Byte("ź"_mazovia), Byte("Ź"_mazovia), Byte("ł"_mazovia), Byte("Ó"_mazovia)},
      {encoding::kLatin2, Byte("ź"_cp852), Byte("Ź"_cp852), Byte("ł"_cp852), Byte("Ó"_cp852)},
      {encoding::kIso88592, Byte("ź"_iso88592), Byte("Ź"_iso88592), Byte("ł"_iso88592),
       Byte("Ó"_iso88592)},
  };
  for (const auto& c : cases) {
    gEncoding = c.encoding;
    // The letter ź becomes x, not z, and keeps its case.
    EXPECT_EQ(StripDiacritics(c.small_zi), 'x') << int(c.encoding);
    EXPECT_EQ(StripDiacritics(c.capital_zi), 'X') << int(c.encoding);
    EXPECT_EQ(StripDiacritics(c.small_l), 'l') << int(c.encoding);
    EXPECT_EQ(StripDiacritics(c.capital_o), 'O') << int(c.encoding);
    EXPECT_EQ(StripDiacritics('q'), 'q');
    // A byte that is no Polish letter comes back unchanged.
    EXPECT_EQ(StripDiacritics(0xFF), 0xFF);
  }
  gEncoding = encoding::kGerman;
  EXPECT_EQ(StripDiacritics(Byte("ź"_cp852)), Byte("ź"_cp852));
  // ż is 0xBE in code page 852, ź is 0xAB; neither means anything in mode 12.
  for (int b = 126; b < 256; ++b) EXPECT_EQ(StripDiacritics(static_cast<unsigned char>(b)), b);
}

TEST_F(PolishText, ComparesCharactersByCollationWeight) {
  gEncoding = encoding::kLatin2;
  EXPECT_EQ(PolishCompareChar('a', 'a'), 0);
  EXPECT_EQ(PolishCompareChar('a', 'A'), 0);
  EXPECT_EQ(PolishCompareChar(Byte("ł"_cp852), Byte("Ł"_cp852)), 0);
  // The letter ł sorts between L and M, so it follows all of L in either case.
  EXPECT_EQ(PolishCompareChar('L', Byte("ł"_cp852)), -1);
  EXPECT_EQ(PolishCompareChar(Byte("ł"_cp852), 'M'), -1);
  // Here ź weighs more than ż.
  EXPECT_EQ(PolishCompareChar(Byte("ź"_cp852), Byte("ż"_cp852)), 1);
  // A high byte that is no Polish letter weighs less than any ASCII byte.
  EXPECT_EQ(PolishCompareChar(0xFF, ' '), -1);

  gEncoding = encoding::kIso88592;
  EXPECT_EQ(PolishCompareChar(Byte("ś"_iso88592), 'S'), 1);
  EXPECT_EQ(PolishCompareChar(Byte("ś"_iso88592), 'T'), -1);
}

TEST(ComparePackedDates, OrdersYearThenMonthThenDay) {
  // Some pairs disagree in their later fields: 2023-12-31 comes first although its month and day
  // are larger than those of 2024-01-01.
  const struct {
    TPackedDate a, b;
    int order;
  } cases[] = {
      {{2024, 2, 29}, {2024, 2, 29}, 0}, {{2023, 12, 31}, {2024, 1, 1}, -1},
      {{2024, 3, 1}, {2024, 2, 29}, 1},  {{2024, 2, 28}, {2024, 2, 29}, -1},
      {{2025, 1, 1}, {2024, 12, 31}, 1}, {{0, 0, 0}, {1900, 1, 1}, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ComparePackedDates(c.a, c.b), c.order);
    // Swapping the arguments must flip the sign, which also checks that equal dates give 0 both
    // ways.
    EXPECT_EQ(ComparePackedDates(c.b, c.a), -c.order);
  }
}

}  // namespace
