// The generated schema on the server: the tables, the rows the scripts
// bring, the defaults that inserts leaving columns out rely on, the widths
// of the text columns, and code page 852 bytes through a latin1 connection.
#include <gtest/gtest.h>
#include <mysql.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/support/test_server.h"

namespace {

using krx::testsupport::Connection;
using krx::testsupport::ConnectAs;
using krx::testsupport::OptionFile;
using krx::testsupport::TestDatabase;
using Row = std::vector<std::string>;

// The assertion leaves only this function, so a test goes on after a failed statement unless it
// checks for that itself. The statement is passed with its length, so the bytes reach the server
// as they are.
void Exec(MYSQL* conn, const std::string& sql) {
  ASSERT_EQ(mysql_real_query(conn, sql.data(), sql.size()), 0) << sql << "\n" << mysql_error(conn);
}

// A NULL cell comes back as the text "NULL", which keeps it apart from an empty string but not
// from a stored word NULL. After a failed query the failure is recorded and the list is empty, so
// callers that index into it must check its size first.
std::vector<Row> Query(MYSQL* conn, const std::string& sql) {
  std::vector<Row> rows;
  if (mysql_real_query(conn, sql.data(), sql.size()) != 0) {
    ADD_FAILURE() << sql << "\n" << mysql_error(conn);
    return rows;
  }
  MYSQL_RES* res = mysql_store_result(conn);
  unsigned n = mysql_num_fields(res);
  while (MYSQL_ROW r = mysql_fetch_row(res)) {
    // The lengths belong to the row just fetched and have to be asked for again after each fetch.
    // Building strings from them keeps zero bytes inside a value.
    unsigned long* len = mysql_fetch_lengths(res);
    Row row;
    for (unsigned i = 0; i < n; ++i) {
      row.push_back(r[i] ? std::string(r[i], len[i]) : "NULL");
    }
    rows.push_back(row);
  }
  mysql_free_result(res);
  return rows;
}

// The script run as an administrator runs it, with the mariadb client.
void RunScript(const std::string& database, const std::string& script) {
  // The client accepts --defaults-file only as its first option, so it must stay in front. The
  // latin1 setting has the script's bytes taken one by one as characters instead of being read as
  // UTF-8. The file comes in by shell redirection, so a failed open also gives a non-zero status.
  std::string cmd = "mariadb --defaults-file=" + OptionFile("admin") + " --default-character-set=latin1 " + database +
                    " < " KRX_BUILD_DIR "/schema/" + script;
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

// A company database of the test's own, with the central tables copied into
// it so that writes never touch the shared krx.
class Schema : public testing::Test {
 protected:
  // The database has to exist before the script fills it, and the connection then makes it the
  // default, so table names without a database mean the test's copies.
  void SetUp() override {
    db_ = std::make_unique<TestDatabase>();
    // An assertion inside RunScript returns only from RunScript. This wrapper ends the set-up too,
    // and the test body is then skipped.
    ASSERT_NO_FATAL_FAILURE(RunScript(db_->name(), "mysql_krx_krx.txt"));
    conn_ = ConnectAs("admin", db_->name());
    // Strict mode: a default that is missing or a value that does not fit
    // is an error here rather than a silent zero or cut.
    Exec(conn_.get(), "SET SESSION sql_mode='STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION'");
  }
  // Members are destroyed in reverse order, so the connection declared below closes before the
  // database object goes. Swapping the two would leave a connection open on it.
  std::unique_ptr<TestDatabase> db_;
  Connection conn_;
};

// The sets must match exactly, so an extra table fails as well as a missing one. The shared krx
// holds just the 4 central tables, while the test's database holds these and the 23 company
// tables, 27 in all.
TEST_F(Schema, BothDatabasesHoldTheirTablesAllInnoDbLatin1) {
  const std::set<std::string> central = {"KRX_DB", "Uzyt", "UzytAcc", "Menu"};
  const std::set<std::string> company = {"Filia", "Odb",  "Dost",   "Kategoria", "StVAT",   "Zaplata",
                                         "Uslugi", "Opcje", "Magazyn", "PZH",     "PZ",      "PZK",
                                         "Fakt",  "Paragon", "US",   "WZH",       "WZ",      "FaktKH",
                                         "FaktK", "Gwarancja", "KP", "KW",        "Kpir"};
  std::set<std::string> copied = central;
  copied.insert(company.begin(), company.end());
  for (auto [schema, expected] : {std::pair{std::string("krx"), central}, std::pair{db_->name(), copied}}) {
    std::set<std::string> names;
    for (const Row& r : Query(conn_.get(), "SELECT TABLE_NAME, ENGINE, TABLE_COLLATION FROM information_schema.TABLES "
                                           "WHERE TABLE_SCHEMA='" + schema + "'")) {
      names.insert(r[0]);
      EXPECT_EQ(r[1], "InnoDB") << r[0];
      // Only the beginning is compared, so any latin1 collation is accepted.
      EXPECT_EQ(r[2].rfind("latin1_", 0), 0u) << r[0] << " " << r[2];
    }
    EXPECT_EQ(names, expected) << schema;
  }
}

// Reading by ID makes the order of the keys part of the check. Wart must be an empty string: a
// NULL would come back from Query as "NULL" and fail.
TEST_F(Schema, OpcjeHasEveryKeyWithACaptionAndNoValue) {
  std::vector<Row> rows = Query(conn_.get(), "SELECT Nazwa, Tytul, Wart FROM Opcje ORDER BY ID");
  std::vector<std::string> keys;
  for (const Row& r : rows) {
    keys.push_back(r[0]);
    EXPECT_FALSE(r[1].empty()) << r[0];
    EXPECT_EQ(r[2], "") << r[0];
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"Indeks", "F_Nazwa_k", "F_A_Kod", "F_A_Miasto", "F_A_Ulica", "F_NIP",
                                            "F_REGON", "F_Bank", "F_Bank_k", "Fa_Info", "eLine1", "eLine2", "eLine3"}));
  EXPECT_EQ(Query(conn_.get(), "SELECT Wart FROM Opcje WHERE Nazwa=\"Indeks\"").size(), 1u);
}

