/*
 * Composes three header lines from settings fetched through a callable, so the text does not
 * depend on where the values come from. A missing setting is announced but never stops the header.
 */
#include "ledger/report_header.h"

#include <optional>

#include "app/db/sql.h"
#include "tesselkit/msgbox.h"

namespace krx::ledger {

namespace {

std::optional<std::string> Read(const CompanySettingReader& read, const char* key) {
  std::optional<std::string> value = read(key);
  if (!value) MessageBox((std::string("Brak parametru ") + key).c_str(), mf::kInformation | mf::kOKButton);
  return value;
}

}  // namespace

std::array<std::string, 3> CompanyHeaderLines(const CompanySettingReader& read) {
  // Separate statements fix the order of the reads, and so of the messages; as operands of one
  // expression they could run in any order.
  const auto name = Read(read, "F_Nazwa_k");
  const auto code = Read(read, "F_A_Kod");
  const auto city = Read(read, "F_A_Miasto");
  const auto street = Read(read, "F_A_Ulica");
  const auto nip = Read(read, "F_NIP");
  const std::string address =
      "Adres: " + code.value_or("------") + " " + CityAndStreet(city.value_or(""), street.value_or(""));
  return {name ? "%BOLD_ON" + *name + "%BOLD_OFF" : std::string("---"), address, "  NIP: " + nip.value_or("---")};
}

CompanySettingReader OpcjeReader(const char* unit) {
  // The lambda keeps the `unit` pointer, not its text, so the string must outlive the reader.
  return [unit](const char* key) -> std::optional<std::string> {
    SqlConnection& db = ProgramConnection();
    SqlStatement sql(db, "SELECT Wart FROM Opcje WHERE Nazwa=?", key);
    auto rows = db.Query(sql, {unit, __LINE__});
    if (!rows || !rows->Next()) return std::nullopt;
    return std::string(rows->Text(0));
  };
}

}  // namespace krx::ledger
