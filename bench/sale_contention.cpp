// Eight stations issuing receipts at once over the same five goods, each a
// process with a connection of its own running the sale's reservation,
// store and registration (no screens), against the fiscal stand-in
// answering every request 5 ms late; 25 receipts a station:
//   sale_contention_receipts_per_s  receipts stored and registered a second
//   sale_contention_lock_wait_max_s the longest issue, from its first
//                                   statement to its unlock: the wait for
//                                   the issue's table lock and the issue's
//                                   own statements (target 0.5 s)
// Afterwards the stock checks S1-S6 and the sale's invariants must hold and
// every receipt in the stand-in's journal must be one Paragon row, none
// registered twice (tests/support/stock_checks.py, run as a program).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/db/sql.h"
#include "bench/bench_program.h"
#include "bench/bench_support.h"
#include "bench/pz_bench.h"
#include "bench/sale_bench.h"
#include "fiscal/fiscal_printer.h"
#include "mgbase/fiscal_menu.h"
#include "sales/issue.h"
#include "sales/reservation.h"
#include "sales/station.h"
#include "tests/support/fiscal_standin_fixture.h"

namespace {

using namespace krx;

constexpr int kStations = 8;
constexpr int kReceipts = 25;
constexpr int kGoods = 5;
constexpr double kLockWaitTarget = 0.5;
// Attempts at finding free goods before a station gives up.
constexpr int kMaxBusy = 200000;

class StderrSqlReporter : public SqlErrorReporter {
 public:
  void ReportSqlError(std::string_view message, const char* unit, long line) override {
    std::fprintf(stderr, "station %d: SQL error %s:%ld: %.*s\n", static_cast<int>(getpid()), unit, line,
                 static_cast<int>(message.size()), message.data());
  }
};

class StderrFiscalReporter : public TFiscalReporter {
 public:
  void ShowPrinterError(const char* text) override { std::fprintf(stderr, "printer error: %s\n", text); }
  void ShowInformation(const char* text) override { std::fprintf(stderr, "printer: %s\n", text); }
};

struct StationResult {
  int receipts = 0;
  int busy = 0;
  double longest_issue = 0;
};

// One or two of the goods, picked at random, reserved for `station`;
// goods another station holds are passed over.
std::vector<SaleLine> ReserveSome(std::mt19937& rng, int station) {
  std::vector<SaleLine> lines;
  const int wanted = 1 + static_cast<int>(rng() % 2);
  const int first = static_cast<int>(rng() % kGoods);
  for (int k = 0; k < kGoods && static_cast<int>(lines.size()) < wanted; ++k) {
    const long goods = (first + k) % kGoods + 1;
    for (const SaleLine& line : bench::ReserveGoods(goods, 1 + static_cast<double>(rng() % 3), station)) {
      lines.push_back(line);
    }
  }
  return lines;
}

StationResult RunStation(const std::string& database, const std::string& socket, int index) {
  bench::ConnectProgram(database);
  StderrSqlReporter sql_reporter;
  SetSqlErrorReporter(&sql_reporter);
  StderrFiscalReporter fiscal_reporter;
  TFiskalnaDrukarka printer(socket, &fiscal_reporter);
  // As krx-mg's start-up: the register number and rates, then the header.
  if (!ProbeFiscalPrinter(printer, ProgramConnection())) throw std::runtime_error("the printer did not answer");
  gFiscalPrinter = &printer;
  const int station = TakeStationId();
  if (station == 0 || !EnterStationDatabase(station)) throw std::runtime_error("no station id");
  std::mt19937 rng(static_cast<unsigned>(index + 1));
  StationResult result;
  while (result.receipts < kReceipts) {
    std::vector<SaleLine> lines = ReserveSome(rng, station);
    if (lines.empty()) {
      if (++result.busy > kMaxBusy) throw std::runtime_error("the goods were never free");
      usleep(500);
      continue;
    }
    SaleHeader header;
    header.kind = SaleKind::kReceipt;
    header.sale_date = header.issue_date = "2026-12-17";
    const double start = bench::Now();
    const StoredSale stored = StoreSale(header, lines, station);
    result.longest_issue = std::max(result.longest_issue, bench::Now() - start);
    if (stored.id == 0) throw std::runtime_error("a receipt was not stored");
    if (!RegisterReceipt(lines, stored.number, stored.gross)) throw std::runtime_error("a receipt was not registered ");
    ++result.receipts;
  }
  return result;
}

// Runs one station in a child process; its result comes back as one line
// on `fd`. The child leaves by _exit: the parent's fixtures are not its own.
pid_t StartStation(const std::string& database, const std::string& socket, int index, int fd) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  int status = 0;
  try {
    const StationResult r = RunStation(database, socket, index);
    dprintf(fd, "%d %d %.6f\n", r.receipts, r.busy, r.longest_issue);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "station %d: %s\n", index, e.what());
    status = 1;
  }
  ProgramConnection().Close();
  _exit(status);
}

