// The stock card (unit u_kartoteka): every movement of one goods card of
// the active warehouse in a period, valued at net purchase prices: the
// opening balance, the receipts by kind with their corrections, the issues
// by kind and the resulting quantity and value.
#pragma once

#include <string>
#include <string_view>

#include "warehouse/report_common.h"

class TPrnMgr;

namespace krx {

// The period in SQL form ("YYYY-MM-DD"); an empty text is an open end.
struct StockCardPeriod {
  std::string from, to;
};

// The goods list's header and lines by list kind (0 by code, 1 by group,
// 2 by name): the name cut to 37 characters, the header padded to 77.
std::string StockCardHeader(unsigned kind, char separator);
std::string StockCardRow(unsigned kind, std::string_view code, std::string_view group, std::string_view name,
                         double stock, char separator);

// The card of goods card `goods_id` into `report`. False when the goods
// cannot be read (a failed statement is reported, a card that is gone is
// not): the card is then abandoned. A failed section read leaves that
// section without rows.
bool BuildStockCard(TPrnMgr* report, long goods_id, const StockCardPeriod& period, const WarehouseContext& ctx);

// Menu command 30022: the period, then the goods list " Kartoteka
// magazynowa towarów  " from which a card is previewed or printed.
void ShowStockCard();

}  // namespace krx
