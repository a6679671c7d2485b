// The parts of the connect routine that decide before any server is asked.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/connect.h"
#include "app/stmt_counter.h"

namespace krx {
namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "krx-connect-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(ChooseServerSocketTest, FirstExistingPathWins) {
  TempDir dir;
  const std::string a = (dir.path() / "a.sock").string();
  const std::string b = (dir.path() / "b.sock").string();
  const std::string c = (dir.path() / "c.sock").string();
  const char* paths[] = {a.c_str(), b.c_str(), c.c_str()};

  EXPECT_EQ(ChooseServerSocket(paths), nullptr);
  close(open(c.c_str(), O_CREAT | O_WRONLY, 0600));
  EXPECT_EQ(ChooseServerSocket(paths), c.c_str());
  close(open(b.c_str(), O_CREAT | O_WRONLY, 0600));
  EXPECT_EQ(ChooseServerSocket(paths), b.c_str());
  fs::create_directory(a);  // anything at the path counts, as the old check did
  EXPECT_EQ(ChooseServerSocket(paths), a.c_str());
  EXPECT_EQ(ChooseServerSocket({}), nullptr);
}

std::string Captured(std::FILE* f) {
  std::rewind(f);
  std::string out;
  for (int ch; (ch = std::fgetc(f)) != EOF;) out += static_cast<char>(ch);
  return out;
}

TEST(ConnectDatabaseTest, MissingOptionFileStopsBeforeAnyAttempt) {
  TempDir home;
  const char* old_home = std::getenv("HOME");
  const std::string saved = old_home != nullptr ? old_home : "";
  setenv("HOME", home.path().c_str(), 1);

  for (ConnectSettings s : {WarehouseConnectSettings(), LedgerConnectSettings()}) {
    std::FILE* out = std::tmpfile();
    s.out = out;
    s.pause = [](unsigned) { ADD_FAILURE() << "no pause before an attempt"; };
    SqlConnection conn;
    ResetStatementCount();
    EXPECT_FALSE(ConnectDatabase(conn, s));
    EXPECT_FALSE(conn.connected());
    EXPECT_EQ(StatementCount(), 0u);
    EXPECT_EQ(Captured(out), "\nERROR 11: Blad odczytu pliku : " + home.path().string() + "/.my.cnf\n");
    std::fclose(out);
  }
  setenv("HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace krx
