// A station's hold on a goods card while it sells or moves the goods: the
// card's Magazyn.LockPID carries the station's id and Magazyn.RezerwaTMP
// the quantity its open document reserved, the same quantities as on the
// card's batches (PZ.RezerwaTMP). The sale and the transfer both keep it,
// so one station at a time reserves a goods, and a card's free quantity
// stays the sum of its batches' free quantities for every writer.
//
// A holder whose work lock (app/db/station_lock.h) is free is gone: what
// it held is given back by whoever needs the goods next.
#pragma once

#include "app/db/txn.h"

namespace krx {

// This station's id (the run state's), 0 when none was taken: then no
// document that holds goods opens.
int WorkingStationId();

// Inside `guard` (Magazyn and PZ locked for writing): the card of a dead
// holder goes back to free, its reservation and those of its batches in
// the warehouse 0 and its LockPID 0. False when a statement failed (the
// guard has failed too; reported with `unit`).
bool ReclaimDeadHoldersCard(TransactionGuard& guard, long goods_id, long warehouse_id, const char* unit);

}  // namespace krx
