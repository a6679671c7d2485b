#include "app/registers/record_form_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <type_traits>

#include "app/registers/record_form_sql.h"
#include "app/toolkit/amount_column.h"
#include "tesselkit/numtext.h"
#include "tesselkit/validator.h"

namespace krx {

namespace {

// A double keeps 15 significant digits: in a fixed-point column of at most
// this many digits every value, its bounds included, stays apart from the
// next one.
constexpr unsigned kMaxFixedDigits = 15;
// The server's mark of a floating column without a fixed number of decimals.
constexpr unsigned kNoFixedDecimals = 31;

template <typename T>
NumberColumn WholeNumbers(bool is_unsigned) {
  using U = std::make_unsigned_t<T>;
  if (is_unsigned) return {0, 0, static_cast<double>(std::numeric_limits<U>::max())};
  return {0, static_cast<double>(std::numeric_limits<T>::min()), static_cast<double>(std::numeric_limits<T>::max())};
}

// `digits` digits, `scale` of them after the point.
std::optional<NumberColumn> FixedPoint(unsigned digits, unsigned scale, bool is_unsigned) {
  // Wider ones are left to the server as they always were; the schema has
  // none.
  if (digits == 0 || digits > kMaxFixedDigits || scale > digits) return std::nullopt;
  const double max = LargestInColumn({static_cast<int>(digits), static_cast<int>(scale)});
  return NumberColumn{static_cast<int>(scale), is_unsigned ? 0 : -max, max};
}

// A bound a form holds a number column to, where a value past it means
// nothing to the documents that read the column.
struct DeclaredRange {
  const char* table;
  const char* column;
  double min;
  double max;
};

// The largest value the column holds, whatever it is.
constexpr double kHeld = std::numeric_limits<double>::infinity();

// Prices, quantities, days, VAT rates and discounts are never below zero. A
// margin keeps its minus, goods may be sold below cost, down to -100 %, where
// the price it gives reaches zero.
constexpr DeclaredRange kDeclaredRanges[] = {
    {"Magazyn", "Cena", 0, kHeld},
    {"Magazyn", "Stan_Min", 0, kHeld},
    {"Magazyn", "MarzaProc", -100, kHeld},
    {"Uslugi", "Cena_Jedn", 0, kHeld},
    {"StVAT", "Procent", 0, kHeld},
    {"Zaplata", "Czas", 0, kHeld},
    {"Odb", "UpustProc", 0, kLargestDiscount},
    {"Dost", "UpustProc", 0, kLargestDiscount},
};

}  // namespace

std::optional<NumberColumn> NumberColumnOf(const MYSQL_FIELD& field) {
  const bool is_unsigned = (field.flags & UNSIGNED_FLAG) != 0;
  switch (field.type) {
    case MYSQL_TYPE_TINY:
      return WholeNumbers<std::int8_t>(is_unsigned);
    case MYSQL_TYPE_SHORT:
      return WholeNumbers<std::int16_t>(is_unsigned);
    case MYSQL_TYPE_INT24:
      if (is_unsigned) return NumberColumn{0, 0, 16777215};
      return NumberColumn{0, -8388608, 8388607};
    case MYSQL_TYPE_LONG:
      return WholeNumbers<std::int32_t>(is_unsigned);
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
      if (field.decimals >= kNoFixedDecimals) return std::nullopt;
      return FixedPoint(static_cast<unsigned>(field.length), field.decimals, is_unsigned);
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL: {
      // The display length counts the point and, when signed, the minus.
      const unsigned long marks = (field.decimals > 0 ? 1 : 0) + (is_unsigned ? 0 : 1);
      if (field.length <= marks) return std::nullopt;
      return FixedPoint(static_cast<unsigned>(field.length - marks), field.decimals, is_unsigned);
    }
    default:
      // Text and dates; and BIGINT, whose bounds a double does not hold
      // exactly.
      return std::nullopt;
  }
}

std::optional<std::string> NumberText(std::string_view typed, const NumberColumn& column) {
  std::string text(TrimBlanks(typed));
  if (text.empty()) return text;
  std::size_t digits = 0, points = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char& ch = text[i];
    if (ch >= '0' && ch <= '9') {
      ++digits;
    } else if (ch == ',' || ch == '.') {
      ch = '.';
      ++points;
    } else if (i != 0 || (ch != '-' && ch != '+')) {
      return std::nullopt;
    }
  }
  if (digits == 0 || points > 1) return std::nullopt;
  // A whole-number column would store the fraction rounded away: "3,5" days
  // are not 4 days. Zeros after the point ("3,0") change nothing.
  const std::size_t point = text.find('.');
  if (column.scale == 0 && point != std::string::npos && text.find_first_not_of('0', point + 1) != std::string::npos) {
    return std::nullopt;
  }
  // The server keeps `scale` decimals and rounds the rest away. Half away
  // from zero is never below what it keeps, so nothing the server would
  // clip gets through.
  const double unit = std::pow(10.0, column.scale);
  const double kept = std::round(TextToDouble(text.c_str()) * unit) / unit;
  if (kept < column.min || kept > column.max) return std::nullopt;
  return text;
}

std::string NumberRangeMessage(const NumberColumn& column) {
  char message[256];
  if (column.scale > 0) {
    std::snprintf(message, sizeof message, ValidatorMessage(ValidatorText::kRangeDecimal), column.min, column.max);
  } else {
    std::snprintf(message, sizeof message, ValidatorMessage(ValidatorText::kRangeWhole),
                  static_cast<long>(column.min), static_cast<long>(column.max));
  }
  return message;
}

int NumberWidth(const NumberColumn& column) {
  char text[64];
  const int min = std::snprintf(text, sizeof text, "%.*f", column.scale, column.min);
  const int max = std::snprintf(text, sizeof text, "%.*f", column.scale, column.max);
  return std::max(min, max);
}

NumberColumn FormRange(std::string_view table, std::string_view column, const NumberColumn& held) {
  for (const DeclaredRange& range : kDeclaredRanges) {
    if (table != range.table || column != range.column) continue;
    return {held.scale, std::max(held.min, range.min), std::min(held.max, range.max)};
  }
  return held;
}

}  // namespace krx
