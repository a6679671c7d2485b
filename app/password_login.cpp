#include "app/password_login.h"

#include <cstdio>

#include "app/password.h"

namespace krx {

namespace {

// Access is read like every numeric column ("%hu"): damaged text gives 0.
unsigned ReadAccess(std::string_view text) {
  const std::string s(text);
  unsigned short value = 0;
  if (std::sscanf(s.c_str(), "%hu", &value) != 1) return 0;
  return value;
}

long ReadId(std::string_view text) {
  const std::string s(text);
  long value = 0;
  if (std::sscanf(s.c_str(), "%ld", &value) != 1) return 0;
  return value;
}

}  // namespace

std::optional<LoggedInUser> CheckUserLogin(SqlConnection& conn, std::string_view login, std::string_view password,
                                           unsigned access_bit, const SqlSite& site) {
  SqlStatement stmt(conn);
  stmt.Raw("SELECT Pass,Imie,Nazwisko,Access,Kasjer,ID,Login FROM Uzyt WHERE Login=").Quoted(login);
  auto res = conn.Query(stmt, site);
  if (!res) return std::nullopt;
  // The server compares logins without regard to case or trailing blanks,
  // so more than one row can match; that is refused, not guessed at.
  if (res->RowCount() != 1 || !res->Next()) return std::nullopt;
  if (!VerifyPassword(password, res->Text(0))) return std::nullopt;
  if ((ReadAccess(res->Text(3)) & access_bit) == 0) return std::nullopt;

  LoggedInUser user;
  user.first_name = res->Text(1);
  user.last_name = res->Text(2);
  user.cashier = res->Text(4);
  user.id = ReadId(res->Text(5));
  user.login = res->Text(6);
  return user;
}

}  // namespace krx
