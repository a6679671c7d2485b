// The sales-invoice register " Ewidencja faktur sprzedaży ", unit
// u_faview: the invoices of the active warehouse within a date and number
// range, newest number first, optionally of one customer. From it an
// invoice is previewed or printed, its goods-issue note printed in one of
// three variants, or a correction started. The same dialog, without being
// shown, prints a new invoice and its note right after the sale.
#pragma once

#include <string>
#include <string_view>

#include "app/db/sql.h"
#include "sales/goods_issue_printout.h"
#include "tesselkit/window.h"
#include "warehouse/receipt_register.h"

class TCollection;
class TPrnMgr;
class TButton;
class TIdxListBox;
class TRadioButtons;

namespace krx {

// "WHERE Fakt.Odb_ID=Odb.ID AND Fakt.Filia_ID=<id>" and, in this order,
// one condition per bound given (both inclusive).
SqlStatement InvoiceRegisterWhere(const SqlConnection& conn, long warehouse_id, const ReceiptRange& range);

// "%-15s %c %-10s %c %s": "N/SYM/IDX", the issue date as stored, the customer.
// A longer number takes the blank before the bar, and ends in kCutMark
// where that is not enough.
std::string InvoiceRegisterRow(std::string_view number, std::string_view date, std::string_view customer,
                               char separator);

// The register's rows for a WHERE text of InvoiceRegisterWhere, of one
// customer when `customer_id` is not 0, newest number first: one TLBItem
// each (row text, Fakt.ID), owned by the caller; null when the query
// failed (reported).
TCollection* LoadInvoiceRegisterRows(std::string_view where, long customer_id);

// How a printout leaves the program.
enum class ReportOutput { kPreview, kDefaultPrinter, kChoosePrinter, kReportMenu, kNothing };

// Hands a built report to the preview (with `title`), the default printer
// of the settings, the printer choice or the report menu (with `title`).
void OutputReport(TPrnMgr* report, ReportOutput output, const char* title);

// The print mode of the settings as a printout's output: 1 the default
// printer, 2 and 3 the printer choice, 0 nothing.
ReportOutput OutputOfMode(unsigned char mode);

// Builds the printout of invoice `invoice_id` and outputs it; nothing is
// output when it is abandoned.
void PrintInvoice(long invoice_id, ReportOutput output);
// The goods-issue note of invoice `invoice_id` in `variant`.
void PrintInvoiceGoodsIssue(long invoice_id, IssueVariant variant, ReportOutput output);

class TFaViewDial : public TDialog {
 public:
  TFaViewDial(TRectangle rect, const char* title, const ReceiptRange& range);
  // The print-only dialog: no controls; at once prints invoice `invoice_id`
  // (kind 1) or its goods-issue note in variant 0 (kind 0) by the print
  // mode of [FAVAT] or [WZ]. The caller destroys it without running it.
  TFaViewDial(TRectangle rect, const char* title, int kind, long invoice_id);

  void HandleEvent(TEventRecord* event) override;
  void ReleaseParts() override;
  void LoadList();
  void FilterByCustomer();
  void ChooseCorrection();

  long FocusedId() const;

 private:
  std::string where_;
  TIdxListBox* list_ = nullptr;
  TButton* close_button_ = nullptr;
  TRadioButtons* variant_ = nullptr;
  long customer_filter_ = 0;
};

// After a sale stored invoice `invoice_id`: the invoice by [FAVAT] and its
// note by [WZ] (mode 3 asks first). Nothing for 0.
void PrintInvoiceAfterSale(long invoice_id);

// Command 30014: the range, then the register.
void ShowSalesInvoices();

}  // namespace krx
