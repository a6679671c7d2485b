/*
 * Turns an entry's stored amounts and texts into what the list, the editor and the book show; the
 * functions keep no state and can be called in any order.
 */
#include "ledger/entry_rows.h"

#include <numeric>

#include "app/toolkit/toolkit_display.h"
#include "tesselkit/column.h"
#include "tesselkit/literal.h"
#include "tesselkit/money.h"

namespace krx::ledger {

ListedAmount ListAmount(const EntryAmounts& a) {
  // Revenues of 50 and -50 add up to 0, so such an entry is listed as a cost.
  const double revenue = a[0] + a[1];
  if (revenue != 0) return {revenue, true};
  // Starts at 0.0, not 0, since accumulate adds in the type of its start value and an int would
  // drop the fractions.
  return {std::accumulate(a.begin() + 2, a.end(), 0.0), false};
}

BookAmounts BookColumns(const EntryAmounts& s) {
  return {s[0], s[1], s[0] + s[1], s[2], s[3], s[4], s[5], s[6], s[4] + s[5] + s[6], s[7]};
}

std::string ShownText(std::string_view stored) { return stored.empty() ? "---" : std::string(stored); }

std::string EntryRowText(std::string_view date, std::string_view number, std::string_view firm, double amount,
                         char vline) {
  return std::string(date) + vline + FitColumn(number, 20) + vline +
         TextAndFigureColumns(firm, 30, vline, {{Fixed2(amount), 10}});
}

std::string EntryInfoText(std::string_view description, bool revenue) {
  return FitColumn(description, 60) + " (" + (revenue ? ToDisplayCharset("Przychód"_cp852) : "Koszt   ") + ")";
}

std::string AmountFieldText(double value) { return value == 0 ? std::string() : Fixed2(value); }

}  // namespace krx::ledger
