// The invoice made for a receipt, printed without a server: in gross
// prices, each line's gross the one the fiscal printer registered, the tax
// out of each rate's gross sum, the amount due the receipt's Brutto; and a
// receipt stored before its grosses were kept.
#include "sales/receipt_invoice_printout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "sales/invoice_printout.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"

namespace krx {
namespace {

class ReceiptInvoicePrintoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gEncoding = encoding::kLatin2;
    FillFrameChars(encoding::kLatin2, false);
  }
  void TearDown() override { gEncoding = 0; }
};

ReceiptItem Line(const char* name, double quantity, double net, double gross, long rate, double percent,
                 const char* rate_name, const char* code = "") {
  ReceiptItem item;
  item.name = name;
  item.code = code;
  item.unit = "szt";
  item.vat_name = rate_name;
  item.stored = {rate, percent, quantity, net, gross};
  return item;
}

// The price, net, rate, VAT and gross columns of a 135-column row, each
// closed by its frame piece.
std::string Money(const std::string& row) { return row.size() == 135 ? row.substr(81) : "(" + row + ")"; }

std::string Columns(const char* price, const char* net, const char* rate, const char* vat, const char* gross) {
  const char v = static_cast<char>(FrameChars[frame::kVLine]);
  char out[64];
  std::snprintf(out, sizeof out, "%11s%c%11s%c%5s%c%11s%c%11s%c", price, v, net, v, rate, v, vat, v, gross, v);
  return out;
}

const std::string* RowOf(const std::vector<std::string>& lines, const std::string& head) {
  for (const std::string& line : lines) {
    if (line.compare(0, head.size(), head) == 0) return &line;
  }
  return nullptr;
}

// The rows after the totals row that carry a rate: the VAT summary.
std::vector<std::string> Summary(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  bool after_totals = false;
  for (const std::string& line : lines) {
    if (line.find("RAZEM:") != std::string::npos) {
      after_totals = true;
    } else if (after_totals && line.size() == 135 && line[92] == static_cast<char>(FrameChars[frame::kVLine])) {
      out.push_back(line.substr(81));
    }
  }
  return out;
}

// "Do zapłaty: 23.97 zł" in the test's display code page.
const char* const kDue23_97 =
    "Do zap\x88"
    "aty: %BOLD_ON23.97 z\x88";

InvoicePrintout Printout(ReceiptInvoiceLines lines) {
  InvoicePrintout p;
  p.number = "6/M1/IDX";
  p.receipt = std::move(lines);
  return p;
}

TEST_F(ReceiptInvoicePrintoutTest, ThreeAt7_99PrintWhatThePrinterRegistered) {
  // Typed at a net of 6.4959: the printer got 7.99 a unit, the receipt
  // stored 6.50 as its net (6.50 * 1.23 would be 8.00).
  const PrintoutText text = InvoicePrintoutText(Printout({23.97, {Line("Kawa", 3, 6.50, 7.99, 1, 23, "23%")}, {}}));
  const std::vector<std::string>& lines = text.lines;
  const std::string* head = RowOf(lines, std::string(1, static_cast<char>(FrameChars[frame::kVLine])) + "Lp");
  ASSERT_NE(head, nullptr);
  EXPECT_NE(head->find("Cena brutto"), std::string::npos);
  EXPECT_EQ(head->find("Cena netto"), std::string::npos);
  ASSERT_EQ(head->size(), 135u);
  const std::string* row = RowOf(lines, std::string(1, static_cast<char>(FrameChars[frame::kVLine])) + "  1");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(Money(*row), Columns("7.99", "19.49", "23%", "4.48", "23.97"));
  const std::string* totals = RowOf(lines, std::string(86, ' ') + "RAZEM:");
  ASSERT_NE(totals, nullptr);
  EXPECT_EQ(Money(*totals), Columns("RAZEM:", "19.49", "  -  ", "4.48", "23.97"));
  EXPECT_EQ(Summary(lines), (std::vector<std::string>{Columns("", "19.49", "23%", "4.48", "23.97")}));
  EXPECT_NE(RowOf(lines, kDue23_97), nullptr);
  EXPECT_DOUBLE_EQ(text.amount_in_words, 23.97);
}

