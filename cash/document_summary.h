// Document summaries for a period in the active warehouse: goods received
// (PZ), goods issued (WZ), transfers in and out (MM+, MM-) line by line,
// and the sales invoices, purchase invoices and retail receipts valued
// from their lines, each under the same header and footer.
#pragma once
#include <optional>
#include <string>

#include "app/db/sql.h"
#include "app/toolkit/company_header.h"

class TPrnMgr;

namespace krx {

struct SummaryContext {
  long warehouse = 0;
  std::string warehouse_name, warehouse_symbol, index;
  std::string from, to;  // SQL dates
  std::string today;     // as printed after "dnia"
  std::string first_name, last_name;
  CompanySettingReader read;
};

// Builds the summary of `type` (0 sales invoices, 1 PZ, 2 WZ, 3 MM+, 4 MM-,
// 7 purchase invoices, 10 receipts) into `report` and returns the report
// menu's title. Nothing for the types that build nothing (5, 6, 8, 9) and
// when a statement failed (shown in the SQL error window): then nothing
// may be shown or printed.
std::optional<std::string> ComposeDocumentSummary(SqlConnection& db, TPrnMgr* report, int type,
                                                  const SummaryContext& context);

// The menu's opener.
void PrintDocumentSummary(int type);

}  // namespace krx
