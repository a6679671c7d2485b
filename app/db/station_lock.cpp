/*
 * Builds the lock names in two forms: finished text in C++, or a CONCAT expression that the server
 * completes with DATABASE().
 */
#include "app/db/station_lock.h"

namespace krx {

std::string StationLockName(long station) { return kStationLockPrefix + std::to_string(station); }

std::string StationWorkLockSql(long station) {
  return "CONCAT('" + StationLockName(station) + ":',DATABASE())";
}

std::string StationWorkLockSqlOf(std::string_view station_column) {
  return std::string("CONCAT('") + kStationLockPrefix + "'," + std::string(station_column) + ",':',DATABASE())";
}

}  // namespace krx
