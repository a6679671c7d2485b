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
