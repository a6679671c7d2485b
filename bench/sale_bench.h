// What the sales benchmarks share: goods reserved by a station as the
// quantity entry reserves them (sale lock, then the quantity split over the
// free batches at the card price).
#pragma once

#include <vector>

#include "sales/sale_lines.h"

namespace krx::bench {

// The lines of `quantity` of `goods_id` reserved for `station` in the
// active warehouse; empty when another station holds the goods or the
// batches lack the quantity (the sale lock is then given back). Throws when
// a statement fails.
std::vector<SaleLine> ReserveGoods(long goods_id, double quantity, int station);

}  // namespace krx::bench
