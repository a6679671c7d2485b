// What krx-pkpir prints before its screen opens: its version and banner
// (the command line is every program's: app/session/program_start.h).
#pragma once
#include <string>

namespace krx::ledger {

inline constexpr const char* kLedgerVersion = "2.0.1";
inline constexpr const char* kLedgerBuildDate = "13/07/2004";

// The banner printed before connecting.
std::string LedgerBanner();

}  // namespace krx::ledger
