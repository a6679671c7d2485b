// The retail-receipt register " Zastawienie paragonów sprzedaży
// detalicznej ", unit u_par_view: the receipts of the active warehouse
// within a date range, newest first, by their fiscal number "KRX%06ld".
// From it a non-fiscal copy of a receipt or its goods-issue note is
// printed, and a paid VAT invoice is issued for a receipt, once only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/db/sql.h"
#include "sales/goods_issue_printout.h"
#include "sales/invoice_printout.h"
#include "tesselkit/window.h"
#include "warehouse/receipt_register.h"

class TCollection;
class TButton;
class TIdxListBox;
class TRadioButtons;

namespace krx {

// "KRX%06ld".
std::string ReceiptSystemNumber(long number);

// "WHERE Paragon.Filia_ID=<id>" and a condition per date given (inclusive).
SqlStatement RetailReceiptWhere(const SqlConnection& conn, long warehouse_id, const ReceiptRange& range);

// "%-15s %c %-10s %c %17.2lf %c" with the system number, the date as
// stored and the gross total, then the invoice number when there is one.
std::string RetailReceiptRow(long number, std::string_view date, double gross, std::string_view invoice,
                             char separator);

// The register's rows, newest number first: one TLBItem each (row text,
// Paragon.ID), owned by the caller; null when the query failed (reported).
TCollection* LoadRetailReceiptRows(const SqlStatement& where);

// What the non-fiscal copy of a receipt shows.
struct ReceiptCopy {
  Seller seller;
  std::string number;  // "KRX%06ld"
  std::string date, user;
  std::vector<ReceiptItem> goods, services;
};

// The copy's lines in the receipt's gross prices: each line's unit gross
// as the fiscal printer got it (derived back from the net for a line
// stored before it was kept) times its quantity, to grosze; a VAT
// breakdown of at most ten rates, each rate's VAT taken from its gross sum
// to grosze; a line of an eleventh rate counts nowhere.
std::vector<std::string> ReceiptCopyLines(const ReceiptCopy& copy);

// The outcome of issuing an invoice for a receipt.
enum class ReceiptInvoice { kIssued, kAlreadyInvoiced, kNoReceipt, kFailed };

// What the invoice dialog gives.
struct ReceiptInvoiceForm {
  std::string issue_date;  // screen form
  long payment_id = 0, customer_id = 0;
  std::string receiver;
};

// Stores the invoice of receipt `receipt_id` in one transaction under
// "LOCK TABLES Fakt WRITE,Paragon WRITE": the receipt's invoice number is
// read again under the lock, the invoice takes the next number of the
// active warehouse, and the receipt is marked with it. Nothing stays when
// any statement fails (reported). `number` gets the new invoice's number.
ReceiptInvoice StoreReceiptInvoice(long receipt_id, const ReceiptInvoiceForm& form, long* number);

class TParViewDial : public TDialog {
 public:
  TParViewDial(TRectangle rect, const char* title, const ReceiptRange& range);

  void HandleEvent(TEventRecord* event) override;
  void ReleaseParts() override;
  void LoadList();
  void PrintReceiptCopy();
  void PrintWZ();
  void IssueInvoice();

 private:
  long FocusedId() const;

  SqlStatement where_;
  TIdxListBox* list_ = nullptr;
  TButton* close_button_ = nullptr;
  TRadioButtons* variant_ = nullptr;
};

// Command 30053: the date range, then the register.
void ShowReceipts();

}  // namespace krx
