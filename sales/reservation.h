// Stock reservation between stations: the sale lock on a goods card, its free batches, reserving a confirmed quantity and giving
// back what this station reserved.
//
// Every read-modify-write of Magazyn and PZ runs through one transaction
// guard; nothing is asked or shown while its table lock is held, so the
// callers show their messages after these functions return. A failed
// statement has been reported (unit u_faktura) when they return.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/db/station_lock.h"
#include "app/db/txn.h"
#include "sales/sale_lines.h"

namespace krx {

inline constexpr const char* kSalesUnit = "u_faktura";

// What the quantity entry reads of a goods card.
struct GoodsCard {
  std::string code, name, unit, vat_name;
  long vat_id = 0;
  double vat_percent = 0, stock = 0, reserved = 0, margin = 0, price = 0;
};

enum class SaleLockResult {
  kTaken,          // the card is this station's; `card` is filled
  kHeldElsewhere,  // a live station holds it (selling or moving it)
  kRefused,        // no such card, or a statement failed (reported)
};

// Takes the sale lock of a goods card for `station`. A card whose holder
// is dead is reclaimed first (warehouse/card_hold.h).
SaleLockResult TakeSaleLock(long goods_id, long warehouse_id, int station, GoodsCard& card);

// The goods' free batches in the warehouse, oldest first; nothing when the
// statement failed.
std::optional<std::vector<FreeBatch>> LoadFreeBatches(long goods_id, long warehouse_id);

enum class ReserveResult {
  kReserved,  // `parts` hold the split quantity, reserved on card and batches
  kShortage,  // the fresh batches or the card hold less: nothing reserved
  kFailed,    // a statement failed (reported): nothing reserved
};

// Reads the card's and batches' free quantities again under the lock,
// splits `quantity` over the batches (prices from `pricing`, line values
// from `proto`) and reserves every part.
ReserveResult ReserveQuantity(long goods_id, long warehouse_id, double quantity, const SaleLine& proto,
                              const Pricing& pricing, std::vector<SaleLine>& parts);

// Gives back what `plan` says, only on cards whose sale lock is still
// `station`'s; a card's lock goes back to 0 unless the plan keeps it.
// False when a statement failed (reported; the release's own changes
// were rolled back).
bool ApplyRelease(const std::vector<GoodsRelease>& plan, int station);

}  // namespace krx
