// Sales summary by goods: per goods card of the active warehouse the
// quantity issued in a period (sales and transfers out alike), its value
// at the batches' current purchase prices and at the sale prices, and the
// profit, with the goods of the largest and the smallest profit.
#pragma once
#include <string>

#include "app/db/sql.h"

class TPrnMgr;

namespace krx {

struct SalesSummaryRequest {
  long warehouse = 0;
  std::string from, to;  // screen dates as typed
  std::string warehouse_name, warehouse_symbol, index;
};

// The report's lines and table; false when the statement failed (shown
// in the SQL error window), and then the report must not be shown.
bool ComposeSalesSummary(SqlConnection& db, TPrnMgr* report, const SalesSummaryRequest& request);

// The menu's opener.
void PrintSalesSummary();

}  // namespace krx
