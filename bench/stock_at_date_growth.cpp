// How the stock at a date grows with the batches: a warehouse of n batches
// (a quarter of them opening stock, one per card, the rest on receipts of
// ten batches each) and n/2 issue lines (on issues of ten lines each), two
// years of documents, the report at a date half way. Built at 100,000 and
// at 400,000 batches in two company databases:
//   stock_at_date_growth_reads  rows and index entries the server reads for
//                             the whole report (its Handler_read counters on
//                             the program's connection) at 400,000 batches
//                             over 100,000: a count, which the load on the
//                             machine does not move. Every card, line and
//                             header is read once by a scan and every
//                             look-up (a card's group, a line's header among
//                             those up to the date, an issue's batch price)
//                             is one descent, counted once however deep the
//                             key: 4 for 4 times the batches. Target n log n,
//                             4 x log 400000 / log 100000 = 4.48, the growth
//                             the report may have (it sorts the lines by
//                             card, which reads nothing more). A plan that
//                             reads a table again for each line or card
//                             grows with their product; joining the headers
//                             with no key on their number (each buffer of
//                             lines reads them all again) measured 4.96
//   stock_at_date_400k_cpu    processor seconds the whole report takes at
//                             400,000 batches: this program's and the
//                             server's together (target 2; the join above
//                             took 250)
// Printed as information: the two grouped sums as the report sends them,
// by the processor time of the server's thread and the client library's
// (bench_support.h's ConnectionCpu) at both sizes, best of runs taken in
// turns, and how it grows: 4.0-4.3 times on a quiet machine, 3.9-5.2 on a
// loaded one, where other work evicts the tables from the processor's
// caches more or less often, so it is no target. A plan that keeps a
// running sum per card in a table looked up for every line reads no more
// per line, yet its time grew 6.3-7.4 times.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/db/sql.h"
#include "bench/bench_program.h"
#include "bench/bench_support.h"
#include "bench/best_of_turns.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/prnmgr.h"
#include "tests/support/test_server.h"
#include "warehouse/stock_at_date.h"

