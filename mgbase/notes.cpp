#include "mgbase/notes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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
  std::vector<char> tmp(path.begin(), path.end());
  const char suffix[] = ".XXXXXX.tmp";
  tmp.insert(tmp.end(), suffix, suffix + sizeof suffix);  // with the NUL
  const int fd = mkstemps(tmp.data(), 4);
  if (fd < 0) return false;
  fchmod(fd, 0600);
  const char* p = content.data();
  std::size_t left = content.size();
  bool ok = true;
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (close(fd) != 0) ok = false;
  if (ok && std::rename(tmp.data(), path.c_str()) == 0) return true;
  unlink(tmp.data());
  return false;
}

}  // namespace krx
