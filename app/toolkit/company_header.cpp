/*
 * Builds the seller's lines on a printout, pulling the settings one at a time through a reader
 * function. The two-argument PrintCompanyHeader passes ReadCompanySetting, which queries the
 * program's connection; the other overload does the work with the reader it is given. Setting
 * wraps each read, so the message box for a missing key comes up before later keys are read.
 */
#include "app/toolkit/company_header.h"

#include <string>

#include "app/db/sql.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/prnmgr.h"

namespace krx {

namespace {

// Reads `key`; a missing one is told to the user.
std::optional<std::string> Setting(const CompanySettingReader& read, const char* key) {
  std::optional<std::string> value = read(key);
  if (!value) MessageBox((std::string("Brak parametru ") + key).c_str(), mf::kInformation | mf::kOKButton);
  return value;
}

// The kinds of street a typed street may begin with, "Ul." or "AL." alike.
// ASCII only, so the comparison holds in both display code pages.
bool BeginsWithStreetKind(std::string_view street) {
  // The size test comes first, so index 2 exists when it is read. "ul. Polna" has its dot there;
  // "Polna 7" has an "l" and gets " ul. " put before it.
  if (street.size() < 3 || street[2] != '.') return false;
  std::string kind = {street[0], street[1]};
  for (char& c : kind)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return kind == "ul" || kind == "al" || kind == "pl" || kind == "os";
}

}  // namespace

std::string CityAndStreet(std::string_view city, std::string_view street) {
  std::string line(city);
  while (!street.empty() && street.front() == ' ') street.remove_prefix(1);
  // Tested after the blanks are stripped, so a street of blanks alone counts as empty.
  if (street.empty()) return line;
  line += BeginsWithStreetKind(street) ? " " : " ul. ";
  line += street;
  return line;
}

std::optional<std::string> ReadCompanySetting(const char* key) {
  SqlConnection& db = ProgramConnection();
  SqlStatement sql(db, "SELECT Wart FROM Opcje WHERE Nazwa=?", key);
  auto res = db.Query(sql, {"u_f_util", 112, 114});
  if (!res || !res->Next()) return std::nullopt;
  return std::string(res->Text(0));
}

void PrintCompanyHeader(TPrnMgr* report, std::string* place) {
  PrintCompanyHeader(report, place, ReadCompanySetting);
}

void PrintCompanyHeader(TPrnMgr* report, std::string* place, const CompanySettingReader& read) {
  if (place != nullptr) place->clear();
  if (auto name = Setting(read, "F_Nazwa_k")) report->AddText(("%BOLD_ON" + *name + "%BOLD_OFF").c_str());
  if (auto code = Setting(read, "F_A_Kod")) {
    if (auto city = Setting(read, "F_A_Miasto")) {
      // Set before the street is read: a missing street drops the address line, yet the caller
      // still gets the city.
      if (place != nullptr) *place = *city;
      if (auto street = Setting(read, "F_A_Ulica"))
        report->AddText(("Adres: " + *code + " " + CityAndStreet(*city, *street)).c_str());
    }
  }
  if (auto nip = Setting(read, "F_NIP")) report->AddText(("  NIP: " + *nip).c_str());
}

}  // namespace krx
