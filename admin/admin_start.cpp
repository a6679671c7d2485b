/*
 * Turns the command line and the terminal's name into start options, and words the message for a
 * terminal of the wrong size.
 */
#include "admin/admin_start.h"

#include <cstdio>
#include <cstring>

namespace krx {

AdminOptions ParseAdminCommandLine(int argc, const char* const* argv, const char* term) {
  AdminOptions opts;
  if (term != nullptr && std::strcmp(term, "xterm") == 0) {
    opts.xterm_notice = true;
    opts.line_drawing = true;
  }
  // Exactly one argument counts: with none, or with two or more, just the settings taken from
  // `term` remain. An argument not known below changes nothing either.
  if (argc != 2) return opts;
  const char* arg = argv[1];
  if (std::strcmp(arg, "-v") == 0) {
    opts.print_version = true;
  } else if (std::strcmp(arg, "--iso8859-2") == 0) {
    opts.iso8859_2 = true;
  } else if (std::strcmp(arg, "--xterm") == 0) {
    opts.iso8859_2 = true;
    opts.line_drawing = true;
  }
  return opts;
}

std::string AdminTerminalSizeMessage(int columns, int lines) {
  char text[128];
  std::snprintf(text, sizeof text, "Wymagane ustawienie terminala 80 kolumn i 25 linii.\nTeraz jest %d kolum i %d linii\n",
                columns, lines);
  return text;
}

}  // namespace krx
