// krx-mg: the warehouse and sales program.
#include <cstdio>

#include "app/db/connect.h"
#include "app/db/sql.h"
#include "app/session/program_start.h"
#include "app/session/sql_error_window.h"
#include "mgbase/krxmg_startup.h"
#include "programs/krx-mg/firma_app.h"
#include "tesselkit/crash.h"

int main(int argc, char** argv) {
  using namespace krx;
  InstallCrashHandler();
  if (!ApplyProgramCommandLine(argc, argv, kKrxMgVersion)) return 0;

  std::fputs(KrxMgBanner().c_str(), stdout);
  // Pushes the banner out before the connection is tried, even where stdout is buffered.
  std::fflush(stdout);

  SqlConnection& db = ProgramConnection();
  if (!ConnectDatabase(db, WarehouseConnectSettings())) return 0;

  // A local of main, so the pointer given to SetSqlErrorReporter stays valid for the whole of
  // RunProgram.
  SqlErrorWindowReporter error_window;
  SetSqlErrorReporter(&error_window);
  RunProgram(new FirmaApp, &db);
  return 0;
}
