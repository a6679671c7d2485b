// What price and return corrections of a sales invoice share, without a
// server or a screen: the rows and totals of their dialogs, the price a
// line stands at after earlier corrections, and how much of each line
// earlier returns already took back.
//
// Corrections of one warehouse share one number series (FaktKH.FaktK_Nr);
// a price correction has PZH_ID 0, a return the id of the receipt header
// (PZH, SP 4) that took the goods back.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/db/sql.h"
#include "app/db/txn.h"
#include "sales/invoice_money.h"

namespace krx {

// ">" when `fresh` is below `current`, "<" when above, `vline` when equal
// (compared as the doubles they are).
char ChangeMarker(double current, double fresh, char vline);
// One line of a correction dialog: "%-40s %c %12.2lf %c %12.2lf"; a figure
// wider than its column takes the cells it lacks from the name.
std::string CorrectionRowText(std::string_view name, double current, double fresh, char vline);
// The dialog's totals: "RAZEM: %12.2lf %c %12.2lf".
std::string CorrectionTotalsText(double current, double fresh, char vline);

// One line a correction works on: a goods line (WZ.ID) or a service line
// (US.ID), with the value the dialog starts from and the one typed.
struct CorrectionItem {
  std::string name;
  bool goods = true;
  long id = 0;
  double current = 0;
  double fresh = 0;
  // Returns only: the batch price the goods were issued at (WZ.CenaPZ),
  // the VAT rate, the goods card and the quantity sold on the line.
  double purchase_price = 0;
  double vat_fraction = 0;  // StVAT.Procent / 100
  long vat_id = 0;
  long goods_id = 0;
  double sold = 0;

  bool changed() const { return fresh != current; }
};

// Whether the user changed any of the lines: a save of none stores nothing.
bool AnyChanged(const std::vector<CorrectionItem>& items);

// ---- the price a line stands at ----

// A FaktK row of an earlier price correction.
struct PriceCorrectionRow {
  long number = 0;  // FaktK_Nr
  long wz_id = 0;
  long us_id = 0;
  double price = 0;
};

// The ids of the goods lines (`goods`) or the service lines of `items`,
// "5,6,9"; "0", which no line has, when there are none.
SqlStatement LineIdList(const SqlConnection& conn, const std::vector<CorrectionItem>& items, bool goods);

// "SELECT FaktK_Nr,WZ_ID,US_ID,Cena FROM FaktK WHERE Filia_ID=<w> AND
// (WZ_ID IN (..) OR US_ID IN (..))[ AND FaktK_Nr<<before>]" for the lines'
// ids; `before` 0 bounds nothing. One statement however many lines.
SqlStatement PriceCorrectionRowsQuery(const SqlConnection& conn, const std::vector<CorrectionItem>& items,
                                      long warehouse_id, long before);
// Sets each line's `current` (and, with `reset_fresh`, its `fresh`) to
// the price of its row with the highest number; lines without a row keep
// the invoice's price they hold.
void ApplyLatestPrices(std::vector<CorrectionItem>& items, const std::vector<PriceCorrectionRow>& rows,
                       bool reset_fresh);

// ---- what earlier returns took back ----

// A batch (PZ, SP 4) of an earlier return of the invoice.
struct ReturnedBatch {
  long goods_id = 0;
  double price = 0;  // PZ.Cena
  long vat_id = 0;
  double quantity = 0;
};

// "SELECT PZ.Magazyn_ID,PZ.Cena,PZ.StVAT_ID,PZ.Ilosc FROM FaktKH,PZH,PZ
// ..." : the batches of the invoice's return corrections of the warehouse,
// those numbered below `before` only when it is not 0, in correction order.
SqlStatement ReturnedBatchesQuery(const SqlConnection& conn, long invoice_number, long warehouse_id, long before);

// How much of each line (in list order) the batches took back. Every
// correction works on what is still billed: a return offers it, a price
// correction re-prices it. A batch
// counts against the lines of its goods, price and VAT rate in list order,
// each up to its sold quantity; what is left (or a batch a purchase
// correction re-priced) against the lines of its goods and rate the same
// way; anything still left against the last line of its goods and rate, so
// nothing returned goes uncounted.
std::vector<double> ReturnedPerLine(const std::vector<CorrectionItem>& lines,
                                    const std::vector<ReturnedBatch>& batches);

// Each goods line's current and fresh quantity become sold less what was
// returned (never below 0).
void ApplyReturned(std::vector<CorrectionItem>& lines, const std::vector<double>& returned);

// The invoice's goods lines in WZ.ID order, each with what is still
// billed of it after the returns numbered below `before` (0: after every
// return) as its current and fresh quantity, and what ReturnedPerLine
// needs. Nothing when a read failed (reported).
std::optional<std::vector<CorrectionItem>> ReadBilledGoodsLines(long wzh_id, long invoice_number, long warehouse_id,
                                                                long before, const SqlSite& site);

// Reads the rows of the two queries above.
std::vector<PriceCorrectionRow> PriceCorrectionRowsOf(SqlResult& res);
std::vector<ReturnedBatch> ReturnedBatchesOf(SqlResult& res);

// ---- the two kinds ----

enum class CorrectionKind { kPrice, kReturn };

// What a save came to: nothing to store (the user is told), stored, or
// not stored (the user is told).
enum class CorrectionSave { kUnchanged, kSaved, kNotSaved };

// Whether a price correction's prices (FaktK.Cena, and what its dialog
// shows and takes) are unit grosses: those of an invoice made for a
// receipt and stored with its tax per rate (VATStawki "T"), which is
// reckoned and printed from the receipt's grosses, so every gross the
// customer may be charged can be typed. Else unit nets, as the
// corrections of every invoice stored before, whose FaktK rows keep
// their meaning.
bool CorrectsGrossPrices(std::string_view vat_stawki, bool made_for_receipt);

// A line's unit price as the invoice issued it, in the kind its
// corrections' prices are: its net, or the unit gross the customer paid.
double IssuedPrice(const StoredLine& line, bool gross_prices);

// The invoice row a correction starts from.
struct CorrectedInvoice {
  long wzh_id = 0;
  bool services = false;  // Uslugi "T"
  long number = 0;
  Reckoning reckoning = Reckoning::kPerRateNet;
  bool gross_prices = false;  // CorrectsGrossPrices
};

// "SELECT WZH_ID,Uslugi,Nr,VATStawki,<made for a receipt> FROM Fakt WHERE
// ID=<id> AND Filia_ID=<w>": nothing when the query failed (reported) or
// found no row.
std::optional<CorrectedInvoice> ReadCorrectedInvoice(long invoice_id, long warehouse_id, const SqlSite& site);

// The number of a new correction inside the save's lock: the highest
// FaktK_Nr of the warehouse plus one, 1 for the first; price corrections
// and returns share the series. Nothing when the query failed (reported).
std::optional<long> NextCorrectionNumber(TransactionGuard& guard, long warehouse_id, const SqlSite& site);

}  // namespace krx
