#include "app/db/password_login.h"

#include "app/db/password.h"
#include "tesselkit/numtext.h"

namespace krx {

std::optional<LoggedInUser> CheckUserLogin(SqlConnection& conn, std::string_view login, std::string_view password,
                                           unsigned access_bit, const SqlSite& site) {
  SqlStatement stmt(conn, "SELECT Pass,Imie,Nazwisko,Access,Kasjer,ID,Login FROM Uzyt WHERE Login=?", login);
  auto res = conn.Query(stmt, site);
  if (!res) return std::nullopt;
  // The server compares logins without regard to case or trailing blanks,
  // so more than one row can match; that is refused, not guessed at.
  if (res->RowCount() != 1 || !res->Next()) return std::nullopt;
  if (!VerifyPassword(password, res->Text(0))) return std::nullopt;
  // Access is read like every numeric column: damaged text gives 0.
  if ((TextToUShort(res->CStr(3)) & access_bit) == 0) return std::nullopt;

  LoggedInUser user;
  user.first_name = res->Text(1);
  user.last_name = res->Text(2);
  user.cashier = res->Text(4);
  user.id = TextToLong(res->CStr(5));
  user.login = res->Text(6);
  return user;
}

}  // namespace krx
