// The cash tests' server fixture: one company database for the whole run
// with the server's query log on, and a connection of the program's kind to
// it, reset before each test to empty voucher tables, one unpaid invoice and
// one unpaid goods receipt.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/db/connect.h"
#include "app/db/sql.h"
#include "tests/support/company_connection.h"
#include "tests/support/logged_server.h"
#include "tests/support/recording_reporter.h"
#include "tests/support/scratch.h"
#include "tests/support/test_server.h"

namespace krx {

using ServerEnvironment = testsupport::LoggedServer;

class CashServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ConnectCompany(conn_, ServerEnvironment::name));
    Reset();
    log_.Follow(Value("SELECT CONNECTION_ID()"));
  }

  // Empty voucher tables, one invoice (ID 1) and one goods receipt (ID 1),
  // both unpaid, and no refusing trigger.
  void Reset() {
    for (const char* sql : {"DROP TRIGGER IF EXISTS Fakt_refused", "DROP TRIGGER IF EXISTS KP_refused",
                            "DELETE FROM KP", "DELETE FROM KW", "DELETE FROM Fakt", "DELETE FROM PZH",
                            "INSERT INTO Fakt (ID,Nr,Odb_ID,Brutto,BruttoZ) VALUES (1,5,3,100,0)",
                            "INSERT INTO PZH (ID,Nr,NrFakt,Dost_ID,Brutto,BruttoZ) VALUES (1,7,'FV 12',4,80,0)"}) {
      ASSERT_TRUE(Run(sql)) << sql;
    }
  }

  bool Run(const char* sql) { return conn_.Execute(SqlStatement(conn_).Raw(sql), {"test", 0}); }

  std::string Value(const std::string& sql) {
    auto res = conn_.Query(SqlStatement(conn_).Raw(sql), {"test", 0});
    if (!res || !res->Next()) return "<none>";
    return std::string(res->Text(0));
  }
  // The rows of a query, columns joined with "|".
  std::vector<std::string> Rows(const std::string& sql) {
    std::vector<std::string> rows;
    auto res = conn_.Query(SqlStatement(conn_).Raw(sql), {"test", 0});
    if (!res) return {"<failed>"};
    while (res->Next()) {
      std::string row;
      for (unsigned i = 0; i < res->FieldCount(); ++i) row += (i ? "|" : "") + std::string(res->Text(i));
      rows.push_back(row);
    }
    return rows;
  }
  std::vector<std::string> Kp() { return Rows("SELECT Nr,Data,Kwota,Odb_ID,Fakt_ID,Opis,Bank FROM KP ORDER BY ID"); }

  // After any save the connection is back to normal: no lock, autocommit.
  void ExpectReleased() {
    EXPECT_FALSE(conn_.HoldsTableLock());
    EXPECT_EQ(Value("SELECT @@autocommit"), "1");
  }

  // The statements this connection sent since the last StartLog.
  void StartLog() { log_.Start(); }
  std::vector<std::string> Logged() { return log_.Since(); }

  SqlConnection conn_;
  RecordingReporter reporter_;

 private:
  testsupport::StatementLog log_;
};

}  // namespace krx
