// The cash report without a server: the row order against the insertion
// into a sorted list that it replaces, the list lines and the printout.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/toolkit/dates.h"
#include "cash/cash_report.h"
#include "tesselkit/date_order.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/literal.h"
#include "tesselkit/prnmgr.h"
#include "tests/support/scratch.h"

namespace krx {
namespace {

// The id only tells rows apart in the order tests. The date needs ten characters, or
// DateTextToPacked leaves row.date as it was.
CashRow Row(CashRowKind kind, long number, const char* date, long id = 0) {
  CashRow row;
  row.kind = kind;
  row.number = number;
  row.id = id;
  DateTextToPacked(date, row.date);
  return row;
}

// The order the rows had when each was inserted into a sorted list in
// front of the first row comparing greater, the rows coming as loaded.
std::vector<CashRow> ByInsertion(const std::vector<CashRow>& loaded) {
  const auto compare = [](const CashRow& a, const CashRow& b) {
    const int dates = ComparePackedDates(a.date, b.date);
    if (dates != 0) return dates < 0 ? -1 : 1;
    // Only b is tested for being the KW, which is enough because KW rows are loaded last: a KP or
    // a receipt never meets a KW already in the list.
    if (a.kind != CashRowKind::kKW && b.kind == CashRowKind::kKW) return -1;
    // Equal numbers give -1, so the scan passes the earlier row and equal rows keep the order in
    // which they were loaded.
    return a.number > b.number ? 1 : -1;
  };
  std::vector<CashRow> out;
  for (const CashRow& row : loaded) {
    // With KP 3, KP 1 and receipt 2 of one date, KP 1 goes in front of KP 3, and receipt 2 passes
    // KP 1 and stops at KP 3, which gives 1, 2, 3.
    auto at = out.begin();
    while (at != out.end() && compare(*at, row) != 1) ++at;
    out.insert(at, row);
  }
  return out;
}

// The rows in the report's order.
std::vector<CashRow> InOrder(const std::vector<CashRow>& loaded) {
  std::vector<CashRow> rows;
  // CashRowOrder gives indices into loaded and leaves the rows themselves where they are.
  for (std::uint32_t i : CashRowOrder(loaded)) rows.push_back(loaded[i]);
  return rows;
}

std::vector<long> Ids(const std::vector<CashRow>& rows) {
  std::vector<long> ids;
  for (const CashRow& row : rows) ids.push_back(row.id);
  return ids;
}

TEST(CashReportOrder, TableOfCases) {
  using K = CashRowKind;
  struct Case {
    const char* what;
    std::vector<CashRow> loaded;  // as loaded: KP, receipts, KW
    std::vector<long> ids;
  };
  // LONG_MAX next to LONG_MIN rules out comparing by difference, which would overflow. The shift
  // by 40 needs a long of 64 bits.
  const Case cases[] = {
      {"KP before KW of one date", {Row(K::kKP, 5, "2026-03-01", 1), Row(K::kKW, 1, "2026-03-01", 2)}, {1, 2}},
      {"income rows by number",
       {Row(K::kKP, 3, "2026-03-01", 1), Row(K::kKP, 1, "2026-03-01", 2), Row(K::kReceipt, 2, "2026-03-01", 3)},
       {2, 3, 1}},
      {"equal KP keep the server's order", {Row(K::kKP, 4, "2026-03-01", 7), Row(K::kKP, 4, "2026-03-01", 3)}, {7, 3}},
      {"KP before a receipt of equal number",
       {Row(K::kKP, 2, "2026-03-01", 1), Row(K::kReceipt, 2, "2026-03-01", 2)},
       {1, 2}},
      {"numbers past 31 bits",
       {Row(K::kKP, 1L << 40, "2026-03-01", 1), Row(K::kKP, -3, "2026-03-01", 2), Row(K::kKW, 2, "2026-03-01", 3),
        Row(K::kKP, 7, "2026-02-01", 4)},
       {4, 2, 1, 3}},
      {"numbers over the whole range",
       {Row(K::kKP, LONG_MAX, "2026-03-01", 1), Row(K::kKP, LONG_MIN, "2026-03-01", 2),
        Row(K::kKW, 0, "2026-03-01", 3), Row(K::kKP, 0, "2026-02-28", 4)},
       {4, 2, 1, 3}},
      {"dates first",
       {Row(K::kKP, 1, "2026-03-02", 1), Row(K::kReceipt, 9, "2026-03-01", 2), Row(K::kKW, 1, "2026-02-28", 3)},
       {3, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Ids(InOrder(c.loaded)), c.ids);
    // The insertion is held to the same ids, so the model that the random test relies on is itself
    // checked here.
    EXPECT_EQ(Ids(ByInsertion(c.loaded)), c.ids);
  }
}

TEST(CashReportOrder, MatchesTheInsertionOnRandomRows) {
  // The fixed seed gives the same rows in every run, so a failing round can be repeated.
  std::mt19937 random(20261217);
  for (int round = 0; round < 200; ++round) {
    std::vector<CashRow> loaded;
    long id = 0;
    // Few dates and numbers, so that equal rows are common.
    for (CashRowKind kind : {CashRowKind::kKP, CashRowKind::kReceipt, CashRowKind::kKW}) {
      // From none to 14 rows of each kind, kind after kind in the order of loading, on which
      // ByInsertion depends.
      const int n = static_cast<int>(random() % 15);
      for (int i = 0; i < n; ++i) {
        const std::string date = "2026-03-0" + std::to_string(1 + random() % 4);
        loaded.push_back(Row(kind, static_cast<long>(random() % 5), date.c_str(), ++id));
      }
    }
    // Each row has its own id, so two equal rows that changed places are noticed as well.
    ASSERT_EQ(Ids(InOrder(loaded)), Ids(ByInsertion(loaded))) << "round " << round;
  }
}

class CashReportPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = gEncoding;
    gEncoding = encoding::kLatin2;
    FillFrameChars(gEncoding, false);
    // Taken after FillFrameChars, because the byte of the vertical line depends on the encoding.
    v_ = std::string(1, static_cast<char>(FrameChars[frame::kVLine]));
  }
  void TearDown() override {
    gEncoding = saved_;
    // The frame characters have to follow the encoding back, or later tests would draw with the
    // ones set here.
    FillFrameChars(gEncoding, false);
  }
  std::string Compose(bool cash, const CashReport& data, const CashReportHeading& heading) {
    auto* report = new TPrnMgr("./cfg", dir_.path().c_str());
    ComposeCashReport(report, cash, data, heading);
    const std::string file = (dir_.path() / "page.txt").string();
    EXPECT_TRUE(report->WriteFile(file.c_str()));
    report->DisposeObject(report);
    // Read as binary, so that line ends and bytes above 0x7F reach the searches unchanged.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string v_;

 private:
  unsigned char saved_ = 0;
  TempDir dir_;
};

// KP and receipts fill the first amount column and KW the second; the column not used holds 14
// blanks, which keeps the party in place. A receipt without a party ends with the separator.
TEST_F(CashReportPrint, ListLinesOfBothReports) {
  CashRow kp = Row(CashRowKind::kKP, 7, "2026-03-05");
  kp.amount = 50;
  kp.party = "Adam Sklep";
  CashRow kw = Row(CashRowKind::kKW, 12, "2026-03-06");
  kw.amount = 30;
  kw.party = "Browar Alfa";
  CashRow receipt = Row(CashRowKind::kReceipt, 3, "2026-03-06");
  receipt.amount = 20;
  EXPECT_EQ(CashRowText(kp, true), "2026.03.05" + v_ + "KP    7" + v_ + "         50.00" + v_ + "              " + v_ +
                                       "Adam Sklep");
  EXPECT_EQ(CashRowText(kw, true), "2026.03.06" + v_ + "KW   12" + v_ + "              " + v_ + "         30.00" + v_ +
                                       "Browar Alfa");
  EXPECT_EQ(CashRowText(receipt, true),
            "2026.03.06" + v_ + "Par   3" + v_ + "         20.00" + v_ + "              " + v_);
  // Offset 11 skips the ten characters of the date and the line after it. The bank report has the
  // direction of the payment in these seven characters, where the cash report has the kind and
  // number.
  EXPECT_EQ(CashRowText(kp, false).substr(11, 7), "wpłata "_cp852);
  EXPECT_EQ(CashRowText(kw, false).substr(11, 7), "wypłata"_cp852);
  // The third figure is the first less the second: 180 - 30 = 150.
  EXPECT_EQ(CashTotalText(180, 30), "        180.00          30.00         150.00");
}

// The largest amount a voucher holds, and minus it (the rest of an
// overpaid document), keep the counterparty's column where the heading
// has it; the totals keep theirs for a sum as large.
TEST_F(CashReportPrint, TheLargestAmountsKeepTheirColumns) {
  const struct {
    double amount;
    const char* shown;
  } cases[] = {{9999999999.99, " 9999999999.99"}, {-9999999999.99, "-9999999999.99"}};
  for (const auto& [amount, shown] : cases) {
    CashRow kp = Row(CashRowKind::kKP, 7, "2026-03-05");
    kp.amount = amount;
    kp.party = "Adam Sklep";
    CashRow kw = Row(CashRowKind::kKW, 12, "2026-03-06");
    kw.amount = amount;
    kw.party = "Adam Sklep";
    // The first 18 characters are the date, a line and the seven of kind and number.
    // "-9999999999.99" fills its 14 characters completely, so one more digit would push the party
    // out of its column.
    EXPECT_EQ(CashRowText(kp, true).substr(18), v_ + shown + v_ + std::string(14, ' ') + v_ + "Adam Sklep");
    EXPECT_EQ(CashRowText(kw, true).substr(18), v_ + std::string(14, ' ') + v_ + shown + v_ + "Adam Sklep");
  }
  // Each figure has 14 characters with a blank between, so the negative rest still stands clear of
  // the amount before it.
  EXPECT_EQ(CashTotalText(0, 9999999999.99), "          0.00  9999999999.99 -9999999999.99");
}

TEST_F(CashReportPrint, PrintoutOfTheFixture) {
  CashReport data;
  CashRow receipt = Row(CashRowKind::kReceipt, 3, "2026-03-06");
  receipt.amount = 20;
  CashRow kw = Row(CashRowKind::kKW, 1, "2026-03-06");
  kw.amount = 30;
  kw.description = "zakup";
  data.rows = {receipt, kw};
  // Indices into rows, which a report built by hand has to set itself.
  data.order = {0, 1};
  // The opening 100 is not added again to the 150 from before the period: the closing line is 150
  // + 30 = 180 in and 0 + 30 = 30 out. The income of 30 differs from the single receipt of 20, so
  // "RAZEM" with 30.00 shows that the sum comes from the totals and not from the rows.
  data.totals = {100, 150, 0, 30, 30};
  // The end date is left out, which the heading prints as "----.--.--".
  CashReportHeading heading{"Warszawa", "2026.03.20", "IDX", "Jan", "Testowy", std::string("2026-03-06"), {}};
  const std::string page = Compose(true, data, heading);
  EXPECT_NE(page.find("     RAPORT KASOWY ........./IDX"), std::string::npos);
  EXPECT_NE(page.find("       za okres od: 2026-03-06 do: ----.--.--"), std::string::npos);
  // Printed rows are numbered from 1, and their amounts take 12 characters, not the 14 of the
  // list. The receipt has no description of its own and gets "Paragon detaliczny".
  EXPECT_NE(page.find("   1" + v_ + "2026.03.06" + v_ + "Par3         " + v_ + "       20.00" + v_ + "            " +
                      v_ + "Paragon detaliczny"),
            std::string::npos);
  EXPECT_NE(page.find("   2" + v_ + "2026.03.06" + v_ + "KW 1         " + v_ + "            " + v_ + "       30.00"),
            std::string::npos);
  EXPECT_NE(page.find("                    RAZEM:" + v_ + "       30.00" + v_ + "       30.00"), std::string::npos);
  EXPECT_NE(page.find("              Bilans otwarcia" + v_ + "      100.00" + v_ + "            " + v_ + "      100.00"),
            std::string::npos);
  EXPECT_NE(page.find("       Przed wybranym okresem" + v_ + "      150.00" + v_ + "        0.00" + v_ + "      150.00"),
            std::string::npos);
  EXPECT_NE(page.find("             Za wybrany okres" + v_ + "       30.00" + v_ + "       30.00" + v_ + "        0.00"),
            std::string::npos);
  EXPECT_NE(page.find("             Na koniec okresu" + v_ + "      180.00" + v_ + "       30.00" + v_ + "      150.00"),
            std::string::npos);
  // The same data serves for the bank report; the title changes, and the KW row is now called
  // "wypłata".
  const std::string bank = Compose(false, data, heading);
  EXPECT_NE(bank.find("     RAPORT BANKOWY ......../IDX"), std::string::npos);
  EXPECT_NE(bank.find(v_ + "wypłata"_cp852 + "      "), std::string::npos);
}

}  // namespace
}  // namespace krx
