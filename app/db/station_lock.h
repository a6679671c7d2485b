// The server locks a working krx-mg station holds while it is connected.
// Whoever clears what a station left behind (reservations, sale locks)
// first asks whether the station still holds its lock.
//
// Two locks, because station ids are handed out server-wide while the
// marks they leave (Magazyn.LockPID) live in one company database: the id
// lock keeps two live stations from sharing an id, and the work lock says
// in which company database the station is working now. A LockPID whose
// work lock in that database is free was left by a station that is gone,
// even when a live station in another database took the same id since.
#pragma once
#include <string>
#include <string_view>

namespace krx {

// The names' common start.
inline constexpr const char* kStationLockPrefix = "krx:station:";

// "krx:station:<n>": held for as long as the station is connected.
std::string StationLockName(long station);

// SQL for the name of the work lock of station `station`, in the
// connection's current database: "krx:station:<n>:<database>".
std::string StationWorkLockSql(long station);
// The same for a station id held in a column (or any SQL expression).
std::string StationWorkLockSqlOf(std::string_view station_column);

}  // namespace krx
