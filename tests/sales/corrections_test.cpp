// What corrections and warranty cards compute without a server: the dialog
// rows and their markers, the latest price of a line, how earlier returns
// are counted against the invoice's lines, the money of the correction
// printouts, the register rows and the statements built for them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/db/sql.h"
#include "sales/correction_lines.h"
#include "sales/correction_printout.h"
#include "sales/correction_registers.h"
#include "sales/warranties.h"
#include "tesselkit/frame.h"
#include "tesselkit/literal.h"

namespace krx {
namespace {

// Serves both as the separator handed to the row builders and, in the first test, as the marker
// expected between two equal amounts. The printout tests take the real frame character from
// FrameChars instead.
constexpr char kV = '|';

// The marker sits between the old and the new amount: '>' when the amount falls, '<' when it
// rises, the plain separator when nothing changes. It follows the doubles as they are and not the
// two printed decimals: 0.1 + 0.2 is slightly more than 0.3, so that case expects '>' although
// both sides print as 0.30.
TEST(CorrectionTextTest, RowsAndTotalsMarkTheDirectionOfTheChange) {
  struct Case {
    double current, fresh;
    char marker;
  } const cases[] = {{10.00, 9.99, '>'}, {10.00, 10.01, '<'}, {10.00, 10.00, kV}, {0.1 + 0.2, 0.3, '>'}};
  for (const Case& c : cases) {
    const std::string row = CorrectionRowText("Wiertarka", c.current, c.fresh, kV);
    // A 40-column name, a 3-column separator, a 12-column amount, a 3-column marker and a second
    // 12-column amount make 70. The name fills 0 to 39, so the bar falls at 41; the first amount
    // ends at 54, so the marker falls at 56.
    EXPECT_EQ(row.size(), 40u + 3 + 12 + 3 + 12) << row;
    EXPECT_EQ(row.substr(0, 9), "Wiertarka");
    EXPECT_EQ(row[41], kV);
    EXPECT_EQ(row[56], c.marker) << row;
    // "RAZEM: " takes 7 columns and the amount 12, so a blank stands at 19 and the marker at 20.
    EXPECT_EQ(CorrectionTotalsText(c.current, c.fresh, kV)[20], c.marker);
  }
  EXPECT_EQ(CorrectionRowText("A", 1234.5, 0, kV), "A                                        |      1234.50 >         0.00");
  EXPECT_EQ(CorrectionTotalsText(30, 31.5, kV), "RAZEM:        30.00 <        31.50");
  // A name over 40 characters is cut: the amounts stay in their columns.
  EXPECT_EQ(CorrectionRowText(std::string(45, 'x'), 1, 1, kV).substr(0, 42), std::string(40, 'x') + " " + kV);
}

// Builds a goods line from which nothing has been returned yet.
CorrectionItem Goods(long id, long goods_id, double purchase, long vat, double sold) {
  CorrectionItem item;
  item.id = id;
  item.goods_id = goods_id;
  item.purchase_price = purchase;
  item.vat_id = vat;
  // One figure fills all three fields, so the line starts with no pending change. The returns test
  // reads it as a quantity; the price test overwrites current and fresh with prices.
  item.sold = item.current = item.fresh = sold;
  return item;
}

// Here the figure is a price, and clearing the goods flag is what makes the line a service. Ids of
// goods and service lines may coincide, so the flag has to decide which column of a correction row
// is matched.
CorrectionItem Service(long id, double price) {
  CorrectionItem item;
  item.goods = false;
  item.id = id;
  item.current = item.fresh = price;
  return item;
}

TEST(LatestPriceTest, TheHighestCorrectionOfTheSameKindOfLineWins) {
  std::vector<CorrectionItem> items = {Goods(5, 1, 0, 1, 1), Service(5, 50), Goods(6, 1, 0, 1, 1)};
  items[0].current = items[0].fresh = 15;
  items[2].current = items[2].fresh = 20;
  const std::vector<PriceCorrectionRow> rows = {
      {3, 5, 0, 14.00}, {7, 5, 0, 13.50}, {4, 5, 0, 12.00},  // goods line 5: number 7 is the latest
      {2, 0, 5, 55.00},                                      // service 5, not goods 5
  };
  ApplyLatestPrices(items, rows, true);
  // Both fields move to the latest price, so the line again shows no change until a new price is
  // entered.
  EXPECT_EQ(items[0].current, 13.50);
  EXPECT_EQ(items[0].fresh, 13.50);
  EXPECT_EQ(items[1].current, 55.00);
  EXPECT_EQ(items[2].current, 20.00);  // never corrected: the invoice's price

  SqlConnection conn;
  // Goods and service ids go into separate lists, each tested against its own column. A last
  // argument of 0 sets no upper limit on the correction number.
  EXPECT_EQ(PriceCorrectionRowsQuery(conn, items, 2, 0).text(),
            "SELECT FaktK_Nr,WZ_ID,US_ID,Cena FROM FaktK WHERE Filia_ID=2 AND (WZ_ID IN (5,6) OR US_ID IN (5))");
  // With no goods lines their condition is left out altogether, as an empty IN () would not be
  // valid SQL. The last argument, 4, admits only corrections numbered below 4.
  EXPECT_EQ(PriceCorrectionRowsQuery(conn, {Service(9, 1)}, 2, 4).text(),
            "SELECT FaktK_Nr,WZ_ID,US_ID,Cena FROM FaktK WHERE Filia_ID=2 AND (US_ID IN (9)) AND FaktK_Nr<4");
  // With no lines at all the condition becomes the constant 0, so the statement stays valid and
  // selects nothing.
  EXPECT_EQ(PriceCorrectionRowsQuery(conn, {}, 2, 0).text(),
            "SELECT FaktK_Nr,WZ_ID,US_ID,Cena FROM FaktK WHERE Filia_ID=2 AND (0)");
}

// A batch is given as goods, price, VAT rate and quantity. It first fills lines with the same
// goods, price and rate in list order, each up to its sold quantity, then other prices of the same
// goods and rate. Eight pieces of goods 1 at 10.00 give 5 and 2 to the lines at that price and 1
// to the line at 12.00. What exceeds everything sold is still counted, on the last line: 6
// returned of goods 2 at rate 1 shows as 6 against 4 sold.
TEST(ReturnedQuantityTest, BatchesCountAgainstTheLinesTheyCameFromUpToWhatWasSold) {
  // Lines: goods 1 at 10.00 (5 sold), goods 1 at 10.00 (2), goods 1 at
  // 12.00 (3), goods 2 at 10.00 rate 1 (4), goods 2 at 10.00 rate 2 (1).
  const std::vector<CorrectionItem> lines = {Goods(1, 1, 10, 1, 5), Goods(2, 1, 10, 1, 2), Goods(3, 1, 12, 1, 3),
                                             Goods(4, 2, 10, 1, 4), Goods(5, 2, 10, 2, 1)};
  struct Case {
    const char* name;
    std::vector<ReturnedBatch> batches;
    std::vector<double> returned;
  } const cases[] = {
      {"none", {}, {0, 0, 0, 0, 0}},
      {"exact line", {{1, 12, 1, 2}}, {0, 0, 2, 0, 0}},
      {"shared price in list order", {{1, 10, 1, 6}}, {5, 1, 0, 0, 0}},
      {"two returns add up", {{1, 10, 1, 4}, {1, 10, 1, 2}}, {5, 1, 0, 0, 0}},
      {"rate keeps goods apart", {{2, 10, 2, 1}}, {0, 0, 0, 0, 1}},
      {"re-priced batch goes to its goods and rate", {{1, 11.5, 1, 6}}, {5, 1, 0, 0, 0}},
      {"price lines full: the rest to other prices", {{1, 10, 1, 8}}, {5, 2, 1, 0, 0}},
      {"beyond what was sold: the last line", {{2, 10, 1, 6}}, {0, 0, 0, 6, 0}},
      {"other goods count nowhere", {{3, 10, 1, 6}}, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReturnedPerLine(lines, c.batches), c.returned) << c.name;
  }
  std::vector<CorrectionItem> offered = lines;
  // The returned quantities are matched to the lines by position. Each is taken from what was
  // sold, 2 - 1.5 = 0.5, and the result is held at 0 where more came back than was sold, as with 4
  // - 7. Current and fresh both get the remainder.
  ApplyReturned(offered, {5, 1.5, 0, 7, 0});
  EXPECT_EQ(offered[0].current, 0);
  EXPECT_EQ(offered[1].current, 0.5);
  EXPECT_EQ(offered[1].fresh, 0.5);
  EXPECT_EQ(offered[2].current, 3);
  EXPECT_EQ(offered[3].current, 0);  // never below 0

  SqlConnection conn;
  // The arguments are the invoice 7, the branch 2 and the correction number 5, which itself is
  // excluded. PZH_ID<>0 keeps only returns, and the selected columns come in the order in which
  // the batches above are written.
  EXPECT_EQ(ReturnedBatchesQuery(conn, 7, 2, 5).text(),
            "SELECT PZ.Magazyn_ID,PZ.Cena,PZ.StVAT_ID,PZ.Ilosc FROM FaktKH,PZH,PZ WHERE FaktKH.Fakt_Nr=7 AND "
            "FaktKH.Filia_ID=2 AND FaktKH.PZH_ID<>0 AND FaktKH.FaktK_Nr<5 AND PZH.ID=FaktKH.PZH_ID AND PZ.Nr=PZH.Nr "
            "AND PZ.Filia_ID=PZH.Filia_ID AND PZ.SP=4 ORDER BY FaktKH.FaktK_Nr,PZ.ID");
}

// A corrected line of one rate: `quantity` billed at `price` before the
// correction, `after` its new price or the quantity returned.
CorrectedLine Corrected(long rate, double percent, double quantity, double price, double after) {
  CorrectedLine line;
  line.item.name = "Towar";
  line.item.unit = "szt";
  // The percent is cut to a whole number for the label, so 23 gives "23%". This label is what the
  // expected VAT summaries begin with.
  line.item.vat_name = std::to_string(static_cast<int>(percent)) + "%";
  line.item.vat_percent = percent;
  line.item.quantity = quantity;
  // The unit net and the price start out equal; the receipt case sets them apart.
  line.item.unit_net = price;
  // The summary groups by this number: two lines with rate 1 share one "23%" entry.
  line.rate = rate;
  line.price = price;
  line.after = after;
  return line;
}

// One printed table: its rows ("quantity x unit price = net/VAT/gross"),
// its totals and its VAT summary ("rate: net/VAT/gross").
struct PrintedTable {
  std::vector<std::string> rows;
  std::string total;
  std::vector<std::string> rates;
  // Compares rows, total and rates, including their order, so a printout with its rows swapped
  // fails.
  bool operator==(const PrintedTable&) const = default;
  // Lets a failed comparison show both tables in readable form.
  friend std::ostream& operator<<(std::ostream& out, const PrintedTable& t) {
    out << "{";
    for (const std::string& row : t.rows) out << row << "; ";
    out << "RAZEM " << t.total;
    for (const std::string& rate : t.rates) out << "; " << rate;
    return out << "}";
  }
};

// Splits at each v and drops all blanks, so column padding does not matter to the expected texts.
// A line with n separators gives n + 1 fields, and a leading separator gives an empty first one.
std::vector<std::string> FieldsOf(const std::string& line, char v) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == v) {
      fields.emplace_back();
    } else if (c != ' ') {
      fields.back() += c;
    }
  }
  return fields;
}

