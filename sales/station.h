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
// the rule of a dead holder (warehouse/card_hold.h).
void ReclaimStationLeftovers(int station);

// The station starts working in the connection's company database: it
// takes its work lock there, which tells the other stations that the
// database's cards marked with its id are its own, and then reclaims what
// an earlier station of the id left there. Run after taking the id and
// after each change of company database; false when a statement failed
// (reported).
bool EnterStationDatabase(int station);
// The station stops working in the connection's company database (before
// the connection changes to another one): its marks there count as left
// behind from now on. A document is never open across the change.
void LeaveStationDatabase(int station);

}  // namespace krx