namespace {

using namespace krx;
using bench::Now;

constexpr int kSmall = 100000;
constexpr int kLarge = 400000;
constexpr int kSamples = 15;
constexpr const char* kDate = "2026-01-31";

using krx::bench::Sql;
using krx::bench::Value;

// The warehouse of `batches` batches in `conn`'s database, with a second
// warehouse holding documents of the same numbers.
void Fill(MYSQL* conn, int batches) {
  const std::string cards = std::to_string(batches / 4);
  const std::string receipts = std::to_string(batches / 4 * 3);
  const std::string receipt_docs = std::to_string(batches / 40 * 3);
  const std::string issues = std::to_string(batches / 2);
  const std::string issue_docs = std::to_string(batches / 20);
  const std::string days = "'2025-01-01'+INTERVAL seq%730 DAY";
  const std::string fill[] = {
      "INSERT INTO Filia (ID,Symbol,Nazwa) VALUES (1,'M1','Centrala'),(2,'M2','Sklep')",
      "INSERT INTO Kategoria (ID,Nazwa) VALUES (1,'Napoje'),(2,'Pieczywo'),(3,'Chemia')",
      "INSERT INTO StVAT (ID,Nazwa,Procent) VALUES (1,'23%',23)",
      "INSERT INTO Magazyn (ID,Kod,Nazwa,Kategoria_ID,Il_Jedn,StVAT_ID,Filia_ID) SELECT seq,CONCAT('K',seq),"
      "CONCAT('Towar ',LPAD((seq*7919)%" + cards + ",6,'0')),1+seq%3,'szt',1,1 FROM seq_1_to_" + cards,
      "INSERT INTO PZH (Nr,Data,SP,Filia_ID) VALUES (0,'0000-00-00',1,1),(0,'0000-00-00',1,2)",
      "INSERT INTO PZH (Nr,Data,SP,Filia_ID) SELECT seq," + days + ",0,1 FROM seq_1_to_" + receipt_docs,
      "INSERT INTO PZH (Nr,Data,SP,Filia_ID) SELECT seq," + days + ",0,2 FROM seq_1_to_" + receipt_docs,
      "INSERT INTO PZ (Nr,Magazyn_ID,Cena,Ilosc,SP,Filia_ID) SELECT 0,seq,1+seq%50,10,1,1 FROM seq_1_to_" + cards,
      "INSERT INTO PZ (Nr,Magazyn_ID,Cena,Ilosc,SP,Filia_ID) SELECT 1+seq%" + receipt_docs + ",1+(seq*31)%" +
          cards + ",2+seq%40,5,0,1 FROM seq_1_to_" + receipts,
      "INSERT INTO WZH (Nr,Data,SP,Filia_ID) SELECT seq," + days + ",seq%2*2,1 FROM seq_1_to_" + issue_docs,
      "INSERT INTO WZ (Nr,Magazyn_ID,Ilosc,PZ_ID,SP,Filia_ID) SELECT 1+seq%" + issue_docs + ",1+(seq*31)%" + cards +
          ",1,1+(seq*31)%" + cards + ",(1+seq%" + issue_docs + ")%2*2,1 FROM seq_1_to_" + issues,
      "ANALYZE TABLE Magazyn,PZ,PZH,WZ,WZH",
  };
  for (const std::string& sql : fill) Sql(conn, sql);
}

// The two grouped sums the report sends, with values.
const std::vector<std::string>& GroupedSums() {
  static const std::vector<std::string> sums = {
      std::string("SELECT SQL_BIG_RESULT PZ.Magazyn_ID,SUM(Ilosc),SUM(PZ.Ilosc*PZ.Cena) FROM PZ "
                  "WHERE PZ.Filia_ID=1 AND (PZ.Nr,PZ.SP) IN (SELECT Nr,SP FROM PZH WHERE Filia_ID=1 AND Data<=\"") +
          kDate + "\") GROUP BY PZ.Magazyn_ID",
      std::string("SELECT SQL_BIG_RESULT WZ.Magazyn_ID,SUM(WZ.Ilosc),SUM(WZ.Ilosc*PZ.Cena) FROM WZ,PZ "
                  "WHERE WZ.PZ_ID=PZ.ID AND WZ.Filia_ID=1 AND (WZ.Nr,WZ.SP) IN "
                  "(SELECT Nr,SP FROM WZH WHERE Filia_ID=1 AND Data<=\"") +
          kDate + "\") GROUP BY WZ.Magazyn_ID",
  };
  return sums;
}

// The two sums, every row read.
void SendSums(MYSQL* conn) {
  for (const std::string& sql : GroupedSums()) {
    if (mysql_query(conn, sql.c_str()) != 0) throw std::runtime_error(mysql_error(conn));
    MYSQL_RES* res = mysql_store_result(conn);
    if (res == nullptr) throw std::runtime_error(mysql_error(conn));
    mysql_free_result(res);
  }
}

// Processor seconds the server has used, from its /proc entry.
double ServerCpuSeconds(MYSQL* conn) {
  if (mysql_query(conn, "SELECT @@pid_file") != 0) throw std::runtime_error(mysql_error(conn));
  MYSQL_RES* res = mysql_store_result(conn);
  MYSQL_ROW row = res != nullptr ? mysql_fetch_row(res) : nullptr;
  const std::string pid_file = row != nullptr && row[0] != nullptr ? row[0] : "";
  mysql_free_result(res);
  std::ifstream pid_in(pid_file);
  std::string pid;
  if (!(pid_in >> pid)) throw std::runtime_error("cannot read the server's pid from " + pid_file);
  std::ifstream stat_in("/proc/" + pid + "/stat");
  std::string line;
  std::getline(stat_in, line);
  const std::size_t after_name = line.rfind(')');
  if (after_name == std::string::npos) throw std::runtime_error("cannot read the server's /proc entry");
  // From the state on, utime and stime are the 12th and 13th fields.
  std::istringstream fields(line.substr(after_name + 1));
  std::vector<std::string> field(13);
  for (std::string& f : field) fields >> f;
  return static_cast<double>(std::stoull(field[11]) + std::stoull(field[12])) /
         static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Rows and index entries the server has read for `conn`'s session so far:
// every row a scan stepped to and every key looked up or stepped along.
std::uint64_t SessionReads(MYSQL* conn) {
  return std::stoull(Value(conn,
                           "SELECT SUM(VARIABLE_VALUE) FROM information_schema.SESSION_STATUS "
                           "WHERE VARIABLE_NAME LIKE 'HANDLER\\_READ\\_%'"));
}

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

int Run() {
  bench::KeepFreedMemory();
  const bench::ProgramCompany large_db;
  testsupport::TestDatabase small_db;
  testsupport::Connection small = testsupport::ConnectAs("admin", small_db.name());
  testsupport::Connection large = testsupport::ConnectAs("admin", large_db.name());
  Fill(small.get(), kSmall);
  Fill(large.get(), kLarge);
  // Processor time, not the wall clock: the best of a few wall-clock
  // samples on a busy machine comes out nearer the quiet figure for short
  // runs than for long ones, so the clock alone made the larger side look
  // slower the busier the machine was. Both sides go through one
  // connection, so one server thread serves them, where two threads could
  // see the machine differently for the whole run.
  const bench::ConnectionCpu cpu(small.get());
  const auto sums_in = [&](const std::string& database) {
    if (mysql_select_db(small.get(), database.c_str()) != 0) throw std::runtime_error(mysql_error(small.get()));
    return cpu.Of([&] { SendSums(small.get()); });
  };
  const bench::BestTimes t =
      bench::BestOfTurns([&] { return sums_in(small_db.name()); }, [&] { return sums_in(large_db.name()); }, kSamples);

  gEncoding = encoding::kLatin2;
  FillFrameChars(gEncoding, false);
  WarehouseContext ctx;
  ctx.id = 1;
  ctx.name = "Centrala";
  ctx.temp_dir = large_db.home();
  const StockAtDateChoice choice{"2026.01.31", true, true};

  // A reading of the counters adds its own reads after taking them, so
  // each shows in the next: what one costs is taken off. The report ends
  // in the larger database, where it is timed next.
  MYSQL* program = ProgramConnection().handle();
  const std::uint64_t first_reading = SessionReads(program);
  const std::uint64_t reading = SessionReads(program) - first_reading;
  const auto reads_in = [&](const std::string& database) {
    if (!ProgramConnection().SelectDatabase(database, {"bench", __LINE__}))
      throw std::runtime_error("cannot enter " + database);
    auto* report = new TPrnMgr("./cfg", ctx.temp_dir.c_str());
    const std::uint64_t before = SessionReads(program);
    const StockAtDateResult result = BuildStockAtDate(report, choice, ctx);
    const std::uint64_t reads = SessionReads(program) - before - reading;
    report->DisposeObject(report);
    if (result != StockAtDateResult::kBuilt) throw std::runtime_error("report not built");
    return reads;
  };
  const std::uint64_t small_reads = reads_in(small_db.name());
  const std::uint64_t large_reads = reads_in(large_db.name());

  double best_cpu = 1e9, best_wall = 1e9, own_cpu = 0;
  for (int i = 0; i < kSamples; ++i) {
    auto* report = new TPrnMgr("./cfg", ctx.temp_dir.c_str());
    const double server_before = ServerCpuSeconds(large.get());
    const double own_before = ProcessCpuSeconds();
    const double start = Now();
    const StockAtDateResult result = BuildStockAtDate(report, choice, ctx);
    const double wall = Now() - start;
    const double own = ProcessCpuSeconds() - own_before;
    const double cpu = own + ServerCpuSeconds(large.get()) - server_before;
    report->DisposeObject(report);
    if (result != StockAtDateResult::kBuilt) throw std::runtime_error("report not built");
    if (cpu < best_cpu) own_cpu = own;
    best_cpu = std::min(best_cpu, cpu);
    best_wall = std::min(best_wall, wall);
  }
  std::printf(
      "stock_at_date_growth report reads %llu rows and index entries at %d batches, %llu at %d; "
      "server part %.3f processor s at %d, %.3f at %d, %.2f times (best of %d); "
      "report at %d: %.3f s, %.3f processor s (%.3f of them this program's)\n",
      static_cast<unsigned long long>(small_reads), kSmall, static_cast<unsigned long long>(large_reads), kLarge,
      t.first, kSmall, t.second, kLarge, t.second / t.first, kSamples, kLarge, best_wall, best_cpu, own_cpu);
  const double n_log_n = 4.0 * std::log(kLarge) / std::log(kSmall);
  bool ok = bench::Figure("stock_at_date_growth_reads", static_cast<double>(large_reads) / small_reads, n_log_n);
  ok = bench::Figure("stock_at_date_400k_cpu", best_cpu, 2.0) && ok;
  return ok ? 0 : 1;
}

}  // namespace

int main() { return krx::bench::RunBenchmark("stock_at_date_growth", Run); }
