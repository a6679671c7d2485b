#pragma once
// The fixed-width column of a list row or a printed table row. Every row
// format that gives a column a width builds the column here, so that a long
// name, code or category never pushes the columns after it out from under
// their header.

#include <cstddef>
#include <string>
#include <string_view>

enum class ColumnAlign { kLeft, kRight };

// Appends `text` to `row` in exactly `width` cells: cut to its first
// `width` characters and padded with blanks at the right (kLeft) or the
// left (kRight). The texts are in a one-byte display code page (852 or
// ISO-8859-2), so a character is a byte and a cell.
void AppendColumn(std::string& row, std::string_view text, std::size_t width,
                  ColumnAlign align = ColumnAlign::kLeft);

// The same column as a text of its own.
std::string FitColumn(std::string_view text, std::size_t width, ColumnAlign align = ColumnAlign::kLeft);
