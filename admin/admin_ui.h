// Small pieces the windows of krx-admin share: the error box, the account
// of the option file to which databases are granted, and a failed
// statement held back until a busy box has gone.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "app/db/sql.h"
#include "tesselkit/button.h"
#include "tesselkit/inputline.h"
#include "tesselkit/listbox.h"
#include "tesselkit/window.h"

namespace krx {

// The error box with OK; `cp852` goes through ToDisplayCharset.
void ShowErrorBox(std::string_view cp852);

// An input line that may not be left empty.
TInputLine* RequiredLine(TRectangle rect, int length);
// Puts at most the line's length of `text` into it.
void SetLine(TInputLine* line, std::string_view text);
std::string LineText(const TInputLine* line);

// The single vertical line of the display's frame set, the column
// separator of the windows' lists.
char VerticalLine();

// A list's new rows in place: the row whose TLBItem::index is `current`
// focused (the first when no row has it), or, with none, the focus on
// `close` (told so when the window is on the screen); then the window is
// drawn again.
void ShowReloadedList(TDialog* window, TListBox* list, TCollection* items, TButton* close, long current = 0);
// TLBItem::index of the focused row; 0 when the list is empty.
long FocusedIndex(const TListBox* list);

// The account in [client] of $HOME/.my.cnf: `user`, and `host` when
// `need_host`. Shows "Brak dostępu do pliku" or "Brak parametrów" and gives
// nothing when the file cannot be read or a value is missing.
struct GrantAccount {
  std::string user;
  std::string host;
};
std::optional<GrantAccount> ReadGrantAccount(bool need_host);

// The box for a database name that is never sent to the server.
void ShowBadDatabaseName(std::string_view name);
// The box for a name that exists or is reserved.
void ShowTakenDatabaseName(std::string_view name);

// While it lives, a failed statement is kept instead of shown; Show()
// puts the program's reporter back and shows what was kept (at most one).
class HeldSqlError : public SqlErrorReporter {
 public:
  HeldSqlError();
  ~HeldSqlError() override;
  HeldSqlError(const HeldSqlError&) = delete;
  HeldSqlError& operator=(const HeldSqlError&) = delete;
  void ReportSqlError(std::string_view message, const char* unit, long line) override;
  void Show();

 private:
  SqlErrorReporter* previous_;
  bool restored_ = false;
  std::optional<std::string> message_;
};

}  // namespace krx
