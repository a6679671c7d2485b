// The id of a working krx-mg station, which marks the goods it is selling
// (Magazyn.LockPID), and the cards an earlier station of the same id left
// behind when it died.
#pragma once

namespace krx {

// Takes this station's id, 1 to 65535, never 0 and never shared by two
// live stations: the first id whose named lock it gets at once, held for as
// long as the connection lives (the server frees it on any end of the
// connection, kill -9 included). krx-mg takes it once, after the warehouse
// choice, and keeps it in the run state. 0 when no id could be taken (a
// failed statement has been reported).
int TakeStationId();

// Gives back the cards of the connection's company database that still
// carry `station` from an earlier run that had the same id and died, by
// the rule of a dead holder: only a card whose reservation is the sum of
// its batches' (no transfer holds any of them). Run after taking the id
// and after each change of company database.
void ReclaimStationLeftovers(int station);

// The id this run took (the run state's), 0 when none: then no sales
// document opens.
int SaleStationId();

}  // namespace krx
