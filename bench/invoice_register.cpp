// The sales-invoice register over 20,000 invoices, and the invoice printout:
//   invoice_register_reload_statements  statements one reload sends (exactly 1)
//   invoice_register_reload_ratio       reload over a bare client-library
//                                       fetch of the same statement (at most 2)
//   invoice_printout_statements_<n>     statements of the printout of an
//                                       invoice of n goods lines and n
//                                       services (15, whatever n)
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/db/stmt_counter.h"
#include "bench/bench_program.h"
#include "bench/bench_support.h"
#include "bench/pz_bench.h"
#include "sales/invoice_printout.h"
#include "sales/invoice_register.h"
#include "tesselkit/collection.h"

namespace {

using namespace krx;

// The seeding statement in Run spells this number out as seq_1_to_20000, so the two have to change
// together or the row check in the reload throws.
constexpr int kInvoices = 20000;
constexpr int kRuns = 15;

// Resets the counter, reads the invoice and takes the count at once, so the layout done afterwards
// cannot add to the figure. The size checks keep a printout that lost its lines from passing with
// a low count.
std::uint64_t PrintoutStatements(long invoice_id, std::size_t lines) {
  ResetStatementCount();
  InvoicePrintout p;
  if (!ReadInvoicePrintout(invoice_id, p)) throw std::runtime_error("printout not read");
  const std::uint64_t count = StatementCount();
  if (p.goods.size() != lines || p.services.size() != lines) throw std::runtime_error("printout lines missing");
  const PrintoutText text = InvoicePrintoutText(p);
  // Goods and services need at least a row each: 300 of both means 600 rows or more.
  if (text.lines.size() < 2 * lines) throw std::runtime_error("printout rows missing");
  return count;
}

int Run() {
  bench::PzBenchCompany company;
  company.Sql("INSERT INTO Odb (ID,Nazwa,Adres,NIP) VALUES (1,'Klient','ul. Prosta 1','111')");
  company.Sql("UPDATE Zaplata SET Czas=14");
  company.Sql("INSERT INTO Magazyn (ID,Kod,Nazwa,StVAT_ID,Filia_ID) VALUES (1,'W1','Woda',1,1)");
  company.Sql("INSERT INTO Uslugi (ID,Nazwa,StVAT_ID) VALUES (1,'Montaz',1)");
  // Every invoice starts with no goods note (WZH_ID 0) and Uslugi 'N'; the loop below gives lines
  // to numbers 1 and 2 only.
  company.Sql(
      "INSERT INTO Fakt (Nr,WZH_ID,Odb_ID,Data_sp,Data_wyst,Zaplata_ID,Filia_ID,Uslugi,Brutto) "
      "SELECT seq,0,1,'2026-12-01','2026-12-01',1,1,'N',12.30 FROM seq_1_to_20000");
  // ID equals Nr in both headers, which lets the loop use one number for Fakt.WZH_ID and WZ.Nr.
  company.Sql("INSERT INTO WZH (ID,Nr,Filia_ID,SP) VALUES (1,1,1,0),(2,2,1,0)");
  // Invoice 1 gets 3 goods lines and 3 services, invoice 2 gets 300 of each. Both must cost 15
  // statements, so a query sent per line would show up in the second.
  for (const auto& [nr, lines] : {std::pair{1, 3}, std::pair{2, 300}}) {
    const std::string n = std::to_string(nr), count = std::to_string(lines);
    company.Sql("UPDATE Fakt SET WZH_ID=" + n + ",Uslugi='T' WHERE Nr=" + n);
    company.Sql("INSERT INTO WZ (Nr,Magazyn_ID,Cena,Ilosc,StVAT_ID,PZ_ID,SP,Filia_ID) SELECT " + n +
                ",1,14.40,seq,1,0,0,1 FROM seq_1_to_" + count);
    company.Sql("INSERT INTO US (Uslugi_ID,Cena,Ilosc,StVAT_ID,Fakt_Nr,Filia_ID) SELECT 1,50,seq,1," + n +
                ",1 FROM seq_1_to_" + count);
  }
  // The invoices were inserted without an ID, so it is looked up by number. As an argument this
  // query runs before PrintoutStatements resets the counter, and stays out of the count.
  auto id_of = [](int nr) {
    SqlStatement sql(ProgramConnection());
    sql.Raw("SELECT ID FROM Fakt WHERE Nr=").Int(nr);
    auto res = ProgramConnection().Query(sql, {"bench", __LINE__});
    if (!res || !res->Next()) throw std::runtime_error("no invoice");
    return std::stol(std::string(res->Text(0)));
  };

  // Both the register's reload and the bare query use this condition, so the ratio compares reads
  // of the same rows.
  const std::string where = InvoiceRegisterWhere(ProgramConnection(), 1, {}).text();
  const std::string query = "SELECT Fakt.ID,Fakt.Nr,Data_wyst,Odb.Nazwa FROM Fakt,Odb " + where +
                            " ORDER BY Fakt.Nr DESC";
  // release() hands over the raw connection, hence the mysql_close after the figures.
  MYSQL* bare = testsupport::ConnectAs("app", company.name()).release();
  auto reload = [&where] {
    TCollection* rows = LoadInvoiceRegisterRows(where, 0);
    if (rows == nullptr || rows->Count() != kInvoices) throw std::runtime_error("reload: rows missing");
    rows->DisposeObject(rows);
  };
  bool ok = bench::RegisterReloadFigures("invoice_register", reload, bare, query, kInvoices, kRuns, 2.0);
  mysql_close(bare);
  // The figure stands left of && so that it is still measured and printed after an earlier miss.
  ok = bench::ExactFigure("invoice_printout_statements_3", PrintoutStatements(id_of(1), 3), 15) && ok;
  ok = bench::ExactFigure("invoice_printout_statements_300", PrintoutStatements(id_of(2), 300), 15) && ok;
  return ok ? 0 : 1;
}

}  // namespace

int main() { return krx::bench::RunBenchmark("invoice_register", Run); }
