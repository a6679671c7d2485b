// The sales summary by goods on the fixture server.
#include <string>
#include <vector>

#include "cash/sales_summary.h"
#include "tesselkit/literal.h"
#include "tests/cash/reports_fixture.h"
#include "tests/support/stock_fixture.h"

namespace krx {
namespace {

// The line of the page that starts the row of `name`.
std::string RowOf(const std::string& page, const std::string& name) {
  const std::size_t row = page.find(name);
  if (row == std::string::npos) return "<no row>";
  return page.substr(row, page.find('\n', row) - row);
}

TEST_F(ReportsTest, SalesSummaryCountsTransfersOutAtTheBatchPrice) {
  // The shared stock fixture in warehouse 1: G1 sold 8 from the BO batch
  // (5.00) at 9.00 net, and 2 moved out from the PZ batch (6.00) on an MM-
  // line of 6.00. Added here: the same number sold in warehouse 2, and G2
  // sold after the period; neither counts.
  for (const char* sql : {"DELETE FROM Magazyn", "DELETE FROM StVAT", "DELETE FROM Filia",
                          "INSERT INTO Filia (ID,Symbol,Nazwa) VALUES (1,'M1','Centrala'),(2,'M2','Filia')"}) {
    ASSERT_TRUE(Run(sql)) << sql;
  }
  for (const std::string& sql : testsupport::StockFixtureStatements()) ASSERT_TRUE(Run(sql.c_str())) << sql;
  ASSERT_TRUE(Run("INSERT INTO WZH (Nr,Data,Filia_ID,SP) VALUES (1,'2026-01-15',2,0),(2,'2026-02-02',1,0)"));
  ASSERT_TRUE(Run("INSERT INTO WZ (Nr,Magazyn_ID,Cena,Ilosc,PZ_ID,SP,Filia_ID) "
                  "SELECT 1,Magazyn_ID,100,1,ID,0,2 FROM PZ WHERE Nr=0 UNION ALL "
                  "SELECT 2,Magazyn_ID,1,1,ID,0,1 FROM PZ WHERE Nr=1 AND Cena=0.10"));
  SalesSummaryRequest request{1, "2026.01.01", "2026.01.31", "Centrala", "M1", "IDX"};
  StartLog();
  const std::string page = Page([&](TPrnMgr* report) { return ComposeSalesSummary(conn_, report, request); });
  EXPECT_EQ(Logged().size(), 1u);
  EXPECT_TRUE(Contains(page, "Raport zbiorczy: sprzedaż towarów"_cp852));
  const std::string line = RowOf(page, "Towar G1");
  for (const char* figure : {"10.00", "52.00", "84.00", "32.00"}) EXPECT_TRUE(Contains(line, figure)) << line;
  EXPECT_FALSE(Contains(page, "Towar G2"));
  EXPECT_TRUE(Contains(page, "Największy zysk na:  Towar G1"_cp852));
  EXPECT_TRUE(Contains(page, " 32.00 zł"_cp852));
  EXPECT_TRUE(Contains(page, "Najmniejszy zysk na: Towar G1"));
  EXPECT_TRUE(Contains(page, "Średnia zysku:       "_cp852));
  // The purchase value follows the batch's price as it is now, not the
  // price the issue line kept: 8 x 5.50 + 2 x 6.00.
  ASSERT_TRUE(Run("UPDATE PZ SET Cena=5.50 WHERE Nr=0"));
  const std::string repriced = Page([&](TPrnMgr* report) { return ComposeSalesSummary(conn_, report, request); });
  const std::string new_line = RowOf(repriced, "Towar G1");
  for (const char* figure : {"56.00", "84.00", "28.00"}) EXPECT_TRUE(Contains(new_line, figure)) << new_line;
  // An empty period: no closing lines.
  request.from = request.to = "2026.03.01";
  const std::string empty = Page([&](TPrnMgr* report) { return ComposeSalesSummary(conn_, report, request); });
  EXPECT_FALSE(Contains(empty, "Najmniejszy"));
  ASSERT_TRUE(Run("DELETE FROM Filia"));
}

TEST_F(ReportsTest, AFailedSalesSummaryStatementBuildsNothing) {
  Rename("WZ", "WZ_gone");
  SalesSummaryRequest sales{1, "2026.03.01", "2026.03.31", "Centrala", "M1", "IDX"};
  EXPECT_EQ(Page([&](TPrnMgr* report) { return ComposeSalesSummary(conn_, report, sales); }), "<nothing>");
  Rename("WZ_gone", "WZ");
}

}  // namespace
}  // namespace krx
