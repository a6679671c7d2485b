// Names of the files kept per user in the home directory ("res/<login>.cfg",
// "res/<login>.notes").
//
// The name comes from the login as stored in Uzyt, never as typed: the
// server matches "JAN " and "jan" to the same row, which must not get files
// of its own. A login that would leave the directory or hide the file gets
// no per-user file at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace krx {

// False for an empty login, one starting with ".", or one holding "/" or a
// control character. Polish letters (bytes above 127) are fine.
bool IsSafeFileLogin(std::string_view login);

// "<home>/res/<login><suffix>" (suffix e.g. ".cfg", ".notes"), or empty when
// the login may not name a file.
std::optional<std::string> UserFilePath(std::string_view home, std::string_view login, std::string_view suffix);

}  // namespace krx