// Reads the printout back into tables, telling the lines apart by their shape alone. A change to
// the number of columns or to the indentation of the titles has to be followed here, or rows are
// silently passed over.
std::vector<PrintedTable> TablesOf(const PrintoutText& text) {
  const char v = static_cast<char>(FrameChars[frame::kVLine]);
  std::vector<PrintedTable> tables;
  for (const std::string& line : text.lines) {
    // An indented line ending in a colon is a table's title and opens a new table. The indentation
    // is tested first, so back() is not reached for an empty line.
    if (line.rfind("     ", 0) == 0 && line.back() == ':') {
      tables.emplace_back();
      continue;
    }
    // Whatever precedes the first title belongs to no table.
    if (tables.empty()) continue;
    PrintedTable& t = tables.back();
    const std::vector<std::string> f = FieldsOf(line, v);
    // An item row begins with the separator and has 11 of them, hence 12 fields. The column header
    // has the same shape and is told apart by its "Lp".
    if (line[0] == v && f.size() == 12 && f[1] != "Lp") {
      t.rows.push_back(f[4] + " x " + f[6] + " = " + f[7] + "/" + f[9] + "/" + f[10]);
    } else if (f.size() == 6 && f[0] == "RAZEM:") {
      t.total = f[1] + "/" + f[3] + "/" + f[4];
    } else if (f.size() == 6) {
      // A line with 6 fields that is not the total is a VAT rate: its name stands in the third
      // field, between net and VAT.
      t.rates.push_back(f[2] + ": " + f[1] + "/" + f[3] + "/" + f[4]);
    }
  }
  return tables;
}

