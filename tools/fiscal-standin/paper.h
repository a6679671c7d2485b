// The paper roll: what the printer would have printed, as readable UTF-8 text
// (the printer's Polish letters come in the Mazovia code page).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace standin {

// Mazovia bytes to UTF-8; ASCII stays, the 18 Polish letters become their
// characters, any other byte from 0x80 becomes "?".
std::string MazoviaToUtf8(const std::string& bytes);

class Paper {
 public:
  Paper() = default;
  ~Paper();
  Paper(const Paper&) = delete;
  Paper& operator=(const Paper&) = delete;

  bool Open(const std::string& path);
  // Prints the lines (Mazovia text) and a tear-off rule; nothing without a roll.
  void Print(const std::vector<std::string>& lines);
  void Feed(int lines);

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace standin
