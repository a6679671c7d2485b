/*
 * Builds the path of a per-user file, refusing a login that can't serve as a plain file name.
 */
#include "app/session/user_files.h"

namespace krx {

bool IsSafeFileLogin(std::string_view login) {
  if (login.empty() || login.front() == '.') return false;
  for (char c : login) {
    // Where char is signed, a Polish letter such as byte 0xB1 would be negative and fail the <
    // 0x20 test without this cast.
    const auto b = static_cast<unsigned char>(c);
    if (b == '/' || b < 0x20 || b == 0x7F) return false;
  }
  return true;
}

std::optional<std::string> UserFilePath(std::string_view home, std::string_view login, std::string_view suffix) {
  if (!IsSafeFileLogin(login)) return std::nullopt;
  std::string path(home);
  path += "/res/";
  path += login;
  path += suffix;
  return path;
}

}  // namespace krx
