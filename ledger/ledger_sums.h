// The period sums of the ledger (menu command 30005): the amount columns of
// the book over a period, the revenue, the expenses and the income or loss,
// as the one-page report "Sumy PKPiR". Nothing is written. A failed
// statement is shown under the unit "u_sumy".
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/db/sql.h"
#include "ledger/entry_rows.h"

namespace krx::ledger {

// The sums of the eight amount columns (table order) over the entries from
// `from` to `to`, both included, or with `to` empty over every entry
// before `from`; no entry gives zeros. Nothing after a failed statement or
// a missing result, shown in the error window under `unit`.
std::optional<EntryAmounts> ReadAmountSums(SqlConnection& db, const std::string& from, const std::string& to,
                                           const char* unit);

// The report's lines after the company header, in the display's code page:
// the ten columns (9 and 15 computed), "Przychód", "Wydatki" (columns 10
// to 14 and 16) and "Dochód", or "Strata" when the expenses exceed the
// revenue. `sums` are the eight stored columns in table order.
std::vector<std::string> SumsReportLines(const EntryAmounts& sums);

// Asks for the period and, unless cancelled, composes the report and
// offers it in the report menu.
void ShowLedgerSums();

}  // namespace krx::ledger
