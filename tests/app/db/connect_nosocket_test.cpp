// Run where none of the three socket paths exists (a private mount
// namespace): the connect routine says so and makes no attempt.
#include <gtest/gtest.h>

#include "app/db/connect.h"
#include "app/db/stmt_counter.h"
#include "tests/support/scratch.h"

namespace krx {
namespace {

TEST(ConnectNoSocketTest, MissingSocketIsReportedWithoutAnAttempt) {
  ASSERT_EQ(ChooseServerSocket(kServerSockets), nullptr) << "run under private-server --no-server";
  ScopedHome home("[client]\nuser=krxapp\npassword=x\nhost=localhost\n");
  for (ConnectSettings s : {WarehouseConnectSettings(), LedgerConnectSettings(),
                            AdminConnectSettings("krxadmin", "x", "krx")}) {
    CapturedOutput out;
    s.out = out.file();
    s.pause = [](unsigned) { ADD_FAILURE() << "no pause without an attempt"; };
    SqlConnection conn;
    ResetStatementCount();
    EXPECT_FALSE(ConnectDatabase(conn, s));
    EXPECT_EQ(StatementCount(), 0u);
    EXPECT_EQ(out.text(), "\nERROR 2: nie mozna odnalezc pliku mysql.sock\n");
  }
}

}  // namespace
}  // namespace krx
