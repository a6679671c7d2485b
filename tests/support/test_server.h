// What a GoogleTest program needs from the throwaway server: a company
// database of its own, a test HOME, and connections as the server's
// accounts. The work is done by tests/support/testdb, the same tool the
// shell and Python tests use; these classes only own the results.
#pragma once

#include <mysql.h>

#include <memory>
#include <string>
#include <string_view>

namespace krx::testsupport {

// The option file of a fixture account: "root", "admin" (every right) or
// "app" (the account of a test HOME's .my.cnf).
std::string OptionFile(std::string_view account);

struct MysqlCloser {
  void operator()(MYSQL* conn) const { mysql_close(conn); }
};
using Connection = std::unique_ptr<MYSQL, MysqlCloser>;

// Connects as `account` through the fixture's socket with a latin1
// connection, as the programs connect; `database` may be empty. Throws
// std::runtime_error with the server's message when the connection fails.
Connection ConnectAs(std::string_view account, const std::string& database = "");

// A company database "t_" + 8 hex digits made from the generated creation
// script; dropped when the object goes. Throws std::runtime_error when it
// cannot be made.
class TestDatabase {
 public:
  TestDatabase();
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

// A temporary HOME as the programs expect it: .my.cnf (mode 0600) for the
// application account, bin/krx-mg.cfg, res/ with the company creation
// script, tmp/. With `owner` (e.g. "nobody") the tree belongs to that user,
// for runs under setpriv. Removed when the object goes.
class TestHome {
 public:
  explicit TestHome(const std::string& owner = "");
  ~TestHome();
  TestHome(const TestHome&) = delete;
  TestHome& operator=(const TestHome&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace krx::testsupport
