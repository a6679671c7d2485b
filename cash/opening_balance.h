// The opening balance of the cash book or of the bank account: the KP row
// with number 0 and date "0000-00-00" of that register. The cash and bank
// report starts its balances from it; the voucher numbering passes over it.
#pragma once

#include "app/db/sql.h"

namespace krx {

class TBOKasa {
 public:
  // `mode`: 1 the cash book, 0 the bank account.
  explicit TBOKasa(int mode) : mode_(mode) {}

  // Reads the register's opening row; a failed query (reported) or no row
  // leaves the amount 0.
  void Load(SqlConnection& db);
  // The dialog; OK saves the typed amount.
  void Edit();
  // Writes the amount under a lock on KP: the row found at that moment is
  // updated, else one is inserted, so a register never gets a second
  // opening row. False when a statement failed (reported, nothing written).
  bool Save(SqlConnection& db);

  double amount = 0;
  bool row_exists = false;

 private:
  int mode_;
};

// The menu's opener: mode 1 (command 30023) the cash book, 0 (30037) the bank.
void EditOpeningCash(int mode);

}  // namespace krx
