// Cash and bank vouchers: KP records money received, KW money paid, each in
// the cash book or on the bank account. One voucher object runs one voucher:
// the dialog, the save (cash-in or cash-out on the fiscal printer for a cash
// voucher when fiscal printing is on), and the printout by the print mode.
//
// Callers that pay a document in cash or through the bank:
//   TKP kp(cash);  kp.RunForInvoice(invoice_nr, fakt_id, odb_id, amount);
//   TKW kw(cash);  kw.RunForPurchase(supplier_invoice_nr, pzh_id, dost_id, amount);
// and learn nothing of the outcome.
#pragma once
#include <string>
#include <string_view>

#include "cash/voucher_kind.h"
#include "cash/voucher_save.h"
#include "tesselkit/object.h"

class TDialog;
class TInputLine;

namespace krx {

class TAddHistory;

// How a voucher was opened: from the menu, or for a given document.
enum class VoucherRun { kMenu, kForDocument };

// What the run does after the save, from the print mode of the table's
// settings section (0 none, 1 default printer, 2 choose, 3 ask first).
enum class PrintStep { kNone, kDefaultPrinter, kChoosePrinter, kAskThenChoose, kComposeOnly };

// Which runs print at all: the menu run and the KW for a purchase print
// cash vouchers only, the KP for an invoice cash and bank vouchers alike.
// A mode above 3 composes the page and prints nothing.
PrintStep DecidePrint(VoucherTable table, VoucherRun run, bool cash, int mode);

class TVoucher : public TObject {
 public:
  // `cash`: 1 cash book, 0 bank account.
  TVoucher(VoucherTable table, unsigned char cash);

  // The voucher from the menu: the counterparty from the list.
  void Run();
  // The printout of row `id`; nothing while no voucher was stored.
  void Print(long id);

  long stored_id() const { return stored_id_; }

 protected:
  // The voucher for a document: the dialog pre-filled without a list.
  void RunForDocument(std::string_view description, long document_id, long party_id, double amount);

 private:
  TDialog* BuildDialog(bool prefilled);
  // Reads the dialog into the record after OK.
  void ReadDialog();
  void Save();
  void PrintByMode(VoucherRun run);

  VoucherTable table_;
  bool cash_;
  VoucherRecord record_;
  long stored_id_ = 0;
  // The dialog's controls while it is open (owned by the dialog).
  TInputLine* name_line_ = nullptr;
  TInputLine* date_line_ = nullptr;
  TInputLine* amount_line_ = nullptr;
  TInputLine* description_line_ = nullptr;
  TAddHistory* party_list_ = nullptr;
};

class TKP : public TVoucher {
 public:
  explicit TKP(unsigned char cash) : TVoucher(VoucherTable::kKP, cash) {}
  // A KP paying sales invoice `invoice_id` (number `invoice_number`) of
  // customer `customer_id`; `amount` is pre-filled (the gross total or
  // the unpaid rest).
  void RunForInvoice(long invoice_number, long invoice_id, long customer_id, double amount);
};

class TKW : public TVoucher {
 public:
  explicit TKW(unsigned char cash) : TVoucher(VoucherTable::kKW, cash) {}
  // A KW paying goods receipt `receipt_id` (the supplier's invoice number
  // `invoice_number`) of supplier `supplier_id`.
  void RunForPurchase(std::string_view invoice_number, long receipt_id, long supplier_id, double amount);
};

// The menu's openers: mode 1 the cash voucher, 0 the bank one.
void IssueKP(int mode);
void IssueKW(int mode);
// Opens the fiscal printer's cash drawer; with fiscal printing off it says
// that it must be switched on first.
void OpenCashDrawer();

}  // namespace krx
