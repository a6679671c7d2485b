/*
 * Lets the administrator pick a database by its description, checks it with a report that grows on
 * screen, and offers to run the repairs found. The button's command leads from HandleEvent to
 * CheckDatabase, which looks up the real name in the "krx" database, runs the checks and stores
 * their script in a file; after a yes, Repair reads that file back and executes it. Each stage
 * opens its own connection and closes it before the next. The list box draws straight from the
 * window's report lines, so AddLine must keep the two in step.
 */
#include "admin/integrity_dialog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "admin/admin_ui.h"
#include "admin/company_names.h"
#include "admin/integrity_check.h"
#include "admin/local_server.h"
#include "app/toolkit/replace_file.h"
#include "app/toolkit/toolkit_display.h"
#include "tesselkit/application.h"
#include "tesselkit/busybox.h"
#include "tesselkit/button.h"
#include "tesselkit/desktop.h"
#include "tesselkit/frame.h"
#include "tesselkit/label.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/screen.h"
#include "tesselkit/validator.h"

namespace krx {

namespace {

constexpr int kDatabaseLength = 60;

std::string D(const char* cp852) { return ToDisplayCharset(cp852); }

void ShowInformation(const char* cp852) { MessageBox(D(cp852).c_str(), mf::kInformation | mf::kOKButton); }

// The check and the repair both take the path from here. With HOME unset it becomes
// /tmp/repair.msg.
std::string RepairFilePath() {
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/tmp/repair.msg";
}

// The repair file runs with the administrator's rights: only a regular
// file of this program's user, never one reached through a link.
std::FILE* OpenRepairFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  // The tests look at the opened descriptor, not at the path again, so they hold for the very file
  // that is read afterwards.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    close(fd);
    return nullptr;
  }
  std::FILE* file = fdopen(fd, "r");
  // After a successful fdopen the stream owns the descriptor and fclose closes it; only on failure
  // must it be closed here.
  if (file == nullptr) close(fd);
  return file;
}

}  // namespace

// Keeps a reference, not a copy: lines added later are seen at once, but the vector must exist for
// as long as the list may draw.
TReportListBox::TReportListBox(TRectangle rect, const std::vector<std::string>& lines)
    : TListBox(rect, 1, nullptr), lines_(lines) {}

const char* TReportListBox::ItemText(int index, int) {
  // The list's item count is set separately from the vector and can briefly exceed it, as between
  // clear() and SetItemCount(0) in CheckDatabase.
  if (index < 0 || static_cast<std::size_t>(index) >= lines_.size()) return nullptr;
  return lines_[index].c_str();
}

TRaport1::TRaport1(TRectangle rect, const char* title) : TDialog(rect, title) {
  separator_.assign(78, static_cast<char>(FrameChars[frame::kHLine]));
  list_ = new TReportListBox(TRectangle(1, 1, 78, 15), report_);
  Insert(list_);
  database_ = new TInputLine(TRectangle(2, 18, 63, 19), kDatabaseLength);
  database_->SetValidator(new THistoryValidator(1));
  Insert(new TLabel(TRectangle(2, 17, 7, 18), "~B~aza:", database_));
  Insert(database_);
  history_ = new THistory(TRectangle(64, 18, 67, 19), database_);
  Insert(history_);
  Insert(new TButton(TRectangle(2, 20, 13, 22), "~R~aport", kCmCheckDatabase, 0));
  Insert(new TButton(TRectangle(67, 20, 78, 22), "Zamknij", cm::kCancel, 0));
  FocusSubview(database_);
  // Comes last because it fills history_, which must exist by then.
  LoadDatabaseList();
}

void TRaport1::HandleEvent(TEventRecord* event) {
  TDialog::HandleEvent(event);
  if (event->kind != evkind::kCommand || event->command != kCmCheckDatabase) return;
  CheckDatabase();
  MarkEventHandled(event);
}

// Stores each description together with its ID, which CheckDatabase later gets back from the
// picked text. If the connection fails, the list stays empty and the window remains usable.
void TRaport1::LoadDatabaseList() {
  SqlConnection conn;
  if (ConnectLocalServer(conn, "krx") != 0) {
    ShowErrorBox("^cBrak uprawnień/błąd dostępu."_cp852);
    return;
  }
  if (auto rows = conn.Query("SELECT ID,Opis FROM KRX_DB WHERE Typ=0", {})) {
    while (rows->Next()) history_->AddItem(std::string(rows->Text(1)).c_str(), std::atol(rows->CStr(0)));
  }
  DisconnectLocalServer(conn);
}

