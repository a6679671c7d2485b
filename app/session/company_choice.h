// The choices that start a user's work after the login: the company
// database (a row of krx.KRX_DB of kind 0) and the active warehouse (a row
// of the company's Filia).
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace krx {

struct CompanyDatabase {
  std::string name;         // KRX_DB.DB_Name, at most 63 characters
  std::string description;  // KRX_DB.Opis, at most 63 characters
};

// The list "Wybór bazy danych" of every KRX_DB row with Typ=0, in the
// server's order. On OK the chosen database becomes the connection's; it is
// returned only when that worked. Empty on a cancel, on no row ("^cBrak
// dostępnych baz danych^n^cdo wyboru.") and on a failed statement, reported
// under "u_uzyt".
std::optional<CompanyDatabase> ChooseDatabase();

inline constexpr std::size_t kWarehouseNameWidth = 30;
inline constexpr std::size_t kWarehouseSymbolWidth = 4;
inline constexpr std::size_t kDocumentIndexWidth = 10;

struct ChosenWarehouse {
  long id = 0;
  std::string name;            // Filia.Nazwa, cut to kWarehouseNameWidth
  std::string symbol;          // Filia.Symbol, cut to kWarehouseSymbolWidth
  std::string document_index;  // Opcje "Indeks", cut to kDocumentIndexWidth
};

// The dialog " Wybierz magazyn " over the company's warehouses. While Filia
// is empty, `when_none` is run (krx-mg opens its warehouses register there)
// and the list is read again; without it the user is told "^cBrak
// zdefiniowanych magazynów." and nothing is chosen. Empty on a cancel, a
// warehouse gone meanwhile, no "Indeks" option, or a failed statement
// (reported under "u_magazyny").
std::optional<ChosenWarehouse> ChooseWarehouse(const std::function<void()>& when_none);

}  // namespace krx
