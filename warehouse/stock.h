// The stock tables every warehouse and sales unit shares: the document
// kinds of receipts and issues, the arithmetic of a batch, the numbering
// series of the documents and the way numbers and batches are shown.
//
// Goods cards (Magazyn), receipt headers (PZH), batches (PZ) and the
// correction history (PZK) carry no constraints: the units keep their
// relations. A document's lines belong to its header by Nr, SP and
// Filia_ID together, and every writer and reader matches all three.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/db/sql.h"
#include "app/db/txn.h"

namespace krx {

// The kind of a document (column SP): the same codes in PZH/PZ for
// receipts and in WZH/WZ for issues.
namespace doc_kind {
inline constexpr long kMain = 0;         // PZ goods received; WZ goods issued
inline constexpr long kOpening = 1;      // BO opening stock (receipts only, Nr 0)
inline constexpr long kTransfer = 2;     // MM+ transfer in; MM- transfer out
inline constexpr long kStocktaking = 3;  // PN+ surplus; PN- shortage
inline constexpr long kReturn = 4;       // return of sold goods (receipts only)
}  // namespace doc_kind

// What of a batch is still free to issue: Ilosc - WzIlosc - RezerwaTMP.
// A sale takes only batches where this is above 0.
double BatchFreeQuantity(double quantity, double issued, double reserved);

// Tells the user that the stock of goods `name` would pass what its
// column can hold (TellTooLarge); the document that would raise it is not
// stored.
void TellStockTooLarge(std::string_view name);

// A goods card's stock raised by one line of a document.
struct StockRaise {
  long goods_id = 0;
  double quantity = 0;
  std::string_view name;  // the goods, as the user is told of them
};

// The stock each card of `raises` is left at once all of them are in (two
// raises of one card both count), read under `guard`'s lock before
// anything is written. Nothing when a read failed or a card is gone
// (reported at `site`), or when a stock would pass what its column holds
// (TellStockTooLarge).
std::optional<std::map<long, double>> StockAfterRaises(TransactionGuard& guard, const std::vector<StockRaise>& raises,
                                                       const SqlSite& site);

// How an issue printout names the batch a line came from, by the batch's
// kind and its Nr as text: "PZ <nr>", "BO" (no number), "MM+ <nr>",
// "PN+ <nr>", and "??? <nr>" for any other kind, returns included.
std::string BatchLabel(long kind, std::string_view number);

// A document number as shown and printed: "<nr>/<warehouse symbol>/<Indeks>".
std::string DocumentNumberText(std::string_view number, std::string_view symbol, std::string_view index);

// The numbering series. A new number is the highest Nr of its series plus
// one, 1 for an empty series; there is no yearly restart.
enum class NumberSeries {
  kGoodsReceived,  // PZH, SP 0, per warehouse
  kTransferIn,     // PZH, SP 2, per (target) warehouse
  kReturn,         // PZH, every kind of the warehouse
  kGoodsIssued,    // WZH, SP 0, per warehouse
  kTransferOut,    // WZH, SP 2, per (source) warehouse
};

// "SELECT max(Nr) FROM <table> WHERE Filia_ID=<id>[ AND SP=<kind>]".
SqlStatement NumberSeriesQuery(const SqlConnection& conn, NumberSeries series, long warehouse_id);

// The number after the max(Nr) text of a series' query: 1 for an empty
// series (NULL reads as "").
long NumberAfter(std::string_view highest);

// Runs the series' query inside `guard`, so that the number stays free
// until the guard's commit. The next number, or nothing when the query
// failed (reported; the guard is then abandoned) or gave no row (reported
// at site.result_line).
std::optional<long> ReadNextNumber(TransactionGuard& guard, NumberSeries series, long warehouse_id,
                                   const SqlSite& site);

}  // namespace krx
