/*
 * Gives the station's id from the run state and clears a dead holder's reservation with two
 * updates, the card's batches first and then the card.
 */
#include "warehouse/card_hold.h"

#include "app/db/sql.h"
#include "mgbase/tconf.h"

namespace krx {

int WorkingStationId() { return gConf != nullptr ? gConf->pid : 0; }

bool ReclaimDeadHoldersCard(TransactionGuard& guard, long goods_id, long warehouse_id, const char* unit) {
  SqlConnection& db = ProgramConnection();
  SqlStatement pz(db, "UPDATE PZ SET RezerwaTMP=0.00 WHERE RezerwaTMP<>0 AND Magazyn_ID=? AND Filia_ID=?", goods_id,
                  warehouse_id);
  SqlStatement card(db, "UPDATE Magazyn SET RezerwaTMP=0.00,LockPID=0 WHERE ID=?", goods_id);
  // The && skips the card's update when the batches' update failed, so LockPID is not cleared on
  // its own.
  return guard.Execute(pz, {unit, __LINE__}) && guard.Execute(card, {unit, __LINE__});
}

}  // namespace krx
