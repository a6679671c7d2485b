// The turnover per customer or supplier on the fixture server.
#include <string>
#include <vector>

#include "cash/turnover.h"
#include "tesselkit/literal.h"
#include "tests/cash/reports_fixture.h"

namespace krx {
namespace {

TEST_F(ReportsTest, TurnoverPerCustomerByTurnover) {
  ASSERT_TRUE(Run("INSERT INTO Odb (ID,Kod,Nazwa) VALUES (3,'A','Alfa Sklep'),(4,'B','Beta Kiosk'),(5,'C','Cisza')"));
  // Clears the invoices already there, so that the counts and sums below come from the five rows
  // inserted next.
  ASSERT_TRUE(Run("DELETE FROM Fakt"));
  ASSERT_TRUE(Run("INSERT INTO Fakt (Nr,Odb_ID,Data_wyst,Brutto,Filia_ID) VALUES (1,3,'2026-03-02',100,1),"
                  "(2,3,'2026-03-03',50,1),(3,4,'2026-03-04',200,1),(4,5,'2026-02-04',70,1),(5,5,'2026-03-04',70,2)"));
  // The leading true asks for customers, and order 1 sorts by turnover, largest first. Warehouse
  // and period both filter: Cisza has one invoice in February and one in March at warehouse 2, so
  // it must drop out.
  TurnoverRequest request{true, 1, "2026.03.01", "2026.03.31", 1, "Centrala", "M1", "IDX"};
  StartLog();
  const std::string page = Page([&](TPrnMgr* report) { return ComposeTurnover(conn_, report, request); });
  // The whole report has to come from a single statement, not one per customer.
  EXPECT_EQ(Logged().size(), 1u);
  EXPECT_TRUE(Contains(page, "Raport obrotów z odbiorcami"_cp852));
  EXPECT_TRUE(Contains(page, "          okres: 2026.03.01 - 2026.03.31"));
  EXPECT_TRUE(Contains(page, "        magazyn: Centrala (M1) / IDX"));
  const std::size_t b = page.find("Beta Kiosk"), a = page.find("Alfa Sklep");
  ASSERT_NE(b, std::string::npos);
  ASSERT_NE(a, std::string::npos);
  EXPECT_LT(b, a);
  EXPECT_FALSE(Contains(page, "Cisza"));
  // Each row counts its documents; only the turnover is summed.
  const std::string name_gap(70, ' ');
  EXPECT_TRUE(Contains(page, "   1" + v_ + "B         " + v_ + "Beta Kiosk" + name_gap + v_ + "     1" + v_ +
                                 "            200.00" + v_));
  // Alfa's two invoices make one row: 100 + 50 = 150.
  EXPECT_TRUE(Contains(page, "   2" + v_ + "A         " + v_ + "Alfa Sklep" + name_gap + v_ + "     2" + v_ +
                                 "            150.00" + v_));
  // 200 + 150 = 350; the document column of the total stays blank.
  EXPECT_TRUE(Contains(page, "Razem          " + v_ + std::string(80, ' ') + v_ + "      " + v_ + "            350.00"));
  // By name, Alfa first.
  request.order = 0;
  const std::string by_name = Page([&](TPrnMgr* report) { return ComposeTurnover(conn_, report, request); });
  EXPECT_LT(by_name.find("Alfa Sklep"), by_name.find("Beta Kiosk"));
}

TEST_F(ReportsTest, AFailedTurnoverStatementBuildsNothing) {
  // Suppliers are asked for, so taking their table away makes the statement fail. The check below
  // is an EXPECT, which does not leave the test, so the table gets its name back even when the
  // check fails.
  Rename("Dost", "Dost_gone");
  TurnoverRequest turnover{false, 1, "2026.03.01", "2026.03.31", 0, "Centrala", "M1", "IDX"};
  EXPECT_EQ(Page([&](TPrnMgr* report) { return ComposeTurnover(conn_, report, turnover); }), "<nothing>");
  Rename("Dost_gone", "Dost");
}

}  // namespace
}  // namespace krx
