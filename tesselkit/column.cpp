#include "tesselkit/column.h"

void AppendColumn(std::string& row, std::string_view text, std::size_t width, ColumnAlign align) {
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

void AppendNumberColumn(std::string& row, std::string_view number, std::size_t width, std::size_t spare) {
  const std::size_t cells = width + spare;
  if (number.size() <= cells || cells == 0) {
    AppendColumn(row, number, cells);
    return;
  }
  row.append(number.substr(0, cells - 1)).append(1, kCutMark);
}
