// The application object of krx-mg: desktop with the user's notes, menu
// bar, status line, the start of the user's work (login, company database,
// warehouse), the full menu with the user's rights and the dispatch of its
// commands.
#pragma once
#include <string>
#include <string_view>

#include "app/sql.h"
#include "tesselkit/application.h"
#include "tesselkit/menu.h"

namespace krx {

// The window " Błąd bazy danych " every failed statement opens; rings the
// bell twice on every draw and closes on Enter or Esc.
class SqlErrorWindowReporter : public SqlErrorReporter {
 public:
  void ReportSqlError(std::string_view message, const char* unit, long line) override;
};

// "(moduł: <unit> linia: <line>)", or "(moduł: <nieznany> linia: ---)"
// without a unit; in the display's code page.
std::string SqlErrorSiteText(const char* unit, long line);

// The menu bar that shows the date of its creation at column 69.
class TMyMenuBar : public TMenuBar {
 public:
  TMyMenuBar(TRectangle rect, TMenuList* menu);
  void DrawBar() override;

 private:
  std::string date_;
};

// The menu item that needs right `right` of krx.UzytAcc: the item itself
// when the user holds it, "* brak uprawnień *" (command 1, disabled)
// otherwise, and no item when the check fails.
TMenuEntry* NewAccessMenuItem(long right, const char* name, const char* keyText, std::uint16_t keyCode,
                              std::uint16_t command, std::uint16_t helpCtx, TMenuEntry* next);

bool LogInUser();
bool ChooseDatabase();
bool ChooseWarehouse();

class FirmaApp : public TApplication {
 public:
  FirmaApp();
  void ReleaseParts() override;
  void HandleEvent(TEventRecord* event) override;
  void Run() override;
  void CreateDeskTop() override;
  void CreateMenuBar() override;
  void CreateStatusLine() override;

  void BuildMenu();
  bool StartSession();
  void QuitOrChangeDatabase(TEventRecord* event);
  void ShowAbout();
  void ConfigurePrinters();
};

}  // namespace krx
