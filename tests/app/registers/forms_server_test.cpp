// The add form's insert against the real server: the statements around it,
// a failed insert that leaves no row, no lock and autocommit on, and an
// insert inside a lock the caller holds. The server's general log shows
// what this connection sent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/db/connect.h"
#include "app/db/sql.h"
#include "app/db/txn.h"
#include "app/registers/record_form_numbers.h"
#include "app/registers/record_form_sql.h"
#include "tests/support/company_connection.h"
#include "tests/support/logged_server.h"
#include "tests/support/recording_reporter.h"
#include "tests/support/scratch.h"
#include "tests/support/test_server.h"

namespace krx {
namespace {

using ServerEnvironment = testsupport::LoggedServer;

const auto* const kServerEnvironment = ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

class FormInsertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ConnectCompany(conn_, ServerEnvironment::name));
    ASSERT_TRUE(conn_.Execute("DROP TRIGGER IF EXISTS Kategoria_refused", {}));
    ASSERT_TRUE(conn_.Execute("DELETE FROM Kategoria", {}));
    ASSERT_TRUE(conn_.Execute("DELETE FROM Magazyn", {}));
    log_.Follow(Value("SELECT CONNECTION_ID()"));
  }

  std::string Value(const char* sql) {
    auto res = conn_.Query(SqlStatement(conn_).Raw(sql), {"test", 0});
    if (!res || !res->Next()) return "<none>";
    return std::string(res->Text(0));
  }

  // What this connection sent from now on, read back by the next call.
  void StartLog() { log_.Start(); }
  std::vector<std::string> Logged() { return log_.Since(); }

  SqlConnection conn_;

 private:
  testsupport::StatementLog log_;
};

TEST_F(FormInsertTest, AnInsertRunsUnderTheTablesWriteLockAndGivesTheNewId) {
  StartLog();
  const long id = InsertRow(conn_, "Kategoria", {{"Nazwa", "Sruby \"M6\""}}, "", "u_dodaj");
  ASSERT_GT(id, 0);
  EXPECT_EQ(Logged(), (std::vector<std::string>{
                          "SET autocommit=0",
                          "LOCK TABLES `Kategoria` WRITE",
                          "INSERT INTO `Kategoria` SET `Nazwa`=\"Sruby \\\"M6\\\"\"",
                          "SELECT LAST_INSERT_ID()",
                          "COMMIT",
                          "UNLOCK TABLES",
                          "SET autocommit=1",
                      }));
  EXPECT_EQ(Value(("SELECT Nazwa FROM Kategoria WHERE ID=" + std::to_string(id)).c_str()), "Sruby \"M6\"");
}

TEST_F(FormInsertTest, AFailedInsertLeavesNoRowNoLockAndAutocommitOn) {
  // A test-only trigger refuses every insert.
  ASSERT_TRUE(conn_.Execute(
      "CREATE TRIGGER Kategoria_refused BEFORE INSERT ON Kategoria FOR EACH ROW "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused by test'",
      {}));
  RecordingReporter reporter;
  StartLog();
  EXPECT_EQ(InsertRow(conn_, "Kategoria", {{"Nazwa", "x"}}, "", "u_dodaj"), 0);
  EXPECT_EQ(Logged(), (std::vector<std::string>{
                          "SET autocommit=0",
                          "LOCK TABLES `Kategoria` WRITE",
                          "INSERT INTO `Kategoria` SET `Nazwa`=\"x\"",
                          // The log shows the trigger's own statement too.
                          "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused by test'",
                          "ROLLBACK",
                          "UNLOCK TABLES",
                          "SET autocommit=1",
                      }));
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].unit, "u_dodaj");
  EXPECT_EQ(reporter.reports[0].message, "refused by test");
  ASSERT_TRUE(conn_.Execute("DROP TRIGGER Kategoria_refused", {}));

  EXPECT_EQ(Value("SELECT COUNT(*) FROM Kategoria"), "0");
  EXPECT_EQ(Value("SELECT @@autocommit"), "1");
  EXPECT_FALSE(conn_.HoldsTableLock());
  // Under a table lock, a table outside it could not be read.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM StVAT"), "0");
}

TEST_F(FormInsertTest, ALockThatCannotBeTakenInsertsNothing) {
  SqlConnection other;
  CapturedOutput out;
  ConnectSettings s = WarehouseConnectSettings();
  s.out = out.file();
  ASSERT_TRUE(ConnectDatabase(other, s));
  ASSERT_TRUE(other.SelectDatabase(ServerEnvironment::name, {}));
  ASSERT_TRUE(other.Execute("LOCK TABLES Kategoria WRITE", {}));
  ASSERT_TRUE(conn_.Execute("SET SESSION lock_wait_timeout=1", {}));
  RecordingReporter reporter;
  StartLog();
  EXPECT_EQ(InsertRow(conn_, "Kategoria", {{"Nazwa", "x"}}, "", "u_dodaj"), 0);
  EXPECT_EQ(Logged(), (std::vector<std::string>{
                          "SET autocommit=0",
                          "LOCK TABLES `Kategoria` WRITE",
                          "SET autocommit=1",
                      }));
  EXPECT_EQ(reporter.reports.size(), 1u);
  EXPECT_FALSE(conn_.HoldsTableLock());
  ASSERT_TRUE(other.Execute("UNLOCK TABLES", {}));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM Kategoria"), "0");
}

