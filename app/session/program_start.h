// What every interactive program decides and prints before its screen
// opens: the command line and the refusal of a terminal that is not 80x25.
#pragma once
#include <string>

namespace krx {

struct ProgramOptions {
  bool print_version = false;  // "-v": print the version and stop
  bool xterm_notice = false;   // TERM "xterm": "[xterm mode]" goes first
  bool iso8859_2 = false;      // display in ISO-8859-2 instead of code page 852
  bool line_drawing = false;   // frames drawn with the terminal's line set
};

// The options for `argc`/`argv` under the terminal type `term` (may be
// null). Only a single argument is looked at; two or more are all ignored,
// and so is any unknown one.
ProgramOptions ParseProgramCommandLine(int argc, const char* const* argv, const char* term);

// The two lines printed when the terminal is not 80 columns by 25 lines.
std::string WrongTerminalSizeMessage(int columns, int lines);

}  // namespace krx
