// What corrections and warranty cards compute without a server: the dialog
// rows and their markers, the latest price of a line, how earlier returns
// are counted against the invoice's lines, the register rows and the
// statements built for them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/db/sql.h"
#include "sales/correction_lines.h"
#include "sales/correction_registers.h"
#include "sales/warranties.h"
#include "tesselkit/literal.h"

namespace krx {
namespace {

constexpr char kV = '|';

TEST(CorrectionTextTest, RowsAndTotalsMarkTheDirectionOfTheChange) {
  struct Case {
    double current, fresh;
    char marker;
  } const cases[] = {{10.00, 9.99, '>'}, {10.00, 10.01, '<'}, {10.00, 10.00, kV}, {0.1 + 0.2, 0.3, '>'}};
  for (const Case& c : cases) {
    const std::string row = CorrectionRowText("Wiertarka", c.current, c.fresh, kV);
    EXPECT_EQ(row.size(), 40u + 3 + 12 + 3 + 12) << row;
    EXPECT_EQ(row.substr(0, 9), "Wiertarka");
    EXPECT_EQ(row[41], kV);
    EXPECT_EQ(row[56], c.marker) << row;
    EXPECT_EQ(CorrectionTotalsText(c.current, c.fresh, kV)[20], c.marker);
  }
  EXPECT_EQ(CorrectionRowText("A", 1234.5, 0, kV), "A                                        |      1234.50 >         0.00");
  EXPECT_EQ(CorrectionTotalsText(30, 31.5, kV), "RAZEM:        30.00 <        31.50");
  // A name over 40 characters is cut: the amounts stay in their columns.
  EXPECT_EQ(CorrectionRowText(std::string(45, 'x'), 1, 1, kV).substr(0, 42), std::string(40, 'x') + " " + kV);
}

CorrectionItem Goods(long id, long goods_id, double purchase, long vat, double sold) {
  CorrectionItem item;
  item.id = id;
  item.goods_id = goods_id;
  item.purchase_price = purchase;
  item.vat_id = vat;
  item.sold = item.current = item.fresh = sold;
  return item;
}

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
  EXPECT_EQ(items[0].current, 13.50);
  EXPECT_EQ(items[0].fresh, 13.50);
  EXPECT_EQ(items[1].current, 55.00);
  EXPECT_EQ(items[2].current, 20.00);  // never corrected: the invoice's price

  SqlConnection conn;
  EXPECT_EQ(PriceCorrectionRowsQuery(conn, items, 2, 0).text(),
            "SELECT FaktK_Nr,WZ_ID,US_ID,Cena FROM FaktK WHERE Filia_ID=2 AND (WZ_ID IN (5,6) OR US_ID IN (5))");
  EXPECT_EQ(PriceCorrectionRowsQuery(conn, {Service(9, 1)}, 2, 4).text(),
            "SELECT FaktK_Nr,WZ_ID,US_ID,Cena FROM FaktK WHERE Filia_ID=2 AND (US_ID IN (9)) AND FaktK_Nr<4");
  EXPECT_EQ(PriceCorrectionRowsQuery(conn, {}, 2, 0).text(),
            "SELECT FaktK_Nr,WZ_ID,US_ID,Cena FROM FaktK WHERE Filia_ID=2 AND (0)");
}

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
  ApplyReturned(offered, {5, 1.5, 0, 7, 0});
  EXPECT_EQ(offered[0].current, 0);
  EXPECT_EQ(offered[1].current, 0.5);
  EXPECT_EQ(offered[1].fresh, 0.5);
  EXPECT_EQ(offered[2].current, 3);
  EXPECT_EQ(offered[3].current, 0);  // never below 0

  SqlConnection conn;
  EXPECT_EQ(ReturnedBatchesQuery(conn, 7, 2, 5).text(),
            "SELECT PZ.Magazyn_ID,PZ.Cena,PZ.StVAT_ID,PZ.Ilosc FROM FaktKH,PZH,PZ WHERE FaktKH.Fakt_Nr=7 AND "
            "FaktKH.Filia_ID=2 AND FaktKH.PZH_ID<>0 AND FaktKH.FaktK_Nr<5 AND PZH.ID=FaktKH.PZH_ID AND PZ.Nr=PZH.Nr "
            "AND PZ.Filia_ID=PZH.Filia_ID AND PZ.SP=4 ORDER BY FaktKH.FaktK_Nr,PZ.ID");
}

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
  EXPECT_NE(price.find("FaktKH.PZH_ID=0 ORDER BY FaktKH.FaktK_Nr"), std::string::npos) << price;
  EXPECT_NE(price.find("Fakt.Filia_ID=2 AND Fakt.Odb_ID=Odb.ID AND FaktKH.Filia_ID=2"), std::string::npos) << price;
  const std::string returns = CorrectionRegisterQuery(conn, CorrectionKind::kReturn, 2).text();
  EXPECT_NE(returns.find("FaktKH.PZH_ID<>0 ORDER BY"), std::string::npos) << returns;
}

TEST(WarrantyTextTest, DetailsRowCutsNameAndPeriodAndTheFilterTakesTheGivenBounds) {
  WarrantyItem item{1, "Wiertarka udarowa 750W", "SN-1\"2'", "12 miesiecy i wiecej"};
  // The period fills the 11 columns under "Okres gwar." and is cut there,
  // so the separator after it stands under the header's.
  EXPECT_EQ(WarrantyItemText(item, kV), "Wiertarka udaro | 12 miesiecy| SN-1\"2'");
  const std::string period = "24 miesiące"_cp852;
  EXPECT_EQ(WarrantyItemText({1, "Klej", "", period}, kV), "Klej            | " + period + "| ");
  EXPECT_EQ(WarrantyItemText({1, "Klej", "", ""}, kV), "Klej            |            | ");
  SqlConnection conn;
  EXPECT_EQ(WarrantyNotesWhere(conn, 3, {}).text(), "WHERE WZH.Odb_ID=Odb.ID AND WZH.Filia_ID=3 AND WZH.SP=0");
  EXPECT_EQ(WarrantyNotesWhere(conn, 3, {"2026.12.01", "", "", "12"}).text(),
            "WHERE WZH.Odb_ID=Odb.ID AND WZH.Filia_ID=3 AND WZH.SP=0 AND Data>=\"2026-12-01\" AND Nr<=12");
}

}  // namespace
}  // namespace krx
