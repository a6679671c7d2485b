#include "app/session/program_start.h"

#include <string_view>

namespace krx {

ProgramOptions ParseProgramCommandLine(int argc, const char* const* argv, const char* term) {
  ProgramOptions o;
  if (term != nullptr && std::string_view(term) == "xterm") {
    o.xterm_notice = true;
    o.line_drawing = true;
  }
  if (argc != 2 || argv[1] == nullptr) return o;
  const std::string_view arg = argv[1];
  if (arg == "-v") {
    o.print_version = true;
  } else if (arg == "--iso8859-2") {
    o.iso8859_2 = true;
  } else if (arg == "--xterm") {
    o.iso8859_2 = true;
    o.line_drawing = true;
  }
  return o;
}

std::string WrongTerminalSizeMessage(int columns, int lines) {
  return "Wymagane ustawienie terminala 80 kolumn i 25 linii.\nTeraz jest " + std::to_string(columns) +
         " kolum i " + std::to_string(lines) + " linii\n";
}

}  // namespace krx
