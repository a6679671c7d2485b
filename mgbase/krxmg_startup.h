// What krx-mg prints before its screen opens: its version and banner (the
// command line and the terminal-size refusal are every program's:
// app/session/program_start.h).
#pragma once
#include <string>

namespace krx {

inline constexpr const char* kKrxMgVersion = "2.0.4";
inline constexpr const char* kKrxMgBuildDate = "12/02/2005";

// The banner printed before connecting, already in the display's code page.
std::string KrxMgBanner();

}  // namespace krx
