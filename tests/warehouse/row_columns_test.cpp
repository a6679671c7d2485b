// Every row of the warehouse's lists and printed tables keeps its column
// separators under the header's, however long the stored texts: the
// fixture's code, group, name and unit fill their columns in the database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/toolkit/amount_column.h"
#include "tesselkit/money.h"
#include "tests/support/full_width.h"
#include "warehouse/goods_received.h"
#include "warehouse/minimum_stock.h"
#include "warehouse/opening_stock.h"
#include "warehouse/price_list.h"
#include "warehouse/receipt_price_change.h"
#include "warehouse/receipt_register.h"
#include "warehouse/stock_card.h"

namespace krx {
namespace {

// The full-width texts and Bars().
using namespace testsupport;

constexpr char kBar = '|';

TEST(RowColumns, ListRowsKeepTheirHeadersColumnsInEveryKind) {
  struct Case {
    const char* list;
    std::string (*header)(unsigned, char);
    std::string (*row)(unsigned);
  };
  const Case cases[] = {
      {"price list", PriceListHeader,
       [](unsigned k) { return PriceListRow(k, kFullCode, kFullCategory, kFullName, 123456.78, kBar); }},
      {"opening stock", OpeningStockHeader,
       [](unsigned k) { return OpeningStockRow(k, kFullCode, kFullCategory, kFullName, 1234.5, 99999.99, kBar); }},
      {"minimum stock", MinimumStockHeader,
       [](unsigned k) { return MinimumStockRow(k, kFullCode, kFullCategory, kFullName, 12.5, kBar); }},
      {"stock card", StockCardHeader,
       [](unsigned k) { return StockCardRow(k, kFullCode, kFullCategory, kFullName, 12.5, kBar); }},
  };
  for (const Case& c : cases) {
    for (unsigned kind = 0; kind < 3; ++kind) {
      const std::string header = c.header(kind, kBar);
      const std::string row = c.row(kind);
      EXPECT_EQ(Bars(row, kBar), Bars(header, kBar)) << c.list << ", kind " << kind << "\n" << header << "\n" << row;
      EXPECT_LE(row.size(), header.size()) << c.list << ", kind " << kind;
    }
  }
}

// Rows whose header is a label of the window: the separators stand where
// that label has its own.
TEST(RowColumns, PickerAndDocumentRowsKeepTheirColumns) {
  ReceiptLine line;
  line.name = kFullName;
  line.net_price = 99999.99;
  line.quantity = 999.5;
  struct Case {
    const char* list;
    std::string row;
    std::vector<std::size_t> bars;
  };
  const Case cases[] = {
      // "KOD           | GRUPA    | NAZWA"
      {"goods-received picker", PickerRowText(kFullCode, kFullCategory, kFullName, kBar), {14, 25}},
      {"goods-received lines", ReceiptLineText(line, kBar), {41, 56}},
      {"price change", PriceChangeRow(kFullName, 12.5, kFullUnit, 9.99, kBar), {40, 51, 59}},
      {"receipts register", ReceiptRegisterRow("12345", "2026-01-10", kFullNumber, "T", kFullParty, kBar),
       {6, 19, 42, 44}},
  };
  for (const Case& c : cases) EXPECT_EQ(Bars(c.row, kBar), c.bars) << c.list << "\n" << c.row;
}

// The largest figures a card or document holds show whole, and the row
// stays as wide as with small ones: the text column beside them gives up
// the cells.
TEST(RowColumns, TheLargestFiguresShowWholeInTheRowsWidth) {
  const std::string L = Fixed2(kLargestAmount);
  const std::vector<LargestFigureRow> rows = {
      {"price list", {L}, [](unsigned k, double v) { return PriceListRow(k, kFullCode, kFullCategory, kFullName, v, kBar); }},
      {"opening stock", {L, L},
       [](unsigned k, double v) { return OpeningStockRow(k, kFullCode, kFullCategory, kFullName, v, v, kBar); }},
      {"minimum stock", {L},
       [](unsigned k, double v) { return MinimumStockRow(k, kFullCode, kFullCategory, kFullName, v, kBar); }},
      {"stock card", {L}, [](unsigned k, double v) { return StockCardRow(k, kFullCode, kFullCategory, kFullName, v, kBar); }},
      {"goods-received lines", {L, L},
       [](unsigned, double v) {
         ReceiptLine line;
         line.name = kFullName;
         line.net_price = v;
         line.quantity = v;
         return ReceiptLineText(line, kBar);
       }},
      {"price change", {L, "opak", L}, [](unsigned, double v) { return PriceChangeRow(kFullName, v, kFullUnit, v, kBar); }},
  };
  ExpectLargestFiguresWhole(rows, kLargestAmount, kBar);
}

}  // namespace
}  // namespace krx
