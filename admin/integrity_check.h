// The twelve checks of a warehouse-and-sales database and its repair
// script: reservations and sale locks left by interrupted programs, sales
// beyond a batch, document kinds outside 0 to 4, stock that does not match
// its documents and gross totals of goods received and returns that do
// not match their batches (opening stock and transfers carry none).
//
// Reservations and sale locks of a station that is still working (it holds
// its work lock in the database) are never findings, a batch's reservation
// being its card holder's; every repair line checks again, when it runs,
// that what it clears is still stale.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "app/db/sql.h"

namespace krx {

// Adds a line (code page 852) to the report, after a separator line when
// asked.
using ReportSink = std::function<void(std::string_view text, bool separator_first)>;

// Amounts are compared as the report shows them: rounded to cents.
bool SameCents(double a, double b);

// "USE <name>;", the name in backticks when it begins with a digit.
std::string UseLine(std::string_view db_name);

// The repair lines, each ending with ";".
std::string CardReservationRepair(long id, long lock_pid);
std::string SaleLockRepair(long id, long lock_pid);
std::string BatchReservationRepair(long id, long lock_pid);
std::string StockRepair(long id, double expected, double found);
std::string GrossRepair(long id, double expected, double found);

// The repair file as it grows: the "USE" line, then per repairable check
// an empty line, "# <section>" and one line per finding.
class RepairScript {
 public:
  explicit RepairScript(std::string_view db_name);
  void Section(std::string_view name);
  void Add(std::string_view line);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

struct CheckResult {
  bool completed = false;  // false: a query failed (shown), the run ended there
  bool found = false;      // a finding under any check
};

// Runs the checks on `conn` (connected to the database), reporting through
// `add` and writing the repair lines to `script`.
CheckResult RunIntegrityChecks(SqlConnection& conn, const ReportSink& add, RepairScript& script);

// Sends the statements of a repair file (a line of at most 4998 bytes,
// neither a comment nor shorter than four bytes with its line feed), each
// added to the report, in one transaction. False when one failed: it was
// shown and nothing was kept.
bool RunRepairScript(std::FILE* file, SqlConnection& conn, const ReportSink& add);

}  // namespace krx
