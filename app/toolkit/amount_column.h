// The columns every amount, price and quantity of a company database is
// kept in: double(12,2) (bazy/mg). Under the lenient session mode the
// server clips a value that does not fit to the column's largest one
// without a word, so what is typed and what a document adds up to is held
// against the column before anything is sent.
#pragma once

#include <string_view>

#include "tesselkit/literal.h"

class TMinMaxValidator;

namespace krx {

// The size of a double(M,D) column: M digits, D of them after the point.
struct DoubleColumn {
  int digits;
  int decimals;
};

// The largest magnitude the column holds: M - D nines, the point, D nines.
constexpr double LargestInColumn(DoubleColumn column) {
  double whole = 1, scale = 1;
  for (int i = 0; i < column.digits; ++i) whole *= 10;
  for (int i = 0; i < column.decimals; ++i) scale *= 10;
  return (whole - 1) / scale;
}

inline constexpr DoubleColumn kAmountColumn{12, 2};
inline constexpr double kLargestAmount = LargestInColumn(kAmountColumn);
// The longest text of a value an amount column holds: the minus, the
// digits and the point ("-9999999999.99"). A field that shows a stored
// amount takes this many characters, so that the value saved back
// untouched is the value it held.
inline constexpr int kAmountTextWidth = kAmountColumn.digits + 2;

// Whether `value`, rounded to grosze as every statement sends it, is stored
// unchanged in an amount column (of either sign). Not for NaN or infinity.
bool FitsAmountColumn(double value);

// Whether a field's amount may be below zero.
enum class AmountSign {
  kNotNegative,     // 0 up to the column's largest
  kNegativeOffered, // down to minus the largest when the program offers it; a minus is not typed
  kNegativeTyped,   // the same, and a leading minus may be typed
};

// The validator of a field whose value goes into an amount column: digits
// and one point, within what the column holds; the range message names the
// bounds. Owned by the line it is given to.
TMinMaxValidator* NewAmountValidator(int required, AmountSign sign = AmountSign::kNotNegative);

// Tells the user that `what` (code page 852, e.g. "Wartość brutto
// dokumentu") would pass what the database can hold; inside a transaction
// the message waits until the locks are gone (ShowWhenUnlocked).
void TellTooLarge(std::string_view what);
// What it names for a document's gross total.
inline constexpr const char* kDocumentGross = "Wartość brutto dokumentu"_cp852;

}  // namespace krx
