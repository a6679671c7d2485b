/*
 * Builds fixed-width columns by cutting and padding, and lets an overlong figure or number borrow
 * cells from its neighbour so that the row keeps its total width. The other functions do their
 * padding through AppendColumn.
 */
#include "tesselkit/column.h"

#include <algorithm>

void AppendColumn(std::string& row, std::string_view text, std::size_t width, ColumnAlign align) {
  // Cutting first keeps width - text.size() from wrapping below zero, as both are unsigned.
  text = text.substr(0, width);
  if (align == ColumnAlign::kRight) row.append(width - text.size(), ' ');
  row.append(text);
  if (align == ColumnAlign::kLeft) row.append(width - text.size(), ' ');
}

std::string FitColumn(std::string_view text, std::size_t width, ColumnAlign align) {
  std::string column;
  column.reserve(width);
  AppendColumn(column, text, width, align);
  return column;
}

std::string TextAndFigureColumns(std::string_view text, std::size_t text_width, char separator,
                                 std::initializer_list<FigureColumn> figures) {
  std::size_t lacking = 0;
  // A 12-character figure in a 10-cell column lacks 2, so a text column of 20 shrinks to 18. The
  // needs of all figures are summed, and if the sum does not fit, none of them borrows.
  for (const FigureColumn& f : figures) lacking += f.text.size() > f.width ? f.text.size() - f.width : 0;
  const bool whole = lacking <= text_width;
  std::string row = FitColumn(text, whole ? text_width - lacking : text_width);
  for (const FigureColumn& f : figures) {
    row += separator;
    if (f.text.size() <= f.width) {
      AppendColumn(row, f.text, f.width, ColumnAlign::kRight);
    } else if (whole) {
      row.append(f.text);
    } else {
      row.append(f.width, '*');
    }
  }
  return row;
}

void AppendNumberColumn(std::string& row, std::string_view number, std::size_t width, std::size_t spare) {
  const std::size_t cells = width + spare;
  // The zero test keeps cells - 1 below from wrapping. With width 8 and spare 2, a 12-character
  // number shows 9 characters and the mark.
  if (number.size() <= cells || cells == 0) {
    AppendColumn(row, number, cells);
    return;
  }
  row.append(number.substr(0, cells - 1)).append(1, kCutMark);
}

std::size_t AppendNumberAndText(std::string& row, std::string_view number, std::size_t number_width,
                                std::string_view between, std::string_view text, std::size_t text_width) {
  // The minimum keeps text_width - taken from going below zero when the number outgrows both
  // columns.
  const std::size_t taken = number.size() > number_width ? std::min(number.size() - number_width, text_width) : 0;
  AppendNumberColumn(row, number, number_width + taken);
  row.append(between);
  AppendColumn(row, text, text_width - taken);
  return text_width - taken;
}
