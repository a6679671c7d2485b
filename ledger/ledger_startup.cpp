/*
 * Joins the version and build date constants into one text.
 */
#include "ledger/ledger_startup.h"

namespace krx::ledger {

std::string LedgerBanner() {
  return std::string("\n\nKramix - PKPiR\nwersja ") + kLedgerVersion + " - " + kLedgerBuildDate + "\n";
}

}  // namespace krx::ledger
