// The company header of the ledger's printouts: the name in bold, the
// address and the tax number from the company settings (Opcje), with a
// stand-in for each key that is missing.
#pragma once
#include <array>
#include <string>

#include "app/toolkit/company_header.h"

namespace krx::ledger {

// Reads F_Nazwa_k, F_A_Kod, F_A_Miasto, F_A_Ulica and F_NIP in this order
// with `read`, showing "Brak parametru <key>" at once for each one that
// comes back empty-handed, and gives "%BOLD_ON<name>%BOLD_OFF" ("---"),
// "Adres: <code> " and CityAndStreet of the city and street ("------" for
// the code; a missing city or street is taken as empty) and "  NIP: <nip>"
// ("---").
std::array<std::string, 3> CompanyHeaderLines(const CompanySettingReader& read);

// Reads one key on the program's connection: the first row's Wart, or
// nothing when there is no row or the query failed (shown in the error
// window under `unit`).
CompanySettingReader OpcjeReader(const char* unit);

}  // namespace krx::ledger
