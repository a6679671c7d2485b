// The goods-received register over 20,000 documents, and one printout:
//   pz_register_reload_statements  statements one reload sends (exactly 1)
//   pz_register_reload_ratio       reload over a bare client-library fetch
//                                  of the same statement (at most 2)
//   pz_printout_statements_<n>     statements of a printout of n lines,
//                                  company header included (exactly 9 for
//                                  a corrected document, whatever n)
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/db/stmt_counter.h"
#include "app/toolkit/company_header.h"
#include "bench/bench_program.h"
#include "bench/bench_support.h"
#include "bench/pz_bench.h"
#include "tesselkit/collection.h"
#include "tesselkit/prnmgr.h"
#include "warehouse/receipt_register.h"

namespace {

using namespace krx;

// The INSERT in Run spells this count out as seq_1_to_20000, so the two change together; on a
// mismatch the reload throws.
constexpr int kDocuments = 20000;
constexpr int kRuns = 15;

// The counter is reset before the company header is printed, so the header's reads belong to the
// figure. The report is disposed of before the check, so a failed read throws without leaking it.
std::uint64_t PrintoutStatements(long header_id) {
  ResetStatementCount();
  auto* report = new TPrnMgr("./cfg", gConf->temp_dir.c_str());
  ReceiptPrintout p;
  PrintCompanyHeader(report, &p.city);
  const bool read = ReadReceiptPrintout(header_id, true, p);
  report->DisposeObject(report);
  if (!read) throw std::runtime_error("printout not read");
  return StatementCount();
}

int Run() {
  bench::PzBenchCompany company;
  company.Sql(
      "INSERT INTO PZH (Nr,Data,NrFakt,Dost_ID,Zaplata_ID,Brutto,SP,Filia_ID) "
      "SELECT seq,'2026-12-01',CONCAT('FV/',seq),1,1,12.30,0,1 FROM seq_1_to_20000");
  company.Sql("INSERT INTO Magazyn (ID,Nazwa,StVAT_ID,Filia_ID) VALUES (1,'Woda',1,1)");
  // Document 1 gets ten lines and document 2, below, five hundred, tied to their document by Nr.
  company.Sql(
      "INSERT INTO PZ (Nr,Magazyn_ID,Cena,Ilosc,StVAT_ID,SP,Filia_ID) SELECT 1,1,1.5,seq,1,0,1 FROM seq_1_to_10");
  company.Sql(
      "INSERT INTO PZ (Nr,Magazyn_ID,Cena,Ilosc,StVAT_ID,SP,Filia_ID) SELECT 2,1,1.5,seq,1,0,1 FROM seq_1_to_500");
  company.Sql("UPDATE PZH SET Korekta='T' WHERE Nr IN (1,2)");
  company.Sql("INSERT INTO PZK (PZ_Nr,PZ_ID,Cena,Ilosc,NrFaktK,Data,Filia_ID) SELECT 1,ID,1,1,'K','2026-12-02',1 "
              "FROM PZ WHERE Nr=1");

  const std::string where = ReceiptRegisterWhere(ProgramConnection(), 1, {}).text();
  // The reload builds its own statement from the same condition; a change of columns or order
  // there must be copied here, or the ratio compares different work.
  const std::string query = "SELECT PZH.ID,Nr,Data,NrFakt,Dost.Nazwa,Korekta FROM PZH,Dost " + where +
                            " ORDER BY PZH.Nr DESC";
  MYSQL* bare = testsupport::ConnectAs("app", company.name()).release();
  auto reload = [&where] {
    TCollection* rows = LoadReceiptRegisterRows(where);
    if (rows == nullptr || rows->Count() != kDocuments) throw std::runtime_error("reload: rows missing");
    rows->DisposeObject(rows);
  };
  bool ok = bench::RegisterReloadFigures("pz_register", reload, bare, query, kDocuments, kRuns, 2.0);
  mysql_close(bare);
  // The argument is a header id while the lines were filled by Nr, so this relies on the new table
  // numbering its rows in seq order. Ten and 500 lines share the figure 9: one more statement per
  // line would give 19 and 509.
  ok = bench::ExactFigure("pz_printout_statements_10", PrintoutStatements(1), 9) && ok;
  ok = bench::ExactFigure("pz_printout_statements_500", PrintoutStatements(2), 9) && ok;
  return ok ? 0 : 1;
}

}  // namespace

int main() { return krx::bench::RunBenchmark("pz_register", Run); }
