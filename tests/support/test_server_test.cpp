// The C++ helpers give a test its own company database and HOME.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/test_server.h"

namespace krx::testsupport {
namespace {

// Gives an empty string for a file that cannot be opened, so a missing file shows up as a failed
// expectation on its content.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(TestServerTest, DatabaseIsBuiltFromTheCreationScriptAndDropped) {
  std::string name;
  {
    // The inner scope ends the database's life before the last check. The connection is declared
    // after it and so closes first, before the drop.
    TestDatabase db;
    name = db.name();
    // "t_" and 8 hex digits make 10 characters; the next check covers the alphabet only, not the
    // order.
    ASSERT_EQ(name.size(), 10u);
    EXPECT_EQ(name.find_first_not_of("t_0123456789abcdef"), std::string::npos) << name;

    // The application account may write it: what the programs will do.
    Connection app = ConnectAs("app", name);
    ASSERT_EQ(mysql_query(app.get(), "INSERT INTO Filia (Symbol, Nazwa) VALUES ('A', 'x')"), 0)
        << mysql_error(app.get());
    ASSERT_EQ(mysql_query(app.get(), "SHOW TABLES"), 0);
    MYSQL_RES* res = mysql_store_result(app.get());
    EXPECT_EQ(mysql_num_rows(res), 23u);
    mysql_free_result(res);
  }
  // The admin account has every right, so a refused select means that the database is gone, not
  // that access was denied.
  Connection admin = ConnectAs("admin");
  EXPECT_NE(mysql_select_db(admin.get(), name.c_str()), 0) << name << " was not dropped";
}

TEST(TestServerTest, HomeHoldsWhatTheProgramsRead) {
  std::string path;
  {
    TestHome home;
    path = home.path();
    struct stat st {};
    ASSERT_EQ(stat((path + "/.my.cnf").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string cnf = ReadFile(path + "/.my.cnf");
    EXPECT_NE(cnf.find("[client]\nuser=krxapp\npassword="), std::string::npos) << cnf;
    EXPECT_NE(cnf.find("\nhost=localhost\n"), std::string::npos) << cnf;
    EXPECT_EQ(cnf.find('"'), std::string::npos) << "values must be unquoted";
    EXPECT_TRUE(std::filesystem::is_regular_file(path + "/bin/krx-mg.cfg"));
    EXPECT_TRUE(std::filesystem::is_directory(path + "/tmp"));
    EXPECT_EQ(ReadFile(path + "/res/mysql_krx_mg.txt").substr(0, 2), "# ");
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace krx::testsupport
