// The period sums report's lines: the computed columns and totals, and the
// word for the result.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ledger/ledger_sums.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/literal.h"

namespace krx::ledger {
namespace {

// The display encoding and the frame characters are globals, so each test starts from the same
// pair and the old encoding is put back afterwards. The frame table follows the encoding and has
// to be refilled after every change of it.
class SumsReport : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = gEncoding;
    gEncoding = encoding::kLatin2;
    FillFrameChars(gEncoding, false);
  }
  void TearDown() override {
    gEncoding = saved_;
    FillFrameChars(gEncoding, false);
  }

 private:
  unsigned char saved_ = 0;
};

// Builds a totals line as the report should print it: the label padded to 15, a blank, the amount
// right-aligned in 12. The padding counts bytes, so the label must already be in a one-byte
// encoding.
std::string Total(const char* cp852_label, const char* amount) {
  char line[64];
  std::snprintf(line, sizeof line, "%-15s %12s", cp852_label, amount);
  return line;
}

TEST_F(SumsReport, LinesOfTheTable) {
  // The eight inputs are columns 7, 8, 10 to 14 and 16; 9 and 15 are computed. Here 9 is 100 + 20
  // = 120, 15 is 10 + 5 + 0 = 15, the expenses are 50 + 0 + 15 + 0 = 65 and the result is 120 - 65
  // = 55.
  const std::vector<std::string> lines = SumsReportLines({100, 20, 50, 0, 10, 5, 0, 0});
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[0], std::string("Kolumna księgi"_cp852) + std::string(46 + 1, ' ') + "     Wartość"_cp852);
  EXPECT_EQ(lines[1], std::string(78, '\xC4'));
  EXPECT_EQ(lines[2], std::string(" 7 - Wartość sprzedanych towarów i usług"_cp852) + std::string(21, ' ') +
                          "      100.00");
  EXPECT_EQ(lines[4].substr(0, 20), " 9 - Razem przychód"_cp852 + std::string(" "));
  EXPECT_EQ(lines[4].substr(61), "      120.00");
  EXPECT_EQ(lines[10].substr(61), "       15.00");  // 15 = 12 + 13 + 14
  EXPECT_EQ(lines[11].substr(0, 9), "16 - Inne");
  EXPECT_EQ(lines[12], std::string(78, '\xC4'));
  EXPECT_EQ(lines[13], " ");
  EXPECT_EQ(lines[14], Total("Przychód"_cp852, "120.00"));
  EXPECT_EQ(lines[15], Total("Wydatki", "65.00"));
  EXPECT_EQ(lines[16], std::string(30, '\xC4'));
  EXPECT_EQ(lines[17], Total("Dochód"_cp852, "55.00"));
  for (std::size_t i = 2; i < 12; ++i) EXPECT_EQ(lines[i].size(), 73u) << i;
}

// A result of zero counts as Dochód, and a loss keeps its minus sign: 10 - 35 gives Strata -25.00.
// In the last case 0.1 + 0.2 is a hair above 0.3 as doubles, so a comparison without rounding to
// grosze would pick Strata.
TEST_F(SumsReport, ResultWordAndColumn16) {
  struct Case {
    EntryAmounts sums;
    const char* line15;  // "15 - Razem wydatki (12+13+14)"
    const char* expenses;
    std::string result;  // the last line
  } const cases[] = {
      {{80, 20, 60, 40, 0, 0, 0, 0}, "0.00", "100.00", Total("Dochód"_cp852, "0.00")},
      {{10, 0, 30, 0, 5, 0, 0, 0}, "5.00", "35.00", Total("Strata", "-25.00")},
      // Column 16 is an expense but not part of column 15.
      {{100, 0, 0, 0, 1, 2, 3, 50}, "6.00", "56.00", Total("Dochód"_cp852, "44.00")},
      {{0, 0, 0, 0, 0, 0, 0, 0}, "0.00", "0.00", Total("Dochód"_cp852, "0.00")},
      // Equal in grosze though not in binary fractions.
      {{0.3, 0, 0.1, 0.2, 0, 0, 0, 0}, "0.00", "0.30", Total("Dochód"_cp852, "0.00")},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = SumsReportLines(c.sums);
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[10].substr(61), std::string(12 - std::strlen(c.line15), ' ') + c.line15);
    EXPECT_EQ(lines[15], Total("Wydatki", c.expenses));
    EXPECT_EQ(lines[17], c.result);
  }
}

TEST_F(SumsReport, LabelsAndFrameInTheIsoDisplay) {
  gEncoding = encoding::kIso88592;
  // SetUp filled the frame table for code page 852; without this refill the rule would still be
  // drawn with 0xC4.
  FillFrameChars(gEncoding, false);
  const std::vector<std::string> lines = SumsReportLines({0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(lines[0].substr(0, 14), "Kolumna księgi"_iso88592);
  EXPECT_EQ(lines[1], std::string(78, '\x8A'));
  EXPECT_EQ(lines[17], Total("Dochód"_iso88592, "0.00"));
}

}  // namespace
}  // namespace krx::ledger
