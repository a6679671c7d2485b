// Issuing a sale: the invoice or receipt, its goods-issue note and the
// stock, stored in one transaction; then the receipt's registration on the
// fiscal printer, or an invoice's cash receipt.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/db/txn.h"
#include "sales/sale_lines.h"

namespace krx {

enum class SaleKind { kInvoice = 0, kReceipt = 1 };

// The name, PKWiU, quantity and unit printed on an invoice in place of
// its goods lines; an empty name means the record is not used.
struct SingleLineRecord {
  std::string name, pkwiu, quantity, unit;
};

// What the dialog hands to the issue besides its lines.
struct SaleHeader {
  SaleKind kind = SaleKind::kInvoice;
  long customer_id = 0;  // 0 on a receipt
  long payment_id = 0;   // 0 on a receipt
  std::string sale_date, issue_date;  // "YYYY-MM-DD"
  std::string remarks, receiver;
  SingleLineRecord single;
  bool discount_on = false;
  double discount_percent = 0;
};

struct StoredSale {
  long id = 0;      // Fakt.ID or Paragon.ID; 0 when nothing was stored
  long number = 0;  // Nr
  double gross = 0; // Brutto as stored
};

// The gross total the issue stores for `lines`, after the discount when it
// is on: an invoice's per rate from its nets (InvoiceMoneyOf), a receipt's
// each line's unit gross times its quantity. The dialog's "Brutto" is the
// same figure (TotalsOf).
double SaleGrossTotal(SaleKind kind, const std::vector<SaleLine>& lines, bool discount_on, double discount_percent);

// Stores the document whole, in the active warehouse, by `station`: the
// card stock, the goods-issue header and one WZ per batch taken, the
// batches' issued quantities, the service lines and the header, under one
// table lock in one transaction. Before the first write every card must
// still carry the station's sale lock and reservation and every batch its
// reservation and stock. Any failure rolls back: nothing is stored and
// the id is 0 (a failed statement has been reported). The discount, when
// on, is applied to the lines first (they keep it). An invoice's Brutto is
// its money per rate, and the row says so (VATStawki "T"), so that its
// printouts and corrections reckon it the same way. A receipt's lines get
// their fiscal VAT letters, read before the lock; a rate whose letter is
// not one of A-G refuses the receipt before anything is written, and so
// does a gross total that the table's column cannot hold (the user is told).
StoredSale StoreSale(const SaleHeader& header, std::vector<SaleLine>& lines, int station);

// The next number of the invoice or receipt series of `warehouse`, read
// inside `guard` (max(Nr)+1); the first of a warehouse is asked with
// AskFirstNumber. Nothing when the read failed (reported at `site`).
std::optional<long> NextDocumentNumber(TransactionGuard& guard, SaleKind kind, long warehouse, const SqlSite& site);

// The unit net a line is stored with (WZ.Cena, US.Cena): an invoice's to
// grosze, a receipt's derived back from its unit gross. The unit gross: a
// receipt's as the fiscal printer gets it; an invoice keeps none (0), its
// tax being reckoned per rate on its nets.
double StoredUnitNet(SaleKind kind, const SaleLine& line);
double StoredUnitGross(SaleKind kind, const SaleLine& line);

// Registers a stored receipt on the fiscal printer: its lines, then the
// closing with "KRX%06ld" and the total. Only the connect is retried, on
// the user's yes; any failure after the start cancels the transaction and
// tells the user. The stored receipt stays whatever happens.
bool RegisterReceipt(const std::vector<SaleLine>& lines, long number, double gross);

// The cash receipt offered for an invoice paid in cash: the invoice
// number, its id, the customer and the gross total. Cash stands above
// sales, so the program installs the call; with none installed nothing
// opens and the call is recorded instead. Returns the previous one.
using SaleCashReceipt = std::function<void(long number, long invoice_id, long customer_id, double gross)>;
SaleCashReceipt SetSaleCashReceipt(SaleCashReceipt call);

// A call that found no cash receipt installed, and whether the
// connection still held a table lock when it came.
struct CashReceiptCall {
  long number = 0, invoice_id = 0, customer_id = 0;
  double gross = 0;
  bool under_table_lock = false;
};
const std::vector<CashReceiptCall>& RecordedCashReceipts();

// After a stored invoice: calls the cash receipt when the payment method's
// Kasa begins with "T".
void PayInCash(long payment_id, long number, long invoice_id, long customer_id, double gross);

}  // namespace krx
