/*
 * Seeds a company database over the program's connection, points the global gConf at a
 * configuration the fixture owns, and times loads against a bare fetch of the same rows. The
 * company must exist before timing starts, because seeding and measured loads share
 * ProgramConnection(). The register figures are built on the timing function.
 */
#include "bench/pz_bench.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "app/db/sql.h"
#include "app/db/stmt_counter.h"
#include "bench/bench_program.h"
#include "bench/bench_support.h"
#include "bench/best_of_turns.h"

namespace krx::bench {

PzBenchCompany::PzBenchCompany() {
  Sql("INSERT INTO Filia (ID,Symbol,Nazwa) VALUES (1,'M1','Centrala')");
  Sql("INSERT INTO Kategoria (ID,Nazwa) VALUES (1,'Napoje')");
  Sql("INSERT INTO StVAT (ID,Nazwa,Kod,Procent) VALUES (1,'23%','A',23)");
  Sql("INSERT INTO Zaplata (ID,Nazwa,Kasa) VALUES (1,'przelew','N')");
  Sql("INSERT INTO Dost (ID,Nazwa) VALUES (1,'Hurtownia')");
  conf_ = std::make_unique<TConf>(TRectangle(0, 22, 79, 23));
  conf_->warehouse_id = 1;
  conf_->warehouse_symbol = "M1";
  gConf = conf_.get();
}

// The body runs before conf_ is destroyed, so gConf never points at a freed configuration.
PzBenchCompany::~PzBenchCompany() { gConf = nullptr; }

void PzBenchCompany::Sql(const std::string& statement) {
  SqlStatement sql(ProgramConnection());
  sql.Raw(statement);
  if (!ProgramConnection().Execute(sql, {"bench", __LINE__})) throw std::runtime_error("failed: " + statement);
}

void PzBenchCompany::AddGoodsCards(int count) {
  const std::string n = std::to_string(count);
  // Multiplying by the prime 7919 scatters the codes: for count 10, seq 1, 2, 3 give K000009,
  // K000008, K000007. Codes stay distinct unless count is a multiple of 7919.
  Sql("INSERT INTO Magazyn (Kod,Nazwa,Kategoria_ID,StVAT_ID,Filia_ID) "
      "SELECT CONCAT('K',LPAD((seq*7919)%" + n + ",6,'0')),CONCAT('Towar nr ',seq,' opakowanie zbiorcze'),1,1,1 "
      "FROM seq_1_to_" + n);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  // Needs at least one value; an even count yields the upper middle, so four values give the third
  // smallest.
  return values[values.size() / 2];
}

LoadTiming TimeAgainstBareFetch(const std::function<void()>& load, MYSQL* bare, const std::string& query,
                                std::uint64_t rows, int runs) {
  KeepFreedMemory();
  const ConnectionCpu program_cpu(ProgramConnection().handle());
  const ConnectionCpu bare_cpu(bare);
  LoadTiming timing;
  const BestTimes best = BestOfTurns(
      [&] {
        ResetStatementCount();
        const double seconds = program_cpu.Of(load);
        // Keeps the largest count, so one sample sending extra statements still shows.
        timing.statements = std::max(timing.statements, StatementCount());
        return seconds;
      },
      [&] { return bare_cpu.Of([&] { BareFetch(bare, query, rows); }); }, runs);
  timing.load = best.first;
  timing.fetch = best.second;
  return timing;
}

bool RegisterReloadFigures(const std::string& name, const std::function<void()>& reload, MYSQL* bare,
                           const std::string& query, std::uint64_t rows, int runs, double ratio) {
  const LoadTiming t = TimeAgainstBareFetch(reload, bare, query, rows, runs);
  std::printf("%s reload %.1f ms, bare fetch %.1f ms (processor time, best of %d)\n", name.c_str(), t.load * 1e3,
              t.fetch * 1e3, runs);
  bool ok = ExactFigure(name + "_reload_statements", t.statements, 1);
  // Figure stands left of && so the ratio is reported even when the statement count missed.
  return Figure(name + "_reload_ratio", t.load / t.fetch, ratio) && ok;
}

}  // namespace krx::bench
