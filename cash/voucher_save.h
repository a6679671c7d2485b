// Storing a cash or bank voucher: the row, the paid amount of the document
// it pays and, for a cash voucher, the fiscal cash-in or cash-out, all in
// one transaction under "LOCK TABLES KP WRITE,Fakt WRITE" (KW: KW and PZH).
#pragma once
#include <functional>
#include <string>

#include "app/db/sql.h"
#include "cash/voucher_kind.h"

namespace krx {

// A voucher as the dialog gives it.
struct VoucherRecord {
  std::string name;         // the counterparty's name (only shown)
  std::string date;         // screen form "YYYY.MM.DD"
  std::string amount;       // the typed amount
  std::string description;
  long party_id = 0;        // Odb_ID or Dost_ID
  long document_id = 0;     // Fakt_ID or PZH_ID; 0 for none
};

// The fiscal step of a cash voucher: the cash-in or cash-out and, when the
// printer took it, the drawer. True when the printer registered the money.
using CashOperation = std::function<bool()>;

// Stores `record` in the register `cash` of `table` and returns the new
// row's ID, 0 when nothing was stored. An amount that an amount column
// cannot hold is refused before the lock. Inside the lock, in this order: for
// a cash voucher the back-dating question (Yes takes the latest stored
// date into `record`), the number (a cash register that has none yet asks
// for its first one), the document's BruttoZ (a voucher that would raise
// it past what the column holds is refused), the insert, the new ID, the
// document's new BruttoZ, then
// `cash_operation` when given, then COMMIT. Every way of giving up rolls
// the whole voucher back before anything reaches the printer; each failure
// ends with its notice to the user, shown after the lock is released.
long SaveVoucher(SqlConnection& db, VoucherTable table, bool cash, VoucherRecord& record,
                 const CashOperation& cash_operation);

}  // namespace krx
