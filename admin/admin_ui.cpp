#include "admin/admin_ui.h"

#include <cstdio>
#include <cstdlib>

#include "app/toolkit/toolkit_display.h"
#include "tesselkit/ini.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"

namespace krx {

void ShowErrorBox(std::string_view cp852) {
  MessageBox(ToDisplayCharset(cp852).c_str(), mf::kError | mf::kOKButton);
}

std::optional<GrantAccount> ReadGrantAccount(bool need_host) {
  const char* home = std::getenv("HOME");
  const std::string path = std::string(home != nullptr ? home : "") + "/.my.cnf";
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
  if (!message_) message_ = std::string(message);
}

void HeldSqlError::Show() {
  if (!restored_) SetSqlErrorReporter(previous_);
  restored_ = true;
  if (message_) krx::ReportSqlError(*message_, SqlSite{});
  message_.reset();
}

}  // namespace krx
