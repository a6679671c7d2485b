// What the stock at a date costs over 100,000 goods cards with values and
// zero stocks (every card printed with its value lines):
//   stock_at_date_statements  statements one report sends: the company
//                             header's five Opcje reads, the goods and the
//                             two grouped sums (exactly 8)
//   stock_at_date_ratio       processor time of building the report over
//                             that of a bare client-library fetch of its
//                             three data statements, the client's and the
//                             server's (bench_support.h's ConnectionCpu),
//                             the median of that ratio over turns that run
//                             the two one after the other (target 2; 1.5
//                             to 1.9 on a quiet machine and on a loaded
//                             one alike; formatting every card's line once
//                             more gave 1.97 to 2.0, twice more 2.16 to
//                             2.23, sending the issues' sums twice 2.19 to
//                             2.29)
// The best run of each side instead, taken at moments far apart, missed
// the target on a loaded machine (2.02 and 2.16): there other work stalls
// a run now and then, and a run of the report, the longer of the two, gets
// through untouched less often than a bare fetch does, so its best came
// out the slower the busier the machine was. A turn's two runs see the
// machine alike, a stall that falls on one of them makes an outlier the
// median passes over, and a report that does more work is slower in every
// turn. Both go through the program's connection, so that one server
// thread serves them: two threads could see the machine differently for
// the whole run.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/db/sql.h"
#include "app/db/stmt_counter.h"
#include "bench/bench_program.h"
#include "bench/bench_support.h"
#include "bench/best_of_turns.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/prnmgr.h"
#include "warehouse/stock_at_date.h"

namespace {

using namespace krx;

constexpr int kCards = 100000;
constexpr int kTurns = 15;
constexpr double kTargetRatio = 2.0;

void Fill(SqlConnection& db) {
  static const char* const kFill[] = {
      "INSERT INTO Filia (ID,Symbol,Nazwa) VALUES (1,'M1','Centrala')",
      "INSERT INTO Kategoria (ID,Nazwa) VALUES (1,'Napoje'),(2,'Pieczywo'),(3,'Chemia')",
      "INSERT INTO StVAT (ID,Nazwa,Procent) VALUES (1,'23%',23)",
      "INSERT INTO Magazyn (ID,Kod,Nazwa,Kategoria_ID,Il_Jedn,StVAT_ID,Filia_ID) "
      "SELECT seq,CONCAT('K',seq),CONCAT('Towar ',LPAD((seq*7919)%100000,6,'0')),1+seq%3,'szt',1,1 "
      "FROM seq_1_to_100000",
      "INSERT INTO PZH (Nr,Data,SP,Filia_ID) VALUES (0,'0000-00-00',1,1),(1,'2026-01-10',0,1),(2,'2026-02-10',0,1)",
      "INSERT INTO PZ (ID,Nr,Magazyn_ID,Cena,Ilosc,SP,Filia_ID) SELECT seq,0,seq,1+seq%50,10,1,1 FROM seq_1_to_100000",
      "INSERT INTO PZ (Nr,Magazyn_ID,Cena,Ilosc,SP,Filia_ID) SELECT 1+seq%2,seq,2+seq%40,5,0,1 FROM seq_1_to_100000",
      "INSERT INTO WZH (Nr,Data,SP,Filia_ID) VALUES (1,'2026-01-15',0,1),(1,'2026-01-20',2,1)",
      "INSERT INTO WZ (Nr,Magazyn_ID,Ilosc,PZ_ID,SP,Filia_ID) SELECT 1,seq,3,seq,seq%2*2,1 FROM seq_1_to_100000",
  };
  for (const char* statement : kFill) {
    SqlStatement sql(db);
    sql.Raw(statement);
    if (!db.Execute(sql, {"bench", __LINE__})) throw std::runtime_error(std::string("cannot fill: ") + statement);
  }
}

// The three data statements as the grouped report sends them, each a row
// per card.
double FetchDataStatements(MYSQL* conn, const std::vector<std::string>& queries) {
  double took = 0;
  for (const std::string& query : queries) took += bench::BareFetch(conn, query, kCards);
  return took;
}

int Run() {
  bench::KeepFreedMemory();
  const bench::ProgramCompany company;
  gEncoding = encoding::kLatin2;
  FillFrameChars(gEncoding, false);
  SqlConnection& db = ProgramConnection();
  Fill(db);
  const std::vector<std::string> queries = {
      "SELECT Magazyn.ID,Kategoria.Nazwa,Magazyn.Nazwa,Il_Jedn,Kod FROM Magazyn,Kategoria "
      "WHERE Kategoria_ID=Kategoria.ID AND Filia_ID=1 ORDER BY Kategoria.Nazwa, Magazyn.Nazwa",
      "SELECT SQL_BIG_RESULT PZ.Magazyn_ID,SUM(Ilosc),SUM(PZ.Ilosc*PZ.Cena) FROM PZ WHERE PZ.Filia_ID=1 "
      "AND (PZ.Nr,PZ.SP) IN (SELECT Nr,SP FROM PZH WHERE Filia_ID=1 AND Data<=\"2026-01-31\") GROUP BY PZ.Magazyn_ID",
      "SELECT SQL_BIG_RESULT WZ.Magazyn_ID,SUM(WZ.Ilosc),SUM(WZ.Ilosc*PZ.Cena) FROM WZ,PZ WHERE WZ.PZ_ID=PZ.ID "
      "AND WZ.Filia_ID=1 AND (WZ.Nr,WZ.SP) IN (SELECT Nr,SP FROM WZH WHERE Filia_ID=1 AND Data<=\"2026-01-31\") "
      "GROUP BY WZ.Magazyn_ID",
  };
  WarehouseContext ctx;
  ctx.id = 1;
  ctx.name = "Centrala";
  ctx.temp_dir = company.home();
  const StockAtDateChoice choice{"2026.01.31", true, true};

  const bench::ConnectionCpu cpu(db.handle());
  std::uint64_t statements = 0;
  auto build = [&] {
    auto* report = new TPrnMgr("./cfg", ctx.temp_dir.c_str());
    StockAtDateResult result{};
    ResetStatementCount();
    const double took = cpu.Of([&] { result = BuildStockAtDate(report, choice, ctx); });
    statements = std::max(statements, StatementCount());
    report->DisposeObject(report);
    if (result != StockAtDateResult::kBuilt) throw std::runtime_error("report not built");
    return took;
  };
  const bench::MedianRatio median = bench::MedianRatioOfTurns(
      [&] { return cpu.Of([&] { FetchDataStatements(db.handle(), queries); }); }, build, kTurns);
  std::printf(
      "stock_at_date report %.1f ms, bare fetch %.1f ms (client and server processor time, medians of %d turns, "
      "%d cards)\n",
      median.second * 1e3, median.first * 1e3, kTurns, kCards);
  bool ok = bench::ExactFigure("stock_at_date_statements", statements, 8);
  ok = bench::Figure("stock_at_date_ratio", median.ratio, kTargetRatio) && ok;
  return ok ? 0 : 1;
}

}  // namespace

int main() { return krx::bench::RunBenchmark("stock_at_date", Run); }
