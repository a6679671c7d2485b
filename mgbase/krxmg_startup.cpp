#include "mgbase/krxmg_startup.h"

#include <cstring>

#include "app/toolkit/toolkit_display.h"

namespace krx {

KrxMgOptions ParseKrxMgCommandLine(int argc, const char* const* argv, const char* term) {
  KrxMgOptions o;
  if (term != nullptr && std::strcmp(term, "xterm") == 0) {
    o.xterm_notice = true;
    o.line_drawing = true;
  }
  if (argc != 2 || argv[1] == nullptr) return o;
  const char* arg = argv[1];
  if (std::strcmp(arg, "-v") == 0) {
    o.print_version = true;
  } else if (std::strcmp(arg, "--iso8859-2") == 0) {
    o.iso8859_2 = true;
  } else if (std::strcmp(arg, "--xterm") == 0) {
    o.iso8859_2 = true;
    o.line_drawing = true;
  }
  return o;
}

std::string KrxMgBanner() {
  std::string s = "\n\n";
  s.append(58, '-');
  s += "\n";
  s += ToDisplayCharset("Kramix - Magazyn\n");
  s += "wersja ";
  s += kKrxMgVersion;
  s += " - ";
  s += kKrxMgBuildDate;
  s += "\n";
  return s;
}

std::string WrongTerminalSizeMessage(int columns, int lines) {
  return "Wymagane ustawienie terminala 80 kolumn i 25 linii.\nTeraz jest " + std::to_string(columns) +
         " kolum i " + std::to_string(lines) + " linii\n";
}

}  // namespace krx
