// Every row of the sales lists and printed documents keeps its column
// separators under the header's, however long the stored texts: the
// fixture's code, group, goods and customer names fill their columns in
// the database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/toolkit/amount_column.h"
#include "app/toolkit/toolkit_display.h"
#include "sales/correction_lines.h"
#include "sales/correction_registers.h"
#include "sales/faktura.h"
#include "sales/invoice_printout.h"
#include "sales/invoice_register.h"
#include "sales/receipt_register.h"
#include "sales/sale_lines.h"
#include "sales/warranties.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/literal.h"
#include "tesselkit/money.h"
#include "tests/support/full_width.h"

namespace krx {
namespace {

// The full-width texts and Bars().
using namespace testsupport;

constexpr char kBar = '|';

TEST(RowColumns, StockPickerAndInvoiceTableKeepTheirHeadersColumns) {
  const StockRow stock{kFullCode, kFullCategory, kFullName, 99999.99, false, false};
  for (unsigned kind = 0; kind < 3; ++kind) {
    const std::string header = StockHeaderText(kind, kBar, "ILOSC");
    const std::string row = StockRowText(stock, kind, kBar);
    EXPECT_EQ(Bars(row, kBar), Bars(header, kBar)) << "kind " << kind << "\n" << header << "\n" << row;
  }

  gEncoding = encoding::kLatin2;
  FillFrameChars(gEncoding, false);
  const char v = static_cast<char>(FrameChars[frame::kVLine]);
  InvoiceRow line;
  line.lp = 1;
  line.name = kFullName;
  line.sww = "12.34.56.78-90X";  // one more than its column
  line.unit = kFullUnit;
  line.vat_name = "zw.23%";      // StVAT.Nazwa may be wider than its column
  const std::string head = InvoiceTableHead()[1];
  EXPECT_EQ(Bars(InvoiceTableRow(line), v), Bars(head, v)) << head << "\n" << InvoiceTableRow(line);
  EXPECT_EQ(Bars(InvoiceCodeRow(kFullCode), v), Bars(head, v));
}

// Rows whose header is a label of their window: the separators stand where
// that label has its own.
TEST(RowColumns, DocumentAndRegisterRowsKeepTheirColumns) {
  SaleLine sale;
  sale.code = kFullCode;
  sale.name = kFullName;
  sale.net = 99999.99;
  sale.quantity = 999.5;
  const WarrantyItem warranty{1, kFullName, "SN-0001", "24 miesiace gwarancji"};
  struct Case {
    const char* list;
    std::string row;
    std::vector<std::size_t> bars;
  };
  const Case cases[] = {
      // "Kod          |Nazwa ... (netto)|Cena jedn.|Ilość"
      {"document lines", DocumentLineText(sale, false, 0, false, kBar), {13, 51, 62}},
      {"chosen lines", ChosenLineText(sale, false, kBar), {13, 51, 62}},
      {"correction lines", CorrectionRowText(kFullName, 12.5, 12.5, kBar), {41, 56}},
      {"warranty items", WarrantyItemText(warranty, kBar), {16, 29}},
      {"invoice register", InvoiceRegisterRow("123/MAGAZYN/IDX/2026", "2026-01-15", kFullParty, kBar), {16, 29}},
      {"correction register",
       CorrectionRegisterRow(CorrectionKind::kReturn, "123", "MAGA", "IDX2026", "2026-01-15", kFullParty, kBar),
       {18, 31}},
      {"receipt register", RetailReceiptRow(123, "2026-01-15", 1234.5, kFullNumber, kBar), {16, 29, 49}},
  };
  for (const Case& c : cases) EXPECT_EQ(Bars(c.row, kBar), c.bars) << c.list << "\n" << c.row;
}

// A line of full-width texts at `figure` for its price and quantity.
SaleLine FullLine(double figure) {
  SaleLine line;
  line.code = kFullCode;
  line.name = kFullName;
  line.net = figure;
  line.quantity = figure;
  return line;
}

// The largest price, quantity or stock a line holds shows whole, and the
// row stays as wide as with small ones: the name (or the column beside)
// gives up the cells.
TEST(RowColumns, TheLargestFiguresShowWholeInTheRowsWidth) {
  const std::string L = Fixed2(kLargestAmount);
  const std::vector<LargestFigureRow> rows = {
      {"document lines", {L, L}, [](unsigned, double v) { return DocumentLineText(FullLine(v), false, 0, false, kBar); }},
      {"chosen lines", {L, L}, [](unsigned, double v) { return ChosenLineText(FullLine(v), false, kBar); }},
      {"correction lines", {L, L}, [](unsigned, double v) { return CorrectionRowText(kFullName, v, v, kBar); }},
      {"picker's stock", {L},
       [](unsigned k, double v) { return StockRowText({kFullCode, kFullCategory, kFullName, v, true, true}, k, kBar); }},
  };
  ExpectLargestFiguresWhole(rows, kLargestAmount, kBar);
}

// The unpaid invoices list shows 47 cells: a row too wide for them gives
// up whole parts before the list's edge would cut the amount.
TEST(RowColumns, UnpaidInvoiceRowsNeverCutTheNumberOrTheAmount) {
  const std::string zl = " " + ToDisplayCharset("zł"_cp852);
  struct Case {
    long number;
    const char* symbol;
    const char* index;
    double amount;
    bool overdue;
    std::string row;
  };
  const Case cases[] = {
      // The row as laid out: eight blanks before a short amount.
      {7, "M1", "2026", 100, false, "    7/M1/2026 (z 2020-01-01)        100.00" + zl},
      {7, "MAG1", "2026", 100, true, "!   7/MAG1/2026 (z 2020-01-01)        100.00" + zl},
      // A longer index takes blanks before the amount, and "zł" stays.
      {7, "M1", "IDX2026", 100, true, "!   7/M1/IDX2026 (z 2020-01-01)       100.00" + zl},
      {7, "MAG1", "IDX2026", 9999999999.99, false, "    7/MAG1/IDX2026 (z 2020-01-01) 9999999999.99"},
      // A number of five digits keeps its first one; the mark goes before.
      {12345, "MAG1", "2026", 100, true, "!12345/MAG1/2026 (z 2020-01-01)       100.00" + zl},
      {123456, "MAG1", "IDX2026ABC", 9999999999.99, true, "!123456/MAG1/IDX2026ABC  9999999999.99"},
  };
  for (const Case& c : cases) {
    const std::string row = UnpaidInvoiceRow(c.number, c.symbol, c.index, "2020-01-01", c.amount, c.overdue, 47);
    EXPECT_EQ(row, c.row);
    EXPECT_LE(row.size(), 47u) << row;
  }
}

}  // namespace
}  // namespace krx
