// The cash and bank report on the fixture server: the balances before and
// within the period and the rows of the fixture, with their statements.
#include <string>
#include <vector>

#include "cash/cash_report.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tests/cash/reports_fixture.h"

namespace krx {
namespace {

class CashReportTest : public CashServerTest {
 protected:
  void SetUp() override {
    CashServerTest::SetUp();
    FillFrameChars(encoding::kLatin2, false);
    // Opening 100.00; KP 1 on day 5, 50.00; KW 1 and a receipt of 20.00 on
    // day 6; KP 2 on day 10; a bank row and another warehouse's receipt
    // that the cash report leaves out.
    for (const char* sql :
         {"DELETE FROM Odb", "DELETE FROM Dost", "DELETE FROM Paragon",
          "INSERT INTO Odb (ID,Kod,Nazwa) VALUES (3,'K1','Adam Sklep')",
          "INSERT INTO Dost (ID,Kod,Nazwa) VALUES (4,'D1','Browar Alfa')",
          "INSERT INTO KP (ID,Nr,Data,Kwota,Odb_ID,Bank) VALUES (1,0,'0000-00-00',100,0,'N'),"
          "(2,1,'2026-03-05',50,3,'N'),(3,2,'2026-03-10',10,3,'N'),(4,1,'2026-03-06',999,3,'T')",
          "INSERT INTO KW (ID,Nr,Data,Kwota,Dost_ID,Bank) VALUES (1,1,'2026-03-06',30,4,'N')",
          "INSERT INTO Paragon (ID,Nr,Data,Brutto,Filia_ID) VALUES (1,1,'2026-03-06',20,1),"
          "(2,1,'2026-03-04',500,2)"}) {
      ASSERT_TRUE(Run(sql)) << sql;
    }
  }

  static std::vector<std::string> Lines(const CashReport& report) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < report.size(); ++i) lines.push_back(CashRowText(report[i], true).substr(11, 7));
    return lines;
  }
};

TEST_F(CashReportTest, FromDaySixOfTheFixture) {
  StartLog();
  const CashReport report = LoadCashReport(conn_, true, 1, std::string("2026-03-06"), std::nullopt);
  EXPECT_EQ(Logged().size(), 7u);  // opening, three sums, three row queries
  const CashTotals& t = report.totals;
  EXPECT_EQ(CashTotalText(t.before_in, t.before_out), CashTotalText(150, 0));
  EXPECT_EQ(CashTotalText(t.in, t.out), CashTotalText(30, 30));
  EXPECT_EQ(CashTotalText(t.before_in + t.in, t.before_out + t.out), CashTotalText(180, 30));
  EXPECT_EQ(t.opening, 100);
  EXPECT_EQ(Lines(report), (std::vector<std::string>{"Par   1", "KW    1", "KP    2"}));
}

TEST_F(CashReportTest, WithoutDatesAndInTheBankRegister) {
  const CashReport all = LoadCashReport(conn_, true, 1, std::nullopt, std::nullopt);
  EXPECT_EQ(CashTotalText(all.totals.before_in, all.totals.before_out), CashTotalText(100, 0));
  EXPECT_EQ(Lines(all), (std::vector<std::string>{"KP    1", "Par   1", "KW    1", "KP    2"}));
  const CashReport upto = LoadCashReport(conn_, true, 1, std::nullopt, std::string("2026-03-05"));
  EXPECT_EQ(Lines(upto), (std::vector<std::string>{"KP    1"}));
  const CashReport bank = LoadCashReport(conn_, false, 1, std::nullopt, std::nullopt);
  ASSERT_EQ(bank.size(), 1u);
  EXPECT_EQ(bank[0].amount, 999);
  EXPECT_EQ(bank.totals.opening, 0);
}

TEST_F(CashReportTest, AFailedRowQueryLeavesNoRowsAndTheSumsSoFar) {
  Rename("Paragon", "Paragon_gone");
  const CashReport report = LoadCashReport(conn_, true, 1, std::string("2026-03-06"), std::nullopt);
  Rename("Paragon_gone", "Paragon");
  EXPECT_EQ(report.size(), 0u);
  EXPECT_EQ(report.totals.before_in, 150);  // the receipts' sum failed and was left out
  EXPECT_EQ(report.totals.in, 10);          // the KP of the period, before the receipts failed
}

}  // namespace
}  // namespace krx
