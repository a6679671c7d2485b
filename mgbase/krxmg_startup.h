// What krx-mg decides and prints before its screen opens: the command line,
// the banner and the refusal of a terminal that is not 80x25.
#pragma once
#include <cstdio>
#include <string>

namespace krx {

inline constexpr const char* kKrxMgVersion = "2.0.4";
inline constexpr const char* kKrxMgBuildDate = "12/02/2005";

struct KrxMgOptions {
  bool print_version = false;    // "-v": print the version and stop
  bool xterm_notice = false;     // TERM "xterm": "[xterm mode]" goes first
  bool iso8859_2 = false;        // display in ISO-8859-2 instead of code page 852
  bool line_drawing = false;     // frames drawn with the terminal's line set
};

// The options for `argc`/`argv` under the terminal type `term` (may be
// null). Only a single argument is looked at; anything else is ignored.
KrxMgOptions ParseKrxMgCommandLine(int argc, const char* const* argv, const char* term);

// The banner printed before connecting, already in the display's code page.
std::string KrxMgBanner();

// The two lines printed when the terminal is not 80 columns by 25 lines.
std::string WrongTerminalSizeMessage(int columns, int lines);

}  // namespace krx
