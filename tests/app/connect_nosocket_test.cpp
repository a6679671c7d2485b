// Run where none of the three socket paths exists (a private mount
// namespace): the connect routine says so and makes no attempt.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/connect.h"
#include "app/stmt_counter.h"

namespace krx {
namespace {

TEST(ConnectNoSocketTest, MissingSocketIsReportedWithoutAnAttempt) {
  // Checked with ASSERT before anything is created, so a run on a machine that has one of the
  // sockets leaves no scratch directory behind.
  ASSERT_EQ(ChooseServerSocket(kServerSockets), nullptr) << "run under private-server --no-server";
  // mkdtemp rewrites the X's in place, so the template has to be a writable array.
  char home[] = "/tmp/krx-home-XXXXXX";
  ASSERT_NE(mkdtemp(home), nullptr);
  const std::string cnf = std::string(home) + "/.my.cnf";
  std::FILE* f = std::fopen(cnf.c_str(), "w");
  // A readable option file makes the socket's ERROR 2 the expected report, not the ERROR 11 of a
  // missing file.
  std::fputs("[client]\nuser=krxapp\npassword=x\nhost=localhost\n", f);
  std::fclose(f);
  setenv("HOME", home, 1);

  for (ConnectSettings s : {WarehouseConnectSettings(), LedgerConnectSettings(),
                            AdminConnectSettings("krxadmin", "x", "krx")}) {
    std::FILE* out = std::tmpfile();
    s.out = out;
    s.pause = [](unsigned) { ADD_FAILURE() << "no pause without an attempt"; };
    SqlConnection conn;
    ResetStatementCount();
    EXPECT_FALSE(ConnectDatabase(conn, s));
    EXPECT_EQ(StatementCount(), 0u);
    // The report went through this same stream; without the rewind, fread would start behind it.
    std::rewind(out);
    char buf[256] = {};
    const size_t n = std::fread(buf, 1, sizeof buf - 1, out);
    EXPECT_EQ(std::string(buf, n), "\nERROR 2: nie mozna odnalezc pliku mysql.sock\n");
    std::fclose(out);
  }
  // rmdir takes only an empty directory, so the file goes first.
  std::remove(cnf.c_str());
  rmdir(home);
}

}  // namespace
}  // namespace krx