// Rows are read in the order of Poz, which must rise strictly, so two entries can never share a
// place. Grupa_ID 0 marks a heading, and a heading's Access_ID must be 0 as well. Starting
// last_poz at -1 allows a first position of 0.
TEST_F(Schema, MenuHoldsEveryRightOnceUnderHeadingsInMenuOrder) {
  std::vector<Row> rows = Query(conn_.get(), "SELECT Grupa_ID, Access_ID, Nazwa, Poz FROM krx.Menu ORDER BY Poz");
  std::vector<int> rights;
  long last_poz = -1;
  int headings = 0;
  // front() on an empty list is undefined, so this has to be an assertion that stops the test.
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front()[0], "0") << "the list starts with a heading";
  for (const Row& r : rows) {
    long poz = std::stol(r[3]);
    EXPECT_GT(poz, last_poz) << r[2];
    last_poz = poz;
    EXPECT_EQ(r[2].find('~'), std::string::npos) << r[2];
    if (r[0] == "0") {
      ++headings;
      EXPECT_EQ(r[1], "0") << "a heading carries no right: " << r[2];
    } else {
      rights.push_back(std::stoi(r[1]));
    }
  }
  // The rights are 1 to 57 and nine more, 66 together, with gaps such as 58 and 74. After sorting,
  // both lists must be equal, so a right that is listed twice fails just like one that is missing.
  std::vector<int> expected;
  for (int i = 1; i <= 57; ++i) expected.push_back(i);
  for (int i : {59, 60, 61, 62, 72, 73, 75, 76, 77}) expected.push_back(i);
  std::sort(rights.begin(), rights.end());
  EXPECT_EQ(rights, expected);
  EXPECT_EQ(headings, 15);
}

struct DefaultsCase {
  const char* what;
  std::string insert;
  std::string select;  // of the row just inserted
  Row expected;
};

