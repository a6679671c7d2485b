/*
 * Runs the program from its screen frame to its end and turns menu commands into calls of the
 * ledger's windows. The constructor leaves the frame to CreateProgramFrame; Run then creates
 * gConf, has StartSession fill it with the user, the company database and the warehouse, and
 * enters the event loop when all of that succeeded. HandleEvent relies on this order, since the
 * import takes its warehouse from gConf. ReleaseParts disposes of the run state before the base
 * class releases its own parts.
 */
#include "ledger/ledger_app.h"

#include <string>

#include "app/db/password_login.h"
#include "app/session/login.h"
#include "app/session/menu_bar.h"
#include "app/session/program_start.h"
#include "app/toolkit/toolkit_display.h"
#include "ledger/book_printout.h"
#include "ledger/invoice_import.h"
#include "ledger/ledger_conf.h"
#include "ledger/ledger_entries.h"
#include "ledger/ledger_sums.h"
#include "ledger/ledger_startup.h"
#include "tesselkit/button.h"
#include "tesselkit/keys.h"
#include "tesselkit/literal.h"
#include "tesselkit/printdialog.h"
#include "tesselkit/screen.h"
#include "tesselkit/statictext.h"
#include "tesselkit/statusline.h"
#include "tesselkit/window.h"

namespace krx::ledger {

namespace {

constexpr std::uint16_t kNoKey = 0xFFFF;
constexpr std::uint16_t kHelp = 1;

std::string D(const char* cp852) { return ToDisplayCharset(cp852); }

// The lambda writes the user into gConf, so gConf must exist before the login starts. A login that
// yields no user comes out as false.
bool AdmitUser() {
  auto admit = [](const LoggedInUser& user) { gConf->SetUser(user.login, user.first_name, user.last_name); };
  return LogInUser(kAccessLedger, admit).has_value();
}

// Without a warehouse there is nothing to keep the book for: an empty
// Filia ends the program (no register of warehouses here).
bool EnterWarehouse() { return gConf->EnterWarehouse({}); }

}  // namespace

FirmaApp::FirmaApp() { CreateProgramFrame(*this); }

void FirmaApp::CreateMenuBar() {
  const std::string book = D("~K~siążka"_cp852);
  const std::string import = D("Import faktur z modułu MG..."_cp852);
  // Built from the inside out: the last argument of each item or submenu is the one that follows
  // it, and nullptr ends a list.
  TMenuList* menu = NewMenu(MakeSubMenu(
      book.c_str(), kHelp,
      NewMenu(NewMenuItem("~E~dycja...", "F5", key::kF5, cmd::kLedger, kHelp,
                          NewMenuLine(NewMenuItem("~W~ydruk...", nullptr, kNoKey, cmd::kPrintLedger, kHelp,
                                                  NewMenuLine(NewMenuItem("~S~umy za okres...", nullptr, kNoKey,
                                                                          cmd::kLedgerSums, kHelp, nullptr)))))),
      MakeSubMenu("Impor~t~", kHelp, NewMenu(NewMenuItem(import.c_str(), nullptr, kNoKey, cmd::kImport, kHelp, nullptr)),
                  MakeSubMenu("S~y~stem", kHelp,
                              NewMenu(NewMenuItem("~O~ programie", nullptr, kNoKey, cmd::kAbout, kHelp, nullptr)),
                              NewMenuItem("Ko~n~iec", nullptr, kNoKey, cm::kQuit, kHelp, nullptr)))));
  gMenuBar = new TMyMenuBar(TRectangle(0, 0, 80, 1), menu);
  gMenuBar->DrawView();
}

void FirmaApp::CreateStatusLine() {
  gStatusLine = new TStatusLine(
      TRectangle(0, 23, 79, 24),
      MakeStatusRange(0, 65535,
                      MakeStatusKey("~F10~ Menu", key::kF10, cm::kMenu,
                                    MakeStatusKey("", key::kF10, cm::kMenu, nullptr)),
                      nullptr));
  gStatusLine->DrawView();
}

void FirmaApp::ReleaseParts() {
  // gConf is still null here when Run was never reached. It is cleared afterwards so that nothing
  // finds a pointer to the disposed object.
  DisposeRunState(gConf);
  gConf = nullptr;
  TApplication::ReleaseParts();
}

// The order matters and && keeps it: each step runs only after the one before it succeeded, the
// warehouse being looked up last.
bool FirmaApp::StartSession() { return AdmitUser() && gConf->EnterCompanyDatabase() && EnterWarehouse(); }

void FirmaApp::Run() {
  gConf = new TConf(TRectangle(0, 22, 79, 23));
  gConf->ShowOnDesktop();
  // After a failed start the event loop is skipped and Run simply returns; gConf stays until
  // ReleaseParts.
  if (!StartSession()) return;
  // The printouts' report menu, viewer and printing dialog.
  InstallPrintDialogs();
  gConf->UpdateStatus();
  TApplication::Run();
}

void FirmaApp::HandleEvent(TEventRecord* event) {
  // The base class goes first and may use up the event, so its kind is looked at only afterwards.
  TApplication::HandleEvent(event);
  if (event->kind != evkind::kCommand) return;
  switch (event->command) {
    case cmd::kAbout: ShowAbout(); break;
    case cmd::kLedger: OpenLedger(); break;
    case cmd::kPrintLedger: PrintLedger(); break;
    case cmd::kImport: ImportInvoices(gConf->warehouse_id, gConf->warehouse_symbol, gConf->document_index); break;
    case cmd::kLedgerSums: ShowLedgerSums(); break;
    // Returns without marking the event, so a command not listed above is not reported as handled.
    default: return;
  }
  MarkEventHandled(event);
}

void FirmaApp::ShowAbout() {
  TDialog* dialog = new TDialog(TRectangle(0, 0, 54, 13), " O programie ");
  dialog->options |= of::kCentreX | of::kCentreY;
  dialog->Insert(new TStaticText(TRectangle(2, 2, 50, 3), D("^cKramix").c_str()));
  dialog->Insert(new TStaticText(TRectangle(2, 3, 50, 4), D("^cmoduł PKPiR"_cp852).c_str()));
  dialog->Insert(new TStaticText(TRectangle(2, 5, 50, 6), (std::string("^cwersja ") + kLedgerVersion).c_str()));
  dialog->Insert(new TButton(TRectangle(20, 11, 31, 13), "Zamknij", cm::kCancel, 0));
  gDeskTop->RunModal(dialog);
  dialog->DisposeObject(dialog);
}

}  // namespace krx::ledger
