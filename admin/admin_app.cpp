/*
 * Sets up the administrator's program on an 80 by 25 terminal, asks for the database
 * administrator's credentials before the event loop, and turns menu commands into windows and
 * jobs. The constructor builds the desktop, menu bar and status line. Run then shows the login,
 * and a confirmed one goes on to the base class's loop. Commands chosen in the menu come back
 * through HandleEvent, which calls the matching function. The credentials are shared state behind
 * SetAdministrator and ForgetAdministrator: cleared at start, set by the login, cleared again on
 * release.
 */
#include "admin/admin_app.h"

#include <string.h>

#include <string>

#include "admin/databases_dialog.h"
#include "admin/integrity_dialog.h"
#include "admin/local_server.h"
#include "admin/module_scripts.h"
#include "admin/users_dialog.h"
#include "app/session/login.h"
#include "app/toolkit/toolkit_display.h"
#include "tesselkit/button.h"
#include "tesselkit/desktop.h"
#include "tesselkit/keys.h"
#include "tesselkit/label.h"
#include "tesselkit/literal.h"
#include "tesselkit/screen.h"
#include "tesselkit/statictext.h"
#include "tesselkit/validator.h"
#include "tesselkit/window.h"

namespace krx {

namespace {

constexpr std::uint16_t kNoKey = 0xFFFF;
constexpr std::uint16_t kAltX = 0x2D00;

std::string D(const char* cp852) { return ToDisplayCharset(cp852); }

// Takes a line that is already built, so that the password line gets the same validator as the
// plain one; it returns its argument, which lets it wrap the `new`.
TInputLine* RequiredLine(TInputLine* line) {
  line->SetValidator(new TValidator(1));
  return line;
}

}  // namespace

AdminApp::AdminApp() {
  // With any other size, 80 by 24 for instance, the constructor returns before it creates any of
  // the three parts.
  if (columns != 80 || lines != 25) return;
  CreateDeskTop();
  CreateMenuBar();
  CreateStatusLine();
  if (gScreen != nullptr) gScreen->FlushAll();
  ForgetAdministrator();
}

void AdminApp::CreateMenuBar() {
  // Menus are built from the inside out: the last argument of an item is the item after it, and
  // nullptr ends the chain. The command numbers must agree with the cases in HandleEvent.
  TMenuList* bazy = NewMenu(NewMenuItem("~B~azy podstawowe...", nullptr, kNoKey, 30002, 1,
                                        NewMenuItem(D("~U~twórz bazy dla modułów dodatkowych"_cp852).c_str(),
                                                    nullptr, kNoKey, 30005, 1, nullptr)));
  TMenuList* magazyn = NewMenu(NewMenuItem("~R~aport...", nullptr, kNoKey, 30000, 1, nullptr));
  TMenuList* system = NewMenu(NewMenuItem("Ko~n~iec", "Alt-X", kAltX, cm::kQuit, 1, nullptr));
  gMenuBar = new TMenuBar(
      TRectangle(0, 0, 80, 1),
      NewMenu(MakeSubMenu("~B~azy", 1, bazy,
                          NewMenuItem(D("~U~żytkownicy"_cp852).c_str(), nullptr, kNoKey, 30003, 1,
                                      MakeSubMenu("KRX-M~a~gazyn", 1, magazyn,
                                                  MakeSubMenu("S~y~stem", 1, system, nullptr))))));
  gMenuBar->DrawView();
}

void AdminApp::CreateStatusLine() {
  gStatusLine = new TStatusLine(
      TRectangle(0, 23, 79, 24),
      MakeStatusRange(0, 65535,
                      MakeStatusKey("~F10~ Menu", key::kF10, cm::kMenu, MakeStatusKey("", key::kF10, cm::kMenu, nullptr)),
                      nullptr));
  gStatusLine->DrawView();
}

void AdminApp::ReleaseParts() {
  ForgetAdministrator();
  TApplication::ReleaseParts();
}

void AdminApp::Run() {
  if (!LogInAdministrator()) return;
  TApplication::Run();
}

void AdminApp::HandleEvent(TEventRecord* event) {
  // The base class sees the event first; what is still a command afterwards gets to the switch.
  TApplication::HandleEvent(event);
  if (event->kind != evkind::kCommand) return;
  switch (event->command) {
    case 30000: OpenIntegrityCheck(); break;
    case 30002: OpenDatabaseList(); break;
    case 30003: OpenUserList(); break;
    case 30005: CreateModuleDatabases(); break;
    // Leaves the event unmarked, since nothing here has acted on it.
    default: return;
  }
  MarkEventHandled(event);
}

bool LogInAdministrator() {
  TDialog* dialog = new TDialog(TRectangle(0, 0, 51, 16), " Login administratora serwera mySQL ");
  dialog->options |= of::kCentreX | of::kCentreY;
  const char* lines[] = {
      "^cPodaj nazwę i hasło administratora serwera"_cp852,
      "^cbazy danych mySQL. Wybrany adminitrator musi"_cp852,
      "^cmieć pełne prawa dostępu do baz danych."_cp852,
      "^c Ten program powinien być uruchamiany"_cp852,
      "^c na serwerze, na którym zainstalowany jest"_cp852,
      "^c serwer mySQL oraz utworzone są bazy pakietu KRX."_cp852,
      "^c (Nastąpi połączenie z localhost)."_cp852,
  };
  // The seven texts take rows 2 to 8, which leaves row 9 blank above the name field.
  int row = 2;
  for (const char* text : lines) {
    dialog->Insert(new TStaticText(TRectangle(1, row, 50, row + 1), D(text).c_str()));
    ++row;
  }
  TInputLine* name = RequiredLine(new TInputLine(TRectangle(21, 10, 42, 11), kAdminFieldLength));
  TInputLine* password = RequiredLine(new THasloInputLine(TRectangle(21, 12, 42, 13), kAdminFieldLength));
  dialog->Insert(new TLabel(TRectangle(2, 10, 20, 11), "Administrator:", name));
  dialog->Insert(name);
  dialog->Insert(new TLabel(TRectangle(2, 12, 20, 13), D("Hasło do bazy:"_cp852).c_str(), password));
  dialog->Insert(password);
  dialog->Insert(new TButton(TRectangle(17, 14, 28, 16), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(29, 14, 40, 16), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  dialog->FocusSubview(name);
  const bool confirmed = gDeskTop->RunModal(dialog) == cm::kOK;
  // A line's text may be null; it then counts as an empty string.
  if (confirmed) SetAdministrator(name->text != nullptr ? name->text : "", password->text != nullptr ? password->text : "");
  // The typed password is kept in one place only.
  if (password->text != nullptr) explicit_bzero(password->text, password->maxLen + 1u);
  // Both input lines go with the dialog, so their texts are read and wiped before this.
  dialog->DisposeObject(dialog);
  return confirmed;
}

}  // namespace krx