// In strict mode an insert that leaves out a column with neither a default nor NULL allowed is an
// error, so every case checks the insert as well as the values read back. The date 0000-00-00
// passes because the session's mode does not include NO_ZERO_DATE.
TEST_F(Schema, InsertsThatLeaveColumnsOutReadBackTheDefaults) {
  const DefaultsCase cases[] = {
      {"goods received header",
       "INSERT INTO PZH SET Nr=\"7\",Data=\"2024-05-02\",NrFakt=\"FV 1/05\",Dost_ID=1,Filia_ID=1,Zaplata_ID=1,"
       "Brutto=12.30,BruttoZ=0.00",
       "SELECT SP, Korekta FROM PZH WHERE ID=LAST_INSERT_ID()", {"0", "N"}},
      {"goods received batch",
       "INSERT INTO PZ SET Nr=\"7\",Magazyn_ID=1,Cena=10.00,Ilosc=1.00,StVAT_ID=1,SP=0,Filia_ID=1",
       "SELECT WzIlosc, RezerwaTMP, NrFakt FROM PZ WHERE ID=LAST_INSERT_ID()", {"0.00", "0.00", ""}},
      {"opening cash balance", "INSERT INTO KP SET Nr=0,Kwota=100.00,Data=\"0000-00-00\",Bank=\"N\"",
       "SELECT KS_Status, Odb_ID, Fakt_ID FROM KP WHERE ID=LAST_INSERT_ID()", {"0", "0", "0"}},
      {"invoice goods issue",
       "INSERT INTO WZH SET Nr=\"3\",Data=\"2024-05-02\",NrFakt=\"3\",Odb_ID=2,Filia_ID=1,SP=0",
       "SELECT Paragon FROM WZH WHERE ID=LAST_INSERT_ID()", {"N"}},
      {"receipt", "INSERT INTO Paragon SET Nr=5,WZH_ID=0,Data=\"2024-05-02\",Filia_ID=1,Brutto=1.23,Uslugi=\"N\"",
       "SELECT Fakt_Nr FROM Paragon WHERE ID=LAST_INSERT_ID()", {"0"}},
      {"price correction",
       "INSERT INTO FaktKH SET FaktK_Nr=1,Fakt_Nr=3,Data=\"2024-05-03\",Przyczyna=\"cena\",Filia_ID=1",
       "SELECT PZH_ID FROM FaktKH WHERE FaktK_Nr=1", {"0"}},
      {"goods card from the add form",
       "INSERT INTO Magazyn SET Kod=\"K1\",Nazwa=\"Młotek\",Kategoria_ID=\"0\",Il_Jedn=\"szt\",StVAT_ID=\"1\","
       "SWW=\"\",MarzaProc=\"20\",Cena=\"10.00\",Stan_Min=\"1\",Uwagi=\"\",Filia_ID=1",
       "SELECT Stan, RezerwaTMP, LockPID, Kategoria_ID FROM Magazyn WHERE ID=LAST_INSERT_ID()",
       {"0.00", "0.00", "0", "0"}},
      {"goods card made by a transfer",
       "INSERT INTO Magazyn SET Nazwa=\"Młotek\",Kategoria_ID=0,Il_Jedn=\"szt\",StVAT_ID=1,Stan=2.00,"
       "Stan_Min=0.00,SWW=\"\",Filia_ID=2",
       "SELECT Kod, Cena, RezerwaTMP, LockPID FROM Magazyn WHERE ID=LAST_INSERT_ID()", {"", "0.00", "0.00", "0"}},
  };
  for (const DefaultsCase& c : cases) {
    SCOPED_TRACE(c.what);
    // LAST_INSERT_ID() is kept by the server per connection, so the insert and the select must
    // share this one with no other insert between them.
    Exec(conn_.get(), c.insert);
    std::vector<Row> rows = Query(conn_.get(), c.select);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], c.expected);
  }
}

