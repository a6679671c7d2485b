// A ledger entry as the ledger window lists it and as its editor shows it:
// the widths of the stored texts, the listed amount and kind, the row and
// info texts, the amount fields; its amounts as the book's columns.
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace krx::ledger {

// The widths of Kpir's text columns. The editor's lines take the column's
// width, not the narrower one they are drawn in: an imported number, firm
// or address saved back untouched must stay byte for byte what the import
// wrote, or the next import books that invoice again.
inline constexpr std::size_t kNumberWidth = 30;
inline constexpr std::size_t kFirmWidth = 100;
inline constexpr std::size_t kAddressWidth = 100;
inline constexpr std::size_t kDescriptionWidth = 60;
inline constexpr std::size_t kRemarksWidth = 40;

// The eight amount columns (Przychod1, Przychod2, Koszt1 to Koszt5, Inne).
inline constexpr std::size_t kAmountCount = 8;
using EntryAmounts = std::array<double, kAmountCount>;

// Book columns 7 to 16 in order: 7 and 8 the revenues, 9 their sum, 10 to
// 14 the five costs, 15 the sum of 12 to 14, 16 "Inne".
inline constexpr std::size_t kSummedColumns = 10;
using BookAmounts = std::array<double, kSummedColumns>;

// The eight stored amounts (table order) as book columns 7 to 16.
BookAmounts BookColumns(const EntryAmounts& stored);


// An entry is a revenue entry when its two revenues do not add up to 0;
// it lists their sum, a cost entry the sum of the five costs and "Inne".
struct ListedAmount {
  double amount = 0;
  bool revenue = false;
};
ListedAmount ListAmount(const EntryAmounts& amounts);

// A stored text as listed: "---" when empty.
std::string ShownText(std::string_view stored);

// "%s%c%-20s%c%-30s%c%10.2lf": date, number cut to 20 characters, firm cut
// to 30 characters, amount; `vline` between them. An amount wider than its
// 10 characters takes the cells it lacks from the firm.
std::string EntryRowText(std::string_view date, std::string_view number, std::string_view firm, double amount,
                         char vline);

// "%-60s (%s)" with the description and "Przychód" or "Koszt   ", in the
// display's code page.
std::string EntryInfoText(std::string_view description, bool revenue);

// An amount as its editor field shows it: empty for 0, else "%.2lf".
std::string AmountFieldText(double value);

}  // namespace krx::ledger
