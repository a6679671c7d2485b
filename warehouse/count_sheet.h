// The stocktaking count sheet (unit u_spis): one numbered line per goods
// card of the active warehouse with its current stock and a blank column
// for the quantity counted by hand.
#pragma once

#include <string>

#include "warehouse/report_common.h"

class TPrnMgr;

namespace krx {

// The group entry that stands for every group, last in the group list.
inline constexpr long kAllGroups = 65534;

struct CountSheetChoice {
  long group_id = kAllGroups;  // Kategoria.ID, or kAllGroups
  std::string group_text;      // as the choice window's line holds it
  bool zero_stocks = true;     // also the cards whose stock is 0.00
};

// Adds the heading, the goods lines (ordered by group name) and their
// separators to `report`. False when the goods statement failed (reported):
// the sheet is then not to be offered.
bool BuildCountSheet(TPrnMgr* report, const CountSheetChoice& choice, const WarehouseContext& ctx);

// Menu command 30041: the choice window " Karta spisowa ", then the sheet
// in the report menu.
void PrintCountSheet();

// Menu command 30042: the system keeps no counted quantities; nothing.
void EnterCountedStock();

}  // namespace krx
