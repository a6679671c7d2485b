// What krx-pkpir decides and prints before its screen opens: the command
// line and the banner.
#pragma once
#include <string>

namespace krx::ledger {

inline constexpr const char* kLedgerVersion = "2.0.1";
inline constexpr const char* kLedgerBuildDate = "13/07/2004";

struct LedgerOptions {
  bool print_version = false;  // "-v": print the version and stop
  bool xterm_notice = false;   // TERM "xterm": "[xterm mode]" goes first
  bool iso8859_2 = false;      // display in ISO-8859-2 instead of code page 852
  bool line_drawing = false;   // frames drawn with the terminal's line set
};

// The options for `argc`/`argv` under the terminal type `term` (may be
// null). Only a single argument is looked at; two or more are all ignored.
LedgerOptions ParseLedgerCommandLine(int argc, const char* const* argv, const char* term);

// The banner printed before connecting.
std::string LedgerBanner();

}  // namespace krx::ledger
