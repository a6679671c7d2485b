#include "catalogues/catalog_rows.h"

#include "app/toolkit/toolkit_display.h"
#include "tesselkit/frame.h"
#include "tesselkit/literal.h"

namespace krx {

namespace {

// Byte-wise, as the texts are in a one-byte code page.
std::string PadRight(std::string_view text, std::size_t width) {
  std::string out(text);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

char VLine() { return static_cast<char>(FrameChars[frame::kVLine]); }

}  // namespace

std::string CategoryRow(std::string_view name) { return PadRight(name, 50); }

std::string VatRatesHeader() {
  return std::string(" Opis       ") + VLine() + "Kod" + VLine() + " Stawka procentowa";
}

std::string VatRateRow(std::string_view name, std::string_view code, std::string_view percent) {
  const std::string_view shown_code = code.empty() ? std::string_view(" ") : code;
  return PadRight(name, 10) + ' ' + VLine() + ' ' + std::string(shown_code) + ' ' + VLine() + ' ' +
         std::string(percent);
}

std::string PaymentMethodRow(std::string_view name) { return std::string(name); }

std::string ServicesHeader(unsigned kind) {
  std::string text;
  if (kind == 0) {
    text = PadRight("KOD", 13) + VLine() + PadRight("Nazwa", 37) + VLine() + " Cena";
  } else if (kind == 1) {
    text = PadRight("Nazwa", 37) + VLine() + PadRight("KOD", 13) + VLine() + " Cena";
  } else {
    text = " ";
  }
  return PadRight(text, 72);
}

std::string ServiceRow(unsigned kind, std::string_view code, std::string_view name, std::string_view price,
                       std::string_view unit) {
  const std::string cut_name = PadRight(name.substr(0, 37), 37);
  const std::string padded_code = PadRight(code, 13);
  const std::string first = kind == 1 ? cut_name : padded_code;
  const std::string second = kind == 1 ? padded_code : cut_name;
  return first + VLine() + second + VLine() + ' ' + std::string(price) + ' ' + ToDisplayCharset("zł"_cp852) +
         " za " + std::string(unit);
}

std::string OptionRow(std::string_view title, std::string_view value) {
  return PadRight(title, 20) + ' ' + VLine() + ' ' + std::string(value);
}

std::string OrderedByName(std::string_view select, std::string_view condition) {
  std::string query(select);
  if (!condition.empty()) query.append(" WHERE ").append(condition);
  return query + " ORDER BY Nazwa";
}

}  // namespace krx
