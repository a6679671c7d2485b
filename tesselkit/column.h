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

// Ends a value cut short of its cells where the cut would read as another
// value, as a cut document number does. ASCII, so the same byte in code page
// 852 and ISO-8859-2, and none of a number's digits, letters or slashes.
inline constexpr char kCutMark = '>';

// Appends a document number left-aligned in `width` cells and the `spare`
// blanks after them (those before the next column's bar), which a longer
// number takes; a number longer than both keeps its first width + spare - 1
// characters and ends in kCutMark, so it never shows as another number.
// Always width + spare cells, so the columns after stay in place.
void AppendNumberColumn(std::string& row, std::string_view number, std::size_t width, std::size_t spare = 0);

// Appends a document number in `number_width` cells, `between`, and the text
// beside it (a name) in `text_width` cells; a longer number takes the cells
// it lacks from the text, so the columns after the text stay in place, and
// one longer than both columns ends in kCutMark. The cells the text got.
std::size_t AppendNumberAndText(std::string& row, std::string_view number, std::size_t number_width,
                                std::string_view between, std::string_view text, std::size_t text_width);
