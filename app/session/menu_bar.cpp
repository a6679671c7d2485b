/*
 * Draws a menu bar with a date on it and builds menu items according to the user's rights in
 * krx.UzytAcc.
 */
#include "app/session/menu_bar.h"

#include <ctime>

#include "app/db/sql.h"
#include "app/toolkit/toolkit_display.h"
#include "tesselkit/literal.h"
#include "tesselkit/screen.h"

namespace krx {

TMyMenuBar::TMyMenuBar(TRectangle rect, TMenuList* menu) : TMenuBar(rect, menu) {
  const std::time_t now = std::time(nullptr);
  char text[16];
  // Taken once, so a bar kept past midnight shows the old date. The text has ten characters and,
  // from column 69, ends at column 78.
  std::strftime(text, sizeof text, "%Y.%m.%d", std::localtime(&now));
  date_ = text;
}

void TMyMenuBar::DrawBar() {
  TMenuBar::DrawBar();
  if (gScreen != nullptr) gScreen->PutText(69, 0, date_.c_str(), 41);
}

TMenuEntry* NewAccessMenuItem(long user_id, long right, const char* name, const char* keyText, std::uint16_t keyCode,
                              std::uint16_t command, std::uint16_t helpCtx, TMenuEntry* next) {
  SqlConnection& db = ProgramConnection();
  SqlStatement sql(db, "SELECT ID FROM krx.UzytAcc WHERE Uzyt_ID=? AND Access_ID=?", user_id, right);
  auto res = db.Query(sql, {"u_f_util", 702, 704});
  if (!res) return next;
  // Returning `next` leaves the item out and keeps the rest of the chain linked.
  if (name == nullptr || *name == '\0' || command == 0) return next;
  if (res->RowCount() > 0) return NewMenuItem(name, keyText, keyCode, command, helpCtx, next);
  // The replacement keeps the key code and help context but loses the key's text and the real
  // command.
  return NewMenuItem(ToDisplayCharset("* brak uprawnień *"_cp852).c_str(), nullptr, keyCode, kNoRightCommand, helpCtx,
                     next);
}

}  // namespace krx
