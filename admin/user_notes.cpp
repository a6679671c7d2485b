#include "admin/user_notes.h"

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "app/session/user_files.h"
#include "app/toolkit/replace_file.h"
#include "tesselkit/literal.h"

namespace krx {

const char* LoginRefusal(std::string_view login) {
  // The programs' login line turns these into other characters, so a user
  // holding one could never log in.
  const bool unloggable = login.find_first_of("'\"%\\") != std::string_view::npos;
  return IsSafeFileLogin(login) && !unloggable ? nullptr : "^cNiedozwolony znak w loginie."_cp852;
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
  const bool read_whole = std::ferror(in) == 0;
  std::fclose(in);
  if (read_whole) ReplaceFileContent(*target, content);
}

void MoveNotesFile(std::string_view home, std::string_view old_login, std::string_view new_login) {
  const std::optional<std::string> from = UserFilePath(home, old_login, ".notes");
  const std::optional<std::string> to = UserFilePath(home, new_login, ".notes");
  if (!to) return;
  unlink(to->c_str());
  if (from) std::rename(from->c_str(), to->c_str());
}

}  // namespace krx
