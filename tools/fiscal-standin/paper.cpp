/*
 * Writes printer text to a file as UTF-8, converting it line by line and flushing after each print
 * or feed. Until Open has succeeded, Print and Feed do nothing, so callers need not check for a
 * roll.
 */
#include "paper.h"

namespace standin {

namespace {

// The stand-in's own Mazovia table, kept apart from the driver's on purpose.
struct Letter {
  unsigned char mazovia;
  const char* utf8;
};
constexpr Letter kLetters[] = {
    {0x86, "ą"}, {0x8D, "ć"}, {0x91, "ę"}, {0x92, "ł"}, {0xA4, "ń"}, {0xA2, "ó"},
    {0x9E, "ś"}, {0xA6, "ź"}, {0xA7, "ż"}, {0x8F, "Ą"}, {0x95, "Ć"}, {0x90, "Ę"},
    {0x9C, "Ł"}, {0xA5, "Ń"}, {0xA3, "Ó"}, {0x98, "Ś"}, {0xA0, "Ź"}, {0xA1, "Ż"},
};

}  // namespace

std::string MazoviaToUtf8(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    // Stays "?" unless the table has the byte: 0x9C becomes "Ł", 0xFF stays "?".
    const char* letter = "?";
    for (const Letter& l : kLetters) {
      if (l.mazovia == c) letter = l.utf8;
    }
    out += letter;
  }
  return out;
}

Paper::~Paper() {
  if (file_) std::fclose(file_);
}

bool Paper::Open(const std::string& path) {
  // Appends, so a roll from an earlier run is kept.
  file_ = std::fopen(path.c_str(), "ae");
  return file_ != nullptr;
}

void Paper::Print(const std::vector<std::string>& lines) {
  if (!file_) return;
  for (const std::string& line : lines) std::fprintf(file_, "%s\n", MazoviaToUtf8(line).c_str());
  // The rule marks the end of one printout, whatever its number of lines.
  std::fputs("----------------------------------------\n", file_);
  std::fflush(file_);
}

void Paper::Feed(int lines) {
  if (!file_) return;
  for (int i = 0; i < lines; ++i) std::fputc('\n', file_);
  std::fflush(file_);
}

}  // namespace standin
