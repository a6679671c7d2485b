#pragma once
// The fixed-width column of a list row or a printed table row. Every row
// format that gives a column a width builds the column here, so that a long
// name, code or category never pushes the columns after it out from under
// their header.

#include <cstddef>
#include <initializer_list>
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

// A figure (an amount, a price, a quantity) as a row shows it, and the
// cells its column has.
struct FigureColumn {
  std::string_view text;
  std::size_t width;
};

// A text column of `text_width` cells (cut and padded as kLeft), then each
// figure right-aligned in its column after `separator`. A figure is never
// cut, since a cut figure reads as another number: one wider than its
// column takes the cells it lacks from the text column, so the row keeps
// its width and the figures after it stay in place. When the text column
// has too few cells for that, each figure too wide for its column fills it
// with "*" instead.
std::string TextAndFigureColumns(std::string_view text, std::size_t text_width, char separator,
                                 std::initializer_list<FigureColumn> figures);
