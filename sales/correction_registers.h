// The registers of the sales invoices' corrections of the active
// warehouse, in number order: price corrections (unit u_fakview, "K" in
// the number) and returns (unit u_fazview, "ZW"). "Szczegóły" previews the
// focused correction's printout, "Drukuj" prints it on the default printer.
#pragma once

#include <string>
#include <string_view>

#include "app/db/sql.h"
#include "sales/correction_lines.h"

namespace krx {

// "SELECT FaktK_Nr,FaktKH.Data,Odb.Nazwa FROM FaktKH,Fakt,Odb WHERE ...":
// the corrections of the kind (PZH_ID 0, or not 0) of the warehouse whose
// invoice of the same warehouse still has its customer, ascending.
SqlStatement CorrectionRegisterQuery(const SqlConnection& conn, CorrectionKind kind, long warehouse_id);

// One row: the number "%s/%s/K/%s" ("ZW" for a return), then
// "%-17s %c %-10s %c %s" with the date as stored and the customer; a
// longer number takes the blank before the bar, and ends in kCutMark where
// that is not enough.
std::string CorrectionRegisterRow(CorrectionKind kind, std::string_view number, std::string_view symbol,
                                  std::string_view index, std::string_view date, std::string_view customer,
                                  char vline);

// The menu's openers (commands 30049 and 30043).
void ShowPriceCorrections();
void ShowReturnCorrections();

}  // namespace krx
