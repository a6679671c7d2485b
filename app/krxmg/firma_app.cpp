/*
 * Carries the krx-mg terminal program from login to exit. The constructor lays out the screen,
 * Run() takes the user through login, company database and warehouse, and the event loop then
 * turns commands into windows. The order is fixed: the database list is read from KRX_DB,
 * SelectDatabase moves the connection, and the warehouse list then comes from the company
 * database. The user's choices are kept in gConf, which QuitOrChangeDatabase saves and puts back
 * when a change is given up.
 */
#include "app/krxmg/firma_app.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "app/customers.h"
#include "app/goods_info.h"
#include "app/goods_list.h"
#include "app/krxmg_startup.h"
#include "app/notes.h"
#include "app/options_dialogs.h"
#include "app/password_login.h"
#include "app/sinput_line.h"
#include "app/small_catalogues.h"
#include "app/tconf.h"
#include "app/toolkit_display.h"
#include "app/user_files.h"
#include "app/warehouses.h"
#include "sales/fiscal_commands.h"
#include "sales/fiscal_menu.h"
#include "sales/fiscal_window.h"
#include "tesselkit/button.h"
#include "tesselkit/cluster.h"
#include "tesselkit/collection.h"
#include "tesselkit/desktop.h"
#include "tesselkit/frame.h"
#include "tesselkit/inputline.h"
#include "tesselkit/keys.h"
#include "tesselkit/label.h"
#include "tesselkit/listbox.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/printdialog.h"
#include "tesselkit/prnmgr.h"
#include "tesselkit/screen.h"
#include "tesselkit/scrollbar.h"
#include "tesselkit/statictext.h"
#include "tesselkit/statusline.h"
#include "tesselkit/terminal.h"
#include "tesselkit/window.h"

namespace krx {

namespace {

// The driver's windows; a static object, so it outlives the driver, which
// ReleaseParts destroys.
TFiscalWindows gFiscalWindows;

// Carried by the row NewAccessMenuItem puts in place of an entry the user has no right to.
constexpr std::uint16_t kNoRightCommand = 1;

// An unset HOME gives an empty string, because a std::string must not be built from a null
// pointer.
std::string Home() {
  const char* home = std::getenv("HOME");
  return home != nullptr ? home : "";
}

std::string D(const char* cp852) { return ToDisplayCharset(cp852); }

void Inform(const char* cp852) { MessageBox(D(cp852).c_str(), mf::kInformation | mf::kOKButton); }

// ---- SQL error window ----

class TSQLError : public TWindow {
 public:
  // The rectangle passed in matters for its size; the two centring options decide where the window
  // stands.
  TSQLError(TRectangle rect, const char* title, std::string message, std::string site)
      : TWindow(rect, title), message_(std::move(message)), site_(std::move(site)) {
    options |= of::kCentreX | of::kCentreY;
  }
  // The screen is flushed before the beeps and the sleep, so the message can be read during that
  // second. The wait belongs to drawing, so each redraw of the window repeats it.
  void DrawView() override {
    TWindow::DrawView();
    const int width = bounds.b.x - bounds.a.x;  // 77
    for (int y = 1; y <= 5; ++y) PutChars(bounds.a.x + 1, bounds.a.y + y, ' ', 42, width - 1);
    // Cuts the text to 76 characters and centres it. With width 77, a text of 20 starts (77-20)/2
    // = 28 columns after the first inner one, and a text of 76 starts at the first inner column
    // and fills the row.
    auto centred = [&](int row, const std::string& text) {
      std::string t = text.substr(0, static_cast<std::size_t>(width - 1));
      PutText(bounds.a.x + 1 + (width - static_cast<int>(t.size())) / 2, bounds.a.y + row, t.c_str(), 42);
    };
    centred(2, message_);
    centred(3, site_);
    if (gScreen != nullptr) gScreen->FlushAll();
    BeepTerminal();
    sleep(1);
    BeepTerminal();
  }
  void DrawAll() override { DrawView(); }
  // Enter closes the window like a cancel. The key is marked handled first and the same record is
  // then refilled as a command; the other way round, marking it would wipe the command before
  // TWindow sees it.
  void HandleEvent(TEventRecord* event) override {
    if (event->kind == evkind::kKey && event->KeyCode() == key::kEnter) {
      MarkEventHandled(event);
      event->kind = evkind::kCommand;
      event->command = cm::kCancel;
    }
    TWindow::HandleEvent(event);
  }

