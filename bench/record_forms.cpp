// What opening a generic form costs over a large table: the add and filter
// forms read only the column descriptions of `Magazyn` (50,000 rows here),
// with the statements the forms send, against the same columns with every
// row:
//   record_forms_add_rows      rows the add form's metadata query brought (0)
//   record_forms_filter_rows   the same for the table filter (0)
//   record_forms_add_ratio     its time over the time of the query without
//                              LIMIT (target below 1/20)
//   record_forms_filter_ratio  the same for the table filter
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/db/sql.h"
#include "app/registers/record_form_sql.h"
#include "bench/bench_program.h"
#include "bench/bench_support.h"

namespace {

using namespace krx;
using bench::Now;

constexpr int kRows = 50000;
constexpr int kMetadataRuns = 200;
constexpr int kFullRuns = 5;

struct Timed {
  double seconds;       // per run
  std::uint64_t rows;   // all runs together
};

Timed Time(SqlConnection& db, const SqlStatement& stmt, int runs) {
  Timed t{0, 0};
  const double start = Now();
  for (int i = 0; i < runs; ++i) {
    auto res = db.Query(stmt, {"bench", __LINE__});
    if (!res) throw std::runtime_error("query failed: " + stmt.text());
    t.rows += res->RowCount();
  }
  t.seconds = (Now() - start) / runs;
  return t;
}

SqlStatement Full(const SqlConnection& db, const char* columns) {
  std::string text = MetadataQuery(db, "Magazyn", columns).text();
  text.resize(text.size() - std::string(" LIMIT 0").size());
  return SqlStatement(db).Raw(text);
}

int Run() {
  const bench::ProgramCompany company;
  SqlConnection& db = ProgramConnection();
  if (!db.Execute(
          "INSERT INTO Magazyn (Kod,Nazwa,Kategoria_ID,Il_Jedn,StVAT_ID,SWW,Cena,Stan,Uwagi,Filia_ID) "
          "SELECT CONCAT('K',seq),CONCAT('Towar numer ',seq,' o dosc dlugiej nazwie'),seq%20,'szt',seq%4,"
          "'12.34.56',seq/100,seq%1000,'uwagi do towaru',1 FROM seq_1_to_50000",
          {"bench", __LINE__})) {
    throw std::runtime_error("cannot fill Magazyn");
  }

  const char* add_columns = "Kod,Nazwa,Kategoria_ID,Il_Jedn,StVAT_ID,SWW,MarzaProc,Cena,Stan_Min,Uwagi";
  const Timed add = Time(db, MetadataQuery(db, "Magazyn", add_columns), kMetadataRuns);
  const Timed add_full = Time(db, Full(db, add_columns), kFullRuns);
  const Timed filter = Time(db, MetadataQuery(db, "Magazyn", "*"), kMetadataRuns);
  const Timed filter_full = Time(db, Full(db, "*"), kFullRuns);
  if (add_full.rows != static_cast<std::uint64_t>(kRows) * kFullRuns) throw std::runtime_error("rows missing");

  std::printf("record_forms metadata %.3f ms, every row %.1f ms (add); %.3f ms, %.1f ms (filter)\n",
              add.seconds * 1e3, add_full.seconds * 1e3, filter.seconds * 1e3, filter_full.seconds * 1e3);
  bool ok = true;
  ok &= bench::ExactFigure("record_forms_add_rows", add.rows, 0);
  ok &= bench::ExactFigure("record_forms_filter_rows", filter.rows, 0);
  ok &= bench::Figure("record_forms_add_ratio", add.seconds / add_full.seconds, 0.05);
  ok &= bench::Figure("record_forms_filter_ratio", filter.seconds / filter_full.seconds, 0.05);
  return ok ? 0 : 1;
}

}  // namespace

int main() { return krx::bench::RunBenchmark("record_forms", Run); }
