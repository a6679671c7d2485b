#include "sales/station.h"

#include "app/db/sql.h"
#include "app/db/station_lock.h"
#include "app/db/txn.h"
#include "sales/reservation.h"
#include "tesselkit/numtext.h"
#include "warehouse/card_hold.h"

namespace krx {

namespace {

constexpr const char* kUnit = kSalesUnit;
constexpr long kLastStationId = 65535;

}  // namespace

int TakeStationId() {
  SqlConnection& db = ProgramConnection();
  for (long id = 1; id <= kLastStationId; ++id) {
    SqlStatement take(db);
    take.Raw("SELECT GET_LOCK(").Quoted(StationLockName(id)).Raw(",0)");
    auto res = db.Query(take, {kUnit, __LINE__});
    if (!res) return 0;
    if (res->Next() && TextToLong(res->CStr(0)) == 1) return static_cast<int>(id);
  }
  return 0;
}

void ReclaimStationLeftovers(int station) {
  if (station == 0) return;
  SqlConnection& db = ProgramConnection();
  SqlStatement find(db);
  find.Raw("SELECT ID,Filia_ID FROM Magazyn WHERE LockPID=").Int(station);
  auto res = db.Query(find, {kUnit, __LINE__});
  if (!res || res->RowCount() == 0) return;
  TransactionGuard guard(db, {{"Magazyn", LockMode::kWrite}, {"PZ", LockMode::kWrite}}, {kUnit, __LINE__});
  while (guard.ok() && res->Next()) {
    ReclaimDeadHoldersCard(guard, TextToLong(res->CStr(0)), TextToLong(res->CStr(1)), kUnit);
  }
  guard.Commit({kUnit, __LINE__});
}

namespace {

bool AskLock(const char* function, int station, int line) {
  SqlConnection& db = ProgramConnection();
  SqlStatement ask(db);
  ask.Raw("SELECT ").Raw(function).Raw("(").Raw(StationWorkLockSql(station));
  if (std::string_view(function) == "GET_LOCK") ask.Raw(",0");
  ask.Raw(")");
  auto res = db.Query(ask, {kUnit, line});
  return res && res->Next() && TextToLong(res->CStr(0)) == 1;
}

}  // namespace

bool EnterStationDatabase(int station) {
  if (station == 0) return false;
  // No live station shares the id, so nobody else can hold its work lock.
  if (!AskLock("GET_LOCK", station, __LINE__)) return false;
  ReclaimStationLeftovers(station);
  return true;
}

void LeaveStationDatabase(int station) {
  if (station != 0) AskLock("RELEASE_LOCK", station, __LINE__);
}

}  // namespace krx