TEST_F(FormInsertTest, AnInsertInsideAHeldLockLeavesTheLockToItsHolder) {
  RecordingReporter reporter;
  TransactionGuard holder(conn_, {{"Magazyn", LockMode::kWrite}}, {"test", 1});
  ASSERT_TRUE(holder.ok());
  StartLog();
  const long id = InsertRow(conn_, "Magazyn", {{"Nazwa", "Towar"}, {"Kategoria_ID", "0", true}}, "Filia_ID=2",
                            "u_dodaj");
  ASSERT_GT(id, 0);
  EXPECT_EQ(Logged(), (std::vector<std::string>{
                          "INSERT INTO `Magazyn` SET `Nazwa`=\"Towar\",`Kategoria_ID`=\"0\",Filia_ID=2",
                          "SELECT LAST_INSERT_ID()",
                      }));
  EXPECT_TRUE(conn_.HoldsTableLock());
  // The holder's lock still stands: a table outside it cannot be read,
  // and the report waits until the holder has let its lock go.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM StVAT"), "<none>");
  EXPECT_TRUE(reporter.reports.empty());
  ASSERT_TRUE(holder.Commit({"test", 2}));
  EXPECT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(Value(("SELECT Filia_ID FROM Magazyn WHERE ID=" + std::to_string(id)).c_str()), "2");
}

// The range a form reads from a column's description ends where the
// server's lenient mode starts to clip: the edge is stored as typed, one
// unit of the last decimal past it would be stored as the edge.
TEST_F(FormInsertTest, ANumberColumnsRangeEndsWhereTheServerStartsToClip) {
  ASSERT_TRUE(conn_.Execute(
      "CREATE TEMPORARY TABLE Liczby (ID int(11) NOT NULL auto_increment PRIMARY KEY,"
      " Cena double(12,2) NOT NULL default '0.00', Ilosc decimal(8,3) NOT NULL default '0.000',"
      " Upust double(5,1) unsigned NOT NULL default '0.0', Dni int(11) NOT NULL default '0',"
      " Mala tinyint(3) unsigned NOT NULL default '0', Nazwa varchar(20) NOT NULL default '')",
      {}));
  const char* const columns[] = {"Cena", "Ilosc", "Upust", "Dni", "Mala"};
  auto res = conn_.Query(MetadataQuery(conn_, "Liczby", "Cena,Ilosc,Upust,Dni,Mala,Nazwa"), {"test", 0});
  ASSERT_TRUE(res);
  EXPECT_FALSE(NumberColumnOf(res->Field(5)).has_value()) << "a text column";
  auto stored = [&](const char* column, const std::string& text) {
    conn_.Execute("DELETE FROM Liczby", {});
    EXPECT_TRUE(conn_.Execute(InsertStatement(conn_, "Liczby", {{column, text}}, ""), {}));
    return Value((std::string("SELECT ") + column + " FROM Liczby").c_str());
  };
  for (unsigned i = 0; i < 5; ++i) {
    SCOPED_TRACE(columns[i]);
    const std::optional<NumberColumn> column = NumberColumnOf(res->Field(i));
    ASSERT_TRUE(column.has_value());
    const double unit = std::pow(10.0, -column->scale);
    for (const double edge : {column->min, column->max}) {
      char text[64], past[64];
      std::snprintf(text, sizeof text, "%.*f", column->scale, edge);
      std::snprintf(past, sizeof past, "%.*f", column->scale, edge == column->max ? edge + unit : edge - unit);
      EXPECT_EQ(NumberText(text, *column).value_or("<refused>"), text);
      EXPECT_FALSE(NumberText(past, *column).has_value()) << past;
      EXPECT_EQ(stored(columns[i], text), text);
      EXPECT_EQ(stored(columns[i], past), text) << past << " is clipped by the server";
    }
  }
  // The goods card's columns as the schema has them.
  auto goods = conn_.Query(MetadataQuery(conn_, "Magazyn", "Cena,Stan_Min,Kod"), {"test", 0});
  ASSERT_TRUE(goods);
  for (unsigned i = 0; i < 2; ++i) {
    const std::optional<NumberColumn> column = NumberColumnOf(goods->Field(i));
    ASSERT_TRUE(column.has_value());
    EXPECT_EQ(column->scale, 2);
    EXPECT_DOUBLE_EQ(column->max, 9999999999.99);
  }
  EXPECT_FALSE(NumberColumnOf(goods->Field(2)).has_value());
}

}  // namespace
}  // namespace krx
