/*
 * Gives the running program a station number through named server locks and clears goods cards
 * still marked with that number. TakeStationId comes first, then EnterStationDatabase for the
 * database in use, and LeaveStationDatabase gives its work lock back. Station 0 means no number
 * was obtained, and the other functions do nothing for it.
 */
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
    // The zero timeout answers at once, so a held number just moves the search on: with 1 and 2
    // taken, the station becomes 3. The server frees the lock when the connection ends, even after
    // a crash.
    SqlStatement take(db, "SELECT GET_LOCK(?,0)", StationLockName(id));
    auto res = db.Query(take, {kUnit, __LINE__});
    if (!res) return 0;
    if (res->Next() && TextToLong(res->CStr(0)) == 1) return static_cast<int>(id);
  }
  return 0;
}

void ReclaimStationLeftovers(int station) {
  if (station == 0) return;
  SqlConnection& db = ProgramConnection();
  SqlStatement find(db, "SELECT ID,Filia_ID FROM Magazyn WHERE LockPID=?", station);
  auto res = db.Query(find, {kUnit, __LINE__});
  // Without leftovers the write locks are never requested.
  if (!res || res->RowCount() == 0) return;
  TransactionGuard guard(db, {{"Magazyn", LockMode::kWrite}, {"PZ", LockMode::kWrite}}, {kUnit, __LINE__});
  while (guard.ok() && res->Next()) {
    ReclaimDeadHoldersCard(guard, TextToLong(res->CStr(0)), TextToLong(res->CStr(1)), kUnit);
  }
  guard.Commit({kUnit, __LINE__});
}

namespace {

// The name of the station's work lock in the current database, as SQL.
SqlStatement WorkLock(int station) {
  return SqlStatement(ProgramConnection(), SqlRuntimeText{StationWorkLockSql(station)});
}

// True when the lock statement `ask` answers 1.
bool AskLock(const SqlStatement& ask, int line) {
  auto res = ProgramConnection().Query(ask, {kUnit, line});
  return res && res->Next() && TextToLong(res->CStr(0)) == 1;
}

}  // namespace

// The work lock is taken before the cleanup, so cards are reclaimed only by the station that owns
// the number here.
bool EnterStationDatabase(int station) {
  if (station == 0) return false;
  // No live station shares the id, so nobody else can hold its work lock.
  if (!AskLock(SqlStatement(ProgramConnection(), "SELECT GET_LOCK(?,0)", WorkLock(station)), __LINE__)) return false;
  ReclaimStationLeftovers(station);
  return true;
}

void LeaveStationDatabase(int station) {
  if (station != 0) AskLock(SqlStatement(ProgramConnection(), "SELECT RELEASE_LOCK(?)", WorkLock(station)), __LINE__);
}

}  // namespace krx
