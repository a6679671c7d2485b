// What opening the goods register over 100,000 cards leaves behind: the
// register (its query, rows formatted as the goods register formats them)
// opened, reloaded and closed ten times, the process's resident memory
// read after each.
//   register_memory_rows    rows one opening lists (exactly 65,535: what a
//                           list holds)
//   register_memory_growth  MB the resident memory grew from the first
//                           opening to the tenth (target at most 1)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "app/db/sql.h"
#include "app/registers/sql_listbox.h"
#include "app/registers/std_dial.h"
#include "bench/bench_program.h"
#include "bench/bench_support.h"
#include "bench/pz_bench.h"
#include "catalogues/goods_list.h"

namespace {

using namespace krx;

constexpr int kCards = 100000;
constexpr int kOpenings = 10;

// The goods register's query, order and lines.
class GoodsRegister : public TStdDial2 {
 public:
  GoodsRegister() : TStdDial2(TRectangle(0, 0, 76, 20), "Lista towarow", regbtn::kAdd, listid::kGoods) {
    SetSelect(0, "SELECT Magazyn.ID,Kod,Kategoria.Nazwa,Magazyn.Nazwa FROM Magazyn"
                 " LEFT JOIN Kategoria ON Magazyn.Kategoria_ID=Kategoria.ID WHERE Filia_ID=1");
    SetOrderBy(0, "Magazyn.Kod");
  }
  void UpdateHeader(bool) override {}
  TLBItem* FormatRow(const SqlResult& row) override {
    const GoodsRow columns{row.Text(1), row.Text(2), row.Text(3)};
    return NewRowItem(GoodsRowText(0, columns, '|'), std::atol(row.CStr(0)));
  }
};

// Resident memory in MB.
double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  if (!(statm >> size >> resident)) throw std::runtime_error("cannot read /proc/self/statm");
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

int Run() {
  bench::PzBenchCompany company;
  company.AddGoodsCards(kCards);
  int listed = 0;
  double first = 0, last = 0;
  std::printf("register_memory resident MB after each opening:");
  for (int i = 0; i < kOpenings; ++i) {
    auto* dial = new GoodsRegister;
    dial->Reload();
    listed = dial->RowCount();
    dial->DisposeObject(dial);
    last = ResidentMb();
    if (i == 0) first = last;
    std::printf(" %.1f", last);
  }
  std::printf("\n");
  bool ok = bench::ExactFigure("register_memory_rows", listed, 65535);
  ok = bench::Figure("register_memory_growth", last - first, 1.0) && ok;
  return ok ? 0 : 1;
}

}  // namespace

int main() { return krx::bench::RunBenchmark("register_memory", Run); }
