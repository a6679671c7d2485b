// Statements one sale issue sends, the guard's included, for an invoice of
// 50 goods lines each taken from 2 batches and one service: at most
// 2L + 3A + S + 12 (L goods lines, A batch allocations, S services).
//   sale_issue_statements
#include <stdexcept>
#include <vector>

#include "app/db/stmt_counter.h"
#include "bench/bench_program.h"
#include "bench/bench_support.h"
#include "bench/pz_bench.h"
#include "bench/sale_bench.h"
#include "sales/issue.h"
#include "sales/reservation.h"
#include "sales/station.h"

namespace {

using namespace krx;

constexpr int kGoods = 50;
constexpr int kServices = 1;

int Run() {
  bench::PzBenchCompany company;
  // Two batches of 2 per goods; 3 sold takes from both.
  company.Sql(
      "INSERT INTO Magazyn (ID,Kod,Nazwa,Kategoria_ID,StVAT_ID,Cena,Stan,Filia_ID) "
      "SELECT seq,CONCAT('K',seq),CONCAT('Towar ',seq),1,1,15,4,1 FROM seq_1_to_50");
  company.Sql("INSERT INTO PZ (Magazyn_ID,Cena,Ilosc,Filia_ID) SELECT seq,10,2,1 FROM seq_1_to_50");
  company.Sql("INSERT INTO PZ (Magazyn_ID,Cena,Ilosc,Filia_ID) SELECT seq,12,2,1 FROM seq_1_to_50");
  company.Sql("INSERT INTO Uslugi (ID,Kod,Nazwa,Il_Jedn,Cena_Jedn,StVAT_ID) VALUES (1,'U1','Montaz','szt',30,1)");
  // Both series already started: no first-number question.
  company.Sql("INSERT INTO Fakt (Nr,Filia_ID) VALUES (9,1)");
  company.Sql("INSERT INTO WZH (Nr,Filia_ID,SP) VALUES (19,1,0)");

  const int station = TakeStationId();
  if (station == 0 || !EnterStationDatabase(station)) throw std::runtime_error("no station id");
  std::vector<SaleLine> lines;
  std::size_t allocations = 0;
  for (long id = 1; id <= kGoods; ++id) {
    const std::vector<SaleLine> reserved = bench::ReserveGoods(id, 3, station);
    if (reserved.empty()) throw std::runtime_error("goods not reserved");
    for (const SaleLine& line : reserved) {
      allocations += line.allocations.size();
      lines.push_back(line);
    }
  }
  SaleLine service;
  service.id = 1;
  service.vat_id = 1;
  service.vat_percent = 23;
  service.service = true;
  service.net = 30;
  service.quantity = 1;
  lines.push_back(service);
  if (allocations != 2 * kGoods) throw std::runtime_error("expected two batches per line");

  SaleHeader header;
  header.customer_id = 1;
  header.payment_id = 1;
  header.sale_date = header.issue_date = "2026-12-17";
  ResetStatementCount();
  if (StoreSale(header, lines, station).id == 0) throw std::runtime_error("the invoice was not stored");
  const double bound = 2.0 * (lines.size() - kServices) + 3.0 * allocations + kServices + 12;
  return bench::Figure("sale_issue_statements", static_cast<double>(StatementCount()), bound) ? 0 : 1;
}

}  // namespace

int main() { return krx::bench::RunBenchmark("sale_issue", Run); }
