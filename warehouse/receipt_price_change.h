// The price change " Korekta cen na PZ ", unit u_pz_zmien: the net purchase
// price (PZ.Cena) of single lines of one goods-received document, changed
// in place. Nothing else follows the change: the document's Brutto, the
// correction history, the goods cards and the issued lines keep their
// values, and no table is locked.
#pragma once

#include <string>
#include <string_view>

namespace krx {

// A line of the window: "%-40s%c%10.2lf%c%-7s%c%10.2lf" (goods name, not
// cut; quantity; unit; net price).
std::string PriceChangeRow(std::string_view name, double quantity, std::string_view unit, double price,
                           char separator);

// The window over the lines of PZ header `header_id` in the active
// warehouse, run modally on the desktop; nothing is shown when the header
// cannot be read.
void ShowReceiptPriceChange(long header_id);

}  // namespace krx
