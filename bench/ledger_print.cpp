// What the ledger book printout costs, over 50,000 entries of one year in
// column set 0 at 50 entries a folio:
//   ledger_print_statements  statements of one printout: the count, the
//                            carries, the five header reads and the
//                            entries (exact: 8, however many entries)
//   ledger_print_ratio       processor time, the client's and the
//                            server's, to compose the printout over that
//                            of the plain client reading the same rows
//                            (bench_support.h's ConnectionCpu; target 2.5)
#include <mysql.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "app/db/sql.h"
#include "app/db/stmt_counter.h"
#include "bench/bench_program.h"
#include "bench/bench_support.h"
#include "bench/best_of_turns.h"
#include "ledger/book_printout.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/prnmgr.h"

namespace {

using namespace krx;
using namespace krx::ledger;

constexpr int kEntries = 50000;
constexpr const char* kEntriesQuery =
    "SELECT Data,Nr_dowodu,Firma,Adres,Opis,Przychod1,Przychod2,Koszt1,Koszt2,Koszt3,Koszt4,Koszt5,Inne,Uwagi "
    "FROM Kpir WHERE Data>=\"2026-01-01\" AND Data<=\"2026-12-31\" ORDER BY Data";

void Run(SqlConnection& db, const std::string& sql) {
  SqlStatement stmt(db);
  stmt.Raw(sql);
  if (!db.Execute(stmt, {"bench", __LINE__})) throw std::runtime_error("failed: " + sql);
}

// 50,000 entries over 2026 with 40-character names and 30-character
// remarks, every amount column used, and 100 entries of 2025 to carry.
void Seed(SqlConnection& db) {
  const std::string insert =
      "INSERT INTO Kpir (Data,Nr_dowodu,Firma,Adres,Opis,Przychod1,Przychod2,Koszt1,Koszt2,Koszt3,Koszt4,Koszt5,"
      "Inne,Uwagi) SELECT ";
  Run(db, insert + "DATE_ADD('2026-01-01', INTERVAL seq % 365 DAY),CONCAT('FV/',seq,'/2026'),"
                   "CONCAT('Hurtownia Papiernicza Kowalski nr ',LPAD(seq,6,'0')),'ul. Prosta 1, 00-950 Warszawa',"
                   "'Sprzedaz towarow i uslug',seq % 7,seq % 3,seq % 5,0,seq % 2,1.5,0,seq % 4,"
                   "CONCAT('Uwagi do wpisu numer ',LPAD(seq,9,'0')) FROM seq_1_to_" + std::to_string(kEntries));
  Run(db, insert + "'2025-06-01','X','Klient','A','O',10,0,0,0,0,0,0,0,'' FROM seq_1_to_100");
}

// One printout composed and dropped.
double ComposeSeconds(const bench::ConnectionCpu& cpu, SqlConnection& db, const BookOptions& options,
                      const std::string& temp_dir) {
  TPrnMgr* report = nullptr;
  const double seconds = cpu.Of([&] { report = ComposeBook(db, options, temp_dir); });
  if (report == nullptr) throw std::runtime_error("the printout failed");
  report->DisposeObject(report);
  return seconds;
}

// The entries read with the client library alone.
double PlainReadSeconds(const bench::ConnectionCpu& cpu, SqlConnection& db) {
  return cpu.Of([&] { bench::BareFetch(db.handle(), kEntriesQuery, kEntries); });
}

int RunAll() {
  bench::KeepFreedMemory();
  const bench::ProgramCompany company;
  gEncoding = encoding::kLatin2;
  FillFrameChars(gEncoding, false);
  SqlConnection& db = ProgramConnection();
  Seed(db);
  const BookOptions options{"2026-01-01", "2026-12-31", 0, "50"};
  const std::string temp_dir = company.home() + "/tmp/";

  const bench::ConnectionCpu cpu(db.handle());
  ResetStatementCount();
  ComposeSeconds(cpu, db, options, temp_dir);
  const std::uint64_t statements = StatementCount();

  const bench::BestTimes best = bench::BestOfTurns([&] { return ComposeSeconds(cpu, db, options, temp_dir); },
                                                   [&] { return PlainReadSeconds(cpu, db); }, 9);
  std::printf("ledger_print %d entries: composed in %.1f ms, read by the plain client in %.1f ms (processor time)\n",
              kEntries, best.first * 1e3, best.second * 1e3);
  bool ok = true;
  ok &= bench::ExactFigure("ledger_print_statements", statements, 8);
  ok &= bench::Figure("ledger_print_ratio", best.first / best.second, 2.5);
  return ok ? 0 : 1;
}

}  // namespace

int main() { return krx::bench::RunBenchmark("ledger_print", RunAll); }
