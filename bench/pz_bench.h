// What the document benchmarks share: a company database with one
// warehouse, the run state pointing at it, and a load measured against the
// bare fetch of bench_support.h.
#pragma once

#include <mysql.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "bench/bench_program.h"
#include "mgbase/tconf.h"

namespace krx::bench {

class PzBenchCompany {
 public:
  // A company database, the program's connection to it, warehouse 1 "M1"
  // with rates, a supplier, a payment method not paid in cash, and gConf.
  PzBenchCompany();
  ~PzBenchCompany();
  const std::string& name() const { return company_.name(); }
  // Runs a statement on the program's connection; throws when it fails.
  void Sql(const std::string& statement);
  // `count` goods cards of warehouse 1 in category 1, their codes in an
  // order of their own, so that ordering by code does real work.
  void AddGoodsCards(int count);

 private:
  ProgramCompany company_;
  std::unique_ptr<TConf> conf_;
};

// A load (one list's statement and rows on the program's connection)
// timed against a bare fetch of its query on `bare` (`rows` rows), both by
// the processor time of client and server (ConnectionCpu) and in turns:
// the best of `runs` samples of each (best_of_turns.h), and the most
// statements one load sent.
struct LoadTiming {
  double load = 0, fetch = 0;
  std::uint64_t statements = 0;
};
LoadTiming TimeAgainstBareFetch(const std::function<void()>& load, MYSQL* bare, const std::string& query,
                                std::uint64_t rows, int runs);

// A register's reload measured against a bare fetch of its query on
// `bare` (`rows` rows) as TimeAgainstBareFetch does: prints "<name> reload
// ... ms, bare fetch ... ms" and the figures "<name>_reload_statements"
// (exactly one) and "<name>_reload_ratio" (at most `ratio`). False when
// one missed.
bool RegisterReloadFigures(const std::string& name, const std::function<void()>& reload, MYSQL* bare,
                           const std::string& query, std::uint64_t rows, int runs, double ratio);

}  // namespace krx::bench
