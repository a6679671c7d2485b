// krx-admin: the administration program of the server's administrator.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "admin/admin_app.h"
#include "admin/admin_start.h"
#include "app/db/sql.h"
#include "app/session/program_start.h"
#include "app/session/sql_error_window.h"
#include "tesselkit/crash.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"

int main(int argc, char** argv) {
  using namespace krx;
  InstallCrashHandler();
  gEncoding = encoding::kLatin2;
  const ProgramOptions opts = ParseProgramCommandLine(argc, argv, std::getenv("TERM"));
  if (opts.xterm_notice) std::fputs("[xterm mode]", stdout);
  if (opts.print_version) {
    std::printf("%s\n", kKrxAdminVersion);
    return 0;
  }
  if (opts.iso8859_2) gEncoding = encoding::kIso88592;
  FillFrameChars(gEncoding, opts.line_drawing);

  // This program's window shows the server's text alone.
  SqlErrorWindowReporter error_window(SqlErrorWindowForm{.show_site = false});
  SetSqlErrorReporter(&error_window);
  AdminApp* app = new AdminApp;
  const int columns = app->columns;
  const int lines = app->lines;
  if (columns == 80 && lines == 25) app->Run();
  app->DisposeObject(app);
  SetSqlErrorReporter(nullptr);
  if (columns != 80 || lines != 25) {
    std::fputs(WrongTerminalSizeMessage(columns, lines).c_str(), stdout);
    std::fflush(stdout);
    sleep(3);
  }
  return 0;
}
