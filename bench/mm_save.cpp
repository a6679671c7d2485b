// Statements one transfer save sends for 100 items (target 10n + 9 when
// every item makes its target card, 8n + 9 when every card exists; the
// guard's statements included), and those of one reservation step, which
// do not grow with the document:
//   mm_save_statements_new_cards, mm_save_statements_cards_found,
//   mm_reserve_statements
#include <stdexcept>
#include <string>

#include "app/db/stmt_counter.h"
#include "bench/bench_program.h"
#include "bench/bench_support.h"
#include "bench/pz_bench.h"
#include "mgbase/tconf.h"
#include "warehouse/transfer.h"

namespace {

using namespace krx;

constexpr int kItems = 100;

TransferDocument Document() {
  TransferDocument doc;
  doc.date = "2026.12.15";
  doc.target_id = 2;
  for (int i = 0; i < kItems; ++i) {
    TransferItem item;
    item.goods_id = i + 1;
    item.batch_id = i + 1;
    item.name = "Towar " + std::to_string(i + 1);
    item.price = 1.5;
    item.quantity = 1;
    item.vat_id = 1;
    doc.items.push_back(item);
  }
  return doc;
}

int Run() {
  bench::PzBenchCompany company;
  company.Sql("INSERT INTO Filia (ID,Symbol,Nazwa) VALUES (2,'M2','Filia')");
  company.Sql(
      "INSERT INTO Magazyn (ID,Kod,Nazwa,Kategoria_ID,StVAT_ID,Stan,Filia_ID) "
      "SELECT seq,CONCAT('K',seq),CONCAT('Towar ',seq),1,1,10,1 FROM seq_1_to_100");
  company.Sql("INSERT INTO PZH (Nr,SP,Data,Filia_ID) VALUES (1,0,'2026-12-01',1)");
  company.Sql(
      "INSERT INTO PZ (ID,Nr,SP,Magazyn_ID,Cena,Ilosc,StVAT_ID,Filia_ID) "
      "SELECT seq,1,0,seq,1.5,10,1,1 FROM seq_1_to_100");
  bool ok = true;
  struct Pass {
    const char* figure;
    double target;
  } passes[] = {{"mm_save_statements_new_cards", 10.0 * kItems + 9},
                {"mm_save_statements_cards_found", 8.0 * kItems + 9}};
  gConf->pid = 1;
  for (const Pass& pass : passes) {
    TransferDocument doc = Document();
    // Each item reserved by this station, as the window leaves it.
    company.Sql("UPDATE Magazyn SET RezerwaTMP=1,LockPID=1 WHERE Filia_ID=1");
    company.Sql("UPDATE PZ SET RezerwaTMP=1 WHERE Filia_ID=1");
    ResetStatementCount();
    if (!SaveTransfer(doc)) throw std::runtime_error("the save stored nothing");
    ok = bench::Figure(pass.figure, static_cast<double>(StatementCount()), pass.target) && ok;
  }
  ResetStatementCount();
  // The card taken, the batch read, batch and card reserved, in the guard.
  if (ChangeReservation(1, 1, 0, 1) != ReserveResult::kDone) throw std::runtime_error("no reservation");
  ok = bench::Figure("mm_reserve_statements", static_cast<double>(StatementCount()), 10) && ok;
  return ok ? 0 : 1;
}

}  // namespace

int main() { return krx::bench::RunBenchmark("mm_save", Run); }
