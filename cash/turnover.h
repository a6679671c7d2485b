// Turnover with customers (sales invoices) or suppliers (goods received):
// per counterparty the number of documents of the active warehouse in a
// period and their gross total, by name or by turnover.
#pragma once
#include <string>

#include "app/db/sql.h"

class TPrnMgr;

namespace krx {

struct TurnoverRequest {
  bool customers = true;
  long warehouse = 0;
  std::string from, to;  // screen dates as typed; an empty one bounds nothing
  int order = 0;         // 0 by name, 1 by turnover
  std::string warehouse_name, warehouse_symbol, index;
};

// The report's lines and table, up to the closing "%CONDENSED_OFF ";
// false when the statement failed (shown in the SQL error window), and
// then the report must not be shown.
bool ComposeTurnover(SqlConnection& db, TPrnMgr* report, const TurnoverRequest& request);

// The menu's opener: mode 1 customers, 0 suppliers.
void PrintTurnover(int mode);

}  // namespace krx
