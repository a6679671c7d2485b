// Statements of the corrections of a 200-line invoice and of the warranty
// rows of a 200-line goods-issue note (n = 200, every line changed):
//   corrections_price_load    the lines still billed, with their latest prices (target 6)
//   corrections_price_save    target 9 + n
//   corrections_return_load   the lines less earlier returns (target 3)
//   corrections_return_save   target 12 + 5n
//   corrections_warranty_load one query (exact 1)
//   corrections_warranty_save exact 5 + 2n
// The invoice already has a price correction and a return of every line,
// so the latest-price and already-returned reads have rows to match.
#include <stdexcept>
#include <string>
#include <vector>

#include "app/db/stmt_counter.h"
#include "bench/bench_program.h"
#include "bench/bench_support.h"
#include "bench/pz_bench.h"
#include "sales/price_correction.h"
#include "sales/return_correction.h"
#include "sales/warranties.h"

namespace {

using namespace krx;

constexpr int kLines = 200;

template <typename Step>
std::uint64_t Counted(Step step) {
  ResetStatementCount();
  step();
  return StatementCount();
}

int Run() {
  bench::PzBenchCompany company;
  const std::string n = std::to_string(kLines);
  company.Sql("INSERT INTO Magazyn (ID,Nazwa,StVAT_ID,Stan,Filia_ID) SELECT seq,CONCAT('Towar ',seq),1,10,1 "
              "FROM seq_1_to_" + n);
  company.Sql("INSERT INTO Uslugi (ID,Nazwa,StVAT_ID) VALUES (1,'Montaz',1)");
  company.Sql("INSERT INTO Odb (ID,Nazwa) VALUES (1,'Klient')");
  company.Sql("INSERT INTO Fakt (ID,Nr,WZH_ID,Odb_ID,Zaplata_ID,Uslugi,Filia_ID) VALUES (1,7,1,1,1,'T',1)");
  company.Sql("INSERT INTO WZH (ID,Nr,Odb_ID,SP,Filia_ID) VALUES (1,3,1,0,1)");
  company.Sql("INSERT INTO WZ (ID,Nr,Magazyn_ID,Cena,CenaPZ,Ilosc,StVAT_ID,SP,Filia_ID) "
              "SELECT seq,3,seq,15,10,5,1,0,1 FROM seq_1_to_" + n);
  company.Sql("INSERT INTO US (ID,Uslugi_ID,Cena,Ilosc,StVAT_ID,Fakt_Nr,Filia_ID) VALUES (1,1,50,1,1,7,1)");
  // Price correction 1 of every line; return 2 of one unit of every line.
  company.Sql("INSERT INTO FaktKH (FaktK_Nr,Fakt_Nr,Filia_ID,PZH_ID) VALUES (1,7,1,0),(2,7,1,1)");
  company.Sql("INSERT INTO FaktK (FaktK_Nr,WZ_ID,Cena,Filia_ID) SELECT 1,seq,14,1 FROM seq_1_to_" + n);
  company.Sql("INSERT INTO PZH (ID,Nr,NrFakt,SP,Filia_ID) VALUES (1,1,'zwrot 2/ZW',4,1)");
  company.Sql("INSERT INTO PZ (Nr,Magazyn_ID,Cena,Ilosc,StVAT_ID,SP,Filia_ID) SELECT 1,seq,10,1,1,4,1 "
              "FROM seq_1_to_" + n);

  bool ok = true;
  std::vector<CorrectionItem> prices;
  ok = bench::Figure("corrections_price_load",
                     static_cast<double>(Counted([&] { prices = LoadPriceCorrectionLines(1, 1); })), 6) && ok;
  if (prices.size() != kLines + 1u) throw std::runtime_error("the price lines were not loaded");
  for (CorrectionItem& item : prices) item.fresh = item.current + 1;
  CorrectionSave saved = CorrectionSave::kNotSaved;
  ok = bench::Figure("corrections_price_save",
                     static_cast<double>(Counted([&] { saved = StorePriceCorrection(1, 1, prices, "2026.12.17", "b"); })),
                     9 + kLines + 1) && ok;
  if (saved != CorrectionSave::kSaved) throw std::runtime_error("the price correction was not stored");

  std::vector<CorrectionItem> returns;
  ok = bench::Figure("corrections_return_load",
                     static_cast<double>(Counted([&] { returns = LoadReturnLines(1, 1); })), 3) && ok;
  if (returns.size() != kLines || returns[0].current != 4) throw std::runtime_error("the return lines are wrong");
  for (CorrectionItem& item : returns) item.fresh = 0;
  ok = bench::Figure(
           "corrections_return_save",
           static_cast<double>(Counted([&] { saved = StoreReturnCorrection(1, 1, returns, "2026.12.17", "b"); })),
           12 + 5 * kLines) && ok;
  if (saved != CorrectionSave::kSaved) throw std::runtime_error("the return was not stored");

  std::optional<std::vector<WarrantyItem>> items;
  ok = bench::ExactFigure("corrections_warranty_load", Counted([&] { items = LoadWarrantyItems(3, 1); }), 1) && ok;
  if (!items || items->size() != kLines) throw std::runtime_error("the note's lines were not loaded");
  bool stored = false;
  ok = bench::ExactFigure("corrections_warranty_save", Counted([&] { stored = StoreWarranty(3, *items); }),
                          5 + 2 * kLines) && ok;
  if (!stored) throw std::runtime_error("the warranty rows were not stored");
  return ok ? 0 : 1;
}

}  // namespace

int main() { return krx::bench::RunBenchmark("corrections", Run); }