int Run() {
  bench::PzBenchCompany company;
  // Five goods of 3 batches of 100 each; every series already started.
  company.Sql(
      "INSERT INTO Magazyn (ID,Kod,Nazwa,Kategoria_ID,StVAT_ID,Cena,Stan,Filia_ID) "
      "SELECT seq,CONCAT('K',seq),CONCAT('Towar ',seq),1,1,2.5,300,1 FROM seq_1_to_5");
  company.Sql("INSERT INTO PZH (Nr,SP,Data,Filia_ID) VALUES (1,0,'2026-12-01',1)");
  for (double price : {1.0, 1.2, 1.4}) {
    company.Sql("INSERT INTO PZ (Nr,SP,Magazyn_ID,Cena,Ilosc,Filia_ID) SELECT 1,0,seq," + std::to_string(price) +
                ",100,1 FROM seq_1_to_5");
  }
  company.Sql("INSERT INTO Paragon (Nr,Filia_ID) VALUES (100,1)");
  company.Sql("INSERT INTO WZH (Nr,Filia_ID,SP) VALUES (100,1,0)");

  StandIn standin;
  if (!standin.Start("kind=1 -> slow 0.005\nkind=3 -> slow 0.005\n")) throw std::runtime_error("no stand-in");
  ProgramConnection().Close();

  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  const double start = bench::Now();
  std::vector<pid_t> stations;
  for (int i = 0; i < kStations; ++i) {
    stations.push_back(StartStation(company.name(), standin.SocketPath(), i, pipe_fds[1]));
  }
  close(pipe_fds[1]);
  bool all_ran = true;
  for (pid_t pid : stations) {
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) all_ran = false;
  }
  const double seconds = bench::Now() - start;

  int receipts = 0;
  long busy = 0;
  double longest = 0;
  FILE* results = fdopen(pipe_fds[0], "r");
  int r = 0, b = 0;
  double l = 0;
  while (std::fscanf(results, "%d %d %lf", &r, &b, &l) == 3) {
    receipts += r;
    busy += b;
    longest = std::max(longest, l);
  }
  std::fclose(results);
  if (!all_ran || receipts != kStations * kReceipts) throw std::runtime_error("a station failed");
  standin.Settle();

  setenv("KRX_BUILD_DIR", KRX_BUILD_DIR, 1);
  const std::string checks = std::string(KRX_SOURCE_DIR) + "/tests/support/stock_checks.py";
  const bool sound = bench::RunProgram({"/usr/bin/python3", checks, company.name(), standin.JournalPath()}) == 0;
  std::printf("sale_contention_goods_busy %ld (picks that found every goods held)\n", busy);
  std::printf("sale_contention_receipts_per_s %.1f (%d receipts in %.2f s)\n", receipts / seconds, receipts, seconds);
  const bool ok = bench::Figure("sale_contention_lock_wait_max_s", longest, kLockWaitTarget);
  if (!sound) std::printf("sale_contention: the stock checks failed\n");
  return ok && sound ? 0 : 1;
}

}  // namespace

int main() { return krx::bench::RunBenchmark("sale_contention", Run); }
