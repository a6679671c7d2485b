// Kpir's text columns must hold whatever the import writes into them: a
// column narrower than a value cuts it silently in the lenient session
// mode, the cut entry never matches its invoice again, and every later
// import books that invoice once more. Read from the server, so that a
// later change of Odb, Dost or PZH that breaks the rule fails here.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

#include "ledger/entry_rows.h"
#include "tests/support/test_server.h"

namespace krx::ledger {
namespace {

using testsupport::ConnectAs;
using testsupport::TestDatabase;

// "Table.Column" -> its width in characters, for the text columns of the
// tables the import reads and writes.
std::map<std::string, unsigned long> TextWidths(const std::string& database) {
  auto conn = ConnectAs("app", database);
  const std::string query =
      "SELECT CONCAT(TABLE_NAME,'.',COLUMN_NAME),CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS "
      "WHERE TABLE_SCHEMA='" + database + "' AND TABLE_NAME IN ('Kpir','Odb','Dost','PZH') "
      "AND CHARACTER_MAXIMUM_LENGTH IS NOT NULL";
  if (mysql_query(conn.get(), query.c_str()) != 0) throw std::runtime_error(mysql_error(conn.get()));
  MYSQL_RES* res = mysql_store_result(conn.get());
  std::map<std::string, unsigned long> widths;
  while (MYSQL_ROW row = mysql_fetch_row(res)) widths[row[0]] = std::stoul(row[1]);
  mysql_free_result(res);
  return widths;
}

TEST(KpirSchema, TextColumnsHoldWhatTheImportWrites) {
  TestDatabase db;
  auto w = TextWidths(db.name());
  // A sales number "%ld/%s/%s": 11 + 1 + 4 + 1 + 10 characters.
  EXPECT_GE(w["Kpir.Nr_dowodu"], 27u);
  EXPECT_GE(w["Kpir.Nr_dowodu"], w["PZH.NrFakt"]);
  EXPECT_GE(w["Kpir.Firma"], w["Odb.Nazwa"]);
  EXPECT_GE(w["Kpir.Firma"], w["Dost.Nazwa"]);
  EXPECT_GE(w["Kpir.Adres"], w["Odb.Adres"]);
  EXPECT_GE(w["Kpir.Adres"], w["Dost.Adres"]);
  // The editor's lines take the columns' widths, so an untouched field is
  // saved back whole.
  EXPECT_EQ(w["Kpir.Nr_dowodu"], kNumberWidth);
  EXPECT_EQ(w["Kpir.Firma"], kFirmWidth);
  EXPECT_EQ(w["Kpir.Adres"], kAddressWidth);
  EXPECT_EQ(w["Kpir.Opis"], kDescriptionWidth);
  EXPECT_EQ(w["Kpir.Uwagi"], kRemarksWidth);
}

}  // namespace
}  // namespace krx::ledger
