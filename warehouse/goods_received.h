// Goods received (PZ), unit u_pz: the document window " Przyjęcie
// magazynowe PZ " with its goods picker and line change, and the save that
// raises the stock, numbers the document and stores its header (PZH) and
// batches (PZ) as one transaction.
//
// The menu's command 30006 calls IssuePZ. Lines live only in memory until
// OK; nothing is locked or reserved while the window is open.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/db/sql.h"
#include "warehouse/document_lines.h"

class TCollection;

namespace krx {

// One line of the document.
struct ReceiptLine {
  long goods_id = 0;      // Magazyn.ID, active warehouse
  long vat_id = 0;        // StVAT.ID of the card's rate
  std::string name;       // Magazyn.Nazwa
  // Net purchase unit price and quantity as the batch stores them: what
  // is typed, rounded to hundredths (Round2) when it is taken.
  double net_price = 0;
  double quantity = 0;
  double vat_percent = 0; // StVAT.Procent
};

// The window's running totals (warehouse/document_lines.h), gross included:
// the gross is the one the save stores.
ReceiptTotals TotalsOf(const std::vector<ReceiptLine>& lines);

// The gross total's text: "Brutto: %.2lf"; the count's and net's are the
// document lines' own.
std::string GrossText(const ReceiptTotals& totals);

// The gross total the save stores: the sum of quantity * net price *
// (VAT percent / 100 + 1) over the lines in order, rounded only when
// written. The integrity check sums a header's batches the same way.
double ReceiptGrossTotal(const std::vector<ReceiptLine>& lines);

// A row of the document's list: "%-40s %c %12.2lf %c %6.2lf" (name, net
// price, quantity), `separator` being the frame's vertical line; a figure
// wider than its column takes the cells it lacks from the name.
std::string ReceiptLineText(const ReceiptLine& line, char separator);

// A row of the picker's goods list: "%-13s %c%-10s%c %-37s" (code, group,
// name cut to 37 characters).
std::string PickerRowText(std::string_view code, std::string_view group, std::string_view name, char separator);

// The picker's goods of `warehouse_id`, with the group condition of the
// filter form appended as it is (it escapes what was typed) and the name
// filter escaped between "%" signs; ordered by code, group and name.
SqlStatement PickerGoodsQuery(const SqlConnection& conn, long warehouse_id, std::string_view group_condition,
                              std::string_view name_filter);

// The picker's list for `query`: one TLBItem per row (its row text and the
// card's id), at most TCollection::kMaxCount of them, owned by the caller;
// null when the query failed (reported).
TCollection* LoadPickerRows(const SqlStatement& query);

// The document as the save takes it from the window.
struct ReceiptDocument {
  std::string date;     // screen form "YYYY.MM.DD"; may be moved to the latest stored date
  std::string invoice;  // the supplier's invoice number
  long payment_id = 0;  // Zaplata.ID, 0 when the picked name matched none
  long supplier_id = 0; // Dost.ID, likewise
  std::vector<ReceiptLine> lines;
};

// What paying a stored receipt in cash takes: the supplier's invoice
// number, the new header's id, the supplier and the gross total. The cash
// voucher belongs to a subject above this one, so the program installs the
// call; with none installed a cash receipt opens nothing.
using PurchaseCashPayment =
    std::function<void(std::string_view invoice, long header_id, long supplier_id, double gross)>;
// Installs the call (an empty function removes it); returns the previous one.
PurchaseCashPayment SetPurchaseCashPayment(PurchaseCashPayment pay);

// Stores the document in the active warehouse (gConf): the stock of every
// card raised line by line, the next PZ number (the first of a warehouse
// asked for), the header and one batch per line, all under "LOCK TABLES
// Magazyn WRITE, PZH WRITE, PZ WRITE" in one transaction. A document dated
// before the warehouse's latest receipt is stored with that date when the
// user agrees. The new header's id, or 0 when nothing was stored: the user
// has been told why and every table is as it was. After the unlock a
// payment method whose Kasa begins with "T" calls the cash payment.
long SaveReceipt(ReceiptDocument& doc);

// The window, run modally on the desktop; OK saves and prints by the [PZ]
// print mode.
void IssuePZ();

}  // namespace krx
