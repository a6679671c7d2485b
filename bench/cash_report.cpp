// What loading a long cash report costs against the client library alone:
// 100,000 rows (KP, receipts and KW over one year, numbers repeating) read
// and put in the report's order, against a bare fetch of the same three
// SELECTs:
//   cash_report_load_ratio  processor time of the load over that of the
//                           bare fetch, the client's and the server's
//                           (bench_support.h's ConnectionCpu; target 2)
#include <cstdio>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include "app/db/sql.h"
#include "bench/bench_program.h"
#include "bench/bench_support.h"
#include "bench/best_of_turns.h"
#include "cash/cash_report.h"

namespace {

using namespace krx;

constexpr int kKp = 40000, kReceipts = 30000, kKw = 30000;

using krx::bench::Sql;

// `count` rows of `head` in statements of 1,000 rows.
void Fill(MYSQL* handle, const char* head, int count, std::mt19937& random, bool receipt) {
  std::string sql;
  for (int i = 0; i < count; ++i) {
    char row[128];
    const int day = static_cast<int>(random() % 365);
    const long number = static_cast<long>(random() % 5000);
    const double amount = static_cast<double>(random() % 100000) / 100;
    if (receipt) {
      std::snprintf(row, sizeof row, "(%ld,DATE_ADD('2026-01-01',INTERVAL %d DAY),%.2f,1)", number, day, amount);
    } else {
      std::snprintf(row, sizeof row, "(%ld,DATE_ADD('2026-01-01',INTERVAL %d DAY),%.2f,1,'wpis %d','N')", number,
                    day, amount, i);
    }
    sql += sql.empty() ? std::string(head) + row : std::string(",") + row;
    if ((i + 1) % 1000 == 0 || i + 1 == count) {
      Sql(handle, sql);
      sql.clear();
    }
  }
}

// The bare client reading the report's three data statements, as
// registers and the stock reports measure theirs.
double BareFetchAll(MYSQL* handle) {
  return bench::BareFetch(handle,
                          "SELECT KP.ID,Nr,Odb.Nazwa,Data,Kwota,Opis,Fakt_ID FROM KP,Odb WHERE Odb_ID=Odb.ID AND "
                          "KP.Bank=\"N\"",
                          kKp) +
         bench::BareFetch(handle, "SELECT Paragon.ID,Nr,Data,Brutto FROM Paragon WHERE Filia_ID=1", kReceipts) +
         bench::BareFetch(handle,
                          "SELECT KW.ID,Nr,Dost.Nazwa,Data,Kwota,Opis,PZH_ID FROM KW,Dost WHERE Dost_ID=Dost.ID AND "
                          "KW.Bank=\"N\"",
                          kKw);
}

int Run() {
  bench::KeepFreedMemory();
  const bench::ProgramCompany company;
  SqlConnection& db = ProgramConnection();
  MYSQL* handle = db.handle();
  Sql(handle, "INSERT INTO Odb (ID,Kod,Nazwa) VALUES (1,'K1','Adam Sklep')");
  Sql(handle, "INSERT INTO Dost (ID,Kod,Nazwa) VALUES (1,'D1','Browar Alfa')");
  Sql(handle, "INSERT INTO KP (Nr,Data,Kwota,Bank) VALUES (0,'0000-00-00',100,'N')");
  std::mt19937 random(17);
  Fill(handle, "INSERT INTO KP (Nr,Data,Kwota,Odb_ID,Opis,Bank) VALUES ", kKp, random, false);
  Fill(handle, "INSERT INTO Paragon (Nr,Data,Brutto,Filia_ID) VALUES ", kReceipts, random, true);
  Fill(handle, "INSERT INTO KW (Nr,Data,Kwota,Dost_ID,Opis,Bank) VALUES ", kKw, random, false);

  std::size_t rows = 0;
  const bench::ConnectionCpu cpu(handle);
  const auto load = [&] {
    return cpu.Of([&] { rows = LoadCashReport(db, true, 1, std::nullopt, std::nullopt).size(); });
  };
  const bench::BestTimes best = bench::BestOfTurns(load, [&] { return cpu.Of([&] { BareFetchAll(handle); }); }, 9);
  if (rows != static_cast<std::size_t>(kKp + kReceipts + kKw)) throw std::runtime_error("rows missing");
  std::printf("cash_report %zu rows: load %.1f ms, bare fetch %.1f ms\n", rows, best.first * 1e3,
              best.second * 1e3);
  const bool ok = bench::Figure("cash_report_load_ratio", best.first / best.second, 2);
  return ok ? 0 : 1;
}

}  // namespace

int main() { return krx::bench::RunBenchmark("cash_report", Run); }
