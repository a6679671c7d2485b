// The parts of the connect routine that decide before any server is asked.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/connect.h"
#include "app/stmt_counter.h"
#include "tests/app/scratch.h"

namespace krx {
namespace {

TEST(ChooseServerSocketTest, FirstExistingPathWins) {
  TempDir dir;
  const std::string a = (dir.path() / "a.sock").string();
  const std::string b = (dir.path() / "b.sock").string();
  const std::string c = (dir.path() / "c.sock").string();
  // The array borrows the text of a, b and c, so those strings must live on unchanged while it is
  // in use.
  const char* paths[] = {a.c_str(), b.c_str(), c.c_str()};

  // Nothing exists yet, hence null. The paths are then created backwards, c, b, a, so each new one
  // stands before the others and must take over.
  EXPECT_EQ(ChooseServerSocket(paths), nullptr);
  close(open(c.c_str(), O_CREAT | O_WRONLY, 0600));
  // This compares pointers, not text: the function has to return the caller's own entry.
  EXPECT_EQ(ChooseServerSocket(paths), c.c_str());
  close(open(b.c_str(), O_CREAT | O_WRONLY, 0600));
  EXPECT_EQ(ChooseServerSocket(paths), b.c_str());
  std::filesystem::create_directory(a);  // anything at the path counts, as the old check did
  EXPECT_EQ(ChooseServerSocket(paths), a.c_str());
  EXPECT_EQ(ChooseServerSocket({}), nullptr);
}

TEST(ConnectDatabaseTest, MissingOptionFileStopsBeforeAnyAttempt) {
  // No option file text is given here, so the read fails and ERROR 11 names the path under this
  // home.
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

}  // namespace
}  // namespace krx
