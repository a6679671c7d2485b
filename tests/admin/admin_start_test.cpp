// krx-admin's command line and its refusal of a terminal of another size.
#include <gtest/gtest.h>

#include <vector>

#include "admin/admin_start.h"

namespace krx {
namespace {

// The argument vectors include the program name, so "-v" counts in a vector of two, while the
// extra "x" makes three and leaves every flag at its default. A null terminal name is accepted
// too.
TEST(AdminCommandLineTest, OnlyASingleArgumentCounts) {
  struct Case {
    std::vector<const char*> argv;
    const char* term;
    AdminOptions want;
  };
  const Case cases[] = {
      {{"krx-admin", "-v"}, "linux", {.print_version = true}},
      {{"krx-admin", "-v", "x"}, "linux", {}},
      {{"krx-admin", "--iso8859-2"}, nullptr, {.iso8859_2 = true}},
      {{"krx-admin", "--xterm"}, "linux", {.iso8859_2 = true, .line_drawing = true}},
      {{"krx-admin", "--bogus"}, "xterm", {.xterm_notice = true, .line_drawing = true}},
      {{"krx-admin"}, "xterm-256color", {}},
  };
  for (const Case& c : cases) {
    const AdminOptions got = ParseAdminCommandLine(static_cast<int>(c.argv.size()), c.argv.data(), c.term);
    // The trace shows the last argument, so the "-v x" case is reported as "x".
    SCOPED_TRACE(c.argv.back());
    EXPECT_EQ(got.print_version, c.want.print_version);
    EXPECT_EQ(got.xterm_notice, c.want.xterm_notice);
    EXPECT_EQ(got.iso8859_2, c.want.iso8859_2);
    EXPECT_EQ(got.line_drawing, c.want.line_drawing);
  }
  // The width is right here and 24 lines fall one short of 25, so the message has to give both the
  // required and the present size.
  EXPECT_EQ(AdminTerminalSizeMessage(80, 24),
            "Wymagane ustawienie terminala 80 kolumn i 25 linii.\nTeraz jest 80 kolum i 24 linii\n");
}

}  // namespace
}  // namespace krx
