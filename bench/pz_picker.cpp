// The goods picker's reload over 100,000 goods cards (the list takes the
// first 65,535 of them, as every list box does) against a bare
// client-library fetch of the same statement:
//   pz_picker_reload_statements  statements one reload sends (exactly 1)
//   pz_picker_reload_ratio       reload over bare fetch (target at most 1.5)
// A burst of typed characters costs one reload: the screen test
// tests/warehouse/test_goods_received.py counts it on the server.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/db/stmt_counter.h"
#include "bench/bench_program.h"
#include "bench/bench_support.h"
#include "bench/pz_bench.h"
#include "tesselkit/collection.h"
#include "warehouse/goods_received.h"

namespace {

using namespace krx;

constexpr int kCards = 100000;
constexpr int kRuns = 5;

int Run() {
  bench::PzBenchCompany company;
  company.AddGoodsCards(kCards);
  const SqlStatement query = PickerGoodsQuery(ProgramConnection(), 1, "", "");
  MYSQL* bare = testsupport::ConnectAs("app", company.name()).release();
  int listed = 0;
  auto reload = [&query, &listed] {
    TCollection* rows = LoadPickerRows(query);
    if (rows == nullptr) throw std::runtime_error("reload failed");
    listed = rows->Count();
    rows->DisposeObject(rows);
  };
  const bench::LoadTiming t = bench::TimeAgainstBareFetch(reload, bare, query.text(), kCards, kRuns);
  mysql_close(bare);
  std::printf("pz_picker reload %.1f ms (%d rows listed), bare fetch %.1f ms (processor time, best of %d)\n", t.load * 1e3,
              listed, t.fetch * 1e3, kRuns);
  bool ok = bench::ExactFigure("pz_picker_reload_statements", t.statements, 1);
  ok = bench::Figure("pz_picker_reload_ratio", t.load / t.fetch, 1.5) && ok;
  return ok ? 0 : 1;
}

}  // namespace

int main() { return krx::bench::RunBenchmark("pz_picker", Run); }
