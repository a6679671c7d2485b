// The parts of the connect routine that decide before any server is asked.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/db/connect.h"
#include "app/db/stmt_counter.h"
#include "tests/support/scratch.h"

namespace krx {
namespace {

TEST(ChooseServerSocketTest, FirstExistingPathWins) {
  TempDir dir;
  const std::string a = (dir.path() / "a.sock").string();
  const std::string b = (dir.path() / "b.sock").string();
  const std::string c = (dir.path() / "c.sock").string();
  // These are pointers into the three strings above, which therefore have to outlive the array.
  const char* paths[] = {a.c_str(), b.c_str(), c.c_str()};

  // With no path present the answer is null. Creating c, then b, then a shows that position in the
  // list decides: once b exists, c still does, yet b is returned.
  EXPECT_EQ(ChooseServerSocket(paths), nullptr);
  close(open(c.c_str(), O_CREAT | O_WRONLY, 0600));
  EXPECT_EQ(ChooseServerSocket(paths), c.c_str());
  close(open(b.c_str(), O_CREAT | O_WRONLY, 0600));
  EXPECT_EQ(ChooseServerSocket(paths), b.c_str());
  std::filesystem::create_directory(a);  // anything at the path counts, as the old check did
  EXPECT_EQ(ChooseServerSocket(paths), a.c_str());
  // An empty list is valid input and gives null too.
  EXPECT_EQ(ChooseServerSocket({}), nullptr);
}

TEST(ConnectDatabaseTest, MissingOptionFileStopsBeforeAnyAttempt) {
  // The home starts without an option file, so both programs' settings must end in the same ERROR
  // 11 text.
  ScopedHome home;
  for (ConnectSettings s : {WarehouseConnectSettings(), LedgerConnectSettings()}) {
    CapturedOutput out;
    s.out = out.file();
    s.pause = [](unsigned) { ADD_FAILURE() << "no pause before an attempt"; };
    SqlConnection conn;
    ResetStatementCount();
    EXPECT_FALSE(ConnectDatabase(conn, s));
    EXPECT_FALSE(conn.connected());
    EXPECT_EQ(StatementCount(), 0u);
    EXPECT_EQ(out.text(), "\nERROR 11: Blad odczytu pliku : " + home.path() + "/.my.cnf\n");
  }
}

// Root reads a mode-000 file, so this runs as another user (see sql.cmake).
TEST(ConnectDatabaseTest, UnreadableOptionFileStopsBeforeAnyAttempt) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file; run under setpriv";
  // The contents are complete, which leaves the file's mode as the reason for the failure.
  ScopedHome home("[client]\nuser=krxapp\npassword=x\n");
  const std::string cnf = home.path() + "/.my.cnf";
  // The mode is taken away after the file is written; ASSERT stops the test if that fails, as a
  // readable file would prove nothing.
  ASSERT_EQ(chmod(cnf.c_str(), 0), 0);
  CapturedOutput out;
  ConnectSettings s = WarehouseConnectSettings();
  s.out = out.file();
  s.pause = [](unsigned) {};
  SqlConnection conn;
  EXPECT_FALSE(ConnectDatabase(conn, s));
  EXPECT_EQ(out.text(), "\nERROR 11: Blad odczytu pliku : " + cnf + "\n");
}

}  // namespace
}  // namespace krx