TEST_F(ReceiptInvoicePrintoutTest, RatesTakeTheirTaxFromTheirGrossSums) {
  // Two rates and a 0 % one, a service, the goods' code rows. At 23 % the
  // lines' own VATs are 4.48 and 0.01; the rate's, of its gross 24.04, 4.50.
  ReceiptInvoiceLines lines{34.02 + 5.00,
                            {Line("Kawa", 3, 6.50, 7.99, 1, 23, "23%", "K-1"),
                             Line("Cukier", 2, 4.62, 4.99, 2, 8, "8%"), Line("Gazeta", 1, 5.00, 5.00, 3, 0, "zw")},
                            {Line("Torba", 1, 0.06, 0.07, 1, 23, "23%")}};
  InvoicePrintout p = Printout(lines);
  p.codes = true;
  const PrintoutText text = InvoicePrintoutText(p);
  const char v = static_cast<char>(FrameChars[frame::kVLine]);
  std::vector<std::string> rows;
  for (const std::string& line : text.lines) {
    if (line.size() == 135 && line[0] == v && line.find("Lp") == std::string::npos) rows.push_back(line);
  }
  ASSERT_EQ(rows.size(), 7u);  // three goods, each with its code row, and the service
  EXPECT_EQ(Money(rows[0]), Columns("7.99", "19.49", "23%", "4.48", "23.97"));
  EXPECT_EQ(rows[1].substr(5, 3), "K-1");
  EXPECT_EQ(Money(rows[2]), Columns("4.99", "9.24", "8%", "0.74", "9.98"));
  EXPECT_EQ(Money(rows[4]), Columns("5.00", "5.00", "zw", "0.00", "5.00"));
  EXPECT_EQ(rows[6].substr(0, 4), std::string(1, v) + "  4");
  EXPECT_EQ(Money(rows[6]), Columns("0.07", "0.06", "23%", "0.01", "0.07"));
  EXPECT_EQ(Summary(text.lines), (std::vector<std::string>{Columns("", "19.54", "23%", "4.50", "24.04"),
                                                           Columns("", "9.24", "8%", "0.74", "9.98"),
                                                           Columns("", "5.00", "zw", "0.00", "5.00")}));
  const std::string* totals = RowOf(text.lines, std::string(86, ' ') + "RAZEM:");
  ASSERT_NE(totals, nullptr);
  EXPECT_EQ(Money(*totals), Columns("RAZEM:", "33.78", "  -  ", "5.24", "39.02"));
  EXPECT_DOUBLE_EQ(text.amount_in_words, 39.02);
}

TEST_F(ReceiptInvoicePrintoutTest, AReceiptStoredBeforeItsGrossesWereKept) {
  // Only the net 6.50 is stored: its lines come back as 8.00 a unit, while
  // the amount due stays what the customer paid.
  const PrintoutText text = InvoicePrintoutText(Printout({23.97, {Line("Kawa", 3, 6.50, 0, 1, 23, "23%")}, {}}));
  const std::string* row = RowOf(text.lines, std::string(1, static_cast<char>(FrameChars[frame::kVLine])) + "  1");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(Money(*row), Columns("8.00", "19.51", "23%", "4.49", "24.00"));
  EXPECT_EQ(Summary(text.lines), (std::vector<std::string>{Columns("", "19.51", "23%", "4.49", "24.00")}));
  EXPECT_NE(RowOf(text.lines, kDue23_97), nullptr);
  EXPECT_DOUBLE_EQ(text.amount_in_words, 23.97);
}

}  // namespace
}  // namespace krx