// The value is width copies of one byte above ASCII. In latin1 each is a single character, so 128
// of them need 128 places, whereas in a multi-byte character set LENGTH would count more. A column
// that is too narrow fails at the insert, thanks to strict mode. A wider column passes too, so
// this checks a minimum. Columns not named in the insert must have defaults.
TEST_F(Schema, TextColumnsHoldTheWidestValueTheProgramsWrite) {
  const struct {
    const char* table;
    const char* column;
    int width;
  } cases[] = {
      {"KRX_DB", "DB_Name", 10}, {"KRX_DB", "Opis", 60},     {"Uzyt", "Login", 10},     {"Uzyt", "Imie", 10},
      {"Uzyt", "Nazwisko", 20},  {"Uzyt", "Kasjer", 40},    {"Uzyt", "Pass", 128},     {"Filia", "Symbol", 4},
      {"Filia", "Nazwa", 30},    {"Fakt", "Info", 80},      {"Fakt", "WZInfo", 40},    {"Fakt", "WZSWW", 14},
      {"Fakt", "WZJM", 10},      {"Fakt", "Odebral", 30},   {"FaktKH", "Przyczyna", 80}, {"KP", "Opis", 80},
      {"KW", "Opis", 80},        {"Gwarancja", "Serial", 50}, {"Gwarancja", "Period", 20}, {"Kpir", "Nr_dowodu", 30},
      {"Kpir", "Firma", 100},    {"Kpir", "Adres", 100},    {"Kpir", "Opis", 60},      {"Kpir", "Uwagi", 40},
      {"Opcje", "Wart", 40},     {"Odb", "Nazwa", 100},     {"Dost", "Nazwa", 100},    {"PZH", "NrFakt", 20},
      {"PZK", "NrFaktK", 20},    {"Zaplata", "Nazwa", 30},  {"Menu", "Nazwa", 37},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.table) + "." + c.column);
    Exec(conn_.get(), std::string("INSERT INTO ") + c.table + " SET " + c.column + "=REPEAT('\xA5'," +
                          std::to_string(c.width) + ")");
    std::vector<Row> rows = Query(conn_.get(), std::string("SELECT LENGTH(") + c.column + ") FROM " + c.table +
                                                   " WHERE LENGTH(" + c.column + ")=" + std::to_string(c.width));
    EXPECT_FALSE(rows.empty());
    // Uzyt keeps logins unique, so each case leaves no row behind.
    Exec(conn_.get(), std::string("DELETE FROM ") + c.table + " WHERE LENGTH(" + c.column + ")=" +
                          std::to_string(c.width));
  }
}

TEST_F(Schema, CodePage852BytesAndAHashComeBackByteForByte) {
  // The literal is split because a hex escape takes all hex digits that follow, and the d after A2
  // would be swallowed by it.
  const std::string lodz = "\x9D\xA2" "d\xAB";  // "Łódź" in code page 852
  std::string hash = "$y$j9T$";
  while (hash.size() < 128) hash += "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  hash.resize(128);
  // The bytes are pasted into the statements directly, which works because neither value holds a
  // quote or a backslash. With latin1 on both the connection and the columns no conversion takes
  // place, so each byte returns unchanged, although none of them means the same letter in latin1.
  Exec(conn_.get(), "INSERT INTO Filia SET Symbol='L1',Nazwa='" + lodz + "'");
  Exec(conn_.get(), "INSERT INTO KRX_DB SET Typ='0',Akt='1',DB_Name='lodz',Opis='" + lodz + "'");
  Exec(conn_.get(), "INSERT INTO Uzyt SET Login='lodz',Imie='" + lodz + "',Pass='" + hash + "'");
  EXPECT_EQ(Query(conn_.get(), "SELECT Nazwa FROM Filia WHERE Symbol='L1'"), std::vector<Row>{{lodz}});
  EXPECT_EQ(Query(conn_.get(), "SELECT Opis FROM KRX_DB WHERE DB_Name='lodz'"), std::vector<Row>{{lodz}});
  EXPECT_EQ(Query(conn_.get(), "SELECT Imie, Pass FROM Uzyt WHERE Login='lodz'"), (std::vector<Row>{{lodz, hash}}));
}

}  // namespace
