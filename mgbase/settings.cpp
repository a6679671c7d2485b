#include "mgbase/settings.h"

#include <cstdlib>

#include "tesselkit/ini.h"
#include "tesselkit/numtext.h"

namespace krx {

namespace {

// Sections of the print modes, in PrintedDocument order.
constexpr const char* kPrintSections[] = {"FAVAT", "WZ", "KP", "MM", "PZ", "KW"};

std::string ReadKey(const std::string& path, const char* section, const char* key) {
  TINIfile ini(true);
  std::string value;
  ini.Read(path.c_str(), section, key, value);
  return value;
}

unsigned char ReadByte(const std::string& path, const char* section, const char* key) {
  return TextToByte(ReadKey(path, section, key).c_str());
}

// The printer item's text starts with its digit ("3 trzecia"). Anything but
// 1 to 5 there would point outside the printer table: printer 1 instead.
unsigned char DefaultPrinter(const std::string& item) {
  if (item.empty() || item[0] < '1' || item[0] > '5') return 1;
  return static_cast<unsigned char>(item[0] - '0');
}

}  // namespace

std::string SettingsFilePath() {
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/bin/krx-mg.cfg";
}

PrintSettings ReadPrintSettings(const std::string& path) {
  PrintSettings s;
  for (int i = 0; i < 6; ++i) s.print_modes[i] = ReadByte(path, kPrintSections[i], "pmode");
  s.default_printer = DefaultPrinter(ReadKey(path, "DEFPRN", "select"));
  s.fiscal = TextToUShort(ReadKey(path, "FISKALNA", "select").c_str()) == 1;
  return s;
}

SalesOptions ReadSalesOptions(const std::string& path) {
  SalesOptions o;
  o.brutto = ReadByte(path, "SPRZEDAZ", "brutto");
  o.ceny = ReadByte(path, "SPRZEDAZ", "ceny");
  o.zaokr = ReadByte(path, "SPRZEDAZ", "zaokr");
  o.rabat = ReadByte(path, "SPRZEDAZ", "rabat");
  o.kody = ReadByte(path, "SPRZEDAZ", "kody");
  // Read as a 16-bit number like the old reader; only its low byte is kept.
  o.stmin = static_cast<unsigned char>(TextToUShort(ReadKey(path, "SPRZEDAZ", "stmin").c_str()));
  o.mono = ReadByte(path, "APLIKACJA", "mono");
  return o;
}

}  // namespace krx
