// Texts that fill their table columns to the full width of the stored
// column (bazy/mg), Polish letters included, and where a row's column
// separators stand: the rows of every register, picker and printout are
// checked to keep their separators under the header's.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "tesselkit/literal.h"

namespace krx::testsupport {

inline const std::string kFullCode = "CEM-II-B-S-42.5R-25K";                            // Magazyn.Kod, 20
inline const std::string kFullCategory = "Materiały budowlane wykończeni"_cp852;        // Kategoria.Nazwa, 30
inline const std::string kFullUnit = "opakowanie";                                      // Il_Jedn, 10
inline const std::string kFullName =
    "Cement portlandzki CEM II/B-S 42,5 R workowany 25 kg paletaż"_cp852;               // Magazyn.Nazwa, 60
inline const std::string kFullParty =
    "Przedsiębiorstwo Handlowo-Usługowe Materiały Budowlane i Wykończeniowe Spółka z o.o. Łódź, Długa 117"_cp852;
                                                                                        // Odb.Nazwa, 100
inline const std::string kFullNumber = "FV/2026/HURT/0000123";                          // PZH.NrFakt, 20

// The positions of `bar` in `line`.
inline std::vector<std::size_t> Bars(std::string_view line, char bar) {
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i] == bar) at.push_back(i);
  return at;
}

// The last `count` columns of `line` (between its `bar`s), blanks trimmed.
inline std::vector<std::string> LastCells(std::string_view line, char bar, std::size_t count) {
  std::vector<std::string> cells;
  std::size_t begin = 0;
  for (std::size_t at : Bars(line, bar)) {
    cells.emplace_back(line.substr(begin, at - begin));
    begin = at + 1;
  }
  cells.emplace_back(line.substr(begin));
  for (std::string& cell : cells) {
    cell.erase(0, std::min(cell.find_first_not_of(' '), cell.size()));
    cell.erase(cell.find_last_not_of(' ') + 1);
  }
  cells.erase(cells.begin(), cells.end() - static_cast<std::ptrdiff_t>(std::min(count, cells.size())));
  return cells;
}

// A list whose row is checked at the largest figure it holds: the texts
// its last columns must show, and its row in list kind `kind` at `value`.
struct LargestFigureRow {
  const char* list;
  std::vector<std::string> last_cells;
  std::string (*row)(unsigned kind, double value);
};

// In every list kind, each row at `largest` ends in its whole figures and
// is as wide as at 1: the text beside gives up the cells.
inline void ExpectLargestFiguresWhole(const std::vector<LargestFigureRow>& rows, double largest, char bar) {
  for (const LargestFigureRow& c : rows) {
    for (unsigned kind = 0; kind < 3; ++kind) {
      const std::string row = c.row(kind, largest);
      EXPECT_EQ(row.size(), c.row(kind, 1).size()) << c.list << ", kind " << kind << "\n" << row;
      EXPECT_EQ(LastCells(row, bar, c.last_cells.size()), c.last_cells) << c.list << ", kind " << kind << "\n" << row;
    }
  }
}

}  // namespace krx::testsupport
