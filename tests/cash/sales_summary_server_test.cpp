// The sales summary by goods on the fixture server.
#include <string>
#include <vector>

#include "cash/sales_summary.h"
#include "tesselkit/literal.h"
#include "tests/cash/reports_fixture.h"

namespace krx {
namespace {

TEST_F(ReportsTest, SalesSummaryCountsTransfersOutAtTheBatchPrice) {
  // G1: a batch now at 5.20; a sale of 8 at 9.00 net and a transfer out of
  // 2 whose line carries 6.00; a sale of the same number in warehouse 2.
  ASSERT_TRUE(Run("INSERT INTO PZ (ID,Nr,Magazyn_ID,Cena,Ilosc,SP,Filia_ID) VALUES (1,1,1,5.20,20,0,1),"
                  "(2,2,2,4,5,0,1)"));
  ASSERT_TRUE(Run("INSERT INTO WZH (ID,Nr,Data,Filia_ID,SP) VALUES (1,1,'2026-03-02',1,0),(2,1,'2026-03-03',1,2),"
                  "(3,1,'2026-03-03',2,0),(4,2,'2026-02-03',1,0)"));
  ASSERT_TRUE(Run("INSERT INTO WZ (Nr,Magazyn_ID,Cena,Ilosc,PZ_ID,SP,Filia_ID) VALUES (1,1,9,8,1,0,1),"
                  "(1,1,6,2,1,2,1),(1,1,100,1,1,0,2),(2,2,1,1,2,0,1)"));
  SalesSummaryRequest request{1, "2026.03.01", "2026.03.31", "Centrala", "M1", "IDX"};
  StartLog();
  const std::string page = Page([&](TPrnMgr* report) { return ComposeSalesSummary(conn_, report, request); });
  EXPECT_EQ(Logged().size(), 1u);
  EXPECT_TRUE(Contains(page, "Raport zbiorczy: sprzedaż towarów"_cp852));
  const std::size_t row = page.find("G1");
  ASSERT_NE(row, std::string::npos);
  const std::string line = page.substr(row, page.find('\n', row) - row);
  for (const char* figure : {"10.00", "52.00", "84.00", "32.00"}) EXPECT_TRUE(Contains(line, figure)) << line;
  EXPECT_FALSE(Contains(page, "G2"));
  EXPECT_TRUE(Contains(page, "Największy zysk na:  G1"_cp852));
  EXPECT_TRUE(Contains(page, " 32.00 zł"_cp852));
  EXPECT_TRUE(Contains(page, "Najmniejszy zysk na: G1"));
  EXPECT_TRUE(Contains(page, "Średnia zysku:       "_cp852));
  // An empty period: no closing lines.
  request.from = request.to = "2026.04.01";
  const std::string empty = Page([&](TPrnMgr* report) { return ComposeSalesSummary(conn_, report, request); });
  EXPECT_FALSE(Contains(empty, "Najmniejszy"));
}

TEST_F(ReportsTest, AFailedSalesSummaryStatementBuildsNothing) {
  Rename("WZ", "WZ_gone");
  SalesSummaryRequest sales{1, "2026.03.01", "2026.03.31", "Centrala", "M1", "IDX"};
  EXPECT_EQ(Page([&](TPrnMgr* report) { return ComposeSalesSummary(conn_, report, sales); }), "<nothing>");
  Rename("WZ_gone", "WZ");
}

}  // namespace
}  // namespace krx
