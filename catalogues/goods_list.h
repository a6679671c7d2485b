// The goods register " Lista towarów ": the goods cards (Magazyn) of the
// warehouse that was active when it opened, with their category; cards are
// added, changed and filtered through the generic forms, never deleted.
#pragma once
#include <string>
#include <string_view>

namespace krx {

// One row of the register's select, column by column.
struct GoodsRow {
  std::string_view code;   // Magazyn.Kod
  std::string_view group;  // Kategoria.Nazwa
  std::string_view name;   // Magazyn.Nazwa
};

// The header of list kind `kind` (0 to 2; any other is blank), padded to
// 72 characters; `separator` is the frame's vertical line character.
std::string GoodsHeader(unsigned kind, char separator);

// The list line of one row for list kind `kind` (empty for a kind outside
// 0 to 2); the texts are padded to their columns, never cut.
std::string GoodsRowText(unsigned kind, const GoodsRow& row, char separator);

// The register as the "Katalogi" menu opens it, run modally on the desktop.
void ShowGoods();

}  // namespace krx
