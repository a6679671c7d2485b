// The command line of the interactive programs and their refusal of a
// terminal of another size.
#include <gtest/gtest.h>

#include <vector>

#include "app/session/program_start.h"

namespace krx {
namespace {

// The argument and the terminal are judged apart. An unknown argument such as "--bogus" still
// leaves "xterm" its notice and line drawing, and "--xterm" turns on ISO 8859-2 and line drawing
// with no terminal named, but without the notice. The name must match whole: "xterm-256color"
// gives no options.
TEST(ProgramCommandLine, OnlyASingleKnownArgumentCounts) {
  struct Case {
    std::vector<const char*> args;  // after the program name
    // Null stands for a TERM that is not set.
    const char* term;
    ProgramOptions want;
  };
  const Case cases[] = {
      {{}, "linux", {}},
      {{"-v"}, "linux", {.print_version = true}},
      {{"-v"}, "xterm", {.print_version = true, .xterm_notice = true, .line_drawing = true}},
      {{"--iso8859-2"}, "linux", {.iso8859_2 = true}},
      {{"--iso8859-2"}, "xterm", {.xterm_notice = true, .iso8859_2 = true, .line_drawing = true}},
      {{"--xterm"}, nullptr, {.iso8859_2 = true, .line_drawing = true}},
      {{}, "xterm-256color", {}},
      {{"-x"}, "linux", {}},
      {{"--bogus"}, "xterm", {.xterm_notice = true, .line_drawing = true}},
      {{"-v", "--xterm"}, "linux", {}},  // two arguments: both ignored
      {{"-v", "x"}, "linux", {}},
  };
  for (const Case& c : cases) {
    // Entry 0 is the program's name, so one argument makes a count of 2. No null pointer closes
    // the list, unlike main's argv.
    std::vector<const char*> argv{"program"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const ProgramOptions got = ParseProgramCommandLine(static_cast<int>(argv.size()), argv.data(), c.term);
    SCOPED_TRACE(std::string(c.args.empty() ? "(none)" : c.args[0]) + " " + (c.term ? c.term : "(no TERM)"));
    EXPECT_EQ(got.print_version, c.want.print_version);
    EXPECT_EQ(got.xterm_notice, c.want.xterm_notice);
    EXPECT_EQ(got.iso8859_2, c.want.iso8859_2);
    EXPECT_EQ(got.line_drawing, c.want.line_drawing);
  }
}

}  // namespace
}  // namespace krx
