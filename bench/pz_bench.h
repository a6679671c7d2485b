// What the goods-received benchmarks share: a company database with one
// warehouse, the run state pointing at it, and the median of timings (the
// bare fetch they are measured against is in bench_support.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mgbase/tconf.h"
#include "tests/support/test_server.h"

namespace krx::bench {

class PzBenchCompany {
 public:
  // A company database, the program's connection to it, warehouse 1 "M1"
  // with rates, a supplier, a payment method not paid in cash, and gConf.
  PzBenchCompany();
  ~PzBenchCompany();
  const std::string& name() const { return db_.name(); }
  // Runs a statement on the program's connection; throws when it fails.
  void Sql(const std::string& statement);

 private:
  testsupport::TestHome home_;
  testsupport::TestDatabase db_;
  std::unique_ptr<TConf> conf_;
};

double Median(std::vector<double> values);

}  // namespace krx::bench
