// The settlement control without a server: the list line with its overdue
// mark, and the settlement printout of one invoice against its vouchers.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/toolkit/dates.h"
#include "cash/settlements.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/literal.h"
#include "tesselkit/prnmgr.h"
#include "tests/support/scratch.h"

namespace krx {
namespace {

// Gives today's date in the packed form that both ComposeSettlement and IsOverdue take.
TPackedDate Day(const char* text) {
  TPackedDate date;
  DateTextToPacked(text, date);
  return date;
}

// The display code page and the frame characters are globals, so the fixture sets them for each
// test and puts them back afterwards. Expected texts are built with vl_ and not with a literal
// bar, because the separator depends on the code page.
class SettlementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = gEncoding;
    gEncoding = encoding::kLatin2;
    // Has to follow the change of gEncoding and come before vl_ is read: the table is filled for
    // the code page it is given, and an earlier read would pick up the separator of the previous
    // filling.
    FillFrameChars(gEncoding, false);
    vl_ = static_cast<char>(FrameChars[frame::kVLine]);
  }
  void TearDown() override {
    gEncoding = saved_;
    // Restoring gEncoding alone would leave the frame table filled for the test's code page.
    FillFrameChars(gEncoding, false);
  }

  // The printout's lines as written to a file.
  std::vector<std::string> Compose(SettlementSide side, const SettlementInvoice& invoice,
                                   const std::vector<SettlementPayment>& payments, const char* today) {
    // Writes the page to a scratch file and reads it back, so the checks see what the report
    // really puts out. The file must be written before DisposeObject, which ends the report's
    // life; the pointer is not used after it.
    auto* report = new TPrnMgr("./cfg", dir_.path().c_str());
    ComposeSettlement(report, side, invoice, payments, "IDX", Day(today));
    const std::string file = (dir_.path() / "page.txt").string();
    EXPECT_TRUE(report->WriteFile(file.c_str()));
    report->DisposeObject(report);
    // Binary mode keeps the code page's bytes and line ends as written. std::getline then cuts at
    // the line feed and leaves a carriage return, which is dropped below so that lines compare
    // alike with either ending.
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

  // Looks for a part of a line, so an expectation may leave out what stands before or after it.
  // Leading blanks in an expected text therefore matter: they pin the column in which a label
  // ends.
  static bool Has(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  char vl_ = '|';

 private:
  unsigned char saved_ = 0;
  TempDir dir_;
};

TEST_F(SettlementTest, ListLineAndOverdueMark) {
  // The columns are 10 for the date, 20 for the number and 25 for the name, with a separator after
  // each, then 15 for the amount: 73 in all. The overdue mark sits at 10+1+20+1+25 = 57 and takes
  // the place of the last separator and the amount's first blank, so the rest of the row must not
  // move.
  const std::string row = SettlementRowText("2026-02-10", "FV 12/2026", "Browar Alfa", 100, false);
  const std::string v(1, vl_);
  EXPECT_EQ(row, "2026-02-10" + v + "FV 12/2026          " + v + "Browar Alfa              " + v + "         100.00");
  const std::string marked = SettlementRowText("2026-02-10", "FV 12/2026", "Browar Alfa", 100, true);
  EXPECT_EQ(marked.substr(57, 2), "!>");
  EXPECT_EQ(marked.substr(0, 57), row.substr(0, 57));
  EXPECT_EQ(marked.substr(59), row.substr(59));
  // A name is cut to 25 and a number to 20: the separators and the mark
  // stay in their columns.
  EXPECT_EQ(SettlementRowText("2026-02-10", "1", std::string(40, 'N'), -5, false).size(), 73u);
  // Of the 23 digits 20 remain, so the second separator stays at column 31 and the name starts at
  // 32.
  const std::string wide = SettlementRowText("2026-02-10", std::string(23, '7'), "Browar Alfa", 1, true);
  EXPECT_EQ(wide.substr(57, 2), "!>");
  EXPECT_EQ(wide.substr(10, 22), v + std::string(20, '7') + v);
  EXPECT_EQ(wide.substr(32, 6), "Browar");
}

// The list shows 73 characters of a row: the largest unpaid amount an
// amount column holds, and minus it for an overpaid invoice, show whole,
// after the overdue mark, with a long name beside them.
TEST_F(SettlementTest, TheLargestAmountsShowWholeInTheList) {
  const std::string v(1, vl_);
  // Behind the mark 73 - 59 = 14 characters are left, exactly the length of "-9999999999.99". One
  // more digit or a wider gap would push the last grosz out of the list.
  const struct {
    double unpaid;
    const char* shown;
  } cases[] = {{9999999999.99, " 9999999999.99"}, {-9999999999.99, "-9999999999.99"}, {0.01, "          0.01"}};
  for (const auto& c : cases) {
    // Both the number and the name are longer than their columns, so a missing cut in either would
    // shift the amount and fail the check from column 32 on.
    const std::string row = SettlementRowText("2026-02-10", std::string(30, '7'), std::string(40, 'N'), c.unpaid, true);
    EXPECT_EQ(row.size(), 73u) << c.shown;
    EXPECT_EQ(row.substr(32), std::string(25, 'N') + "!>" + c.shown);
  }
}

TEST_F(SettlementTest, OverdueOnlyAfterTheDueDateWhileSomethingIsLeft) {
  struct Case {
    const char* date;
    long days;
    double unpaid;
    bool overdue;
  };
  // Today is 2026-03-10.
  const Case cases[] = {
      {"2026-03-03", 7, 10, false},  // due today
      {"2026-03-02", 7, 10, true},   // due yesterday
      {"2026-03-04", 7, 10, false},  // due tomorrow
      {"2026-03-09", 0, 10, true},   // no term, yesterday's invoice
      {"2026-03-10", 0, 10, false},  // no term, today's invoice
      {"2026-01-01", 7, 0, false},   // paid
      {"2026-01-01", 7, -3, true},   // overpaid: still not settled
      {"2026-02-25", 12, 1, true},   // across the end of February
  };
  // The due date is the invoice date plus the days, and it must lie before today for the mark:
  // 2026-03-03 plus 7 gives today itself and does not count. 2026-02-25 plus 12 gives 2026-03-09,
  // as that February has 28 days, so it is one day late. The amount is tested for being other than
  // zero, not for being positive.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.date << " +" << c.days << " unpaid " << c.unpaid);
    EXPECT_EQ(IsOverdue(DueDate(c.date, c.days), c.unpaid, Day("2026-03-10")), c.overdue);
  }
}

// Due on 2026-03-08, 7 days after the issue date; the deadline checks below are counted from that
// day. sale_date stays empty, which a test relies on.
SettlementInvoice Purchase() {
  SettlementInvoice invoice;
  invoice.number = "FV 12/2026";
  invoice.date = "2026-03-01";
  invoice.name = "Browar Alfa";
  invoice.gross = 123;
  invoice.payment = "przelew 7 dni";
  invoice.days = "7";
  return invoice;
}

TEST_F(SettlementTest, PurchaseAgainstAKwAndABankTransfer) {
  // A payment is given as date, voucher number, amount and whether it went through the bank. The
  // last column of the printout is a running rest: 123 - 23 = 100, then 100 - 20 = 80.
  const auto lines = Compose(SettlementSide::kPurchases, Purchase(),
                             {{"2026-03-02", "4", 23, false}, {"2026-03-05", "9", 20, true}}, "2026-03-08");
  const std::string v(1, vl_);
  EXPECT_TRUE(Has(lines, "Rozliczenie faktury: FV 12/2026"));
  EXPECT_TRUE(Has(lines, "           Dostawca: Browar Alfa"));
  EXPECT_TRUE(Has(lines, "     Sposób zapłaty: przelew 7 dni"_cp852));
  EXPECT_TRUE(Has(lines, "   Data wystawienia: 2026-03-01"));
  // With an empty sale_date the line "Data sprzedaży" is left out altogether.
  EXPECT_FALSE(Has(lines, "sprzeda"));
  EXPECT_TRUE(Has(lines, "     Termin zapłaty: 2026.03.08 (7 dni)"_cp852));
  // The amount owed is entered under the due date, not the issue date. That computed date is
  // written with dots, while the dates handed in keep their dashes.
  EXPECT_TRUE(Has(lines, "2026.03.08" + v + "Należność           "_cp852 + v + "      123.00" + v + "            " + v +
                             "      123.00"));
  EXPECT_TRUE(Has(lines, "2026-03-02" + v + "KW 4/IDX            " + v + "            " + v + "       23.00" + v +
                             "      100.00"));
  // A bank payment shows fixed words in place of its number, so the 9 given above does not appear
  // here.
  EXPECT_TRUE(Has(lines, "2026-03-05" + v + "przelew bankowy     " + v + "            " + v + "       20.00" + v +
                             "       80.00"));
  // The totals must agree with the rows: 123 owed, 23 + 20 = 43 paid, 80 left, the same as the
  // last running rest.
  EXPECT_TRUE(Has(lines, "                 RAZEM:       123.00" + v + "       43.00" + v + "       80.00"));
  EXPECT_TRUE(Has(lines, "Pozostało 0 dni do zapłaty."_cp852));
  EXPECT_TRUE(Has(lines, "   Wystawił     Sprawdził     Zatwierdził"_cp852));
}

TEST_F(SettlementTest, DeadlineLineAroundTheDueDate) {
  struct Case {
    const char* today;
    const char* line;
  };
  const Case cases[] = {{"2026-03-07", "Pozostało 1 dni do zapłaty."_cp852},
                        {"2026-03-08", "Pozostało 0 dni do zapłaty."_cp852},
                        {"2026-03-09", "Termin zapłaty przekroczony o 1 dni."_cp852}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.today);
    // No payments are passed, so the whole 123 is open and the deadline line has to appear.
    EXPECT_TRUE(Has(Compose(SettlementSide::kPurchases, Purchase(), {}, c.today), c.line));
  }
  // Paid in full: no deadline line at all.
  const auto paid = Compose(SettlementSide::kPurchases, Purchase(), {{"2026-03-02", "4", 123, false}}, "2026-04-01");
  // The full stop matters, since "dni" also occurs in the payment method and in "(7 dni)". By
  // 2026-04-01 the term has passed, so an open invoice would print the overdue sentence, which
  // ends in "dni.".
  EXPECT_FALSE(Has(paid, "dni"_cp852 + std::string(".")));
  EXPECT_FALSE(Has(paid, "przekroczony"));
}

