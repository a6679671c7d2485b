// The ledger window (menu command 30001, F5): the entries of a period in
// date order, added, changed and deleted through the two-page editor. A
// failed statement is shown under the unit "u_edit".
#pragma once

namespace krx::ledger {

// Asks for the period and, unless cancelled, runs the window over it.
void OpenLedger();

}  // namespace krx::ledger
