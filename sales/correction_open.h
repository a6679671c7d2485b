// Opening a correction of a sales invoice, the same for both kinds: the
// kind's lines in the correction dialog and, after OK, the kind's save
// behind the busy box, with what it came to told to the user.
#pragma once

#include <string_view>
#include <vector>

#include "sales/correction_lines.h"

namespace krx {

// How a kind reads the lines of invoice `invoice_id` of warehouse
// `warehouse_id` for its dialog, and how it stores the lines the dialog
// ended with (price_correction.h, return_correction.h).
using CorrectionLoad = std::vector<CorrectionItem> (*)(long invoice_id, long warehouse_id);
using CorrectionStore = CorrectionSave (*)(long invoice_id, long warehouse_id, const std::vector<CorrectionItem>& items,
                                           std::string_view screen_date, std::string_view reason);

// The dialog titled `title_cp852` over the lines `load` gives for invoice
// `invoice_id` of the active warehouse, and `store` after OK; true when it
// ended with OK (whatever the save came to).
bool OpenCorrection(const char* title_cp852, CorrectionKind kind, long invoice_id, CorrectionLoad load,
                    CorrectionStore store);

}  // namespace krx
