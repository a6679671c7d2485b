// The warehouses catalogue " Magazyny/Filie/Składy ": the rows of Filia by
// name, added, changed, filtered and deleted through the generic forms. A
// warehouse that is active in this run, or that a document or goods card
// refers to, is never deleted.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/registers/std_dial.h"

namespace krx {

class TMagazynyDial : public TStdDial {
 public:
  TMagazynyDial(TRectangle rect, const char* title, std::uint16_t flags);

  void AddEntry() override;
  void DeleteEntry() override;
  void ChangeEntry() override;
  void FilterList() override;
  // WarehouseRow of the row, the id the row's ID.
  TLBItem* FormatRow(const SqlResult& row) override;
};

// The register's row: the symbol padded to the 4 characters its column
// holds, so every symbol shows whole and the bars stay in one column, the
// frame's vertical line, and the name.
std::string WarehouseRow(std::string_view symbol, std::string_view name);

// Why warehouse `id` may not be deleted, as the message box shows it (code
// page 852); nothing when it may. A failed statement is reported and
// counts as a reason with an empty text, so nothing is deleted.
std::optional<std::string> WarehouseDeleteRefusal(long id);

// Opens the register over (0,0)-(76,20), centred, with "~D~odaj", "Zmi~e~ń",
// "~U~suń" and "~F~iltr", runs it and disposes of it (menu command 30016
// and the warehouse choice while Filia is empty).
void ShowWarehouses();

}  // namespace krx
