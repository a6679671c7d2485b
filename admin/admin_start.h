// krx-admin's version (the command line and the terminal-size refusal are
// every program's: app/session/program_start.h).
#pragma once

namespace krx {

inline constexpr const char* kKrxAdminVersion = "2.0.3";

}  // namespace krx
