// How long a station waits behind the invoice import of a month of 20,000
// sales invoices: a second connection asks for "LOCK TABLES Fakt WRITE"
// (what issuing an invoice takes) again and again while the import runs,
// and the longest of its waits is the import's hold on Fakt.
//   ledger_import_lock_ratio  that wait over the wait behind the same import
//                             sent one INSERT per invoice under the same
//                             locks, in the same run (target at most 0.1)
// The printed line gives both waits in seconds: the import's own should
// stay under 0.2 s.
#include <mysql.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/db/sql.h"
#include "bench/bench_program.h"
#include "bench/bench_support.h"
#include "bench/best_of_turns.h"
#include "ledger/invoice_import.h"
#include "tests/support/test_server.h"

namespace {

using namespace krx;
using namespace krx::ledger;
using bench::Now;

constexpr int kInvoices = 20000;
constexpr int kSamples = 3;
const ImportScope kScope{"2025-03-01", "2025-03-31", 1, "HURT", "IDX/2025/A"};

using krx::bench::Sql;

// The longest wait of `station` for Fakt's write lock while `import` runs.
double LongestWaitBehind(MYSQL* station, const std::function<void()>& import) {
  std::atomic<bool> done{false};
  double longest = 0;
  std::thread waiter([&] {
    while (!done) {
      const double start = Now();
      Sql(station, "LOCK TABLES Fakt WRITE");
      longest = std::max(longest, Now() - start);
      Sql(station, "UNLOCK TABLES");
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  import();
  done = true;
  waiter.join();
  return longest;
}

// The reference: the import's statements as it sent them before, one INSERT
// per invoice, all under the same locks.
void ImportRowByRow(MYSQL* conn) {
  Sql(conn, "SET autocommit=0");
  Sql(conn, "LOCK TABLES Kpir WRITE,Fakt READ,Odb READ");
  Sql(conn, "SELECT Data,Nr_dowodu,Firma FROM Kpir WHERE Data>='2025-03-01' AND Data<='2025-03-31'");
  if (mysql_query(conn, "SELECT Fakt.Nr,Fakt.Data_Sp,Odb.Nazwa,Odb.Adres,Fakt.Brutto FROM Fakt,Odb "
                        "WHERE Odb_ID=Odb.ID AND Data_Sp>='2025-03-01' AND Data_Sp<='2025-03-31' AND Filia_ID=1") != 0)
    throw std::runtime_error(mysql_error(conn));
  MYSQL_RES* res = mysql_store_result(conn);
  std::vector<std::string> inserts;
  while (MYSQL_ROW row = mysql_fetch_row(res)) {
    std::string name(2 * std::string(row[2]).size() + 1, '\0');
    name.resize(mysql_real_escape_string(conn, name.data(), row[2], std::string(row[2]).size()));
    inserts.push_back(std::string("INSERT INTO Kpir SET Data=\"") + row[1] + "\",Nr_dowodu=\"" + row[0] +
                      "/HURT/IDX/2025/A\",Firma=\"" + name + "\",Adres=\"" + row[3] +
                      "\",Opis=\"Sprzedaz towarow i uslug\",Przychod1=" + row[4]);
  }
  mysql_free_result(res);
  for (const std::string& insert : inserts) Sql(conn, insert);
  Sql(conn, "COMMIT");
  Sql(conn, "UNLOCK TABLES");
  Sql(conn, "SET autocommit=1");
}

int Run() {
  const bench::ProgramCompany company;
  SqlConnection& db = ProgramConnection();
  MYSQL* admin = testsupport::ConnectAs("admin", company.name()).release();
  Sql(admin, "INSERT INTO Filia (ID,Symbol,Nazwa) VALUES (1,'HURT','Hurtownia')");
  Sql(admin, "INSERT INTO Odb (ID,Nazwa,Adres) SELECT seq,CONCAT('Klient ',seq,' Sp. z o.o.'),"
               "CONCAT('ul. Dluga ',seq,', 00-950 Warszawa') FROM seq_1_to_200");
  Sql(admin, "INSERT INTO Fakt (Nr,Odb_ID,Data_sp,Brutto,Filia_ID) SELECT seq,1+seq%200,"
               "'2025-03-01'+INTERVAL seq%31 DAY,10+seq%997,1 FROM seq_1_to_" + std::to_string(kInvoices));
  MYSQL* station = testsupport::ConnectAs("app", company.name()).release();
  MYSQL* reference = testsupport::ConnectAs("app", company.name()).release();

  auto batched = [&] {
    const double wait = LongestWaitBehind(station, [&] {
      if (BookInvoices(db, InvoiceKind::kSales, kScope) != kInvoices) throw std::runtime_error("import failed");
    });
    Sql(admin, "DELETE FROM Kpir");
    return wait;
  };
  auto row_by_row = [&] {
    const double wait = LongestWaitBehind(station, [&] { ImportRowByRow(reference); });
    Sql(admin, "DELETE FROM Kpir");
    return wait;
  };
  const bench::BestTimes t = bench::BestOfTurns(batched, row_by_row, kSamples);
  mysql_close(reference);
  mysql_close(station);
  mysql_close(admin);
  std::printf("ledger_import_lock Fakt WRITE waits %.3f s behind the import of %d invoices, %.3f s behind "
              "one INSERT per invoice (best of %d)\n",
              t.first, kInvoices, t.second, kSamples);
  return bench::Figure("ledger_import_lock_ratio", t.first / t.second, 0.1) ? 0 : 1;
}

}  // namespace

int main() { return krx::bench::RunBenchmark("ledger_import_lock", Run); }
