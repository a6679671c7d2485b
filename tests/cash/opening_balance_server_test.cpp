// The opening balances against the fixture server: the save reads the
// register's opening row afresh under the lock, so a station that loaded
// nothing (or before another saved) updates instead of adding a second row,
// and a failed save writes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cash/opening_balance.h"
#include "tests/cash/cash_server_fixture.h"

namespace krx {
namespace {

using OpeningBalanceTest = CashServerTest;

TEST_F(OpeningBalanceTest, InsertedOnceThenUpdatedUnderTheLock) {
  for (int mode : {1, 0}) {
    SCOPED_TRACE(mode);
    const std::string bank = mode == 1 ? "N" : "T";
    TBOKasa first(mode);
    first.Load(conn_);
    EXPECT_FALSE(first.row_exists);
    EXPECT_EQ(first.amount, 0);
    first.amount = 150.25;
    StartLog();
    ASSERT_TRUE(first.Save(conn_));
    EXPECT_EQ(Logged(), (std::vector<std::string>{
                            "SET autocommit=0",
                            "LOCK TABLES `KP` WRITE",
                            "SELECT ID FROM KP WHERE Nr=0 AND Bank=\"" + bank + "\"",
                            "INSERT INTO KP SET Nr=0,Kwota=150.25,Data=\"0000-00-00\",Bank=\"" + bank + "\"",
                            "COMMIT",
                            "UNLOCK TABLES",
                            "SET autocommit=1",
                        }));
    // A second station that loaded before the first saved still updates.
    TBOKasa second(mode);
    second.amount = mode == 1 ? 99 : -99;
    ASSERT_TRUE(second.Save(conn_));
    EXPECT_EQ(Rows("SELECT Nr,Data,Kwota,Odb_ID,Fakt_ID,Opis FROM KP WHERE Bank='" + bank + "'"),
              (std::vector<std::string>{mode == 1 ? "0|0000-00-00|99.00|0|0|" : "0|0000-00-00|-99.00|0|0|"}));
    TBOKasa reread(mode);
    reread.Load(conn_);
    EXPECT_TRUE(reread.row_exists);
    EXPECT_EQ(reread.amount, mode == 1 ? 99 : -99);
    ExpectReleased();
  }
}

TEST_F(OpeningBalanceTest, AFailedSaveIsReportedAndWritesNothing) {
  ASSERT_TRUE(Run("CREATE TRIGGER KP_refused BEFORE INSERT ON KP FOR EACH ROW "
                  "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused'"));
  TBOKasa balance(1);
  balance.amount = 10;
  EXPECT_FALSE(balance.Save(conn_));
  ASSERT_EQ(reporter_.reports.size(), 1u);
  EXPECT_EQ(reporter_.reports[0].unit, "u_bo_kasa");
  EXPECT_EQ(Value("SELECT count(*) FROM KP"), "0");
  ExpectReleased();
}

}  // namespace
}  // namespace krx
