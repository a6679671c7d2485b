// The ledger book printout (menu command 30002): the entries of a period as
// the book's folios in one of five column sets, the ordinals and carried
// sums continuing from every earlier entry. Nothing is written. A failed
// statement is shown under the unit "u_wydruk".
#pragma once
#include <string>

#include "app/db/sql.h"

class TPrnMgr;

namespace krx::ledger {

struct BookOptions {
  std::string from, to;       // SQL dates, both included
  int column_set = 0;         // 0 to 4 (ledger/book_layouts.h)
  std::string rows_per_page;  // as typed; empty or 0: one folio
};

// The printout composed on a new printer manager over "./cfg" and
// `temp_dir`, which the caller offers and destroys; null after a failed
// statement (reported), with nothing shown. Three statements and the five
// header reads, however many entries.
TPrnMgr* ComposeBook(SqlConnection& db, const BookOptions& options, const std::string& temp_dir);

// Asks for the options and, unless cancelled, composes the printout and
// offers it in the report menu.
void PrintLedger();

}  // namespace krx::ledger
