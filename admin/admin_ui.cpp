/*
 * Holds what the program's windows use in common: error boxes, input-line helpers, the refilling
 * of a list, the account for grants and the holding back of a database error. Box texts arrive in
 * CP852 and pass through ShowErrorBox, which converts them for the display. HeldSqlError takes the
 * error reporter's place from its construction until Show or its destruction, so its scope decides
 * which errors are held.
 */
#include "admin/admin_ui.h"

#include <cstdio>
#include <cstdlib>

#include "app/toolkit/toolkit_display.h"
#include "tesselkit/ini.h"
#include "tesselkit/literal.h"
#include "tesselkit/frame.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/screen.h"
#include "tesselkit/validator.h"

namespace krx {

void ShowErrorBox(std::string_view cp852) {
  MessageBox(ToDisplayCharset(cp852).c_str(), mf::kError | mf::kOKButton);
}

TInputLine* RequiredLine(TRectangle rect, int length) {
  auto* line = new TInputLine(rect, length);
  line->SetValidator(new TValidator(1));
  return line;
}

void SetLine(TInputLine* line, std::string_view text) {
  // copy() writes no terminator; the zeroed buffer supplies it, which holds for line lengths up to
  // 255.
  char buffer[256] = {};
  text.substr(0, line->maxLen).copy(buffer, line->maxLen);
  line->SetData(buffer, __FILE__, __LINE__);
}

std::string LineText(const TInputLine* line) { return line->text != nullptr ? line->text : ""; }

char VerticalLine() { return static_cast<char>(FrameChars[frame::kVLine]); }

void ShowReloadedList(TDialog* window, TListBox* list, TCollection* items, TButton* close, long current) {
  list->ReplaceList(items);
  const bool empty = items->Count() == 0;
  // Stays 0 when no item carries `current`, so the first row gets the focus.
  int row = 0;
  for (int i = 0; i < items->Count(); ++i) {
    if (static_cast<const TLBItem*>(items->ItemAt(i))->index == current) row = i;
  }
  if (!empty) list->SetFocusedItem(row);
  // A window without an owner is not on the desktop yet, as when TBazyDial's constructor loads its
  // list: setting the focus is enough and nothing is drawn.
  if (window->owner == nullptr) {
    window->FocusSubview(empty ? static_cast<TView*>(close) : list);
    return;
  }
  if (empty) {
    window->FocusSubview(close);
    SendEvent(close, evkind::kBroadcast, cm::kReceivedFocus, close);
  }
  window->DrawAll();
  if (gScreen != nullptr) gScreen->FlushView(window);
}

long FocusedIndex(const TListBox* list) {
  if (list->items == nullptr || list->range == 0) return 0;
  const auto* item = static_cast<const TLBItem*>(list->items->ItemAt(list->focused));
  return item != nullptr ? item->index : 0;
}

std::optional<GrantAccount> ReadGrantAccount(bool need_host) {
  const char* home = std::getenv("HOME");
  const std::string path = std::string(home != nullptr ? home : "") + "/.my.cnf";
  // Opened only to tell an unreadable file from one that lacks values, as each case has its own
  // box.
  std::FILE* probe = std::fopen(path.c_str(), "r");
  if (probe == nullptr) {
    ShowErrorBox("^cBrak dostępu do pliku:^n^c.my.cnf"_cp852);
    return std::nullopt;
  }
  std::fclose(probe);
  GrantAccount account;
  TINIfile ini(true);
  // An empty value names no account (an empty user is the anonymous one).
  const bool found = ini.Read(path.c_str(), "client", "user", account.user) == 1 && !account.user.empty() &&
                     (!need_host || (ini.Read(path.c_str(), "client", "host", account.host) == 1 &&
                                     !account.host.empty()));
  if (!found) {
    ShowErrorBox("^cBrak parametrów:^n^cuser/host^n^c w pliku .my.cnf"_cp852);
    return std::nullopt;
  }
  return account;
}

void ShowBadDatabaseName(std::string_view name) {
  ShowErrorBox(std::string("^cNiedozwolona nazwa bazy danych:^n^c") + std::string(name.substr(0, 40)));
}

void ShowTakenDatabaseName(std::string_view name) {
  ShowErrorBox(std::string("^cBaza danych ") + std::string(name.substr(0, 40)) +
               " już istnieje^n^club nazwa jest zastrzeżona."_cp852);
}

HeldSqlError::HeldSqlError() : previous_(SetSqlErrorReporter(this)) {}

HeldSqlError::~HeldSqlError() {
  if (!restored_) SetSqlErrorReporter(previous_);
}

void HeldSqlError::ReportSqlError(std::string_view message, const char*, long) {
  // The first error is kept and later ones are dropped.
  if (!message_) message_ = std::string(message);
}

void HeldSqlError::Show() {
  // The previous reporter goes back first: while this object is still installed, the report below
  // would return to it and not be shown.
  if (!restored_) SetSqlErrorReporter(previous_);
  restored_ = true;
  if (message_) krx::ReportSqlError(*message_, SqlSite{});
  message_.reset();
}

}  // namespace krx
