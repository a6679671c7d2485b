// The login check of the interactive programs, without its dialog.
//
// The user's row is selected by Login alone; the typed password never goes
// into SQL text. The password is verified here against the row's hash, then
// the program's admission bit of Access is checked. Every refusal looks the
// same to the caller, so the user cannot tell an unknown login from a wrong
// password or a missing right.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/db/sql.h"

namespace krx {

// Admission bits of Uzyt.Access.
inline constexpr unsigned kAccessWarehouse = 1;  // krx-mg
inline constexpr unsigned kAccessLedger = 2;     // krx-pkpir

struct LoggedInUser {
  std::string login;  // as stored in Uzyt, which names the user's files
  std::string first_name;
  std::string last_name;
  std::string cashier;
  long id = 0;
};

// The user when exactly one Uzyt row has `login`, `password` verifies against
// its hash and its Access has `access_bit`; empty otherwise. A failed
// statement has been reported at `site` (its line, or its result line when
// no result came back) and counts as a refusal.
std::optional<LoggedInUser> CheckUserLogin(SqlConnection& conn, std::string_view login, std::string_view password,
                                           unsigned access_bit, const SqlSite& site);

}  // namespace krx
