// A company database on the fixture server as the program's connection,
// for the warehouse units' server tests.
#pragma once

#include <gtest/gtest.h>

#include <mysql.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/db/connect.h"
#include "app/db/sql.h"
#include "mgbase/tconf.h"
#include "tests/support/company_connection.h"
#include "tests/support/scratch.h"
#include "tests/support/test_server.h"

namespace krx {

class WarehouseServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("HOME", home_.path().c_str(), 1);
    ASSERT_TRUE(ConnectCompany(ProgramConnection(), db_.name()));
  }
  void TearDown() override {
    if (conf_) {
      gConf = nullptr;
      conf_.reset();
    }
    ProgramConnection().Close();
  }

  // krx-mg's run state with warehouse `warehouse_id` active, until TearDown.
  void UseRunState(long warehouse_id) {
    conf_ = std::make_unique<TConf>(TRectangle(0, 22, 79, 23));
    conf_->warehouse_id = warehouse_id;
    gConf = conf_.get();
  }

  // The rows of each query in turn, each query's closed by "--": a picture
  // of whole tables for "nothing changed" checks.
  std::vector<std::string> Dump(std::initializer_list<const char*> queries) {
    std::vector<std::string> all;
    for (const char* q : queries) {
      for (const std::string& row : Rows(q)) all.push_back(row);
      all.push_back("--");
    }
    return all;
  }

  // Another station takes `lock_list` ("Magazyn WRITE, ...") at once
  // (lock_wait_timeout 2): nothing holds those tables any more.
  bool OtherStationLocks(const std::string& lock_list) {
    auto other = testsupport::ConnectAs("admin", db_.name());
    return mysql_query(other.get(), "SET SESSION lock_wait_timeout=2") == 0 &&
           mysql_query(other.get(), ("LOCK TABLES " + lock_list).c_str()) == 0 &&
           mysql_query(other.get(), "UNLOCK TABLES") == 0;
  }

  // Warehouses 1 "M1" and 2 "M2" and the VAT rates 1 (23 %, "A") and 2
  // (8 %, "B"): what most documents' fixtures stand on.
  void AddTwoWarehousesAndRates() {
    Sql("INSERT INTO Filia (ID,Symbol,Nazwa) VALUES (1,'M1','Centrala'),(2,'M2','Filia')");
    Sql("INSERT INTO StVAT (ID,Nazwa,Kod,Procent) VALUES (1,'23%','A',23),(2,'8%','B',8)");
  }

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
  std::unique_ptr<TConf> conf_;
};

}  // namespace krx
