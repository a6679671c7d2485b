// The customers and suppliers registers, " Odbiorcy " (Odb) and
// " Dostawcy " (Dost): three list kinds each (F11, kept per user), rows
// added, changed, filtered and deleted through the generic forms. A
// counterparty that a document names is never deleted.
#pragma once
#include <string>
#include <string_view>

namespace krx {

enum class Counterparty { kCustomer, kSupplier };

// One row of the registers' select, column by column.
struct CounterpartyRow {
  std::string_view name;
  std::string_view nip;
  std::string_view visible;            // Widoczny
  std::string_view discount_or_phone;  // customers: UpustProc, suppliers: Tel
  std::string_view code;               // KOD
};

// The header of list kind `kind` (0 to 2; any other is blank), padded to
// 72 characters; `separator` is the frame's vertical line character.
std::string CounterpartyHeader(Counterparty who, unsigned kind, char separator);

// The list line of one row for list kind `kind` (empty for a kind outside
// 0 to 2). Names are cut to 40 characters, a supplier's NIP to 13; the
// customers' discount shows as a whole percent, its fraction dropped.
std::string CounterpartyRowText(Counterparty who, unsigned kind, const CounterpartyRow& row,
                                char separator);

// Whether a customer's stored discount may be applied to a sale: one
// outside 0 to kLargestDiscount (written by hand, or before the form
// refused it) would price goods below zero or above their price. When it
// may not, the user is told which customer's card to mend. `customer` is
// the name as stored.
bool CustomerDiscountUsable(std::string_view customer, double percent);

// The registers as the "Katalogi" menu opens them, run modally on the desktop.
void ShowCustomers();
void ShowSuppliers();

}  // namespace krx
