// The user's notes file "$HOME/res/<login>.notes": 20 lines of 80
// characters shown on the desktop and edited from the menu.
#pragma once
#include <array>
#include <string>

namespace krx {

inline constexpr int kNotesLines = 20;
inline constexpr int kNotesColumns = 80;

using NotesLines = std::array<std::string, kNotesLines>;

// The first 20 lines of the file, each cut at its first line feed or
// carriage return and to 80 characters, other control characters (a tab)
// as blanks. Lines longer than 255 characters count as several lines.
// Missing or unreadable file: 20 empty lines. `to_display` recodes the
// Polish letters for the display before the cut.
NotesLines ReadNotesFile(const std::string& path, bool to_display);

// Writes exactly the 20 lines, each with a line feed, through a new file in
// the same directory that replaces the old one only once it is complete, so
// a failed write leaves the old notes. False when nothing was replaced.
bool WriteNotesFile(const std::string& path, const NotesLines& lines);

}  // namespace krx
