// krx-pkpir: the tax revenue-and-expense ledger program.
#include <cstdio>

#include "app/db/connect.h"
#include "app/db/sql.h"
#include "app/session/program_start.h"
#include "app/session/sql_error_window.h"
#include "ledger/ledger_app.h"
#include "ledger/ledger_startup.h"
#include "tesselkit/crash.h"
#include "tesselkit/profile.h"

// Runs start-up in a fixed order: crash handler, command line, banner, database, then the screen
// program. A refused command line or failed connection ends early, still with exit code 0. The
// error window is a local registered by address, so it must stay in scope until RunProgram
// returns.
int main(int argc, char** argv) {
  using namespace krx;
  using namespace krx::ledger;
  InstallCrashHandler();
  if (!ApplyProgramCommandLine(argc, argv, kLedgerVersion)) return 0;

  std::fputs(LedgerBanner().c_str(), stdout);
  std::fflush(stdout);

  SqlConnection& db = ProgramConnection();
  if (!ConnectDatabase(db, LedgerConnectSettings())) return 0;

  SetLibraryProfile(LibraryProfile::kLedger);
  // This program frames the window in code page 852 whatever the display.
  SqlErrorWindowReporter error_window({.show_site = true, .cp852_frame = true});
  SetSqlErrorReporter(&error_window);
  RunProgram(new FirmaApp, &db);
  return 0;
}
