// krx-mg: the warehouse and sales program.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "app/db/connect.h"
#include "app/db/sql.h"
#include "app/session/program_start.h"
#include "app/session/sql_error_window.h"
#include "mgbase/krxmg_startup.h"
#include "programs/krx-mg/firma_app.h"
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
    std::printf("%s\n", kKrxMgVersion);
    return 0;
  }
  if (opts.iso8859_2) gEncoding = encoding::kIso88592;
  FillFrameChars(gEncoding, opts.line_drawing);

  std::fputs(KrxMgBanner().c_str(), stdout);
  std::fflush(stdout);

  SqlConnection& db = ProgramConnection();
  if (!ConnectDatabase(db, WarehouseConnectSettings())) return 0;

  SqlErrorWindowReporter error_window;
  SetSqlErrorReporter(&error_window);
  FirmaApp* app = new FirmaApp;
  const int columns = app->columns;
  const int lines = app->lines;
  if (columns == 80 && lines == 25) app->Run();
  app->DisposeObject(app);
  SetSqlErrorReporter(nullptr);
  DisconnectDatabase(db, stdout);
  if (columns != 80 || lines != 25) {
    std::fputs(WrongTerminalSizeMessage(columns, lines).c_str(), stdout);
    std::fflush(stdout);
    sleep(3);
  }
  return 0;
}
