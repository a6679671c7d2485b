// The return correction of a sales invoice " Korekta ilości na fakturze
// (zwrot) ", unit u_fakt_z: goods a customer gives back go into stock on
// a return receipt (PZH and one free PZ batch per returned line, SP 4, at
// the purchase price they were issued at), the goods' Stan rises, each
// returned WZ line points at its batch (ZWR_PZ_ID), and a correction
// header (FaktKH) points at the receipt. The invoice's quantities stay.
// A line offers what was sold less what earlier returns took back.
#pragma once

#include <string_view>
#include <vector>

#include "sales/correction_lines.h"

namespace krx {

// The invoice's goods lines in WZ.ID order, each at its quantity sold less
// what earlier returns of the invoice took back. Empty when the invoice is
// not of the warehouse or a read failed (reported).
std::vector<CorrectionItem> LoadReturnLines(long invoice_id, long warehouse_id);

// Stores the return of the lines whose new quantity is below the offered
// one, under one lock. What earlier returns took back is read again inside
// it; a line that would go above what was sold stops the save. A return
// whose gross or whose goods' stock would pass what its column holds is
// refused before anything is written (the user is told).
CorrectionSave StoreReturnCorrection(long invoice_id, long warehouse_id, const std::vector<CorrectionItem>& items,
                                     std::string_view screen_date, std::string_view reason);

// The dialog over invoice `invoice_id` of the active warehouse, and the
// save after OK; true when it ended with OK (whatever the save came to).
bool OpenReturnCorrection(long invoice_id);

}  // namespace krx