void TRaport1::AddLine(std::string_view text, bool separator_first) {
  if (separator_first) report_.push_back(separator_);
  report_.push_back(ToDisplayCharset(text));
  // The line must be in report_ before the count covers it. Focusing the last index, 4 for five
  // lines, keeps the newest line in view.
  list_->SetItemCount(static_cast<int>(report_.size()));
  list_->SetFocusedItem(static_cast<int>(report_.size()) - 1);
  DrawViewNow(list_);
}

void TRaport1::CheckDatabase() {
  const std::string picked = LineText(database_);
  if (picked.empty()) {
    ShowInformation("^cNie wybrano żadnej bazy^n^club brak uprawnień."_cp852);
    return;
  }
  // Two databases of one description cannot be told apart: the first.
  const long id = history_->IndexOfText(picked.c_str());
  const std::string path = RepairFilePath();
  std::string db_name;
  {
    SqlConnection conn;
    if (ConnectLocalServer(conn, "krx") != 0) {
      ShowErrorBox("^cBrak uprawnień/błąd dostępu."_cp852);
      return;
    }
    // Removed before anything later can return early, so that a script left by a previous check is
    // not taken for this database's.
    unlink(path.c_str());
    SqlStatement read(conn, "SELECT DB_Name FROM KRX_DB WHERE ID=?", id);
    auto row = conn.Query(read, {});
    const bool found = row && row->Next();
    if (found) db_name = std::string(row->Text(0));
    DisconnectLocalServer(conn);
    // No result means that the query failed; a result without a row means that no database has
    // this ID, and gets its own message.
    if (!row) return;
    if (!found) {
      ShowErrorBox("^cBłąd dostępu do bazy."_cp852);
      return;
    }
  }
  // Must come before the name is used, since it becomes the connection's default database and goes
  // unescaped into the script's USE line.
  if (!IsAcceptableDatabaseName(db_name)) {
    ShowBadDatabaseName(db_name);
    return;
  }

  report_.clear();
  list_->SetItemCount(0);
  AddLine("Dostęp do bazy danych: "_cp852 + db_name + " (użytkownik: "_cp852 + std::string(AdministratorName()) +
              ") ...",
          false);
  SqlConnection conn;
  if (ConnectLocalServer(conn, db_name.c_str()) != 0) {
    AddLine("... BLAD.", false);
    return;
  }
  AddLine("... OK", false);
  PendingFile file;
  // Created before the checks, so that a long run does not end with nowhere to put its script.
  if (!file.Create(path)) {
    DisconnectLocalServer(conn);
    ShowInformation("^cNie można utworzyć pliku raportu."_cp852);
    return;
  }
  RepairScript script(db_name);
  const CheckResult result =
      RunIntegrityChecks(conn, [this](std::string_view text, bool separator) { AddLine(text, separator); }, script);
  file.Replace(script.text());
  AddLine("Odłączenie od bazy danych..."_cp852, true);
  DisconnectLocalServer(conn);
  AddLine("... OK", false);
  // Findings of a broken-off run are not offered for repair, though the report keeps them.
  if (!result.completed) return;
  if (!result.found) {
    ShowInformation("^cNie znaleziono^n^cżadnych błędów."_cp852);
    return;
  }
  if (MessageBox(D("^cWYKRYTO BŁĘDY !^n^cSpróbować naprawić bazę automatycznie ?"_cp852).c_str(),
                 mf::kConfirmation | mf::kYesButton | mf::kNoButton) == cm::kYes)
    Repair(db_name, path);
}

// Uses a new connection, as the one used for checking is closed by now. Each way out closes the
// busy box before a message is shown.
void TRaport1::Repair(const std::string& db_name, const std::string& path) {
  OpenBusyBox(0, "Naprawa bazy...");
  std::FILE* file = OpenRepairFile(path);
  if (file == nullptr) {
    CloseBusyBox();
    ShowErrorBox("^cNie można otworzyć^n^cpliku naprawczego !"_cp852);
    return;
  }
  SqlConnection conn;
  if (ConnectLocalServer(conn, db_name.c_str()) != 0) {
    std::fclose(file);
    CloseBusyBox();
    ReportSqlError(conn.LastError(), {});
    return;
  }
  AddLine("NAPRAWA AUTOMATYCZNA...", true);
  const bool stored =
      RunRepairScript(file, conn, [this](std::string_view text, bool separator) { AddLine(text, separator); });
  std::fclose(file);
  DisconnectLocalServer(conn);
  CloseBusyBox();
  if (!stored) ShowErrorBox("^cDane NIE zostały zapisane!"_cp852);
}

// The constructor already asks the server for the databases, so a refused connection shows its
// message before the window opens.
void OpenIntegrityCheck() {
  auto* dialog = new TRaport1(TRectangle(0, 0, 79, 22), D(" Kontrola poprawności bazy danych "_cp852).c_str());
  gDeskTop->RunModal(dialog);
  dialog->DisposeObject(dialog);
}

}  // namespace krx
