// The settlement list on the fixture server: which invoices it takes, in
// which order, and with one statement.
#include <string>
#include <vector>

#include "app/toolkit/dates.h"
#include "cash/settlements.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tests/cash/cash_server_fixture.h"

namespace krx {
namespace {

// Runs the list for warehouse 1 and March 2026 with 10 March as today, and reduces each row to a
// short text that shows order, overdue mark and open amount at once.
class SettlementListTest : public CashServerTest {
 protected:
  void SetUp() override {
    CashServerTest::SetUp();
    FillFrameChars(encoding::kLatin2, false);
    // Drops the invoice and the receipt that Reset added, so the tests can use their IDs again.
    // Czas is the payment term in days: 0 for the first kind of payment, 7 for the second.
    for (const char* sql :
         {"DELETE FROM Zaplata", "DELETE FROM Dost", "DELETE FROM Odb", "DELETE FROM PZH", "DELETE FROM Fakt",
          "INSERT INTO Zaplata (ID,Nazwa,Czas) VALUES (1,'gotowka',0),(2,'przelew',7)",
          "INSERT INTO Dost (ID,Kod,Nazwa) VALUES (4,'D1','Browar Alfa')",
          "INSERT INTO Odb (ID,Kod,Nazwa) VALUES (3,'K1','Adam Sklep')"}) {
      ASSERT_TRUE(Run(sql)) << sql;
    }
  }

  std::vector<std::string> Load(SettlementSide side) {
    TPackedDate today;
    DateTextToPacked("2026-03-10", today);
    StartLog();
    auto rows = LoadSettlementRows(conn_, side, 1, "2026-03-01", "2026-03-31", today);
    // One statement must do however many rows come back.
    EXPECT_EQ(Logged().size(), 1u);
    // Keeps a failed load apart from an empty list.
    if (!rows) return {"<failed>"};
    std::vector<std::string> out;
    for (const SettlementRow& row : *rows) {
      // The ID, the number, the mark and the amount.
      auto trim = [](std::string t) {
        t.erase(0, t.find_first_not_of(' '));
        t.erase(t.find_last_not_of(' ') + 1);
        return t;
      };
      // The row text has fixed columns: the number from 11, the mark at 57 and the amount from 59.
      // A change to the printed layout must be followed here.
      const bool marked = row.text.substr(57, 2) == "!>";
      out.push_back(std::to_string(row.id) + " " + trim(row.text.substr(11, 20)) + (marked ? " !> " : " ") +
                    trim(row.text.substr(59)));
    }
    return out;
  }
};

// The IDs run against the dates, so the expected 3, 2, 7, 1 proves the order by date. The mark
// needs a passed due date and an open balance that is not zero, so the overpaid invoice is marked
// too, with 10 - 15 = -5.00.
TEST_F(SettlementListTest, PurchasesOfKindZeroInTheWarehouseAndPeriodByDate) {
  ASSERT_TRUE(Run("INSERT INTO PZH (ID,Nr,NrFakt,Data,Dost_ID,Zaplata_ID,Brutto,BruttoZ,SP,Filia_ID) VALUES "
                  "(1,1,'FV late','2026-03-20',4,2,50,0,0,1),"
                  "(2,2,'FV early','2026-03-02',4,2,123,23,0,1),"   // due 03-09: overdue
                  "(3,3,'FV paid','2026-03-01',4,1,40,40,0,1),"     // paid: never marked
                  "(4,4,'MM+','2026-03-05',0,1,10,0,2,1),"          // transfer in
                  "(5,5,'FV other','2026-03-05',4,1,10,0,0,2),"     // other warehouse
                  "(6,6,'FV before','2026-02-28',4,1,10,0,0,1),"    // before the period
                  "(7,7,'FV over','2026-03-03',4,1,10,15,0,1)"));   // overpaid
  EXPECT_EQ(Load(SettlementSide::kPurchases),
            (std::vector<std::string>{"3 FV paid 0.00", "2 FV early !> 100.00", "7 FV over !> -5.00",
                                      "1 FV late 50.00"}));
}

// Number 8 comes first although it was issued later than number 9, so the order is by number. It
// falls due today and is not marked yet: the due date must lie before today. The issue date
// decides the period, so the sale date of ID 3 does not bring it in.
TEST_F(SettlementListTest, SalesInvoicesByNumberOverTheIssueDate) {
  ASSERT_TRUE(Run("INSERT INTO Fakt (ID,Nr,Odb_ID,Data_wyst,Data_sp,Zaplata_ID,Brutto,BruttoZ,Filia_ID) VALUES "
                  "(1,9,3,'2026-03-01','2026-03-01',1,30,0,1),"
                  "(2,8,3,'2026-03-10','2026-02-01',1,20,5,1),"    // issued today, no term
                  "(3,7,3,'2026-02-27','2026-03-02',1,20,0,1)"));  // sold in the period, issued before
  EXPECT_EQ(Load(SettlementSide::kSales),
            (std::vector<std::string>{"2 8 15.00", "1 9 !> 30.00"}));
}

}  // namespace
}  // namespace krx
