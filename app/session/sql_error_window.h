// The window " Błąd bazy danych " that every failed statement opens, in the
// form each program draws it.
#pragma once
#include <string>
#include <string_view>

#include "app/db/sql.h"

namespace krx {

// How a program draws the window. krx-mg's form is the default.
struct SqlErrorWindowForm {
  // The unit-and-line row under the server's text; without it the window is
  // one row lower and shows the text alone.
  bool show_site = true;
  // The double frame in code page 852 bytes, whatever the display's code
  // page and line-drawing mode.
  bool cp852_frame = false;
};

// Shows a failed statement in the window; rings the bell twice on every
// draw and closes on Enter or Esc. Nothing is shown before the desktop exists.
class SqlErrorWindowReporter : public SqlErrorReporter {
 public:
  explicit SqlErrorWindowReporter(SqlErrorWindowForm form = {}) : form_(form) {}
  void ReportSqlError(std::string_view message, const char* unit, long line) override;

 private:
  SqlErrorWindowForm form_;
};

// "(moduł: <unit> linia: <line>)", or "(moduł: <nieznany> linia: ---)"
// without a unit; in the display's code page.
std::string SqlErrorSiteText(const char* unit, long line);

}  // namespace krx
