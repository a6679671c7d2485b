// What every interactive program decides and prints before its screen
// opens: the command line and the refusal of a terminal that is not 80x25.
#pragma once

class TApplication;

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

// The first steps of every program's main: the command line read, "[xterm
// mode]" printed for TERM "xterm", and the display code page and line
// drawing set. False when "-v" has printed `version`: the program ends.
bool ApplyProgramCommandLine(int argc, const char* const* argv, const char* version);

// Builds `app`'s desktop, menu bar and status line and shows them, on an
// 80x25 terminal only (RunProgram refuses any other size). Called from the
// program's own constructor, so that its own Create* build them.
void CreateProgramFrame(TApplication& app);

class SqlConnection;

// The last steps: runs `app` when the screen is 80x25, disposes of it,
// takes the SQL error window back, closes `db` (when the program has one)
// and, on a screen of another size, says so and waits 3 seconds.
void RunProgram(TApplication* app, SqlConnection* db);

}  // namespace krx
