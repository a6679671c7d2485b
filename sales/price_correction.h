// The price correction of a sales invoice " Korekta cen na fakturze ",
// unit u_fakt_k: new unit prices for lines of one invoice, stored as a
// correction header (FaktKH, PZH_ID 0) and one FaktK row per re-priced
// line. The prices are nets; those of an invoice made for a receipt and
// stored with its tax per rate are unit grosses, as that invoice shows
// them (CorrectsGrossPrices). The invoice, its lines and stock stay as
// they are. Each line starts from the price the latest earlier correction
// gave it; the correction credits or charges only what earlier returns
// left billed.
#pragma once

#include <string_view>
#include <vector>

#include "sales/correction_lines.h"

namespace krx {

// The invoice's goods lines (one per WZ row, in WZ.ID order) but those
// returned whole, then its service lines when its Uslugi is "T", each at
// its latest price. Empty
// when the invoice is not of the warehouse or a read failed (reported).
std::vector<CorrectionItem> LoadPriceCorrectionLines(long invoice_id, long warehouse_id);

// Stores the correction of the re-priced `items` under one lock. The
// prices are read again inside it; a line whose price changed meanwhile
// (another station's correction) stops the save.
CorrectionSave StorePriceCorrection(long invoice_id, long warehouse_id, const std::vector<CorrectionItem>& items,
                                    std::string_view screen_date, std::string_view reason);

// The dialog over invoice `invoice_id` of the active warehouse, and the
// save after OK; true when it ended with OK (whatever the save came to).
bool OpenPriceCorrection(long invoice_id);

}  // namespace krx
