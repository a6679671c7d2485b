/*
 * Builds the start-up banner as one string: a dashed rule, the program's name, its version and
 * build date.
 */
#include "mgbase/krxmg_startup.h"

#include "app/toolkit/toolkit_display.h"

namespace krx {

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

}  // namespace krx
