#include "app/db/station_lock.h"

namespace krx {

std::string StationLockName(long station) { return "krx:station:" + std::to_string(station); }

}  // namespace krx
