/*
 * Works out, before a stock document is written, what stock its goods cards will reach and which
 * number it will get. Both reads go through the caller's TransactionGuard, and an empty result
 * means the document must not be stored. The other functions touch no table: they compute a
 * batch's free quantity, build the numbering query, and form the texts that name batches and
 * documents.
 */
#include "warehouse/stock.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "app/toolkit/amount_column.h"
#include "tesselkit/literal.h"
#include "tesselkit/numtext.h"

namespace krx {

double BatchFreeQuantity(double quantity, double issued, double reserved) { return quantity - issued - reserved; }

// The name on a line of its own: a long one would not fit beside the words.
void TellStockTooLarge(std::string_view name) { TellTooLarge("Stan towaru^n^c"_cp852 + std::string(name)); }

std::optional<std::map<long, double>> StockAfterRaises(TransactionGuard& guard, const std::vector<StockRaise>& raises,
                                                       const SqlSite& site) {
  std::map<long, double> stock;
  for (const StockRaise& raise : raises) {
    // Each card is read once, and later raises add to the running figure: a stock of 5 raised by 3
    // and then by 4 goes to 8 and 12, not to 8 and 9.
    auto card = stock.find(raise.goods_id);
    if (card == stock.end()) {
      auto res = guard.Query(SqlStatement(ProgramConnection(), "SELECT Stan FROM Magazyn WHERE ID=?", raise.goods_id),
                             site);
      if (!res) return std::nullopt;
      // The query worked but the card is gone, so the document has nothing to raise.
      if (!res->Next()) {
        ReportSqlError(ProgramConnection().LastError(), site, true);
        return std::nullopt;
      }
      card = stock.emplace(raise.goods_id, TextToDouble(res->CStr(0))).first;
    }
    card->second += raise.quantity;
    // Checked after each raise, so the name told is that of the line that passed the limit.
    if (!FitsAmountColumn(card->second)) {
      TellStockTooLarge(raise.name);
      return std::nullopt;
    }
  }
  return stock;
}

std::string BatchLabel(long kind, std::string_view number) {
  const std::string nr(number);
  switch (kind) {
    case doc_kind::kMain: return "PZ " + nr;
    case doc_kind::kOpening: return "BO";
    case doc_kind::kTransfer: return "MM+ " + nr;
    case doc_kind::kStocktaking: return "PN+ " + nr;
    default: return "??? " + nr;
  }
}

std::string DocumentNumberText(std::string_view number, std::string_view symbol, std::string_view index) {
  std::string text(number);
  text.append("/").append(symbol).append("/").append(index);
  return text;
}

SqlStatement NumberSeriesQuery(const SqlConnection& conn, NumberSeries series, long warehouse_id) {
  const bool issue = series == NumberSeries::kGoodsIssued || series == NumberSeries::kTransferOut;
  SqlStatement sql = issue ? SqlStatement(conn, "SELECT max(Nr) FROM WZH WHERE Filia_ID=?", warehouse_id)
                           : SqlStatement(conn, "SELECT max(Nr) FROM PZH WHERE Filia_ID=?", warehouse_id);
  switch (series) {
    case NumberSeries::kGoodsReceived:
    case NumberSeries::kGoodsIssued:
      sql.Add(" AND SP=?", doc_kind::kMain);
      break;
    case NumberSeries::kTransferIn:
    case NumberSeries::kTransferOut:
      sql.Add(" AND SP=?", doc_kind::kTransfer);
      break;
    // Without a kind condition the maximum runs over all receipts of the warehouse: with PZ 7 and
    // MM+ 12 the next return is 13.
    case NumberSeries::kReturn: break;
  }
  return sql;
}

long NumberAfter(std::string_view highest) {
  const std::string text(highest);
  // The copy gives atol the terminated text a string_view does not promise; an empty text converts
  // to 0 and so yields 1.
  return std::atol(text.c_str()) + 1;
}

std::optional<long> ReadNextNumber(TransactionGuard& guard, NumberSeries series, long warehouse_id,
                                   const SqlSite& site) {
  auto res = guard.Query(NumberSeriesQuery(ProgramConnection(), series, warehouse_id), site);
  if (!res) return std::nullopt;
  // max() without GROUP BY gives one row even for an empty series, so a missing row is a failure
  // and not number 1.
  if (!res->Next()) {
    ReportSqlError(ProgramConnection().LastError(), site, true);
    return std::nullopt;
  }
  return NumberAfter(res->Text(0));
}

}  // namespace krx
