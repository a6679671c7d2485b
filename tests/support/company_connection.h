// Connecting a server test to its company database as the warehouse
// program connects: its messages kept (and shown when it fails), no pause.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/db/connect.h"
#include "app/db/sql.h"
#include "tests/support/scratch.h"

namespace krx {

inline ::testing::AssertionResult ConnectCompany(SqlConnection& conn, const std::string& database) {
  CapturedOutput out;
  ConnectSettings s = WarehouseConnectSettings();
  s.out = out.file();
  s.pause = [](unsigned) {};
  if (!ConnectDatabase(conn, s)) return ::testing::AssertionFailure() << out.text();
  if (!conn.SelectDatabase(database, {})) return ::testing::AssertionFailure() << "cannot enter " << database;
  return ::testing::AssertionSuccess();
}

}  // namespace krx
