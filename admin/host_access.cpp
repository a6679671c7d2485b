/*
 * Shows which hosts have access to one database, and grants or revokes that access for the account
 * in .my.cnf. Both buttons of TAccessDial lead to ChangeHost, which asks for a host, reads the
 * account, checks the database name, calls ChangeAccountGrant and loads the list again.
 * ChangeAccountGrant does not need the window, and AddDatabase calls it for a new database. It
 * gives a missing account its own explanation and leaves other errors to the program's reporter.
 */
#include "admin/host_access.h"

#include <mysqld_error.h>

#include <cstdio>
#include <optional>
#include <utility>

#include "admin/admin_ui.h"
#include "admin/company_names.h"
#include "app/toolkit/toolkit_display.h"
#include "tesselkit/button.h"
#include "tesselkit/collection.h"
#include "tesselkit/application.h"
#include "tesselkit/desktop.h"
#include "tesselkit/inputline.h"
#include "tesselkit/frame.h"
#include "tesselkit/label.h"
#include "tesselkit/literal.h"
#include "tesselkit/screen.h"
#include "tesselkit/validator.h"

namespace krx {

namespace {

// The host typed in the form titled `title`; nothing when cancelled.
std::optional<std::string> AskHost(const char* title) {
  TDialog* form = new TDialog(TRectangle(0, 0, 41, 6), title);
  form->options |= of::kCentreX | of::kCentreY;
  TInputLine* host = new TInputLine(TRectangle(8, 2, 39, 3), 30);
  host->SetValidator(new TValidator(1));
  form->Insert(new TLabel(TRectangle(2, 2, 8, 3), "~H~ost:", host));
  form->Insert(host);
  form->Insert(new TButton(TRectangle(2, 4, 13, 6), "~O~K", cm::kOK, bf::kDefault));
  form->Insert(new TButton(TRectangle(15, 4, 26, 6), ToDisplayCharset("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  form->FocusSubview(host);
  std::optional<std::string> typed;
  // The text is copied before the form goes. Confirming with a null text gives an empty string,
  // which differs from the empty optional of a cancel.
  if (gDeskTop->RunModal(form) == cm::kOK) typed = std::string(host->text != nullptr ? host->text : "");
  form->DisposeObject(form);
  return typed;
}

}  // namespace

std::string MissingAccountText(std::string_view user, std::string_view host) {
  const std::string account = "'" + std::string(user) + "'@";
  const std::string at_host = "'" + std::string(host) + "'";
  const std::string missing = "Brak konta " + account;
  // A long account breaks after the "@" rather than lose its host.
  std::string text = missing.size() + at_host.size() <= kMessageLineWidth
                         ? CentredBoxLine(missing + at_host)
                         : CentredBoxLine(missing) + "^n" + CentredBoxLine(at_host);
  return text + "^n^cPrzed nadaniem dostępu administrator^n^cserwera musi je założyć poleceniem"
                "^n^cCREATE USER ... IDENTIFIED BY ..."_cp852;
}

bool ChangeAccountGrant(SqlConnection& conn, bool grant, std::string_view db, std::string_view user,
                        std::string_view host) {
  SqlStatement sql(conn);
  BuildAccountGrant(sql, grant, db, user, host);
  bool missing_account = false;
  {
    // The inner block ends the holder's life before the box below opens: the program's reporter is
    // then back, and a message that was not shown is dropped.
    HeldSqlError held;
    if (conn.Execute(sql, {})) return true;
    // Told by its number: the server's text follows its language.
    missing_account = grant && mysql_errno(conn.handle()) == ER_PASSWORD_NO_MATCH;
    if (!missing_account) held.Show();
  }
  if (missing_account) ShowErrorBox(MissingAccountText(user, host));
  return false;
}

// Keeps a reference to the caller's connection, which must outlive the window; the name is the
// window's own copy.
TAccessDial::TAccessDial(TRectangle rect, const char* title, SqlConnection& conn, std::string db_name)
    : TDialog(rect, title), conn_(conn), db_name_(std::move(db_name)) {
  const char vline = static_cast<char>(FrameChars[frame::kVLine]);
  list_ = new TIdxListBox(TRectangle(1, 3, 48, 15), 1, nullptr);
  Insert(list_);
  char label[64];
  // "~H~ost" is padded to 20 characters, of which the two tildes are not shown. With the two
  // spaces in front and the one behind, the separator stands at offset 21, as in HostRowText.
  std::snprintf(label, sizeof label, "  %-20s %c %s", "~H~ost", vline, ToDisplayCharset("Dostęp"_cp852).c_str());
  Insert(new TLabel(TRectangle(2, 2, 48, 3), label, list_));
  Insert(new TButton(TRectangle(2, 17, 13, 19), "~D~odaj", kCmGrantHost, 0));
  Insert(new TButton(TRectangle(15, 17, 26, 19), ToDisplayCharset("~U~suń"_cp852).c_str(), kCmRevokeHost, 0));
  Insert(new TButton(TRectangle(28, 17, 39, 19), "Z~a~mknij", cm::kCancel, 0));
  LoadList();
}

void TAccessDial::HandleEvent(TEventRecord* event) {
  TDialog::HandleEvent(event);
  if (event->kind != evkind::kCommand) return;
  switch (event->command) {
    case kCmGrantHost: GrantHost(); break;
    case kCmRevokeHost: RevokeHost(); break;
    default: return;
  }
  MarkEventHandled(event);
}

void TAccessDial::LoadList() {
  // mysql.db has a row for each combination of host, database and user. The user is not selected,
  // so one host can appear more than once.
  SqlStatement sql(conn_, "SELECT Host,Select_priv FROM mysql.db WHERE Db=?", db_name_);
  auto rows = conn_.Query(sql, {});
  if (!rows) return;
  const char vline = static_cast<char>(FrameChars[frame::kVLine]);
  auto* items = new TCollection;
  while (rows->Next()) {
    // The index is not filled in, because ChangeHost asks for the host instead of using the
    // focused row.
    auto* item = new TLBItem;
    item->text = DupString(HostRowText(rows->Text(0), rows->Text(1), vline).c_str());
    items->Insert(item);
  }
  list_->ReplaceList(items);
  if (items->Count() > 0) list_->SetFocusedItem(0);
  DrawViewNow(list_);
}

void TAccessDial::GrantHost() { ChangeHost(true); }

void TAccessDial::RevokeHost() { ChangeHost(false); }

void TAccessDial::ChangeHost(bool grant) {
  const std::optional<std::string> host =
      AskHost(ToDisplayCharset(grant ? "Dodaj dostęp dla hosta"_cp852 : "Zablokuj dostęp dla hosta"_cp852).c_str());
  if (!host) return;
  // The host comes from the form, so the file has to supply just the user.
  const std::optional<GrantAccount> account = ReadGrantAccount(false);
  if (!account) return;
  // Checked here so that the user sees the name in a box; BuildAccountGrant would just make the
  // statement fail.
  if (!IsAcceptableDatabaseName(db_name_)) {
    ShowBadDatabaseName(db_name_);
    return;
  }
  ChangeAccountGrant(conn_, grant, db_name_, account->user, *host);
  // Runs after a failure too, so the list shows what the server holds.
  LoadList();
}

}  // namespace krx
