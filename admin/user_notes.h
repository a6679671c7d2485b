// The notes file every user of krx-mg gets ("$HOME/res/<login>.notes"):
// made from the template "$HOME/res/user_notes" when the user is added,
// and following the login when it changes. The login is always the one
// stored in Uzyt.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace krx {

// The box text (code page 852) for a login that may not be given, naming
// the character that refuses it, or nothing when it may: a login that would
// name no per-user file (empty, starting with ".", holding "/" or a control
// character) or that no one could type at the programs' login (holding ',
// ", % or a backslash) is refused.
std::optional<std::string> LoginRefusal(std::string_view login);

// Copies the template unchanged to the user's notes file, replacing it as
// a whole. No template, or a file that cannot be written: no file and no
// message.
void CopyNotesTemplate(std::string_view home, std::string_view login);

// After a login changed: the notes file of `new_login` (if any) is
// removed, then that of `old_login` renamed to it (a missing old file
// leaves none). Nothing happens for a login that names no file.
void MoveNotesFile(std::string_view home, std::string_view old_login, std::string_view new_login);

}  // namespace krx
