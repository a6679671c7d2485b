// The cash and bank report: the KP and KW of one register (cash or bank,
// every warehouse's) and, in the cash report, the retail receipts of the
// active warehouse in a period, in date order, with the balance before
// the period, within it and at its end; its printout, and the voucher of
// one KP or KW row printed from the row's own values.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/db/sql.h"
#include "tesselkit/packed_date.h"

class TPrnMgr;

namespace krx {

enum class CashRowKind : unsigned char { kKW = 0, kKP = 1, kReceipt = 2 };

struct CashRow {
  double amount = 0;
  CashRowKind kind = CashRowKind::kKP;
  long id = 0;
  long number = 0;
  long document_id = 0;  // Fakt_ID of a KP, PZH_ID of a KW
  TPackedDate date;
  // Texts of the fetched rows, which the report keeps (or of literals).
  std::string_view party;        // empty for a receipt
  std::string_view description;  // none for a receipt: it prints "Paragon detaliczny"
};

// The report's order of rows loaded as KP, then receipts, then KW, as
// indexes into `rows`: by date; within a date the income rows (KP and
// receipts) by number before the KW by number; equal rows keep their
// loading order.
std::vector<std::uint32_t> CashRowOrder(const std::vector<CashRow>& rows);

struct CashTotals {
  double opening = 0;
  double before_in = 0, before_out = 0;
  double in = 0, out = 0;
};

struct CashReport {
  std::vector<SqlResult> results;     // the fetched rows the texts point into
  std::vector<CashRow> rows;          // as loaded
  std::vector<std::uint32_t> order;   // the report's order of `rows`
  CashTotals totals;

  std::size_t size() const { return order.size(); }
  // Row `i` of the report's order.
  const CashRow& operator[](std::size_t i) const { return rows[order[i]]; }
};

// Loads the report of register `cash` (true: "N", false: "T") for the
// period of the SQL dates `from` and `to` (either may be absent). A failed
// balance query is shown and loading goes on; a failed row query is shown
// and ends loading with no rows and the sums made so far.
CashReport LoadCashReport(SqlConnection& db, bool cash, long warehouse, const std::optional<std::string>& from,
                          const std::optional<std::string>& to);

// One line of the window's list: the date, the number, the amount in the
// income or the expense column and the counterparty. Amounts take 14
// characters ("%14.2lf"), so that the largest one a voucher holds, and
// minus it (an overpaid document's rest), stay in their column under the
// heading.
std::string CashRowText(const CashRow& row, bool cash);
// "%14.2lf %14.2lf %14.2lf" of income, expense and their balance, under
// the list's columns as wide.
std::string CashTotalText(double in, double out);

struct CashReportHeading {
  std::string city, today, index, first_name, last_name;
  std::optional<std::string> from, to;  // SQL dates
};

// The printout after the company header.
void ComposeCashReport(TPrnMgr* report, bool cash, const CashReport& data, const CashReportHeading& heading);

// The menu's opener: mode 1 the cash report, 0 the bank report.
void ShowCashReport(int mode);

}  // namespace krx
