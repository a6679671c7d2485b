#include "warehouse/card_hold.h"

#include "app/db/sql.h"
#include "mgbase/tconf.h"

namespace krx {

int WorkingStationId() { return gConf != nullptr ? gConf->pid : 0; }

bool ReclaimDeadHoldersCard(TransactionGuard& guard, long goods_id, long warehouse_id, const char* unit) {
  SqlConnection& db = ProgramConnection();
  SqlStatement pz(db);
  pz.Raw("UPDATE PZ SET RezerwaTMP=0.00 WHERE RezerwaTMP<>0 AND Magazyn_ID=")
      .Int(goods_id)
      .Raw(" AND Filia_ID=")
      .Int(warehouse_id);
  SqlStatement card(db);
  card.Raw("UPDATE Magazyn SET RezerwaTMP=0.00,LockPID=0 WHERE ID=").Int(goods_id);
  return guard.Execute(pz, {unit, __LINE__}) && guard.Execute(card, {unit, __LINE__});
}

}  // namespace krx