TEST_F(SettlementTest, SalesInvoiceWithALongCustomerName) {
  SettlementInvoice invoice = Purchase();
  invoice.number = "5/M1/IDX";
  invoice.sale_date = "2026-02-28";
  // 51 characters, one more than a line of the name holds: the last one must move to a second
  // line, indented by the 21 characters of the label column.
  invoice.name = std::string(50, 'A') + "B";
  const auto lines = Compose(SettlementSide::kSales, invoice, {{"2026-03-02", "3", 23, false}}, "2026-03-08");
  EXPECT_TRUE(Has(lines, "Rozliczenie faktury: 5/M1/IDX"));
  EXPECT_TRUE(Has(lines, "           Odbiorca: " + std::string(50, 'A')));
  EXPECT_TRUE(Has(lines, "                     B"));
  EXPECT_TRUE(Has(lines, "     Data sprzedaży: 2026-02-28"_cp852));
  // On the sales side a cash payment is named KP, where a purchase has KW.
  EXPECT_TRUE(Has(lines, "KP 3/IDX"));
  invoice.name = std::string(50, 'A');
  // A name of exactly 50 characters must not start a second line.
  const auto one = Compose(SettlementSide::kSales, invoice, {}, "2026-03-08");
  EXPECT_FALSE(Has(one, "                     B"));
}

}  // namespace
}  // namespace krx
