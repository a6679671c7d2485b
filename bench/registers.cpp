// What a register costs over 20,000 rows (Odb here, listed as the
// customers register lists it):
//   registers_reload_statements  statements one reload sends (exactly 1)
//   registers_reload_ratio       a reload (query, rows formatted into list
//                                lines, list refilled) over a bare
//                                client-library fetch of the same statement,
//                                by the processor time of client and server
//                                (target at most 2)
//   registers_typeahead_rows     rows read per typed key while finding the
//                                last row by a 6-character prefix (at most
//                                one pass: 20,000)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>

#include "app/db/sql.h"
#include "app/db/stmt_counter.h"
#include "app/registers/std_dial.h"
#include "bench/best_of_turns.h"
#include "bench/bench_program.h"
#include "bench/bench_support.h"
#include "tesselkit/event.h"
#include "tesselkit/keys.h"
#include "tests/support/test_server.h"

namespace {

using namespace krx;

constexpr int kRows = 20000;
constexpr int kSamples = 7;
constexpr const char* kSelect = "SELECT ID,Kod,Nazwa,NIP,Adres FROM Odb";
constexpr const char* kOrder = "Nazwa";

class Register : public TStdDial2 {
 public:
  long searched = 0;

  Register() : TStdDial2(TRectangle(0, 0, 76, 20), "Odbiorcy", regbtn::kAdd, listid::kCustomers) {
    SetSelect(0, kSelect);
    SetOrderBy(0, kOrder);
    auto text = listBox->search;
    listBox->search = [this, text](int index) {
      ++searched;
      return text(index);
    };
  }
  TLBItem* FormatRow(const SqlResult& row) override {
    char line[160];
    std::snprintf(line, sizeof line, "%-40.40s %-12.12s %-14.14s %s", row.CStr(2), row.CStr(3), row.CStr(1),
                  row.CStr(4));
    return NewRowItem(line, std::atol(row.CStr(0)));
  }
};

int Run() {
  const bench::ProgramCompany company;
  SqlConnection& db = ProgramConnection();
  // Names in an order of their own, so the ORDER BY does real work.
  if (!db.Execute("INSERT INTO Odb (Kod,Nazwa,NIP,Adres,Widoczny) "
                  "SELECT CONCAT('K',seq),CONCAT('Odbiorca ',LPAD((seq*7919)%20000,5,'0'),' Sp. z o.o.'),"
                  "CONCAT('526-',LPAD(seq,6,'0')),'ul. Dluga 1, Warszawa','T' FROM seq_1_to_20000",
                  {"bench", __LINE__})) {
    throw std::runtime_error("cannot fill Odb");
  }
  const std::string query = std::string(kSelect) + " ORDER BY " + kOrder;
  MYSQL* bare = testsupport::ConnectAs("app", company.name()).release();

  auto* dialog = new Register;
  dialog->Reload();  // warm-up: the server's cache and the first collection
  bench::BareFetch(bare, query, kRows);
  ResetStatementCount();
  dialog->Reload();
  const std::uint64_t statements = StatementCount();
  bench::KeepFreedMemory();
  const bench::ConnectionCpu program_cpu(ProgramConnection().handle());
  const bench::ConnectionCpu bare_cpu(bare);
  const bench::BestTimes best =
      bench::BestOfTurns([&] { return program_cpu.Of([&] { dialog->Reload(); }); },
                         [&] { return bare_cpu.Of([&] { bench::BareFetch(bare, query, kRows); }); }, kSamples);
  if (dialog->RowCount() != kRows) throw std::runtime_error("reload: rows missing");

  // The last row by name ("Odbiorca 19999 ..."), found key by key: every
  // key but the last stops early, the last one reads every row once.
  dialog->listBox->ClearSearch();
  long worst = 0;
  for (char ch : std::string("odbiorca 19999")) {
    dialog->searched = 0;
    dialog->listBox->SearchPrefix(static_cast<unsigned char>(ch));
    worst = std::max(worst, dialog->searched);
  }
  const bool found = dialog->listBox->focused == kRows - 1;
  dialog->DisposeObject(dialog);
  mysql_close(bare);
  if (!found) throw std::runtime_error("type-ahead did not reach the last row");

  std::printf("registers reload %.1f ms, bare fetch %.1f ms (processor time, best of %d samples of %d runs)\n",
              best.first * 1e3, best.second * 1e3, kSamples, best.runsPerSample);
  bool ok = bench::ExactFigure("registers_reload_statements", statements, 1);
  ok = bench::Figure("registers_reload_ratio", best.first / best.second, 2.0) && ok;
  ok = bench::Figure("registers_typeahead_rows", static_cast<double>(worst), kRows) && ok;
  return ok ? 0 : 1;
}

}  // namespace

int main() { return krx::bench::RunBenchmark("registers", Run); }
