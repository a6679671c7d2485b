// The seller's header at the top of printouts: name in bold, address and
// tax number, from the company settings of table Opcje.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class TPrnMgr;

namespace krx {

// One company setting by its key: the value, or nothing when the key has
// no row or its query failed (a failure is reported by the reader).
using CompanySettingReader = std::function<std::optional<std::string>(const char* key)>;

// "SELECT Wart FROM Opcje WHERE Nazwa="<key>"" on the program's connection;
// a failed statement shows the SQL error window (unit u_f_util).
std::optional<std::string> ReadCompanySetting(const char* key);

// The seller's city and street as an address line shows them: the city,
// then " ul. " and the street. A street typed with its kind, as Polish
// addresses are written ("ul. Piotrkowska 104", "al. Kościuszki 5", "pl.
// Wolności 1", "os. Tysiąclecia 3", in any case), follows the city after a
// blank alone; an empty street (a village without streets) adds nothing.
std::string CityAndStreet(std::string_view city, std::string_view street);

// Adds up to three lines to `report`: "%BOLD_ON<F_Nazwa_k>%BOLD_OFF",
// "Adres: <F_A_Kod> " and CityAndStreet of F_A_Miasto and F_A_Ulica, and
// "  NIP: <F_NIP>".
// Each key that is read and missing shows "Brak parametru <key>" and its
// line is left out; the address keys are read in that order only while
// each one is found. `place` (may be null) gets the city, or "" when the
// city was not read.
void PrintCompanyHeader(TPrnMgr* report, std::string* place);
// The same over another reader of the settings.
void PrintCompanyHeader(TPrnMgr* report, std::string* place, const CompanySettingReader& read);

}  // namespace krx
