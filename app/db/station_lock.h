// The server lock a working krx-mg station holds for its station id while
// it is connected. Whoever clears what a station left behind (reservations,
// sale locks) first asks whether the station still holds it.
#pragma once
#include <string>

namespace krx {

// The names' common start, for statements that build them from a column.
inline constexpr const char* kStationLockPrefix = "krx:station:";

// "krx:station:<n>".
std::string StationLockName(long station);

}  // namespace krx
