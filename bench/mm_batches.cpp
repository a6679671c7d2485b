// The batch list of the transfer's step 2 for one goods with 10,000
// batches against a bare client-library fetch of the same statement:
//   mm_batches_statements  statements one load sends (exactly 1)
//   mm_batches_ratio       load over bare fetch (target at most 2)
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "app/db/stmt_counter.h"
#include "bench/bench_program.h"
#include "bench/bench_support.h"
#include "bench/pz_bench.h"
#include "warehouse/transfer.h"

namespace {

using namespace krx;

constexpr int kBatches = 10000;
constexpr int kRuns = 5;
constexpr const char* kQuery =
    "SELECT PZ.ID,Nr,Ilosc,Cena,WzIlosc,RezerwaTMP,SP,PZ.StVAT_ID FROM PZ,StVAT WHERE Magazyn_ID=1 "
    "AND StVAT_ID=StVAT.ID ORDER BY Nr";

int Run() {
  bench::PzBenchCompany company;
  company.Sql("INSERT INTO Magazyn (ID,Kod,Nazwa,Kategoria_ID,StVAT_ID,Stan,Filia_ID) VALUES (1,'K','Towar',1,1,0,1)");
  company.Sql(
      "INSERT INTO PZ (Nr,SP,Magazyn_ID,Cena,Ilosc,WzIlosc,RezerwaTMP,StVAT_ID,Filia_ID) "
      "SELECT seq,seq%5,1,1.25,10,seq%3,seq%2,1,1 FROM seq_1_to_10000");
  MYSQL* bare = testsupport::ConnectAs("app", company.name()).release();
  std::size_t listed = 0;
  auto load = [&listed] {
    auto batches = LoadTransferBatches(1);
    if (!batches) throw std::runtime_error("load failed");
    listed = batches->size();
  };
  const bench::LoadTiming t = bench::TimeAgainstBareFetch(load, bare, kQuery, kBatches, kRuns);
  mysql_close(bare);
  std::printf("mm_batches load %.2f ms (%zu listed), bare fetch %.2f ms (processor time, best of %d)\n", t.load * 1e3, listed,
              t.fetch * 1e3, kRuns);
  bool ok = bench::ExactFigure("mm_batches_statements", t.statements, 1);
  ok = bench::Figure("mm_batches_ratio", t.load / t.fetch, 2.0) && ok;
  return ok ? 0 : 1;
}

}  // namespace

int main() { return krx::bench::RunBenchmark("mm_batches", Run); }
