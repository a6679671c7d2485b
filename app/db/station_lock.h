// The server lock a working krx-mg station holds for its station id while
// it is connected. Whoever clears what a station left behind (reservations,
// sale locks) first asks whether the station still holds it.
#pragma once
#include <string>

namespace krx {

// "krx:station:<n>".
std::string StationLockName(long station);

}  // namespace krx
