// The sales registers without a server: the WHERE texts of the ranges,
// the row texts, and the receipt copy's arithmetic.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/db/sql.h"
#include "sales/invoice_register.h"
#include "sales/receipt_register.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"

namespace krx {
namespace {

class SalesRegistersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gEncoding = encoding::kLatin2;
    FillFrameChars(encoding::kLatin2, false);
  }
  void TearDown() override { gEncoding = 0; }
};

TEST_F(SalesRegistersTest, RangesBoundOnlyTheFieldsGivenInOrder) {
  SqlConnection conn;
  struct Case {
    ReceiptRange range;
    const char* invoices;
    const char* receipts;
  };
  const Case cases[] = {
      {{}, "", ""},
      {{"2004.05.01", "2004.05.31", "", ""}, " AND Data_wyst>=\"2004-05-01\" AND Data_wyst<=\"2004-05-31\"",
       " AND Data>=\"2004-05-01\" AND Data<=\"2004-05-31\""},
      {{"", "", "3", "17"}, " AND Nr>=3 AND Nr<=17", ""},
      {{"", "2004.05.31", "", "9"}, " AND Data_wyst<=\"2004-05-31\" AND Nr<=9", " AND Data<=\"2004-05-31\""},
      // Only digits reach the statement.
      {{"", "", "1 OR 1=1", ""}, " AND Nr>=1", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InvoiceRegisterWhere(conn, 2, c.range).text(),
              std::string("WHERE Fakt.Odb_ID=Odb.ID AND Fakt.Filia_ID=2") + c.invoices);
    EXPECT_EQ(RetailReceiptWhere(conn, 2, c.range).text(), std::string("WHERE Paragon.Filia_ID=2") + c.receipts);
  }
}

TEST_F(SalesRegistersTest, RowTexts) {
  EXPECT_EQ(InvoiceRegisterRow("12/M1/IDX", "2004-05-12", "Klient \"A\"", '|'),
            "12/M1/IDX       | 2004-05-12 | Klient \"A\"");
  // A longer number never shows as another: whole in the blank before the bar, or cut with the mark.
  EXPECT_EQ(InvoiceRegisterRow("123/MAG1/IDX2026", "2004-05-12", "K", '|'), "123/MAG1/IDX2026| 2004-05-12 | K");
  EXPECT_EQ(InvoiceRegisterRow("123/MAG1/IDX2026AB", "2004-05-12", "K", '|'), "123/MAG1/IDX202>| 2004-05-12 | K");
  EXPECT_EQ(RetailReceiptRow(7, "2004-07-01", 85.4, "", '|'), "KRX000007       | 2004-07-01 |             85.40 |");
  EXPECT_EQ(RetailReceiptRow(9, "2004-07-03", 12.2, "5/M1/IDX", '|'),
            "KRX000009       | 2004-07-03 |             12.20 |5/M1/IDX");
}

// A receipt line of rate `rate_id`; `gross` the unit gross kept with it,
// 0 for a line stored before it was kept.
ReceiptItem Item(const char* name, double quantity, double net, double percent, const char* rate, long rate_id = 1,
                 double gross = 0) {
  ReceiptItem item;
  item.name = name;
  item.vat_name = rate;
  item.stored = {rate_id, percent, quantity, net, gross};
  return item;
}

// The row of the copy that starts with `head`.
std::string RowOf(const std::vector<std::string>& lines, const std::string& head) {
  for (const std::string& line : lines) {
    if (line.compare(0, head.size(), head) == 0) return line;
  }
  return "";
}

