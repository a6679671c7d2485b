#include "mgbase/notes.h"

#include <cstdio>

#include "app/toolkit/replace_file.h"
#include "app/toolkit/toolkit_display.h"

namespace krx {

namespace {

std::string CleanLine(std::string_view piece, bool to_display) {
  std::string text = to_display ? ToDisplayCharset(piece) : std::string(piece);
  std::string out;
  for (char c : text) {
    if (out.size() == kNotesColumns) break;
    const auto b = static_cast<unsigned char>(c);
    if (b == '\n' || b == '\r' || b == 0) break;
    out.push_back(b < 32 ? ' ' : c);
  }
  return out;
}

}  // namespace

NotesLines ReadNotesFile(const std::string& path, bool to_display) {
  NotesLines lines;
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return lines;
  // Pieces of at most 255 characters, each ending at a line feed: a longer
  // line continues on the next row, as the board has always shown it.
  char piece[256];
  for (int row = 0; row < kNotesLines && std::fgets(piece, sizeof piece, f) != nullptr; ++row)
    lines[row] = CleanLine(piece, to_display);
  std::fclose(f);
  return lines;
}

bool WriteNotesFile(const std::string& path, const NotesLines& lines) {
  std::string content;
  for (const std::string& line : lines) {
    content += line;
    content += '\n';
  }
  return ReplaceFileContent(path, content);
}

}  // namespace krx
