// The invoice import against the real server with more entries than one
// statement takes: every invoice booked once with its own values, in a few
// multi-row INSERTs, and a failure in a late one leaves none of them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/db/connect.h"
#include "app/db/sql.h"
#include "app/db/stmt_counter.h"
#include "app/toolkit/toolkit_display.h"
#include "ledger/invoice_import.h"
#include "tests/support/company_connection.h"
#include "tests/support/recording_reporter.h"
#include "tests/support/scratch.h"
#include "tesselkit/literal.h"
#include "tests/support/test_server.h"

namespace krx::ledger {
namespace {

constexpr int kInvoices = 3000;
constexpr int kBooked = 10;  // invoices 1..kBooked are in the book already
// The candidate and book queries, the packet size and the guard's five.
constexpr std::uint64_t kOtherStatements = 8;

// The home directory and database are made once and shared by the tests; SetUp restores the table
// contents before each one. The import runs on the program's own connection, while seeding and
// checking go through separate admin connections and therefore see only what was committed.
class ImportServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = new testsupport::TestHome;
    setenv("HOME", home_->path().c_str(), 1);
    db_ = new testsupport::TestDatabase;
    ASSERT_TRUE(ConnectCompany(ProgramConnection(), db_->name()));
  }
  static void TearDownTestSuite() {
    // The program's connection is closed before the database it uses is deleted.
    ProgramConnection().Close();
    delete db_;
    delete home_;
  }

  // Full-width names and addresses with characters that need escaping, so
  // that the rows fill several statements.
  void SetUp() override {
    // A trigger left by the failure test would also break the other test's import, whatever order
    // they run in.
    Admin("DROP TRIGGER IF EXISTS kpir_fault");
    for (const char* table : {"Kpir", "Fakt", "Odb", "Filia"}) Admin(std::string("DELETE FROM ") + table);
    Admin("INSERT INTO Filia (ID,Symbol,Nazwa) VALUES (1,'HURT','Hurtownia')");
    Admin("INSERT INTO Odb (ID,Nazwa,Adres) SELECT seq,RPAD(CONCAT('Klient \"',seq,'\" O''Neil '),100,'x'),"
          "RPAD(CONCAT('ul. Dluga ',seq,' \\\\ lok. 2 '),100,'y') FROM seq_1_to_50");
    // Customers are 1+seq%50, always one of the 50 above, and dates run from 1 to 28 March, inside
    // the imported range. Amounts differ for every invoice (3000 gives 3750.00), so values booked
    // under the wrong number would show.
    Admin("INSERT INTO Fakt (Nr,Odb_ID,Data_sp,Brutto,Filia_ID) SELECT seq,1+seq%50,"
          "'2025-03-01'+INTERVAL seq%28 DAY,seq*1.25,1 FROM seq_1_to_" + std::to_string(kInvoices));
    // These rows carry the date, number and customer name the import would give invoices 1 to 10,
    // so they count as booked despite the empty address. The description 'Wpis' tells them from
    // imported entries later.
    Admin("INSERT INTO Kpir (Data,Nr_dowodu,Firma,Adres,Opis,Przychod1) SELECT Data_sp,CONCAT(Nr,'/HURT/IDX'),"
          "Odb.Nazwa,'','Wpis',Brutto FROM Fakt,Odb WHERE Odb_ID=Odb.ID AND Nr<=" + std::to_string(kBooked));
  }

