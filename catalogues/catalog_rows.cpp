/*
 * Lays out catalogue lines by fitting the leading cells with FitColumn and joining them to the
 * next with the frame's vertical line, looked up through VLine at each use. In rows of several
 * columns the last cell is appended unpadded. The services header and row share their widths, 13
 * for the code and 37 for the name, so a change to one belongs in the other.
 */
#include "catalogues/catalog_rows.h"

#include "app/toolkit/toolkit_display.h"
#include "tesselkit/column.h"
#include "tesselkit/frame.h"
#include "tesselkit/literal.h"

namespace krx {

namespace {

char VLine() { return static_cast<char>(FrameChars[frame::kVLine]); }

}  // namespace

std::string CategoryRow(std::string_view name) { return FitColumn(name, 50); }

std::string VatRatesHeader() {
  return std::string(" Opis       ") + VLine() + "Kod" + VLine() + " Stawka procentowa";
}

std::string VatRateRow(std::string_view name, std::string_view code, std::string_view percent) {
  // The code cell is not padded: the blank keeps the second separator where a one-character code
  // would put it.
  const std::string_view shown_code = code.empty() ? std::string_view(" ") : code;
  return FitColumn(name, 10) + ' ' + VLine() + ' ' + std::string(shown_code) + ' ' + VLine() + ' ' +
         std::string(percent);
}

std::string PaymentMethodRow(std::string_view name) { return std::string(name); }

std::string ServicesHeader(unsigned kind) {
  std::string text;
  if (kind == 0) {
    text = FitColumn("KOD", 13) + VLine() + FitColumn("Nazwa", 37) + VLine() + " Cena";
  } else if (kind == 1) {
    text = FitColumn("Nazwa", 37) + VLine() + FitColumn("KOD", 13) + VLine() + " Cena";
  } else {
    text = " ";
  }
  return FitColumn(text, 72);
}

std::string ServiceRow(unsigned kind, std::string_view code, std::string_view name, std::string_view price,
                       std::string_view unit) {
  const std::string cut_name = FitColumn(name, 37);
  const std::string padded_code = FitColumn(code, 13);
  // Each width travels with its cell, so the first separator follows 37 characters for kind 1 and
  // 13 otherwise.
  const std::string first = kind == 1 ? cut_name : padded_code;
  const std::string second = kind == 1 ? padded_code : cut_name;
  return first + VLine() + second + VLine() + ' ' + std::string(price) + ' ' + ToDisplayCharset("zł"_cp852) +
         " za " + std::string(unit);
}

std::string OptionRow(std::string_view title, std::string_view value) {
  return FitColumn(title, 20) + ' ' + VLine() + ' ' + std::string(value);
}

std::string OrderedByName(std::string_view select, std::string_view condition) {
  std::string query(select);
  // `select` must bring no WHERE or ORDER BY of its own, since both are appended here as plain
  // text.
  if (!condition.empty()) query.append(" WHERE ").append(condition);
  return query + " ORDER BY Nazwa";
}

}  // namespace krx
