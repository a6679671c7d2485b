#include "app/db/station_lock.h"

namespace krx {

std::string StationLockName(long station) { return kStationLockPrefix + std::to_string(station); }

}  // namespace krx
