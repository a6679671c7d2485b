// krx-admin: the administration program of the server's administrator.
#include "admin/admin_app.h"
#include "admin/admin_start.h"
#include "app/db/sql.h"
#include "app/session/program_start.h"
#include "app/session/sql_error_window.h"
#include "tesselkit/crash.h"

int main(int argc, char** argv) {
  using namespace krx;
  InstallCrashHandler();
  if (!ApplyProgramCommandLine(argc, argv, kKrxAdminVersion)) return 0;

  // This program's window shows the server's text alone; each of its
  // windows opens and closes a connection of its own.
  SqlErrorWindowReporter error_window(SqlErrorWindowForm{.show_site = false});
  SetSqlErrorReporter(&error_window);
  RunProgram(new AdminApp, nullptr);
  return 0;
}
