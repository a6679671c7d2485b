// The goods-received window's arithmetic and texts, and its picker's query.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/db/sql.h"
#include "tesselkit/literal.h"
#include "tesselkit/money.h"
#include "warehouse/goods_received.h"

namespace krx {
namespace {

// Checks the receipt's arithmetic, its fixed-width row texts and the picker's SQL text by
// comparing strings. Line builds the input; TotalsOf turns a list of lines into totals, which
// CountText, NetText and GrossText then format. The same lines also go through ReceiptGrossTotal,
// so that the gross on screen and the one saved cannot drift apart.
ReceiptLine Line(double net, double quantity, double vat, const char* name = "Woda") {
  ReceiptLine line;
  line.name = name;
  line.net_price = net;
  line.quantity = quantity;
  line.vat_percent = vat;
  return line;
}

TEST(GoodsReceivedTest, TotalsWithoutRoundingPerLine) {
  // In the two-rate case the unrounded parts 36.90 and 2.1492 add up to 39.0492, and the rounding
  // to 39.05 comes last.
  struct Case {
    const char* what;
    std::vector<ReceiptLine> lines;
    const char* count;
    const char* net;
    const char* gross;
    const char* stored_gross;  // what the save writes
  } const cases[] = {
      {"10.00 x 2 at 23 %", {Line(10, 2, 23)}, "Ilość pozycji: 1"_cp852, "Netto: 20.00", "Brutto: 24.60", "24.60"},
      {"two rates, rounded once", {Line(10, 3, 23), Line(1.99, 1, 8)}, "Ilość pozycji: 2"_cp852, "Netto: 31.99",
       "Brutto: 39.05", "39.05"},
      // 0.615 is held as 0.61499...: shown and stored as 0.62 alike.
      {"half a grosz up", {Line(0.50, 1, 23)}, "Ilość pozycji: 1"_cp852, "Netto: 0.50", "Brutto: 0.62", "0.62"},
      {"zero quantities", {Line(10, 0, 23), Line(5, 0, 8)}, "Ilość pozycji: 2"_cp852, "Netto: 0.00", "Brutto: 0.00",
       "0.00"},
      {"last line deleted", {}, "Ilość pozycji: 0"_cp852, "Netto: 0.00", "Brutto: 0.00", "0.00"},
  };
  for (const Case& c : cases) {
    const ReceiptTotals totals = TotalsOf(c.lines);
    EXPECT_EQ(CountText(totals), c.count) << c.what;
    EXPECT_EQ(NetText(totals), c.net) << c.what;
    EXPECT_EQ(GrossText(totals), c.gross) << c.what;
    EXPECT_EQ(Fixed2(ReceiptGrossTotal(c.lines)), c.stored_gross) << c.what;
  }
}

TEST(GoodsReceivedTest, ChangedLineCountsItsNewValues) {
  // Built as 5.00 x 1, then changed to 10.00 x 2: the total follows the current fields,
  // 20*1.23=24.60.
  ReceiptLine line = Line(5, 1, 23);
  line.net_price = 10;
  line.quantity = 2;
  EXPECT_EQ(GrossText(TotalsOf({line})), "Brutto: 24.60");
}

// A row is 64 characters: name 40, price 13 and quantity 7, with separators between. The quantity
// 1234567.00 needs 10 cells, so the first bar moves from position 41 to 38 and the length stays.
TEST(GoodsReceivedTest, RowTexts) {
  const std::string name = "Woda \"Zdroj\" 'n' \\";
  EXPECT_EQ(ReceiptLineText(Line(10, 2, 23, name.c_str()), '|'),
            name + std::string(40 - name.size(), ' ') + " |        10.00 |   2.00");
  const std::string long_name(45, 'n');
  EXPECT_EQ(ReceiptLineText(Line(10, 2, 23, long_name.c_str()), '|'),
            std::string(40, 'n') + " |        10.00 |   2.00");
  // A wider value is not cut: the blank and the name before it give up the cells.
  EXPECT_EQ(ReceiptLineText(Line(123456.789, 1234567, 23), '|').substr(38), "|    123456.79 |1234567.00");
  // The picker's columns are 14 for the code, 10 for the group and 37 for the name; empty texts
  // are padded and a longer name is cut.
  EXPECT_EQ(PickerRowText("K1", "Napoje", "Woda", '|'),
            "K1" + std::string(12, ' ') + "|Napoje    | Woda" + std::string(33, ' '));
  EXPECT_EQ(PickerRowText("", "", long_name, '|'), "              |          | " + std::string(37, 'n'));
}

TEST(GoodsReceivedTest, PickerQueryEscapesTheNameFilter) {
  SqlConnection conn;
  const std::string head =
      "SELECT Magazyn.ID,Kategoria.Nazwa,Magazyn.Nazwa,Kod FROM Magazyn,Kategoria "
      "WHERE Magazyn.Kategoria_ID=Kategoria.ID AND Filia_ID=4";
  const std::string tail = " ORDER BY Kod,Kategoria.Nazwa,Magazyn.Nazwa";
  EXPECT_EQ(PickerGoodsQuery(conn, 4, "", "").text(), head + tail);
  // Quotes and the backslash are escaped, but a percent sign typed by the user stays and works as
  // a LIKE wildcard.
  EXPECT_EQ(PickerGoodsQuery(conn, 4, "", "a\"b\\c%d'").text(),
            head + " AND Magazyn.Nazwa LIKE \"%a\\\"b\\\\c%d\\'%\"" + tail);
  // The group condition is ready SQL and goes in unchanged, ahead of the name filter; escaping it
  // would break its own quotes.
  EXPECT_EQ(PickerGoodsQuery(conn, 4, "`Kategoria`.`Nazwa` LIKE \"%N%\"", "x").text(),
            head + " AND `Kategoria`.`Nazwa` LIKE \"%N%\" AND Magazyn.Nazwa LIKE \"%x%\"" + tail);
}

}  // namespace
}  // namespace krx
