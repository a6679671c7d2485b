// What krx-admin's integrity check costs on a database of 10,000 goods
// cards and 5,000 goods-received headers (two batches each):
//   admin_check_statements   statements one run sends: at most 30 plus one
//                            station-lock question per distinct station
//                            (10 here), whatever the size
//   admin_check_time_ratio   one run against the plain client reading the
//                            same queries, at most 3
// Runs under tests/support/private-server (it re-executes itself there),
// with a server of its own.
#include <mysql.h>

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "admin/integrity_check.h"
#include "app/db/sql.h"
#include "app/db/stmt_counter.h"
#include "bench/bench_support.h"
#include "bench/best_of_turns.h"
#include "tests/support/test_server.h"

namespace {

using krx::testsupport::OptionFile;

const std::string kSource = KRX_SOURCE_DIR;
const std::string kBuild = KRX_BUILD_DIR;
const std::string kDatabase = "b_check";
constexpr int kStations = 10;

using krx::bench::Sql;

// Cards 1-10000 with 2.00 in stock from a batch of 3 less an issue of 1;
// every thousandth reserved and locked by station 1-10; headers 1-5000
// with the right gross total of their two batches.
void Seed(MYSQL* admin) {
  Sql(admin, "CREATE DATABASE " + kDatabase);
  std::vector<std::string> client = {"mariadb", "--defaults-file=" + OptionFile("admin"),
                                     "--default-character-set=latin1", "--batch", kDatabase};
  if (krx::bench::RunProgram(client, kBuild + "/schema/mysql_krx_mg.txt") != 0)
    throw std::runtime_error("loading the creation script failed");
  Sql(admin, "USE " + kDatabase);
  Sql(admin, "INSERT INTO StVAT (ID,Nazwa,Kod,Procent) VALUES (1,'23%','A',23)");
  Sql(admin,
      "INSERT INTO Magazyn (ID,Nazwa,Stan,RezerwaTMP,LockPID,Filia_ID) SELECT seq,CONCAT('Towar ',seq),2.00,"
      "IF(seq%1000=0,1.00,0),IF(seq%1000=0,seq DIV 1000,0),1 FROM seq_1_to_10000");
  Sql(admin,
      "INSERT INTO PZ (Nr,Magazyn_ID,Cena,Ilosc,WzIlosc,StVAT_ID,SP,Filia_ID) SELECT (seq-1)%5000+1,seq,10.00,3.00,"
      "1.00,1,0,1 FROM seq_1_to_10000");
  Sql(admin, "INSERT INTO WZ (Nr,Magazyn_ID,Ilosc,SP,Filia_ID) SELECT seq,seq,1.00,0,1 FROM seq_1_to_10000");
  Sql(admin, "INSERT INTO PZH (Nr,Brutto,SP,Filia_ID) SELECT seq,73.80,0,1 FROM seq_1_to_5000");
}

// The plain client reading what the check's queries give.
double PlainClient(MYSQL* conn) {
  static const char* const kQueries[] = {
      "SELECT ID,Nazwa,Filia_ID,Stan FROM Magazyn",
      "SELECT Magazyn_ID,Filia_ID,SUM(Ilosc) FROM PZ GROUP BY Magazyn_ID,Filia_ID",
      "SELECT Magazyn_ID,Filia_ID,SUM(Ilosc) FROM WZ GROUP BY Magazyn_ID,Filia_ID",
      "SELECT ID,Nr,Filia_ID,Brutto,SP FROM PZH WHERE SP IN (0,4)",
      "SELECT PZ.Nr,PZ.SP,PZ.Filia_ID,PZ.Ilosc,PZ.Cena,StVAT.Procent FROM PZ JOIN StVAT ON StVAT.ID=PZ.StVAT_ID "
      "WHERE PZ.SP IN (0,4) ORDER BY PZ.ID",
  };
  const double t0 = krx::bench::Now();
  for (const char* query : kQueries) {
    Sql(conn, query);
    MYSQL_RES* res = mysql_store_result(conn);
    while (mysql_fetch_row(res) != nullptr) {
    }
    mysql_free_result(res);
  }
  return krx::bench::Now() - t0;
}

int Run() {
  krx::testsupport::Connection admin = krx::testsupport::ConnectAs("admin");
  Seed(admin.get());
  krx::testsupport::Connection plain = krx::testsupport::ConnectAs("admin", kDatabase);

  krx::SqlConnection conn;
  mysql_options(conn.handle(), MYSQL_READ_DEFAULT_FILE, OptionFile("admin").c_str());
  if (!conn.Open(nullptr, nullptr, nullptr, kDatabase.c_str(), nullptr))
    throw std::runtime_error("connecting: " + std::string(conn.LastError()));
  std::size_t lines = 0;
  const krx::ReportSink sink = [&lines](std::string_view, bool) { ++lines; };
  bool completed = true;
  const auto check = [&] {
    krx::RepairScript script(kDatabase);
    const double t0 = krx::bench::Now();
    completed &= krx::RunIntegrityChecks(conn, sink, script).completed;
    return krx::bench::Now() - t0;
  };

  krx::ResetStatementCount();
  check();
  const std::uint64_t statements = krx::StatementCount();
  const krx::bench::BestTimes times = krx::bench::BestOfTurns(check, [&] { return PlainClient(plain.get()); }, 3);
  if (!completed) throw std::runtime_error("a check failed");

  bool ok = krx::bench::Figure("admin_check_statements", static_cast<double>(statements), 30 + kStations);
  ok &= krx::bench::Figure("admin_check_time_ratio", times.first / times.second, 3.0);
  return ok ? 0 : 1;
}

}  // namespace

int main() {
  krx::bench::EnterPrivateServer("admin_check bench", kSource, kBuild, true);
  try {
    return Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "admin_check bench: %s\n", e.what());
    return 1;
  }
}
