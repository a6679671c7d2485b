// A company database on the fixture server as the program's connection,
// for the warehouse units' server tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/db/connect.h"
#include "app/db/sql.h"
#include "tests/support/scratch.h"
#include "tests/support/test_server.h"

namespace krx {

class WarehouseServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("HOME", home_.path().c_str(), 1);
    CapturedOutput out;
    ConnectSettings s = WarehouseConnectSettings();
    s.out = out.file();
    s.pause = [](unsigned) {};
    ASSERT_TRUE(ConnectDatabase(ProgramConnection(), s)) << out.text();
    ASSERT_TRUE(ProgramConnection().SelectDatabase(db_.name(), {}));
  }
  void TearDown() override { ProgramConnection().Close(); }

  void Sql(const std::string& text) {
    SqlStatement stmt(ProgramConnection());
    stmt.Raw(text);
    ASSERT_TRUE(ProgramConnection().Execute(stmt, {})) << text;
  }

  // The rows of a SELECT, each column as text joined by "|".
  std::vector<std::string> Rows(const std::string& text) {
    SqlStatement stmt(ProgramConnection());
    stmt.Raw(text);
    std::vector<std::string> rows;
    auto res = ProgramConnection().Query(stmt, {});
    if (!res) {
      ADD_FAILURE() << text;
      return rows;
    }
    while (res->Next()) {
      std::string row;
      for (unsigned i = 0; i < res->FieldCount(); ++i) {
        if (i > 0) row += "|";
        row += res->Text(i);
      }
      rows.push_back(row);
    }
    return rows;
  }

  testsupport::TestHome home_;
  testsupport::TestDatabase db_;
};

}  // namespace krx
