/*
 * Takes a program from its command line to its last message: the options set the global encoding
 * and frame characters, the frame is built from them, and RunProgram runs the application and then
 * tears everything down in order.
 */
#include "app/session/program_start.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/db/connect.h"
#include "tesselkit/application.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/screen.h"

namespace krx {

ProgramOptions ParseProgramCommandLine(int argc, const char* const* argv, const char* term) {
  ProgramOptions o;
  // An exact match: "xterm-256color" sets neither option.
  if (term != nullptr && std::string_view(term) == "xterm") {
    o.xterm_notice = true;
    o.line_drawing = true;
  }
  if (argc != 2 || argv[1] == nullptr) return o;
  const std::string_view arg = argv[1];
  if (arg == "-v") {
    o.print_version = true;
  } else if (arg == "--iso8859-2") {
    o.iso8859_2 = true;
  } else if (arg == "--xterm") {
    o.iso8859_2 = true;
    o.line_drawing = true;
  }
  return o;
}

bool ApplyProgramCommandLine(int argc, const char* const* argv, const char* version) {
  gEncoding = encoding::kLatin2;
  const ProgramOptions opts = ParseProgramCommandLine(argc, argv, std::getenv("TERM"));
  if (opts.xterm_notice) std::fputs("[xterm mode]", stdout);
  if (opts.print_version) {
    std::printf("%s\n", version);
    return false;
  }
  if (opts.iso8859_2) gEncoding = encoding::kIso88592;
  // Must follow the choice of gEncoding, since the frame characters are picked for it.
  FillFrameChars(gEncoding, opts.line_drawing);
  return true;
}

void CreateProgramFrame(TApplication& app) {
  if (app.columns != 80 || app.lines != 25) return;
  app.CreateDeskTop();
  app.CreateMenuBar();
  app.CreateStatusLine();
  if (gScreen != nullptr) gScreen->FlushAll();
}

void RunProgram(TApplication* app, SqlConnection* db) {
  // Copied now because `app` is gone when the size message needs them.
  const int columns = app->columns;
  const int lines = app->lines;
  if (columns == 80 && lines == 25) app->Run();
  app->DisposeObject(app);
  // Detached before the disconnect, so an error while closing can't go to a reporter whose desktop
  // has been disposed of.
  SetSqlErrorReporter(nullptr);
  if (db != nullptr) DisconnectDatabase(*db, stdout);
  if (columns != 80 || lines != 25) {
    std::fputs(WrongTerminalSizeMessage(columns, lines).c_str(), stdout);
    // Without the flush the message could sit in the buffer through the whole wait.
    std::fflush(stdout);
    sleep(3);
  }
}

}  // namespace krx
