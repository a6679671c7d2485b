// Purchase correction of goods received (PZ-korekta), unit u_pz_kor: after a
// supplier's correction invoice the user picks a receipt header of the
// active warehouse, changes the net price and quantity of its batches and
// saves, either the new prices straight into the document or the whole
// correction with one history row (PZK) per batch.
//
// From the choice of the document until the correction window closes the
// stock tables stay locked by this station ("LOCK TABLES Magazyn WRITE,PZ
// WRITE,PZH WRITE,PZK WRITE,StVAT READ"), so the stock and issued
// quantities shown cannot change meanwhile; the save is one transaction
// inside that lock. The document is known by its header's ID and kind, not
// by its number alone: numbers of different kinds overlap. The menu's
// command 30047 calls CorrectPZ.
#pragma once

#include <string>
#include <vector>

#include "app/db/txn.h"

namespace krx {

// One batch of the document under correction. New prices and quantities
// are what the batch will store: typed values rounded to hundredths.
struct CorrectionLine {
  std::string name;       // Magazyn.Nazwa
  long goods_id = 0;      // PZ.Magazyn_ID
  long batch_id = 0;      // PZ.ID
  long number = 0;        // PZ.Nr
  double stock = 0;       // Magazyn.Stan at loading (cannot change: locked)
  double old_price = 0, old_quantity = 0;
  double new_price = 0, new_quantity = 0;
  double issued = 0;      // PZ.WzIlosc
  double vat_percent = 0; // StVAT.Procent of the batch's rate
};

// What a new quantity for one line meets.
enum class QuantityCheck {
  kAccepted,
  kNegativeStock,  // the card's stock would fall below 0
  kBelowIssued,    // less than was already issued from the batch
  kStockTooLarge,  // the card's stock would pass what its column holds
};

// Checks `quantity` as the new quantity of lines[index]. A lowered quantity
// must leave the card's stock at 0 or above, and a raised one within what
// the column holds, counting what the other lines of the same card change;
// no quantity may fall below the batch's issued quantity (equal is
// accepted).
QuantityCheck CheckCorrectionQuantity(const std::vector<CorrectionLine>& lines, std::size_t index, double quantity);

// The header's gross total once the document's batches (`lines`, in the
// order saved) hold their new prices and quantities, by differences on the
// totals rounded to grosze (GrossAfterLineChanges): a header that matched
// its lines still matches.
double GrossAfterCorrection(double gross, const std::vector<CorrectionLine>& lines);

// What the lines hold against what was loaded.
enum class CorrectionChange { kNone, kPricesOnly, kQuantities };
CorrectionChange ChangeOf(const std::vector<CorrectionLine>& lines);

// The document as the save takes it from the window.
struct CorrectionDocument {
  long header_id = 0;   // PZH.ID
  long kind = 0;        // PZH.SP
  long number = 0;      // PZH.Nr
  std::string invoice;  // the supplier's correction invoice
  std::string date;     // screen form "YYYY.MM.DD"
  double gross = 0;     // PZH.Brutto at loading (cannot change: locked)
  std::vector<CorrectionLine> lines;
};

// The header's gross total and its lines (number, kind, active warehouse),
// in the order they were saved; false when a read failed (reported).
bool LoadCorrectionLines(CorrectionDocument& doc);

// Writes the correction inside `guard` (the window's, kWindow scope) and
// commits it as one unit: in place, the new prices and the gross total
// only; with history, for every batch a PZK row with the values before, the
// batch, the card's stock by (new - old), the K mark and the gross total.
// Only goods received and returns carry a gross total: an opening stock's
// or a transfer's header keeps none. False when anything failed: then
// nothing of it is stored.
bool WriteCorrection(TransactionGuard& guard, const CorrectionDocument& doc, bool in_place);

// The choice, the window, and the save when it ends with OK.
void CorrectPZ();

}  // namespace krx