TEST_F(SalesRegistersTest, ReceiptCopyRoundsTheGrossUnitPriceFirst) {
  ReceiptCopy copy;
  copy.number = "KRX000007";
  copy.date = "2004-07-01";
  copy.goods = {Item("Kawa", 3, 10.00, 22, "22%"), Item("Herbata", 3, 0.333, 22, "22%")};
  copy.services = {Item("Montaz", 1, 10.00, 7, "7%", 2)};
  const std::vector<std::string> lines = ReceiptCopyLines(copy);
  EXPECT_EQ(RowOf(lines, "    %FONT1_ON"), "    %FONT1_ONParagon nr KRX000007%FONT1_OFF");
  EXPECT_NE(RowOf(lines, "  Data sprzeda"), "");
  EXPECT_NE(RowOf(lines, "  Data sprzeda").find("Spos\xA2" "b zap\x88" "aty: Got\xA2wka"), std::string::npos);
  const std::string kawa = RowOf(lines, "\xB3  1\xB3Kawa");
  ASSERT_EQ(kawa.size(), 125u);
  EXPECT_EQ(kawa.substr(81, 25), "       12.20\xB3       36.60");
  // 0.333 * 1.22 = 0.40626: 0.41 a unit, 1.23 for three.
  EXPECT_EQ(RowOf(lines, "\xB3  2\xB3Herbata").substr(81, 25), "        0.41\xB3        1.23");
  EXPECT_EQ(RowOf(lines, "\xB3  3\xB3Montaz").substr(81, 25), "       10.70\xB3       10.70");
  const std::string totals = RowOf(lines, std::string(87, ' ') + "RAZEM:");
  ASSERT_FALSE(totals.empty());
  EXPECT_EQ(totals.substr(94, 12), "       48.53");
  // 37.83 - 37.83 / 1.22 = 6.82 and 10.70 - 10.70 / 1.07 = 0.70.
  EXPECT_EQ(totals.substr(113, 11), "       7.52");
  std::vector<std::string> breakdown;
  for (const std::string& line : lines) {
    if (line.size() == 125 && line[93] == '\xB3' && line[0] == ' ' && line.find("RAZEM") == std::string::npos) {
      breakdown.push_back(line.substr(94));
    }
  }
  EXPECT_EQ(breakdown, (std::vector<std::string>{"       37.83\xB3  22%\xB3       6.82\xB3",
                                                 "       10.70\xB3   7%\xB3       0.70\xB3"}));
}

// The copy prints the grosses the fiscal printer registered: 3 x 7.99
// (typed at a net of 6.4959, stored as 6.50) and their VAT out of 23.97.
// A receipt stored before the grosses were kept has only its net: 8.00 a
// unit comes back.
TEST_F(SalesRegistersTest, ReceiptCopyPrintsTheKeptGross) {
  struct Case {
    double kept;
    const char* line;
    const char* totals;
  };
  const Case cases[] = {
      {7.99, "        7.99\xB3       23.97", "       23.97\xB3  -  \xB3       4.48\xB3"},
      {0, "        8.00\xB3       24.00", "       24.00\xB3  -  \xB3       4.49\xB3"},
  };
  for (const Case& c : cases) {
    ReceiptCopy copy;
    copy.goods = {Item("Kawa", 3, 6.50, 23, "23%", 1, c.kept)};
    const std::vector<std::string> lines = ReceiptCopyLines(copy);
    EXPECT_EQ(RowOf(lines, "\xB3  1\xB3Kawa").substr(81, 25), c.line) << c.kept;
    EXPECT_EQ(RowOf(lines, std::string(87, ' ') + "RAZEM:").substr(94), c.totals) << c.kept;
  }
}

TEST_F(SalesRegistersTest, ReceiptCopyCountsAnEleventhRateNowhere) {
  ReceiptCopy copy;
  for (int i = 0; i < 11; ++i) copy.goods.push_back(Item("X", 1, 10, 0, ("R" + std::to_string(i)).c_str(), i));
  const std::vector<std::string> lines = ReceiptCopyLines(copy);
  EXPECT_NE(RowOf(lines, "\xB3 11\xB3X"), "");
  const std::string totals = RowOf(lines, std::string(87, ' ') + "RAZEM:");
  EXPECT_EQ(totals.substr(94, 12), "      100.00");
}

}  // namespace
}  // namespace krx
