// The stock printouts of the warehouse menu (unit u_magazyn): the current
// stock of the goods cards, and the stock at a date computed from the
// documents up to that date, optionally with net purchase values.
#pragma once

#include <string>

#include "warehouse/report_common.h"

class TPrnMgr;

namespace krx {

// The current stock table of the cards whose stock is not 0. False when
// the statement failed (reported): no report menu.
bool BuildCurrentStock(TPrnMgr* report, const WarehouseContext& ctx);

struct StockAtDateChoice {
  std::string date;          // as typed, "YYYY.MM.DD"
  bool zero_stocks = true;   // "Drukuj stany zerowe"
  bool with_values = true;   // "Z wartością zakupu"
};

// How the receipts and issues up to the date are summed: two grouped
// statements for all cards, or two statements per card. Both give the same
// report; the grouped one is what the menu runs.
enum class StockSums { kGrouped, kPerCard };

enum class StockAtDateResult {
  kBuilt,
  kNoGoods,  // the warehouse has no goods card: no report
  kFailed,   // the goods statement failed (reported): no report
};

// The report of the stock at `choice.date`. A failed sum statement counts
// as 0 without a message.
StockAtDateResult BuildStockAtDate(TPrnMgr* report, const StockAtDateChoice& choice, const WarehouseContext& ctx,
                                   StockSums sums = StockSums::kGrouped);

// The report menu's title: "Stan magazynu na dzień <date as typed>".
std::string StockAtDateTitle(const std::string& date);

// Menu command 30010: the current stock in the report menu.
void PrintCurrentStock();

// Menu command 30025: the date and the options, then the report.
void PrintStockAtDate();

}  // namespace krx
