/*
 * Decides which logins may be given and keeps a user's notes file in step with the login. The copy
 * and the move get their paths from UserFilePath and stop when the target login yields none. Both
 * return nothing, so a caller carries on the same whether or not a file came about.
 */
#include "admin/user_notes.h"

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "app/session/user_files.h"
#include "app/toolkit/replace_file.h"
#include "tesselkit/literal.h"

namespace krx {

std::optional<std::string> LoginRefusal(std::string_view login) {
  if (login.empty()) return "^cLogin nie może być pusty."_cp852;
  if (login.front() == '.') return "^cNiedozwolony znak na początku loginu: ."_cp852;
  for (char c : login) {
    // Where char is signed, a byte such as 0xA2 would be -94 and count as a control character; the
    // cast keeps letters above 0x7F allowed.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) return "^cNiedozwolony znak sterujący w loginie."_cp852;
    // Besides "/", which would leave the directory: the programs' login
    // line turns these into other characters, so a user holding one could
    // never log in.
    if (std::string_view("/'\"%\\").find(c) != std::string_view::npos)
      return "^cNiedozwolony znak w loginie: "_cp852 + std::string(1, c);
  }
  return std::nullopt;
}

void CopyNotesTemplate(std::string_view home, std::string_view login) {
  const std::optional<std::string> target = UserFilePath(home, login, ".notes");
  if (!target) return;
  const std::string source = std::string(home) + "/res/user_notes";
  std::FILE* in = std::fopen(source.c_str(), "rb");
  if (in == nullptr) return;
  std::string content;
  char piece[4096];
  std::size_t n;
  while ((n = std::fread(piece, 1, sizeof piece, in)) > 0) content.append(piece, n);
  // fread returns 0 at the end and on an error alike. ferror tells them apart and must be asked
  // before fclose; a template read in part is not written.
  const bool read_whole = std::ferror(in) == 0;
  std::fclose(in);
  if (read_whole) ReplaceFileContent(*target, content);
}

void MoveNotesFile(std::string_view home, std::string_view old_login, std::string_view new_login) {
  const std::optional<std::string> from = UserFilePath(home, old_login, ".notes");
  const std::optional<std::string> to = UserFilePath(home, new_login, ".notes");
  if (!to) return;
  // Removed first so that old notes under this name do not pass to the user when there is nothing
  // to rename. The two logins must differ, or this would delete the very file to be moved.
  unlink(to->c_str());
  if (from) std::rename(from->c_str(), to->c_str());
}

}  // namespace krx