 private:
  std::string message_, site_;
};

// ---- login lines ----

class THasloInputLine : public TInputLine {
 public:
  using TInputLine::TInputLine;
  void DrawView() override {
    // Drawn from a masked copy; the typed text itself stays as typed.
    const std::string typed = text != nullptr ? text : "";
    // The mask is as long as the text and leaves the terminator in place: "abc" is drawn as "###",
    // with the cursor where it would be for the real text.
    if (text != nullptr) std::memset(text, '#', typed.size());
    TInputLine::DrawView();
    if (text != nullptr) std::memcpy(text, typed.data(), typed.size());
  }
};

// A null text reads as empty. The result is a copy, so it stays valid after the dialog is disposed
// of.
std::string InputText(TInputLine* line) { return line->text != nullptr ? line->text : ""; }

// The cursor, scroll and marking positions go back to 0 with the text, since they would otherwise
// point past the end of the emptied line.
void ClearInput(TInputLine* line) {
  if (line->text != nullptr) line->text[0] = '\0';
  line->curPos = line->firstPos = line->marked = 0;
}

// ---- notes on the desktop ----

class TDeskTopNotes : public TView {
 public:
  using TView::TView;
  // What the board draws; LoadDeskTopNotes fills it, so a redraw does not touch the file.
  NotesLines lines;
  void DrawView() override {
    for (int r = 0; r < bounds.b.y; ++r) {
      // Row 0 stays blank and row r shows line r-1. Rows beyond the last note are drawn as spaces,
      // and padding to the full width wipes what a closed window left there.
      std::string row = (r >= 1 && r <= kNotesLines) ? lines[r - 1] : std::string();
      row.resize(kNotesColumns, ' ');
      PutText(0, r, row.c_str(), 52);
    }
  }
};

// Set by CreateDeskTop and cleared by ReleaseParts. The desktop owns the view, so it is not
// deleted through this pointer.
TDeskTopNotes* gNotes = nullptr;

// The path depends on the login name, so notes can be found only after gConf exists and SetUser
// has run.
std::optional<std::string> NotesPath() {
  if (gConf == nullptr) return std::nullopt;
  return UserFilePath(Home(), gConf->login, ".notes");
}

// The board is emptied before the path is looked up: with no path it shows blank lines, not those
// loaded earlier.
void LoadDeskTopNotes() {
  if (gNotes == nullptr) return;
  gNotes->lines = NotesLines{};
  if (auto path = NotesPath()) gNotes->lines = ReadNotesFile(*path, true);
}

// The command that closed the dialog is not looked at: Esc, which the title names as the way out,
// stores the lines too.
void EditNotes() {
  TDialog* dialog = new TDialog(TRectangle(0, 1, 79, 22), D("Notes użytkownika  [ESC]-aby zamknąć"_cp852).c_str());
  const auto path = NotesPath();
  const NotesLines old = path ? ReadNotesFile(*path, false) : NotesLines{};
  TInputLine* lines[kNotesLines];
  for (int i = 0; i < kNotesLines; ++i) {
    lines[i] = new TInputLine(TRectangle(1, i + 1, 78, i + 2), kNotesColumns);
    // At most kNotesColumns characters and the terminator are written; a longer line from the file
    // is cut.
    std::snprintf(lines[i]->text, kNotesColumns + 1, "%s", old[i].c_str());
    dialog->Insert(lines[i]);
  }
  dialog->FocusSubview(lines[0]);
  gDeskTop->RunModal(dialog);
  NotesLines edited;
  // The lines belong to the dialog, so their text is collected before it is disposed of.
  for (int i = 0; i < kNotesLines; ++i) edited[i] = ToDisplayCharset(InputText(lines[i]));
  dialog->DisposeObject(dialog);
  // A failed write keeps the old notes; the board shows what the file holds.
  if (path) WriteNotesFile(*path, edited);
  LoadDeskTopNotes();
  gDeskTop->DrawAll();
  if (gScreen != nullptr) gScreen->FlushAll();
}

// DupString needs a terminated string, which a string_view does not promise, hence the temporary
// copy. The id is stored in 32 bits, so it must fit there.
TLBItem* MakeItem(std::string_view text, long id) {
  auto* item = new TLBItem;
  item->text = DupString(std::string(text).c_str());
  item->index = static_cast<std::int32_t>(id);
  return item;
}

// Rows in the order the server gives them; the list box's own collection
// would sort them.
void Append(TLBCollection* items, TLBItem* item) { items->InsertAt(items->Count(), item); }

// Runs a choice dialog over items and disposes of it. Gives the id of the
// focused row on OK, nothing on a cancel.
std::optional<long> RunChoice(TDialog* dialog, TIdxListBox* list, TLBCollection* items) {
  list->ReplaceList(items);
  dialog->FocusSubview(list);
  const std::uint16_t command = gDeskTop->RunModal(dialog);
  // GetData writes the dialog's data into this one record, so a dialog given to RunChoice must
  // hold no other view with data of its own.
  TListBoxRec data{};
  dialog->GetData(&data);
  const auto* chosen = static_cast<TLBItem*>(data.items != nullptr ? data.items->ItemAt(data.selection) : nullptr);
  // The id is copied out while the row still exists. OK with no row to take gives 0, which differs
  // from the empty result of a cancel.
  const long id = chosen != nullptr ? chosen->index : 0;
  dialog->DisposeObject(dialog);
  if (command != cm::kOK) return std::nullopt;
  return id;
}

}  // namespace

// ---- SQL error window ----

std::string SqlErrorSiteText(const char* unit, long line) {
  if (unit == nullptr) return D("(moduł: <nieznany> linia: ---)"_cp852);
  return D("(moduł"_cp852) + ": " + unit + " linia: " + std::to_string(line) + ")";
}

void SqlErrorWindowReporter::ReportSqlError(std::string_view message, const char* unit, long line) {
  // With no desktop, before it is made or after it is gone, there is nowhere to run the window and
  // the report is dropped.
  if (gDeskTop == nullptr) return;
  TSQLError* window = new TSQLError(TRectangle(0, 0, 77, 5), D(" Błąd bazy danych "_cp852).c_str(),
                                    std::string(message), SqlErrorSiteText(unit, line));
  gDeskTop->RunModal(window);
  window->DisposeObject(window);
}

// ---- menu bar ----

TMyMenuBar::TMyMenuBar(TRectangle rect, TMenuList* menu) : TMenuBar(rect, menu) {
  // The date is taken once, when the bar is built; DrawBar repeats this text and does not ask the
  // clock.
  const std::time_t now = std::time(nullptr);
  char text[16];
  std::strftime(text, sizeof text, "%Y.%m.%d", std::localtime(&now));
  date_ = text;
}

void TMyMenuBar::DrawBar() {
  TMenuBar::DrawBar();
  // The ten characters of the date take columns 69 to 78 of the 80. They are put on after the base
  // class has drawn, which would otherwise cover them.
  if (gScreen != nullptr) gScreen->PutText(69, 0, date_.c_str(), 41);
}

// Puts one entry in front of next and returns the new head, so a menu is built from its last entry
// to its first. A failed query, an empty name or command 0 returns next unchanged: the entry is
// left out and the rest of the chain is kept.
TMenuEntry* NewAccessMenuItem(long right, const char* name, const char* keyText, std::uint16_t keyCode,
                              std::uint16_t command, std::uint16_t helpCtx, TMenuEntry* next) {
  SqlConnection& db = ProgramConnection();
  SqlStatement sql(db);
  // The table is named with its database, so the query works while the connection is on a company
  // database. Without gConf it asks for user 0.
  sql.Raw("SELECT ID FROM krx.UzytAcc WHERE Uzyt_ID=").Int(gConf != nullptr ? gConf->user_id : 0);
  sql.Raw(" AND Access_ID=").Int(right);
  auto res = db.Query(sql, {"u_f_util", 702, 704});
  if (!res) return next;
  if (name == nullptr || *name == '\0' || command == 0) return next;
  if (res->RowCount() > 0) return NewMenuItem(name, keyText, keyCode, command, helpCtx, next);
  // The entry keeps its place in the menu, but its name, shown key and command are replaced.
  return NewMenuItem(D("* brak uprawnień *"_cp852).c_str(), nullptr, keyCode, kNoRightCommand, helpCtx, next);
}

// ---- login, database and warehouse ----

bool LogInUser() {
  // One dialog serves every attempt: the loop runs it again until a login is admitted or the user
  // leaves by anything but OK. Disposal therefore comes once, after the loop.
  TDialog* dialog = new TDialog(TRectangle(25, 6, 47, 14), D(" Użytkownik "_cp852).c_str());
  TInputLine* name = new TSInputLine(TRectangle(9, 2, 20, 3), 10);
  TInputLine* pass = new THasloInputLine(TRectangle(9, 4, 20, 5), 10);
  dialog->Insert(name);
  dialog->Insert(new TLabel(TRectangle(2, 2, 8, 3), "Nazwa:", name));
  dialog->Insert(pass);
  dialog->Insert(new TLabel(TRectangle(2, 4, 8, 5), D("Hasło:"_cp852).c_str(), pass));
  dialog->Insert(new TStaticText(TRectangle(1, 5, 22, 6), std::string(21, static_cast<char>(FrameChars[frame::kHLine])).c_str()));
  dialog->Insert(new TButton(TRectangle(2, 6, 10, 8), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(11, 6, 20, 8), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  bool admitted = false;
  for (;;) {
    dialog->FocusSubview(name);
    const std::uint16_t command = gDeskTop->RunModal(dialog);
    if (command != cm::kOK) break;
    const std::string login = InputText(name), password = InputText(pass);
    // Both lines are required: an empty one sends nothing.
    if (login.empty() || password.empty()) continue;
    auto user = CheckUserLogin(ProgramConnection(), login, password, kAccessWarehouse, {"u_uzyt", 71, 75});
    if (user) {
      // The user must be in gConf before the notes are loaded, because NotesPath takes the login
      // name from there.
      gConf->SetUser(user->login, user->first_name, user->last_name, user->cashier, user->id);
      LoadDeskTopNotes();
      admitted = true;
      break;
    }
    ClearInput(name);
    ClearInput(pass);
    Inform("^cBłędna nazwa użytkownika,^n^człe hasło lub brak dostępu."_cp852);
  }
  dialog->DisposeObject(dialog);
  return admitted;
}

// KRX_DB is named without a database, so the connection must be on the one that holds it;
// QuitOrChangeDatabase switches back to krx before calling this. On success the connection is left
// on the chosen company database.
bool ChooseDatabase() {
  SqlConnection& db = ProgramConnection();
  auto rows = db.Query("SELECT ID,Opis FROM KRX_DB WHERE Typ=0", {"u_uzyt", 143, 147});
  if (!rows) return false;
  auto* items = new TLBCollection;
  while (rows->Next()) Append(items, MakeItem(rows->Text(1), std::atol(rows->CStr(0))));
  if (items->Count() == 0) {
    // No dialog has taken the collection yet, so it must be disposed of here.
    items->DisposeObject(items);
    Inform("^cBrak dostępnych baz danych^n^cdo wyboru."_cp852);
    return false;
  }
  TDialog* dialog = new TDialog(TRectangle(0, 0, 77, 12), D("Wybór bazy danych"_cp852).c_str());
  dialog->options |= of::kCentreX | of::kCentreY;
  TScrollBar* bar = new TScrollBar(TRectangle(74, 2, 75, 8));
  TIdxListBox* list = new TIdxListBox(TRectangle(2, 2, 74, 8), 1, bar);
  dialog->Insert(list);
  dialog->Insert(bar);
  dialog->Insert(new TLabel(TRectangle(3, 1, 15, 2), "Baza danych", list));
  dialog->Insert(new TButton(TRectangle(36, 10, 47, 12), "O~K~", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(48, 10, 59, 12), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  const std::optional<long> id = RunChoice(dialog, list, items);
  if (!id) return false;
  SqlStatement sql(db);
  // The list carries just the id and the description, so the database name is read now for the
  // chosen row.
  sql.Raw("SELECT DB_Name,Opis FROM KRX_DB WHERE ID=").Int(*id);
  auto row = db.Query(sql, {"u_uzyt", 174, 176});
  if (!row) return false;
  // The query went through but found no row, for instance when the entry was deleted while the
  // list was open.
  if (!row->Next()) {
    ReportSqlError(db.LastError(), {"u_uzyt", 178});
    return false;
  }
  // gConf is changed before SelectDatabase is tried. When that fails the new name stays there, and
  // QuitOrChangeDatabase puts the old one back.
  gConf->database_name = std::string(row->Text(0).substr(0, 63));
  gConf->database_description = std::string(row->Text(1).substr(0, 63));
  return db.SelectDatabase(gConf->database_name, {"u_uzyt", 192});
}

// Reads Filia and Opcje from the current database, so ChooseDatabase must have succeeded first. A
// cancel leaves gConf as it was, which lets the menu call this to switch warehouses.
bool ChooseWarehouse() {
  SqlConnection& db = ProgramConnection();
  auto rows = db.Query("SELECT ID,Nazwa FROM Filia", {"u_magazyny", 40, 42});
  if (!rows) return false;
  // Nothing can be done without a warehouse: the register comes back
  // until the user has added one.
  while (rows->RowCount() == 0) {
    // No warehouse of this database is active: after a change of database
    // the run state still holds the id of the old one's.
    const long active = std::exchange(gConf->warehouse_id, 0);
    ShowWarehouses();
    // The register needed the 0 just while it was open; the id goes back because the user may
    // still cancel the choice below.
    gConf->warehouse_id = active;
    rows = db.Query("SELECT ID,Nazwa FROM Filia", {"u_magazyny", 40, 42});
    if (!rows) return false;
  }
  auto* items = new TLBCollection;
  while (rows->Next()) Append(items, MakeItem(rows->Text(1), std::atol(rows->CStr(0))));
  TDialog* dialog = new TDialog(TRectangle(0, 0, 36, 13), " Wybierz magazyn ");
  dialog->options |= of::kCentreX | of::kCentreY;
  TIdxListBox* list = new TIdxListBox(TRectangle(2, 2, 34, 9), 1, nullptr);
  dialog->Insert(list);
  dialog->Insert(new TButton(TRectangle(2, 11, 13, 13), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(14, 11, 25, 13), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  const std::optional<long> id = RunChoice(dialog, list, items);
  if (!id) return false;
  SqlStatement sql(db);
  sql.Raw("SELECT Nazwa,Symbol FROM Filia WHERE ID=").Int(*id);
  auto row = db.Query(sql, {"u_magazyny", 93, 95});
  // A warehouse deleted while the list was open gives no row, and gConf is still untouched at this
  // point.
  if (!row || !row->Next()) return false;
  gConf->warehouse_name = std::string(row->Text(0).substr(0, kWarehouseNameWidth));
  gConf->warehouse_symbol = std::string(row->Text(1).substr(0, kWarehouseSymbolWidth));
  gConf->warehouse_id = *id;
  auto index = db.Query("SELECT Wart FROM Opcje WHERE Nazwa=\"Indeks\"", {"u_magazyny", 107, 109});
  if (!index || !index->Next()) return false;
  gConf->document_index = std::string(index->Text(0).substr(0, kDocumentIndexWidth));
  gConf->UpdateStatus();
  return true;
}

// ---- the application ----

FirmaApp::FirmaApp() {
  // The rectangles used below are fixed numbers for 80 by 25, so on another screen size none of
  // the three parts is made here.
  if (columns != 80 || lines != 25) return;
  CreateDeskTop();
  CreateMenuBar();
  CreateStatusLine();
  if (gScreen != nullptr) gScreen->FlushAll();
}

void FirmaApp::CreateDeskTop() {
  // The desktop takes screen rows 1 to 22, between the menu bar on row 0 and the status line on
  // row 23.
  gDeskTop = new TDeskTop(TRectangle(0, 1, 79, 23));
  gNotes = new TDeskTopNotes(TRectangle(0, 0, 79, 22));
  // The notes go in first, so windows inserted later lie over them.
  gDeskTop->Insert(gNotes);
  gDeskTop->DrawAll();
}

void FirmaApp::CreateMenuBar() {
  // Until the session has started the bar offers just the exit; Run() calls BuildMenu once the
  // user and their rights are known.
  gMenuBar = new TMyMenuBar(TRectangle(0, 0, 80, 1),
                            NewMenu(NewMenuItem("Ko~n~iec", "Alt+X", 0x2D00, cm::kQuit, 1, nullptr)));
  gMenuBar->DrawView();
}

void FirmaApp::CreateStatusLine() {
  gStatusLine = new TStatusLine(
      TRectangle(0, 23, 79, 24),
      MakeStatusRange(0, 65535,
                      MakeStatusKey("~F10~ Menu", key::kF10, cm::kMenu,
                                    MakeStatusKey("", key::kF10, cm::kMenu,
                                                  MakeStatusKey("~F9~ TowarInfo", key::kF9, 30062, nullptr))),
                      nullptr));
  gStatusLine->DrawView();
}

// Runs from the parts that depend on others to those they depend on: the fiscal connection is
// closed while its driver still exists, and the base class, which takes down the desktop, comes
// last. Cleared pointers make the null checks skip a part already released.
void FirmaApp::ReleaseParts() {
  if (gFiscalPrinter != nullptr) {
    CloseFiscalServer(*gFiscalPrinter);
    delete gFiscalPrinter;
    gFiscalPrinter = nullptr;
  }
  if (gConf != nullptr) {
    // Taken out of the desktop first, which would otherwise still hold a view that is disposed of
    // on the next line.
    if (gDeskTop != nullptr) gDeskTop->Remove(gConf);
    gConf->DisposeObject(gConf);
    gConf = nullptr;
  }
  gNotes = nullptr;  // the desktop owns it
  TApplication::ReleaseParts();
}

bool FirmaApp::StartSession() {
  // The || stops at the first step that fails or is cancelled, so no database is offered without a
  // login and no warehouse without a database.
  if (!LogInUser() || !ChooseDatabase() || !ChooseWarehouse()) return false;
  gConf->ReadDocumentIndex();
  gConf->UpdateStatus();
  return true;
}

void FirmaApp::Run() {
  // The run state has to exist before the session starts, because the login, database and
  // warehouse steps write their results into it.
  gConf = new TConf(TRectangle(0, 22, 79, 23));
  gDeskTop->Insert(gConf);
  gConf->DrawView();
  if (gScreen != nullptr) gScreen->FlushAll();
  // A cancelled or failed start returns before the event loop, so the program ends without having
  // offered its full menu.
  if (!StartSession()) return;
  // The driver is made only when the print options ask for it; otherwise gFiscalPrinter stays
  // null, and the fiscal commands are handed that null.
  if (gConf->print.fiscal) {
    gFiscalPrinter = new TFiskalnaDrukarka(kFiscalSocketPath, &gFiscalWindows);
    // A failed probe ends Run() as well. The driver object stays in gFiscalPrinter, and
    // ReleaseParts closes and deletes it.
    if (!ProbeFiscalPrinter(*gFiscalPrinter)) return;
  }
  InstallPrintDialogs();
  BuildMenu();
  gConf->UpdateStatus();
  gMenuBar->DrawView();
  if (gScreen != nullptr) gScreen->FlushAll();
  TApplication::Run();
}

void FirmaApp::HandleEvent(TEventRecord* event) {
  // With no current window and no event waiting, the idle turn becomes a menu command, so an empty
  // desktop brings the user to the menu.
  if (gDeskTop != nullptr && gDeskTop->current == nullptr && event->kind == evkind::kNothing) {
    event->kind = evkind::kCommand;
    event->command = cm::kMenu;
  }
  // The base class goes first; a command it has handled no longer has kind kCommand and does not
  // reach the switch.
  TApplication::HandleEvent(event);
  if (event->kind != evkind::kCommand) return;
  switch (event->command) {
    case 30000: ShowAbout(); break;
    case 30001: ShowCustomers(); break;
    case 30002: ShowSuppliers(); break;
    case 30003: ShowVatRates(); break;
    case 30004: ShowServices(); break;
    case 30005: ShowCategories(); break;
    case 30007: ShowGoods(); break;
    case 30009: ConfigurePrinters(); break;
    case 30013: ShowPaymentMethods(); break;
    case 30015: ShowOptions(); break;
    case 30016: ShowWarehouses(); break;
    // The result is not needed: after a cancel the old warehouse simply stays active.
    case 30017: ChooseWarehouse(); break;
    case 30040: EditPrintOptions(); break;
    case 30056: EditProgramOptions(); break;
    // Returns instead of breaking, because the called method marks the event itself and may have
    // turned it into cm::kQuit.
    case 30057: QuitOrChangeDatabase(event); return;
    case kCmGoodsInfo: ShowGoodsInfo(); break;
    case 30063: EditNotes(); break;
    // Seven commands share one routine, which tells them apart by the command number.
    case 31000: case 31001: case 31002: case 31003: case 31004: case 31005: case 31006:
      RunFiscalCommand(gFiscalPrinter, event->command, gConf->cashier.c_str());
      break;
    case 31007: PrintFiscalPeriodReport(gFiscalPrinter); break;
    case 31008: ShowFiscalVatRates(gFiscalPrinter); break;
    default: return;  // its window has not come yet: passes on
  }
  MarkEventHandled(event);
}

void FirmaApp::QuitOrChangeDatabase(TEventRecord* event) {
  TDialog* dialog = new TDialog(TRectangle(0, 0, 27, 7), D("Zakończ"_cp852).c_str());
  dialog->options |= of::kCentreX | of::kCentreY;
  auto* radio = new TRadioButtons(
      TRectangle(2, 2, 25, 4),
      MakeStrItem(D("Zakończ program"_cp852).c_str(), MakeStrItem(D("Zmień bazę danych"_cp852).c_str(), nullptr)));
  dialog->Insert(radio);
  dialog->Insert(new TButton(TRectangle(2, 5, 13, 7), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(15, 5, 26, 7), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  dialog->FocusSubview(radio);
  const std::uint16_t command = gDeskTop->RunModal(dialog);
  // The radio buttons go with the dialog, so the choice is read before it is disposed of. 0 is the
  // first row, ending the program, and 1 is the change of database.
  const std::uint16_t choice = radio->value;
  dialog->DisposeObject(dialog);
  MarkEventHandled(event);
  if (command != cm::kOK) return;
  if (choice == 0) {
    // The event was marked handled above and is now reused as a quit command, passed straight to
    // the base class because this method was called after its turn.
    event->kind = evkind::kCommand;
    event->command = cm::kQuit;
    TApplication::HandleEvent(event);
    return;
  }
  // Everything the two choices may change, so that a cancel or a failure
  // leaves the user where they were, warehouse included.
  struct Place {
    std::string database_name, database_description, warehouse_name, warehouse_symbol, document_index;
    long warehouse_id;
  } const saved{gConf->database_name, gConf->database_description, gConf->warehouse_name,
                gConf->warehouse_symbol, gConf->document_index, gConf->warehouse_id};
  SqlConnection& db = ProgramConnection();
  // The list of databases is kept in krx, so the connection has to go back there first. If that
  // fails nothing in gConf has changed yet and there is nothing to restore.
  if (!db.SelectDatabase("krx", {"krx-mg", 319})) return;
  // No warehouse while the connection is on krx: F9 (and anything else that
  // needs one) must not query a company table there.
  gConf->warehouse_id = 0;
  if (ChooseDatabase() && ChooseWarehouse()) return;
  // Going back is done without an error window, as the user has already cancelled or been through
  // a failure. The previous reporter must be put back right after, or later errors would go
  // unseen.
  SqlErrorReporter* previous = SetSqlErrorReporter(nullptr);
  db.SelectDatabase(saved.database_name, {});
  SetSqlErrorReporter(previous);
  // Needed even when just the second choice was cancelled. Going from A to B and then leaving the
  // warehouse list, ChooseDatabase has already stored B and moved the connection, so both the
  // SelectDatabase above and these fields return to A.
  gConf->database_name = saved.database_name;
  gConf->database_description = saved.database_description;
  gConf->warehouse_id = saved.warehouse_id;
  gConf->warehouse_name = saved.warehouse_name;
  gConf->warehouse_symbol = saved.warehouse_symbol;
  gConf->document_index = saved.document_index;
  // The restored fields were written directly, so the status display is brought up to date by
  // hand, as ChooseWarehouse does after a successful choice.
  gConf->UpdateStatus();
}

void FirmaApp::ConfigurePrinters() {
  // "./cfg" is relative, so the printer settings are looked for under the directory the program
  // runs in.
  TPrnMgr* printers = new TPrnMgr("./cfg", gConf->temp_dir.c_str());
  printers->ConfigurePrinters();
  printers->DisposeObject(printers);
}

void FirmaApp::ShowAbout() {
  TDialog* dialog = new TDialog(TRectangle(0, 0, 54, 13), " O programie ");
  dialog->options |= of::kCentreX | of::kCentreY;
  dialog->Insert(new TStaticText(TRectangle(2, 2, 50, 3), "^cKramix"));
  dialog->Insert(new TStaticText(TRectangle(2, 3, 50, 4), D("^cmoduł Magazyn-Sprzedaż"_cp852).c_str()));
  dialog->Insert(new TStaticText(TRectangle(2, 5, 50, 6), (std::string("^cwersja ") + kKrxMgVersion).c_str()));
  // The button sends a cancel, the dialog's one way out by button, so the result of RunModal
  // carries nothing to act on.
  dialog->Insert(new TButton(TRectangle(20, 11, 31, 13), "Zamknij", cm::kCancel, bf::kDefault));
  gDeskTop->RunModal(dialog);
  dialog->DisposeObject(dialog);
}

}  // namespace krx