// The amount to pay, or to refund (negative), and the change of VAT, as
// the lines after the tables print them.
std::string Settled(const PrintoutText& text) {
  std::string out;
  for (const std::string& line : text.lines) {
    // The amount is printed without a sign; the wording alone tells a refund from a payment, so
    // the minus is added here.
    const bool refund = line.rfind("Do zwrotu: %BOLD_ON", 0) == 0;
    if (refund || line.rfind("Do zap", 0) == 0) {
      // The 8 skips "%BOLD_ON" itself; the amount follows at once and ends at the next blank.
      const std::size_t at = line.find("%BOLD_ON") + 8;
      out = (refund ? "-" : "") + line.substr(at, line.find(' ', at) - at);
    }
  }
  for (const std::string& line : text.tail) {
    const std::size_t at = line.find("podatku VAT: ");
    if (at == std::string::npos) continue;
    // "zmniejszenie" means a decrease, so it becomes the minus sign of the VAT change.
    const bool less = line.find("zmniejszenie") != std::string::npos;
    // The 13 is the length of "podatku VAT: ", after which the amount runs to the next blank.
    out += std::string(" VAT ") + (less ? "-" : "") + line.substr(at + 13, line.find(' ', at + 13) - at - 13);
  }
  return out;
}

// Each case gives the three tables in printed order: before, change, after. Per rate from nets,
// the tax is taken on the net sum: 23 % of 65.00 is 14.95. From grosses it is taken out of the
// gross sum: 23.97 * 23 / 123 rounds to 4.48, leaving 19.49 net.
TEST(CorrectionPrintoutTest, BeforeAndAfterAreReckonedAsTheInvoiceWasAndTheChangeRateByRate) {
  CorrectedLine receipt = Corrected(1, 23, 3, 7.99, 7.50);  // unit net 6.50 stored beside the gross
  // Were the gross derived from this net, 6.50 * 1.23 would give 8.00; the expected 7.99 shows
  // that the stored unit gross is used.
  receipt.item.unit_net = 6.50;
  receipt.unit_gross = 7.99;
  // No unit gross is set here, so both prices are nets: 6.50 becomes 8.00 and 6.00 becomes 7.38,
  // and three pieces change by 22.14 - 24.00 = -1.86.
  CorrectedLine old_receipt = Corrected(1, 23, 3, 6.50, 6.00);  // its gross derived back: 7.995 is 8.00
  CorrectedLine repriced = Corrected(1, 23, 2, 32.50, 30.00);
  // Keeps this line out of the stored-before rule: its VAT is 23 % of 65.00, 14.95, while the line
  // beside it takes 1000 * 1.22 - 990.00 = 230.00.
  repriced.repriced = true;
  // In the return case the last figure of a line is the quantity given back: 7 sold and 2 returned
  // print as 7.00, -2.00 and 5.00 at the unchanged price.
  const struct Case {
    const char* name;
    CorrectionKind kind;
    Reckoning reckoning;
    bool gross_prices;
    std::vector<CorrectedLine> lines;
    PrintedTable before, change, after;
    const char* settled;
  } cases[] = {
      {"a net invoice",
       CorrectionKind::kPrice,
       Reckoning::kPerRateNet,
       false,
       {Corrected(1, 23, 2, 32.50, 30.00)},
       {{"2.00 x 32.50 = 65.00/14.95/79.95"}, "65.00/14.95/79.95", {"23%: 65.00/14.95/79.95"}},
       {{"2.00 x -2.50 = -5.00/-1.15/-6.15"}, "-5.00/-1.15/-6.15", {"23%: -5.00/-1.15/-6.15"}},
       {{"2.00 x 30.00 = 60.00/13.80/73.80"}, "60.00/13.80/73.80", {"23%: 60.00/13.80/73.80"}},
       "-6.15 VAT -1.15"},
      // A line as the invoice issued it by the rule of its time (unit
      // gross 1.22, VAT 23.2 % of the net), a line an earlier correction
      // re-priced as that correction stated it; after per rate.
      {"an invoice stored before",
       CorrectionKind::kPrice,
       Reckoning::kStoredBefore,
       false,
       {Corrected(1, 23, 1000, 0.99, 0.98), repriced},
       {{"1000.00 x 0.99 = 990.00/230.00/1220.00", "2.00 x 32.50 = 65.00/14.95/79.95"},
        "1055.00/244.95/1299.95",
        {"23%: 1055.00/244.95/1299.95"}},
       {{"1000.00 x -0.01 = -10.00/-4.60/-14.60", "2.00 x -2.50 = -5.00/-1.15/-6.15"},
        "-15.00/-5.75/-20.75",
        {"23%: -15.00/-5.75/-20.75"}},
       {{"1000.00 x 0.98 = 980.00/225.40/1205.40", "2.00 x 30.00 = 60.00/13.80/73.80"},
        "1040.00/239.20/1279.20",
        {"23%: 1040.00/239.20/1279.20"}},
       "-20.75 VAT -5.75"},
      {"an invoice made for a receipt, corrected in unit grosses",
       CorrectionKind::kPrice,
       Reckoning::kPerRateGross,
       true,
       {receipt},
       {{"3.00 x 7.99 = 19.49/4.48/23.97"}, "19.49/4.48/23.97", {"23%: 19.49/4.48/23.97"}},
       {{"3.00 x -0.49 = -1.20/-0.27/-1.47"}, "-1.20/-0.27/-1.47", {"23%: -1.20/-0.27/-1.47"}},
       {{"3.00 x 7.50 = 18.29/4.21/22.50"}, "18.29/4.21/22.50", {"23%: 18.29/4.21/22.50"}},
       "-1.47 VAT -0.27"},
      {"an invoice made for a receipt stored before, corrected in unit nets",
       CorrectionKind::kPrice,
       Reckoning::kPerRateGross,
       false,
       {old_receipt},
       {{"3.00 x 8.00 = 19.51/4.49/24.00"}, "19.51/4.49/24.00", {"23%: 19.51/4.49/24.00"}},
       {{"3.00 x -0.62 = -1.51/-0.35/-1.86"}, "-1.51/-0.35/-1.86", {"23%: -1.51/-0.35/-1.86"}},
       {{"3.00 x 7.38 = 18.00/4.14/22.14"}, "18.00/4.14/22.14", {"23%: 18.00/4.14/22.14"}},
       "-1.86 VAT -0.35"},
      // Each row its own tax; each rate the tax of its net sum: 0.47 on
      // 2.04 where the rows show 0.46, and a change of 0.01 where the
      // rows change by 0.02.
      {"two rates",
       CorrectionKind::kPrice,
       Reckoning::kPerRateNet,
       false,
       {Corrected(1, 23, 1, 1.02, 1.04), Corrected(1, 23, 1, 1.02, 1.04), Corrected(2, 8, 1, 1.50, 1.60)},
       {{"1.00 x 1.02 = 1.02/0.23/1.25", "1.00 x 1.02 = 1.02/0.23/1.25", "1.00 x 1.50 = 1.50/0.12/1.62"},
        "3.54/0.59/4.13",
        {"23%: 2.04/0.47/2.51", "8%: 1.50/0.12/1.62"}},
       {{"1.00 x 0.02 = 0.02/0.01/0.03", "1.00 x 0.02 = 0.02/0.01/0.03", "1.00 x 0.10 = 0.10/0.01/0.11"},
        "0.14/0.02/0.16",
        {"23%: 0.04/0.01/0.05", "8%: 0.10/0.01/0.11"}},
       {{"1.00 x 1.04 = 1.04/0.24/1.28", "1.00 x 1.04 = 1.04/0.24/1.28", "1.00 x 1.60 = 1.60/0.13/1.73"},
        "3.68/0.61/4.29",
        {"23%: 2.08/0.48/2.56", "8%: 1.60/0.13/1.73"}},
       "0.16 VAT 0.02"},
      {"a return",
       CorrectionKind::kReturn,
       Reckoning::kPerRateNet,
       false,
       {Corrected(1, 23, 7, 4.33, 2), Corrected(2, 8, 5, 2.15, 1)},
       {{"7.00 x 4.33 = 30.31/6.97/37.28", "5.00 x 2.15 = 10.75/0.86/11.61"},
        "41.06/7.83/48.89",
        {"23%: 30.31/6.97/37.28", "8%: 10.75/0.86/11.61"}},
       {{"-2.00 x 4.33 = -8.66/-1.99/-10.65", "-1.00 x 2.15 = -2.15/-0.17/-2.32"},
        "-10.81/-2.16/-12.97",
        {"23%: -8.66/-1.99/-10.65", "8%: -2.15/-0.17/-2.32"}},
       {{"5.00 x 4.33 = 21.65/4.98/26.63", "4.00 x 2.15 = 8.60/0.69/9.29"},
        "30.25/5.67/35.92",
        {"23%: 21.65/4.98/26.63", "8%: 8.60/0.69/9.29"}},
       "-12.97 VAT -2.16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CorrectionPrintout p;
    p.kind = c.kind;
    p.reckoning = c.reckoning;
    p.gross_prices = c.gross_prices;
    p.goods = c.lines;
    const PrintoutText text = CorrectionPrintoutText(p);
    const std::vector<PrintedTable> tables = TablesOf(text);
    // Must stop the test on failure, since the next checks index three tables.
    ASSERT_EQ(tables.size(), 3u);
    EXPECT_EQ(tables[0], c.before);
    EXPECT_EQ(tables[1], c.change);
    EXPECT_EQ(tables[2], c.after);
    EXPECT_EQ(Settled(text), c.settled);
    // An invoice reckoned from grosses is printed in unit grosses.
    const char v = static_cast<char>(FrameChars[frame::kVLine]);
    // Both headings are 11 characters wide and are searched for with the separators around them,
    // so the check also holds the column's width.
    const std::string head = c.reckoning == Reckoning::kPerRateGross ? v + std::string("Cena brutto") + v
                                                                     : v + std::string(" Cena netto") + v;
    // One heading is expected for each of the three tables.
    int heads = 0;
    for (const std::string& line : text.lines) heads += line.find(head) != std::string::npos;
    EXPECT_EQ(heads, 3);
  }
}

// The number column is 18 wide and carries K for a price correction and ZW for a return.
// "123/MAG1/K/IDX2026" has exactly 18 characters and uses up the blank; with ZW it would have 19,
// so 17 are kept and '>' marks the cut.
TEST(CorrectionRegisterTest, RowsAndQueryByKind) {
  EXPECT_EQ(CorrectionRegisterRow(CorrectionKind::kPrice, "3", "A", "2005", "2005-03-01", "Kowalski", kV),
            "3/A/K/2005        | 2005-03-01 | Kowalski");
  EXPECT_EQ(CorrectionRegisterRow(CorrectionKind::kReturn, "4", "A", "2005", "2005-03-02", "Nowak", kV),
            "4/A/ZW/2005       | 2005-03-02 | Nowak");
  // A longer number never shows as another: whole in the blank before the bar, or cut with the mark.
  EXPECT_EQ(CorrectionRegisterRow(CorrectionKind::kPrice, "123", "MAG1", "IDX2026", "2005-03-01", "K", kV),
            "123/MAG1/K/IDX2026| 2005-03-01 | K");
  EXPECT_EQ(CorrectionRegisterRow(CorrectionKind::kReturn, "123", "MAG1", "IDX2026", "2005-03-01", "K", kV),
            "123/MAG1/ZW/IDX20>| 2005-03-01 | K");
  SqlConnection conn;
  const std::string price = CorrectionRegisterQuery(conn, CorrectionKind::kPrice, 2).text();
  // The two kinds are told apart only by PZH_ID: 0 for a price correction, anything else for a
  // return. Fragments are compared here, not the whole statement.
  EXPECT_NE(price.find("FaktKH.PZH_ID=0 ORDER BY FaktKH.FaktK_Nr"), std::string::npos) << price;
  // The branch has to limit both the invoices and their corrections.
  EXPECT_NE(price.find("Fakt.Filia_ID=2 AND Fakt.Odb_ID=Odb.ID AND FaktKH.Filia_ID=2"), std::string::npos) << price;
  const std::string returns = CorrectionRegisterQuery(conn, CorrectionKind::kReturn, 2).text();
  EXPECT_NE(returns.find("FaktKH.PZH_ID<>0 ORDER BY"), std::string::npos) << returns;
}

// The name is cut to 15 characters, while the serial number comes last and is neither cut nor
// altered, quotes included.
TEST(WarrantyTextTest, DetailsRowCutsNameAndPeriodAndTheFilterTakesTheGivenBounds) {
  WarrantyItem item{1, "Wiertarka udarowa 750W", "SN-1\"2'", "12 miesiecy i wiecej"};
  // The period fills the 11 columns under "Okres gwar." and is cut there,
  // so the separator after it stands under the header's.
  EXPECT_EQ(WarrantyItemText(item, kV), "Wiertarka udaro | 12 miesiecy| SN-1\"2'");
  // In CP852 each letter is one byte, so this period is exactly 11 long and fits uncut; in UTF-8
  // the "ą" would make it 12.
  const std::string period = "24 miesiące"_cp852;
  EXPECT_EQ(WarrantyItemText({1, "Klej", "", period}, kV), "Klej            | " + period + "| ");
  EXPECT_EQ(WarrantyItemText({1, "Klej", "", ""}, kV), "Klej            |            | ");
  SqlConnection conn;
  // Empty bounds add no condition; the customer join, the branch and SP=0 remain.
  EXPECT_EQ(WarrantyNotesWhere(conn, 3, {}).text(), "WHERE WZH.Odb_ID=Odb.ID AND WZH.Filia_ID=3 AND WZH.SP=0");
  // The first bound is the earliest date, its dots turned into dashes and the value quoted; the
  // fourth is the highest number, written bare.
  EXPECT_EQ(WarrantyNotesWhere(conn, 3, {"2026.12.01", "", "", "12"}).text(),
            "WHERE WZH.Odb_ID=Odb.ID AND WZH.Filia_ID=3 AND WZH.SP=0 AND Data>=\"2026-12-01\" AND Nr<=12");
}

}  // namespace
}  // namespace krx
