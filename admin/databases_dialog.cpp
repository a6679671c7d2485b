/*
 * Runs the modal window over the rows of KRX_DB and carries out what its buttons ask for.
 * TBazyDial uses one connection, conn_, from construction until ReleaseParts. AddDatabase moves it
 * to the new database and then back to krx, on which the queries that name KRX_DB without a
 * database depend. HandleEvent picks the action; those on an existing row take its ID from
 * FocusedId and read the row again from the table. A finished change ends in LoadList, so the
 * window shows what is stored, not what was typed.
 */
#include "admin/databases_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "admin/admin_ui.h"
#include "admin/company_names.h"
#include "admin/host_access.h"
#include "admin/local_server.h"
#include "admin/module_scripts.h"
#include "admin/script_runner.h"
#include "app/toolkit/toolkit_display.h"
#include "tesselkit/cluster.h"
#include "tesselkit/collection.h"
#include "tesselkit/application.h"
#include "tesselkit/desktop.h"
#include "tesselkit/inputline.h"
#include "tesselkit/frame.h"
#include "tesselkit/label.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/screen.h"
#include "tesselkit/validator.h"

namespace krx {

namespace {

constexpr int kOpisLength = 60;
// Also the width of the name column in DatabaseRowText, so a name typed here fits its column.
constexpr int kInternalNameLength = 10;

std::string D(const char* cp852) { return ToDisplayCharset(cp852); }

// The order matters: the first item is value 0 and the second 1, and that number is stored in Akt,
// where DatabaseRowText reads 0 as inactive and 1 as active.
TStrItem* VisibilityItems() {
  return MakeStrItem(D("Baza danych ukryta przed użytkownikami"_cp852).c_str(),
                     MakeStrItem(D("Baza danych widoczna - dostępna"_cp852).c_str(), nullptr));
}

void SetRadio(TRadioButtons* radio, std::uint16_t value) { radio->SetData(&value, __FILE__, __LINE__); }

// Any answer but Yes counts as a refusal.
bool Confirmed(const std::string& text) {
  return MessageBox(text.c_str(), mf::kConfirmation | mf::kYesButton | mf::kNoButton) == cm::kYes;
}

}  // namespace

TBazyDial::TBazyDial(TRectangle rect, const char* title) : TDialog(rect, title) {
  const char vline = VerticalLine();
  // Made before the label below, which is given a pointer to it.
  list_ = new TIdxListBox(TRectangle(1, 3, 78, 15), 1, nullptr);
  Insert(list_);
  char label[96];
  // The headings keep to the column widths of DatabaseRowText, 3, 8, 10 and 6 characters, so that
  // the separators line up. The tildes mark the hot key and take no column.
  std::snprintf(label, sizeof label, "~T~YP%cAktywna?%cBaza      %c%s%c Nazwa/Opis", vline, vline, vline,
                D("Powiąz"_cp852).c_str(), vline);
  Insert(new TLabel(TRectangle(2, 2, 78, 3), label, list_));
  Insert(new TButton(TRectangle(2, 17, 13, 19), D("Zmi~e~ń"_cp852).c_str(), kCmChangeDatabase, bf::kDefault));
  Insert(new TButton(TRectangle(26, 17, 37, 19), "~D~odaj", kCmAddDatabase, 0));
  Insert(new TButton(TRectangle(38, 17, 49, 19), D("~U~suń"_cp852).c_str(), kCmDeleteDatabase, 0));
  Insert(new TButton(TRectangle(2, 19, 13, 21), D("Dos~t~ęp"_cp852).c_str(), kCmHostAccess, 0));
  close_ = new TButton(TRectangle(66, 17, 77, 19), "Z~a~mknij", cm::kCancel, 0);
  Insert(close_);
  // A failed connection shows at the first statement.
  ConnectLocalServer(conn_, "krx");
  // Comes last because it needs list_, close_ and conn_. The window has no owner yet, so the rows
  // are put in without drawing.
  LoadList();
}

void TBazyDial::ReleaseParts() {
  DisconnectLocalServer(conn_);
  TDialog::ReleaseParts();
}

void TBazyDial::HandleEvent(TEventRecord* event) {
  TDialog::HandleEvent(event);
  if (event->kind != evkind::kCommand) return;
  switch (event->command) {
    case kCmChangeDatabase: ChangeDatabase(); break;
    case kCmAddDatabase: AddDatabase(); break;
    case kCmDeleteDatabase: DeleteDatabase(); break;
    case kCmHostAccess: OpenHostAccess(); break;
    default: return;
  }
  MarkEventHandled(event);
}

void TBazyDial::LoadList(long current) {
  auto rows = conn_.Query("SELECT ID,Typ,Akt,DB_Name,Opis FROM KRX_DB", {});
  // After a failed query the rows already in the list stay.
  if (!rows) return;
  const char vline = VerticalLine();
  auto* items = new TCollection;
  while (rows->Next()) {
    auto* item = new TLBItem;
    const std::string opis = ToDisplayCharset(rows->Text(4));
    item->text = DupString(DatabaseRowText(rows->Text(1), rows->Text(2), rows->Text(3), opis, vline).c_str());
    // The row's ID travels in the item, so that an action finds its database by ID and not by its
    // position in the list.
    item->index = static_cast<std::int32_t>(std::atol(rows->CStr(0)));
    items->Insert(item);
  }
  ShowReloadedList(this, list_, items, close_, current);
}

long TBazyDial::FocusedId() const { return FocusedIndex(list_); }

std::optional<std::string> TBazyDial::ReadName(long id) {
  SqlStatement sql(conn_, "SELECT DB_Name FROM KRX_DB WHERE ID=?", id);
  auto row = conn_.Query(sql, {});
  if (!row || !row->Next()) return std::nullopt;
  return std::string(row->Text(0));
}

void TBazyDial::ChangeDatabase() {
  const long id = FocusedId();
  if (id == 0) return;
  // Read again from the table, because the list item holds just the ID and a formatted text. When
  // the row has gone in the meantime, the method ends without a form.
  SqlStatement read(conn_, "SELECT Akt,Opis FROM KRX_DB WHERE ID=?", id);
  auto row = conn_.Query(read, {});
  if (!row || !row->Next()) return;

  TDialog* form = new TDialog(TRectangle(0, 0, 65, 10), D("Zmień właściwości bazy danych"_cp852).c_str());
  form->options |= of::kCentreX | of::kCentreY;
  auto* visible = new TRadioButtons(TRectangle(2, 2, 60, 4), VisibilityItems());
  TInputLine* opis = RequiredLine(TRectangle(2, 6, 63, 7), kOpisLength);
  form->Insert(visible);
  form->Insert(new TLabel(TRectangle(2, 5, 60, 6), D("Opis/nazwa widoczna dla użytkowników:"_cp852).c_str(), opis));
  form->Insert(opis);
  form->Insert(new TButton(TRectangle(41, 8, 52, 10), "~O~K", cm::kOK, bf::kDefault));
  form->Insert(new TButton(TRectangle(53, 8, 64, 10), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  // Akt arrives as text: "1" becomes 1 and selects the second button, the visible one.
  SetRadio(visible, static_cast<std::uint16_t>(std::atoi(row->CStr(0))));
  SetLine(opis, row->Text(1));
  form->FocusSubview(visible);
  const bool ok = gDeskTop->RunModal(form) == cm::kOK;
  if (ok) {
    // The quotes in the template turn the button's number into a string value, so 1 is sent as
    // "1". The form's fields are read here, while the form still exists.
    SqlStatement update(conn_, "UPDATE KRX_DB SET Akt=\"?\",Opis=? WHERE ID=?", visible->value, LineText(opis), id);
    conn_.Execute(update, {});
  }
  form->DisposeObject(form);
  // Called without an ID, so the focus goes to the first row. The list is loaded even when the
  // update failed.
  if (ok) LoadList();
}

bool TBazyDial::NameIsFree(const std::string& name) {
  // Reserved names are refused before any query is sent.
  if (IsReservedDatabaseName(name)) {
    ShowTakenDatabaseName(name);
    return false;
  }
  // Normalised names often contain "_", which LIKE would take as a wildcard; the pattern keeps
  // "firma_1" from matching "firmax1".
  SqlStatement on_server(conn_, "SHOW DATABASES LIKE ?", LikePatternFor(name));
  auto found = conn_.Query(on_server, {});
  // A failed query counts as not free, so that AddDatabase stops instead of going on without an
  // answer.
  if (!found) return false;
  const bool exists = found->RowCount() > 0;
  // The server and KRX_DB are asked separately because they can differ: a database may have no
  // row, and a row may have no database, as the two are created and removed by separate
  // statements.
  SqlStatement listed(conn_, "SELECT ID FROM KRX_DB WHERE DB_Name=?", name);
  auto rows = conn_.Query(listed, {});
  if (!rows) return false;
  if (exists || rows->RowCount() > 0) {
    ShowTakenDatabaseName(name);
    return false;
  }
  return true;
}

void TBazyDial::AddDatabase() {
  // Read before the form opens, so that a missing account ends the work before the user has typed
  // and before anything is created. The host is needed too, for the grant at the end.
  const std::optional<GrantAccount> account = ReadGrantAccount(true);
  if (!account) return;

  TDialog* form = new TDialog(TRectangle(0, 0, 65, 15), D("Dodaj nową bazę danych"_cp852).c_str());
  form->options |= of::kCentreX | of::kCentreY;
  auto* visible = new TRadioButtons(TRectangle(2, 2, 60, 4), VisibilityItems());
  auto* kind = new TRadioButtons(TRectangle(2, 5, 60, 7),
                                 MakeStrItem(D("Baza danych typu Magazyn-Sprzedaż"_cp852).c_str(), nullptr));
  kind->options = 0;  // the only kind there is: it never takes the focus
  TInputLine* internal = RequiredLine(TRectangle(20, 8, 31, 9), kInternalNameLength);
  TInputLine* opis = RequiredLine(TRectangle(2, 11, 63, 12), kOpisLength);
  form->Insert(visible);
  form->Insert(kind);
  form->Insert(new TLabel(TRectangle(2, 8, 19, 9), D("Nazwa wewnętrzna:"_cp852).c_str(), internal));
  form->Insert(internal);
  form->Insert(new TLabel(TRectangle(2, 10, 60, 11), D("Opis/nazwa widoczna dla użytkowników:"_cp852).c_str(), opis));
  form->Insert(opis);
  form->Insert(new TButton(TRectangle(41, 13, 52, 15), "~O~K", cm::kOK, bf::kDefault));
  form->Insert(new TButton(TRectangle(53, 13, 64, 15), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  SetRadio(visible, 1);
  form->FocusSubview(visible);
  if (gDeskTop->RunModal(form) != cm::kOK) {
    form->DisposeObject(form);
    return;
  }
  // The values are copied out here because the fields go with the form.
  const std::uint16_t akt = visible->value;
  const std::uint16_t typ = kind->value;
  // "Sklep 2" becomes "sklep_2"; the checks below and the statements work with this form of the
  // name.
  const std::string name = NormaliseDatabaseName(LineText(internal));
  const std::string description = LineText(opis);
  form->DisposeObject(form);

  if (!IsAcceptableDatabaseName(name)) {
    ShowBadDatabaseName(name);
    return;
  }
  if (!NameIsFree(name)) return;
  SqlStatement insert(conn_, "INSERT INTO KRX_DB (Typ,Akt,DB_Name,Opis) VALUES (\"?\",\"?\",?,?)", typ, akt, name,
                      description);
  // A failure is shown; the database is made all the same.
  const bool listed = conn_.Execute(insert, {});
  // The new row becomes the current one, so that what is done next (even
  // "Usuń") is done to the database just added, not to the first.
  const long added = listed ? static_cast<long>(conn_.LastInsertId({}).value_or(0)) : 0;

  const char* home = std::getenv("HOME");
  const std::string script_path = std::string(home != nullptr ? home : "") + "/res/mysql_krx_mg.txt";
  // Opened before CREATE DATABASE, so without the script no empty database is made.
  std::FILE* script = std::fopen(script_path.c_str(), "r");
  if (script == nullptr) {
    ShowErrorBox("^cNie można otworzyć pliku^n^c$HOME/res/mysql_krx_mg.txt"_cp852);
    return;
  }
  SqlStatement create(conn_, "CREATE DATABASE ? CHARACTER SET latin1", SqlName{name});
  // The script runs over this same connection, so the new database has to be the current one
  // first. When the creation fails, the selection is not tried.
  if (!conn_.Execute(create, {}) || !conn_.SelectDatabase(name, {})) {
    std::fclose(script);
    return;
  }
  RunScriptFile(script, conn_, true);
  std::fclose(script);
  // Back to the central database, as LoadList names KRX_DB without its database.
  conn_.SelectDatabase("krx", {});
  // The result is not used: a failed grant is reported in there, and the remaining steps follow
  // all the same.
  ChangeAccountGrant(conn_, true, name, account->user, account->host);
  RunModuleScripts(conn_, 0);
  LoadList(added);
}

void TBazyDial::DeleteDatabase() {
  const long id = FocusedId();
  if (id == 0) return;
  SqlStatement read(conn_, "SELECT DB_Name,Opis FROM KRX_DB WHERE ID=?", id);
  auto row = conn_.Query(read, {});
  if (!row || !row->Next()) return;
  const std::string name(row->Text(0));
  // Both questions name the database, so that the user sees which one goes.
  const std::string opis = ToDisplayCharset(row->Text(1));
  // Only the question still needs converting; the description was converted above. The lambda
  // refers to both locals, which outlive it.
  const auto question = [&](const char* cp852) { return DeleteQuestionText(D(cp852), name, opis); };
  // Nothing has been changed up to here, so No to either question leaves both the row and the
  // database as they were.
  if (!Confirmed(question("^cUsunięcie bazy danych spowoduje^n^cnieodwracalnę utratę danych.^n"
                          "^cUsunąć wybraną bazę ?"_cp852)))
    return;
  if (!Confirmed(question("^cOstatnie ostrzeżenie.^n^cNa pewno usunąć ?"_cp852))) return;
  // A row may name krx or one of the server's own databases. The check stands before the DELETE,
  // so such a row stays in the list and no DROP is sent.
  if (IsReservedDatabaseName(name)) {
    ShowTakenDatabaseName(name);
    return;
  }
  SqlStatement remove(conn_, "DELETE FROM KRX_DB WHERE ID=?", id);
  conn_.Execute(remove, {});  // a failure is shown and the drop goes on
  // The name goes into DROP DATABASE as an identifier. A row whose name does not qualify has been
  // removed from KRX_DB by now, and the box tells why no database was dropped.
  if (IsAcceptableDatabaseName(name)) {
    SqlStatement drop(conn_, "DROP DATABASE ?", SqlName{name});
    conn_.Execute(drop, {});
  } else {
    ShowBadDatabaseName(name);
  }
  LoadList();
}

void TBazyDial::OpenHostAccess() {
  const long id = FocusedId();
  if (id == 0) return;
  const std::optional<std::string> name = ReadName(id);
  if (!name) return;
  // The dialog borrows conn_ by reference; it is modal and disposed of below, so the connection
  // outlives it.
  auto* dialog = new TAccessDial(TRectangle(0, 0, 50, 19), D("Dostęp do bazy danych"_cp852).c_str(), conn_, *name);
  dialog->options |= of::kCentreX | of::kCentreY;
  gDeskTop->RunModal(dialog);
  dialog->DisposeObject(dialog);
}

void OpenDatabaseList() {
  auto* dialog = new TBazyDial(TRectangle(0, 0, 79, 21), "Bazy danych systemu KRX");
  dialog->options |= of::kCentreX | of::kCentreY;
  gDeskTop->RunModal(dialog);
  dialog->DisposeObject(dialog);
}

}  // namespace krx
