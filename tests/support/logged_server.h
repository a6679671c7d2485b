// A GoogleTest environment for server tests that read back what their own
// connection sent: a test HOME, one company database for the whole run and
// the server's general log on, written to a table (mysql.general_log) and
// switched off again at the end. Register it once per test program:
//
//   const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new testsupport::LoggedServer);
//
// Programs that use it take turns on the log (ctest RESOURCE_LOCK general_log).
#pragma once

#include <gtest/gtest.h>
#include <mysql.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/scratch.h"
#include "tests/support/test_server.h"

namespace krx::testsupport {

class LoggedServer : public ::testing::Environment {
 public:
  void SetUp() override {
    home_ = std::make_unique<TestHome>();
    setenv("HOME", home_->path().c_str(), 1);
    db_ = std::make_unique<TestDatabase>();
    name = db_->name();
    root_ = ConnectAs("root");
    mysql_query(root_.get(), "SET GLOBAL log_output='TABLE'");
    mysql_query(root_.get(), "SET GLOBAL general_log=1");
  }
  void TearDown() override {
    mysql_query(root_.get(), "SET GLOBAL general_log=0");
    root_.reset();
    db_.reset();
    home_.reset();
  }
  // The company database's name.
  static inline std::string name;
  static MYSQL* root() { return root_.get(); }

 private:
  std::unique_ptr<TestHome> home_;
  std::unique_ptr<TestDatabase> db_;
  static inline Connection root_;
};

// The statements one connection sent, read back from the general log.
class StatementLog {
 public:
  // Follows the connection whose CONNECTION_ID() is `thread`.
  void Follow(std::string thread) { thread_ = std::move(thread); }
  // What it sends from now on is what Since() gives.
  void Start() { since_ = All().size(); }
  std::vector<std::string> Since() {
    std::vector<std::string> rows = All();
    rows.erase(rows.begin(), rows.begin() + static_cast<long>(std::min(since_, rows.size())));
    return rows;
  }

 private:
  std::vector<std::string> All() {
    const std::string sql =
        "SELECT argument FROM mysql.general_log WHERE command_type='Query' AND thread_id=" + thread_;
    std::vector<std::string> rows;
    MYSQL* root = LoggedServer::root();
    if (mysql_query(root, sql.c_str()) != 0) return rows;
    MYSQL_RES* res = mysql_store_result(root);
    while (MYSQL_ROW row = mysql_fetch_row(res)) rows.emplace_back(row[0]);
    mysql_free_result(res);
    return rows;
  }

  std::string thread_;
  std::size_t since_ = 0;
};

}  // namespace krx::testsupport
