/*
 * Checks how TSlownie spells amounts in Polish words and how WrapWords breaks such text into
 * indented lines. Texts are compared byte for byte, so the runs of blanks count as part of the
 * result. Convert yields bytes of the encoding in gEncoding, which the fixture sets to Latin2 for
 * each test and restores afterwards. The last test joins both halves by wrapping a long amount and
 * putting it together again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tesselkit/encoding.h"
#include "tesselkit/literal.h"
#include "tesselkit/slownie.h"

namespace {

class AmountInWords : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = gEncoding; gEncoding = encoding::kLatin2; }
  void TearDown() override { gEncoding = saved_; }

  static std::string Words(double amount) { return TSlownie().Convert(amount); }

 private:
  unsigned char saved_ = 0;
};

TEST_F(AmountInWords, SpellsExactTexts) {
  // The noun follows the number: 1 takes złoty, 2 and 22 take złote, but 21, 101 and 112 take
  // złotych. Zero has no word of its own. Groszy of 1, 3, 5 and 15 have two blanks before the noun
  // and none after it, while 22, 40 and 56 have one before and three after.
  const struct {
    double amount;
    const char* words;
  } cases[] = {
      {1234.56, "jeden tysiąc dwieście trzydzieści cztery złote   pięćdziesiąt sześć groszy   "_cp852},
      {0.00, "złotych   "_cp852},
      {0.05, "złotych   pięć  groszy"_cp852},
      {0.01, "złotych   jeden  grosz"_cp852},
      {0.22, "złotych   dwadzieścia dwa grosze   "_cp852},
      {12.03, "dwanaście złotych   trzy  grosze"_cp852},
      {1.00, "jeden złoty   "_cp852},
      {2.00, "dwa złote   "_cp852},
      {5.00, "pięć złotych   "_cp852},
      {21.00, "dwadzieścia jeden złotych   "_cp852},
      {22.00, "dwadzieścia dwa złote   "_cp852},
      {90.00, "dziewięćdziesiąt złotych   "_cp852},
      {101.00, "sto jeden złotych   "_cp852},
      {102.00, "sto dwa złote   "_cp852},
      {112.00, "sto dwanaście złotych   "_cp852},
      {513.40, "pięćset trzynaście złotych   czterdzieści groszy   "_cp852},
      {1001.00, "jeden tysiąc jeden złotych   "_cp852},
      {5000.00, "pięć tysięcy złotych   "_cp852},
      {22000.00, "dwadzieścia dwa tysiące złotych   "_cp852},
      {100000.00, "sto tysięcy złotych   "_cp852},
      {101000.00, "sto jeden tysięcy złotych   "_cp852},
      {1000000.00, "jeden milion złotych   "_cp852},
      {1002000.00, "jeden milion dwa tysiące złotych   "_cp852},
      {2000000000.15, "dwa miliardy złotych   piętnaście  groszy"_cp852},
      {100000000000000000.0, "sto trylionów złotych   "_cp852},
  };
  for (const auto& c : cases) EXPECT_EQ(Words(c.amount), c.words) << c.amount;
}

TEST_F(AmountInWords, RefusesWhatCannotBeSpelled) {
  EXPECT_EQ(Words(-0.01), "");
  EXPECT_EQ(Words(std::nan("")), "");
  // 1e18 is refused, while 1e17 in the table above is still spelled.
  EXPECT_EQ(Words(1e18), "");
  EXPECT_EQ(Words(std::numeric_limits<double>::infinity()), "");
  // Negative zero compares equal to zero, so it is spelled and not refused.
  EXPECT_EQ(Words(-0.0), "złotych   "_cp852);
}

TEST_F(AmountInWords, TakesTheBytesOfTheDisplayEncoding) {
  gEncoding = encoding::kIso88592;
  EXPECT_EQ(Words(590.00), "pięćset dziewięćdziesiąt złotych   "_iso88592);
  gEncoding = encoding::kMazovia;
  EXPECT_EQ(Words(590.00), "piećset dziewięćdziesiąt złotych   "_mazovia);
}

TEST(WrapWords, BreaksAtTheFirstBlankPastTheWidth) {
  // The width leaves out the indent. In the first text the first blank at or after index 10 is at
  // 11, so the line ends there and keeps that blank. The rest has its last blank at index 9 and
  // stays whole.
  EXPECT_EQ(WrapWords("aaa bbb ccc ddd eee   fff", 2, 10),
            (std::vector<std::string>{"  aaa bbb ccc ", "  ddd eee   fff"}));
  // The break comes after the blank at index 12; the two blanks left over are dropped, and the
  // second line is the indent alone.
  EXPECT_EQ(WrapWords("aaaaaaaaaaaa   ", 2, 10),
            (std::vector<std::string>{"  aaaaaaaaaaaa ", "  "}));
  // Empty text still gives one line.
  EXPECT_EQ(WrapWords("", 0, 22), (std::vector<std::string>{""}));
}

TEST_F(AmountInWords, WrapsAPrintoutLineAtWidth100Indent16) {
  const std::string words = Words(777777777777777.77);
  const std::vector<std::string> lines = WrapWords(words, 16, 100);
  ASSERT_GE(lines.size(), 2u);
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(lines[i].substr(0, 16), std::string(16, ' '));
    const std::string body = lines[i].substr(16);
    joined += body;
    if (i + 1 == lines.size()) continue;
    // A broken line keeps the blank it was broken at, at index 100 or later, so it has at least
    // 101 characters.
    ASSERT_GT(body.size(), 100u);
    EXPECT_EQ(body.back(), ' ');
    // No earlier blank past the width: the break is the first chance.
    EXPECT_EQ(body.find(' ', 100), body.size() - 1) << body;
  }
  EXPECT_EQ(joined, words);
}

}  // namespace
