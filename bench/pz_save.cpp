// Statements one goods-received save sends, for documents of 50 and 500
// lines (target 3n + 10: a read and a write of the stock and an insert per
// line, plus the guard's and the document's own; the payment method's
// read after the unlock is counted too):
//   pz_save_statements_50, pz_save_statements_500
#include <cstdio>
#include <string>

#include "app/db/stmt_counter.h"
#include "bench/bench_program.h"
#include "bench/bench_support.h"
#include "bench/pz_bench.h"
#include "warehouse/goods_received.h"

namespace {

using namespace krx;

int Run() {
  bench::PzBenchCompany company;
  company.Sql(
      "INSERT INTO Magazyn (Kod,Nazwa,Kategoria_ID,StVAT_ID,Filia_ID) "
      "SELECT CONCAT('K',seq),CONCAT('Towar ',seq),1,1,1 FROM seq_1_to_500");
  bool ok = true;
  for (int lines : {50, 500}) {
    ReceiptDocument doc;
    doc.date = "2026.12.10";
    doc.invoice = "FV/" + std::to_string(lines);
    doc.payment_id = 1;
    doc.supplier_id = 1;
    for (int i = 0; i < lines; ++i) {
      ReceiptLine line;
      line.goods_id = i + 1;
      line.vat_id = 1;
      line.vat_percent = 23;
      line.net_price = 1.5;
      line.quantity = 2;
      doc.lines.push_back(line);
    }
    ResetStatementCount();
    if (SaveReceipt(doc) == 0) throw std::runtime_error("the save stored nothing");
    ok = bench::Figure("pz_save_statements_" + std::to_string(lines), static_cast<double>(StatementCount()),
                       3.0 * lines + 10) &&
         ok;
  }
  return ok ? 0 : 1;
}

}  // namespace

int main() { return krx::bench::RunBenchmark("pz_save", Run); }
