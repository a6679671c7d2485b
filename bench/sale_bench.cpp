/*
 * Reserves goods in two steps: taking the sale lock also fills the goods card, and the quantity is
 * then split into parts priced from that card and merged by price. Ordinary refusals come back as
 * an empty list, failures as exceptions.
 */
#include "bench/sale_bench.h"

#include <stdexcept>

#include "sales/sale_views.h"
#include "sales/reservation.h"

namespace krx::bench {

std::vector<SaleLine> ReserveGoods(long goods_id, double quantity, int station) {
  const long warehouse = ActiveWarehouseId();
  GoodsCard card;
  switch (TakeSaleLock(goods_id, warehouse, station, card)) {
    case SaleLockResult::kTaken: break;
    case SaleLockResult::kHeldElsewhere: return {};
    case SaleLockResult::kRefused: throw std::runtime_error("the sale lock failed");
  }
  SaleLine proto;
  proto.id = goods_id;
  proto.vat_id = card.vat_id;
  proto.vat_percent = card.vat_percent;
  proto.name = card.name;
  proto.code = card.code;
  Pricing pricing;
  pricing.method = static_cast<int>(PriceMethod::kCardPrice);
  pricing.card_price = card.price;
  pricing.vat_percent = card.vat_percent;
  std::vector<SaleLine> parts;
  switch (ReserveQuantity(goods_id, warehouse, quantity, proto, pricing, parts)) {
    case ReserveResult::kReserved: return MergeByPrice(parts);
    case ReserveResult::kShortage:
      // The lock is already held here, so a shortage has to give it back before the empty return,
      // or the goods would stay blocked for other stations.
      if (!ApplyRelease({GoodsRelease{goods_id, 0, {}, false}}, station)) throw std::runtime_error("release failed");
      return {};
    case ReserveResult::kFailed: break;
  }
  throw std::runtime_error("the reservation failed");
}

}  // namespace krx::bench
