// What the invoice import costs:
//   ledger_import_statements  statements of one kind that books 25 of
//                             40 sales invoices (15 are in the book): the
//                             packet size, candidates, book, one multi-row
//                             insert and the transaction guard's five (exact)
//   ledger_import_match_ratio time of the duplicate check for 20,000
//                             candidates against 20,000 book rows over its
//                             time for 5,000 x 5,000 (target 6; a walk of
//                             the candidates for every book row takes 16)
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/db/sql.h"
#include "app/db/stmt_counter.h"
#include "bench/bench_program.h"
#include "bench/bench_support.h"
#include "ledger/import_match.h"
#include "ledger/invoice_import.h"

namespace {

using namespace krx;
using namespace krx::ledger;
using bench::Now;

constexpr int kInvoices = 40;
constexpr int kBooked = 15;
constexpr int kGuardStatements = 5;  // SET autocommit=0, LOCK, COMMIT, UNLOCK, SET autocommit=1
constexpr int kRuns = 15;

void Run(SqlConnection& db, const char* sql) {
  SqlStatement stmt(db);
  stmt.Raw(sql);
  if (!db.Execute(stmt, {"bench", __LINE__})) throw std::runtime_error(std::string("failed: ") + sql);
}

// Sales invoices 1..kInvoices of warehouse 1, the first kBooked already in the book.
std::uint64_t ImportStatements(SqlConnection& db) {
  Run(db, "INSERT INTO Filia (ID,Symbol,Nazwa) VALUES (1,'HURT','Hurtownia')");
  Run(db, "INSERT INTO Odb (ID,Nazwa,Adres) VALUES (1,'Klient','ul. A 1')");
  const std::string invoices = "INSERT INTO Fakt (Nr,Odb_ID,Data_sp,Brutto,Filia_ID) SELECT seq,1,'2025-03-10',seq,1 "
                               "FROM seq_1_to_" + std::to_string(kInvoices);
  Run(db, invoices.c_str());
  const std::string booked = "INSERT INTO Kpir (Data,Nr_dowodu,Firma) SELECT '2025-03-10',CONCAT(seq,'/HURT/IDX'),"
                             "'Klient' FROM seq_1_to_" + std::to_string(kBooked);
  Run(db, booked.c_str());
  const ImportScope scope{"2025-03-01", "2025-03-31", 1, "HURT", "IDX"};
  ResetStatementCount();
  const std::optional<int> added = BookInvoices(db, InvoiceKind::kSales, scope);
  const std::uint64_t count = StatementCount();
  if (added != kInvoices - kBooked) throw std::runtime_error("the import did not book what it should");
  return count;
}

struct MatchCase {
  std::vector<ImportCandidate> candidates, book;
};

// n candidates and n book rows, half of the rows equal to a candidate.
MatchCase MakeCase(int n) {
  MatchCase m;
  for (int i = 0; i < n; ++i) {
    const std::string date = "2025-03-" + std::to_string(10 + i % 20);
    m.candidates.push_back({date, std::to_string(i) + "/HURT/IDX/2025/A", "Klient " + std::to_string(i % 97), "", 1});
    const int j = i % 2 == 0 ? i : n + i;
    m.book.push_back({date, std::to_string(j) + "/HURT/IDX/2025/A", "Klient " + std::to_string(j % 97), "", 0});
  }
  return m;
}

// One run of the check.
double MatchSeconds(const MatchCase& m) {
  const double start = Now();
  CandidateMatcher matcher(m.candidates);
  for (const ImportCandidate& row : m.book) matcher.CancelBy(row.date, row.number, row.name);
  std::size_t left = 0;
  for (std::size_t i = 0; i < m.candidates.size(); ++i) left += matcher.Remains(i) ? 1 : 0;
  const double seconds = Now() - start;
  if (left != m.candidates.size() / 2) throw std::runtime_error("wrong match");
  return seconds;
}

int RunAll() {
  const bench::ProgramCompany company;
  SqlConnection& db = ProgramConnection();
  const std::uint64_t statements = ImportStatements(db);

  // The two sizes in turn, the best run of each: a busy machine slows both alike.
  const MatchCase small_case = MakeCase(5000);
  const MatchCase large_case = MakeCase(20000);
  double small = 1e9, large = 1e9;
  for (int run = 0; run < kRuns; ++run) {
    small = std::min(small, MatchSeconds(small_case));
    large = std::min(large, MatchSeconds(large_case));
  }
  std::printf("ledger_import match 5,000 x 5,000 %.2f ms, 20,000 x 20,000 %.2f ms\n", small * 1e3, large * 1e3);
  bool ok = true;
  ok &= bench::ExactFigure("ledger_import_statements", statements, 1 + 2 + 1 + kGuardStatements);
  ok &= bench::Figure("ledger_import_match_ratio", large / small, 6);
  return ok ? 0 : 1;
}

}  // namespace

int main() { return krx::bench::RunBenchmark("ledger_import", RunAll); }
