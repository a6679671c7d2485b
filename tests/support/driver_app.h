// The frame of the test drivers, which show the shared frame's pieces on
// their own at 80x25: the library's desktop, menu bar and status line,
// nothing else.
#pragma once
#include <cstdio>
#include <functional>
#include <string>

#include "app/db/connect.h"
#include "app/db/sql.h"
#include "app/session/sql_error_window.h"
#include "tesselkit/application.h"
#include "tesselkit/screen.h"

class TDriverApp : public TApplication {
 public:
  TDriverApp() {
    CreateDeskTop();
    CreateMenuBar();
    CreateStatusLine();
    if (gScreen != nullptr) gScreen->FlushAll();
  }
};

// Runs `body` on a TDriverApp, with the program's connection open (closed
// again at the end) and the error window of `form` installed, and writes
// the line it gives (or "NOT 80x25") to `result_path`. `body` runs after
// `enter` (when given) succeeded on the open connection. The driver's exit
// status: 0, or 1 when the connection, `enter` or the result file failed.
inline int RunDriver(const char* result_path, krx::SqlErrorWindowForm form, const std::function<std::string()>& body,
                     const std::function<bool(krx::SqlConnection&)>& enter = {}) {
  using namespace krx;
  SqlConnection& db = ProgramConnection();
  if (!ConnectDatabase(db, WarehouseConnectSettings())) return 1;
  if (enter && !enter(db)) return 1;
  SqlErrorWindowReporter error_window(form);
  SetSqlErrorReporter(&error_window);
  auto* app = new TDriverApp;
  const std::string result = app->columns == 80 && app->lines == 25 ? body() : "NOT 80x25";
  app->DisposeObject(app);
  SetSqlErrorReporter(nullptr);
  DisconnectDatabase(db, nullptr);

  std::FILE* out = std::fopen(result_path, "w");
  if (out == nullptr) return 1;
  std::fprintf(out, "%s\n", result.c_str());
  std::fclose(out);
  return 0;
}
