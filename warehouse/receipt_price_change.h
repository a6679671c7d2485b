// The price change " Korekta cen na PZ ", unit u_pz_zmien: the net purchase
// price (PZ.Cena) of single lines of one goods-received document, changed
// in place, with the document's gross total (PZH.Brutto) kept in step so
// that the amount owed to the supplier follows the price. The correction
// history, the goods cards and the issued lines keep their values.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "warehouse/goods_received.h"

namespace krx {

// A line of the window: "%-40s%c%10.2lf%c%-7s%c%10.2lf" (goods name,
// quantity, unit, net price); a figure wider than its column takes the
// cells it lacks from the text before it.
std::string PriceChangeRow(std::string_view name, double quantity, std::string_view unit, double price,
                           char separator);

// The header's gross total `gross` once the document's batches (in the
// order saved) went from `before` to `after`, line for line: the gross
// the lines gave before is taken out and the one they give after put in,
// each rounded to grosze as the header holds it. A header that agreed with
// its lines still agrees; one that did not keeps its difference.
double GrossAfterLineChanges(double gross, const std::vector<ReceiptLine>& before,
                             const std::vector<ReceiptLine>& after);

// GrossAfterLineChanges for line `index` of `lines` given the net price
// `price`, stored to hundredths.
double GrossAfterPriceChange(double gross, const std::vector<ReceiptLine>& lines, std::size_t index, double price);

// Stores `price` (to hundredths) as the net price of batch `batch_id` of
// PZ header `header_id` and the header's new gross total, as one
// transaction under "LOCK TABLES PZ WRITE,PZH WRITE,StVAT READ". False
// when a statement failed (reported; nothing was changed), the batch is
// no line of that document, or the new gross total would pass what its
// column holds (the user is told); nothing is sent after the reads then.
bool StoreReceiptLinePrice(long header_id, long batch_id, double price);

// The window over the lines of PZ header `header_id` in the active
// warehouse, run modally on the desktop; nothing is shown when the header
// cannot be read.
void ShowReceiptPriceChange(long header_id);

}  // namespace krx