  static void Admin(const std::string& sql) {
    testsupport::Connection conn = testsupport::ConnectAs("admin", db_->name());
    if (mysql_query(conn.get(), sql.c_str()) != 0) throw std::runtime_error(mysql_error(conn.get()));
  }
  static std::vector<std::string> Rows(const std::string& sql) {
    testsupport::Connection conn = testsupport::ConnectAs("admin", db_->name());
    if (mysql_query(conn.get(), sql.c_str()) != 0) throw std::runtime_error(mysql_error(conn.get()));
    MYSQL_RES* res = mysql_store_result(conn.get());
    std::vector<std::string> rows;
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
      std::string line;
      // The queries must return no NULL column, since a std::string cannot be built from a null
      // pointer.
      for (unsigned i = 0; i < mysql_num_fields(res); ++i) line += std::string(row[i]) + "|";
      rows.push_back(line);
    }
    // Freed only after the loop, because the row pointers belong to the result; the strings
    // collected are copies.
    mysql_free_result(res);
    return rows;
  }
  static std::optional<int> Import() {
    return BookInvoices(ProgramConnection(), InvoiceKind::kSales,
                        {"2025-03-01", "2025-03-31", 1, "HURT", "IDX"});
  }

  static inline testsupport::TestHome* home_ = nullptr;
  static inline testsupport::TestDatabase* db_ = nullptr;
};

TEST_F(ImportServerTest, ManyInvoicesGoInAFewStatementsEachBookedOnceWithItsValues) {
  RecordingReporter reporter;
  ResetStatementCount();
  EXPECT_EQ(Import(), kInvoices - kBooked);
  const std::uint64_t inserts = StatementCount() - kOtherStatements;
  EXPECT_GT(inserts, 1u);
  EXPECT_LT(inserts, 100u);
  EXPECT_TRUE(reporter.reports.empty());
  // What one INSERT per invoice stored: the invoice's date of sale, number,
  // customer, address, the description and the gross amount.
  std::string description;
  // The description is compared as hex digits, byte BF becoming "BF", so no character set
  // conversion between server and client can hide or cause a difference.
  for (const unsigned char c : ToDisplayCharset("Sprzedaż towarów i usług"_cp852)) {
    static const char kHex[] = "0123456789ABCDEF";
    description += {kHex[c >> 4], kHex[c & 15]};
  }
  const std::string expected = "SELECT Data_sp,CONCAT(Nr,'/HURT/IDX'),Odb.Nazwa,Odb.Adres,'" + description +
                               "',Brutto,0.00 FROM Fakt,Odb WHERE Odb_ID=Odb.ID AND Nr>" + std::to_string(kBooked) +
                               " ORDER BY Nr";
  // The cast reads the digits before the first slash, so 100/HURT/IDX sorts after 99/HURT/IDX and
  // the order agrees with ORDER BY Nr in the expected query.
  const std::vector<std::string> booked =
      Rows("SELECT Data,Nr_dowodu,Firma,Adres,HEX(Opis),Przychod1,Koszt1 FROM Kpir WHERE Opis<>'Wpis' "
           "ORDER BY CAST(Nr_dowodu AS UNSIGNED)");
  EXPECT_EQ(booked, Rows(expected));
  // All invoices are in the book now, so a second run finds nothing to add. That is a 0, not the
  // empty result that stands for failure.
  EXPECT_EQ(Import(), 0);
}

TEST_F(ImportServerTest, AFailureInALateStatementLeavesNoneOfTheEntries) {
  // The fault hits only the invoice with the highest number, 3000, so that other rows can be
  // inserted before the error comes.
  Admin("CREATE TRIGGER kpir_fault BEFORE INSERT ON Kpir FOR EACH ROW "
        "IF NEW.Nr_dowodu='" + std::to_string(kInvoices) + "/HURT/IDX' THEN "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='kpir fault'; END IF");
  RecordingReporter reporter;
  ResetStatementCount();
  EXPECT_EQ(Import(), std::nullopt);
  // The eight other statements and the failing INSERT make 9; anything above that is an INSERT
  // that succeeded and has to be undone.
  EXPECT_GT(StatementCount(), kOtherStatements + 1) << "no INSERT went through before the failing one";
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].unit, "u_import");
  EXPECT_EQ(reporter.reports[0].message, "kpir fault");
  // Only the 10 seeded entries remain, so the rows of the earlier INSERTs were rolled back along
  // with the failing one.
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM Kpir"), std::vector<std::string>{std::to_string(kBooked) + "|"});
}

}  // namespace
}  // namespace krx::ledger
