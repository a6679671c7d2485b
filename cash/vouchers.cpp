/*
 * Runs a voucher from its dialog to the printout. Run (from the menu) and RunForDocument (for an
 * invoice or receipt) build the same dialog, copy its lines into record_, save that through
 * SaveVoucher and then print according to the configured mode. Save leaves the new row's ID in
 * stored_id_, and Print reads the row back from the database by it, so saving must come first. The
 * pointers to the dialog's lines are of use only until the dialog is disposed of.
 */
#include "cash/vouchers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/db/sql.h"
#include "app/registers/pick_lists.h"
#include "app/toolkit/amount_column.h"
#include "app/toolkit/company_header.h"
#include "app/toolkit/sinput_line.h"
#include "app/toolkit/toolkit_display.h"
#include "cash/voucher_page.h"
#include "mgbase/fiscal_menu.h"
#include "mgbase/tconf.h"
#include "tesselkit/application.h"
#include "tesselkit/button.h"
#include "tesselkit/clock.h"
#include "tesselkit/desktop.h"
#include "tesselkit/frame.h"
#include "tesselkit/inputline.h"
#include "tesselkit/label.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/numtext.h"
#include "tesselkit/prnmgr.h"
#include "tesselkit/statictext.h"
#include "tesselkit/validator.h"
#include "tesselkit/window.h"

namespace krx {

namespace {

std::string D(std::string_view cp852) { return ToDisplayCharset(cp852); }

void Inform(const char* cp852) { MessageBox(D(cp852).c_str(), mf::kInformation | mf::kOKButton); }

// Only Yes counts as consent; any other way of leaving the box is a no.
bool AskYesNo(const char* cp852) {
  return MessageBox(D(cp852).c_str(), mf::kConfirmation | mf::kYesButton | mf::kNoButton) == cm::kYes;
}

// Puts `text`, cut to the line's maximum length, into the line.
void SetLineText(TInputLine* line, std::string_view text) {
  // The buffer starts zeroed and at most its size less one is copied, so a terminating zero
  // remains however long the text is.
  std::vector<char> data(line->DataLength(), '\0');
  std::memcpy(data.data(), text.data(), std::min<std::size_t>(text.size(), data.size() - 1));
  line->SetData(data.data(), __FILE__, __LINE__);
}

// The first column of the first row of `sql` as text; empty when there is
// no row or the query failed (reported).
std::string ReadText(const SqlStatement& sql, const char* unit, long line) {
  auto res = ProgramConnection().Query(sql, {unit, line});
  if (!res || !res->Next()) return {};
  return std::string(res->Text(0));
}

PrintedDocument PrintSection(VoucherTable table) {
  return table == VoucherTable::kKP ? PrintedDocument::kCashReceipt : PrintedDocument::kCashPayment;
}

// Without a configuration the mode is 0, which DecidePrint turns into no printing.
int PrintMode(VoucherTable table) { return gConf != nullptr ? gConf->print.mode(PrintSection(table)) : 0; }

}  // namespace

PrintStep DecidePrint(VoucherTable table, VoucherRun run, bool cash, int mode) {
  // A cash voucher may print in either run, a bank one only as a KP issued for a document. A bank
  // KW therefore gives kNone whatever the mode, and so does a bank KP from the menu.
  const bool prints = cash || (table == VoucherTable::kKP && run == VoucherRun::kForDocument);
  if (!prints) return PrintStep::kNone;
  switch (mode) {
    case 0: return PrintStep::kNone;
    case 1: return PrintStep::kDefaultPrinter;
    case 2: return PrintStep::kChoosePrinter;
    case 3: return PrintStep::kAskThenChoose;
    // A mode outside 0 to 3 still has the page composed, but Print then sends it to no printer.
    default: return PrintStep::kComposeOnly;
  }
}

TVoucher::TVoucher(VoucherTable table, unsigned char cash) : table_(table), cash_(cash != 0) {}

TDialog* TVoucher::BuildDialog(bool prefilled) {
  const VoucherKind& kind = KindOf(table_);
  auto* dialog = new TDialog(TRectangle(0, 0, 60, 11), D(cash_ ? kind.cash_title : kind.bank_title).c_str());
  dialog->options |= of::kCentreX | of::kCentreY;
  name_line_ = new TSInputLine(TRectangle(2, 2, 53, 3), 100);
  name_line_->SetValidator(new THistoryValidator(1));
  dialog->Insert(name_line_);
  dialog->Insert(new TLabel(TRectangle(2, 1, kind.party_label_right, 2), D(kind.party_label).c_str(), name_line_));
  party_list_ = nullptr;
  // For a document the counterparty is already fixed, so there is no list to pick from and
  // party_list_ stays null. Only Run, which passes false, may use it.
  if (!prefilled) {
    party_list_ = new TAddHistory(TRectangle(55, 2, 58, 3), name_line_, 50);
    party_list_->LoadFromTable(kind.party_table, "Nazwa", "Nazwa", nullptr);
    dialog->Insert(party_list_);
  }
  date_line_ = new TDataInputLine(TRectangle(8, 4, 19, 5), 10);
  date_line_->SetValidator(new TDataValidator(1));
  dialog->Insert(date_line_);
  // Today is just the initial value; the user can change it, and the back-dating check in
  // SaveVoucher may replace it again.
  SetLineText(date_line_, TodayText());
  dialog->Insert(new TLabel(TRectangle(2, 4, 7, 5), "~D~ata:", date_line_));
  // Wide enough for the largest amount a document can carry, which a
  // voucher for a document is offered whole, and for its negative rest.
  amount_line_ = new TSInputLine(TRectangle(32, 4, 47, 5), kAmountTextWidth);
  // A voucher for an overpaid document is offered its negative rest.
  amount_line_->SetValidator(NewAmountValidator(1, AmountSign::kNegativeOffered));
  dialog->Insert(amount_line_);
  dialog->Insert(new TLabel(TRectangle(25, 4, 31, 5), "~K~wota:", amount_line_));
  dialog->Insert(new TStaticChar(TRectangle(1, 5, 60, 6), FrameChars[frame::kHLine]));
  description_line_ = new TSInputLine(TRectangle(2, 7, 58, 8), 80);
  description_line_->SetValidator(new TValidator(1));
  dialog->Insert(description_line_);
  dialog->Insert(new TLabel(TRectangle(2, 6, 13, 7), D("Opis/treść:"_cp852).c_str(), description_line_));
  dialog->Insert(new TStaticChar(TRectangle(1, 8, 60, 9), FrameChars[frame::kHLine]));
  dialog->Insert(new TButton(TRectangle(2, 9, 13, 11), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(14, 9, 25, 11), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  dialog->FocusSubview(name_line_);
  return dialog;
}

// Copies the lines into record_, so that saving and printing do not depend on the dialog. The
// amount stays as typed; it is turned into a number only when saving.
void TVoucher::ReadDialog() {
  record_.name = name_line_->text;
  record_.date = date_line_->text;
  record_.amount = amount_line_->text;
  record_.description = description_line_->text;
}

void TVoucher::Run() {
  TDialog* dialog = BuildDialog(false);
  if (gDeskTop->RunModal(dialog) == cm::kOK) {
    ReadDialog();
    record_.document_id = 0;
    // The ID is looked up from the name in the line, and the list belongs to the dialog, so this
    // has to happen before the dialog is disposed of.
    record_.party_id = party_list_->IndexOfText(record_.name.c_str());
    Save();
    PrintByMode(VoucherRun::kMenu);
  }
  dialog->DisposeObject(dialog);
}

// The voucher is booked to the given party and document even if the user edits the name shown in
// the dialog. The amount, date and description, by contrast, are taken from the dialog as the user
// leaves them.
void TVoucher::RunForDocument(std::string_view description, long document_id, long party_id, double amount) {
  const VoucherKind& kind = KindOf(table_);
  TDialog* dialog = BuildDialog(true);
  SetLineText(name_line_, ReadText(SqlStatement(ProgramConnection(), kind.party_name, party_id), kind.unit, __LINE__));
  char amount_text[64];
  // Two decimals always: 1234.5 is offered as "1234.50", an overpayment of 20 as "-20.00".
  std::snprintf(amount_text, sizeof amount_text, "%.2lf", amount);
  SetLineText(amount_line_, amount_text);
  SetLineText(description_line_, description);
  if (gDeskTop->RunModal(dialog) == cm::kOK) {
    ReadDialog();
    record_.document_id = document_id;
    record_.party_id = party_id;
    Save();
    PrintByMode(VoucherRun::kForDocument);
  }
  dialog->DisposeObject(dialog);
}

void TVoucher::Save() {
  // The fiscal question comes before the lock; the cash operation itself
  // comes last inside it, so that every way of giving up comes before the
  // printer registers any money.
  CashOperation cash_operation;
  TFiskalnaDrukarka* printer = gFiscalPrinter;
  // For a bank voucher, without a printer or after a No, cash_operation stays empty and
  // SaveVoucher goes straight to the commit.
  if (cash_ && printer != nullptr && AskYesNo("^cWydruk na drukarce fiskalnej ?")) {
    // The printer registers the money under the user's cashier, as every
    // fiscal command of the program does.
    if (gConf != nullptr) printer->SetCashier(gConf->cashier.c_str());
    // Parsed from the same text and by the same function as in SaveVoucher, so the printer
    // registers the amount that the row stores.
    const double amount = TextToDouble(record_.amount.c_str());
    const bool in = table_ == VoucherTable::kKP;
    cash_operation = [printer, amount, in] {
      // Returning false makes SaveVoucher give up the transaction and show the fiscal error. The
      // drawer opens only after the money is registered, and its outcome does not affect the
      // voucher.
      if (!(in ? printer->CashIn(amount) : printer->CashOut(amount))) return false;
      printer->OpenDrawer();
      return true;
    };
  }
  // record_ is passed for changing: if 2024.05.03 was typed, the latest voucher is of 2024-05-10
  // and the user answers Yes, it comes back with 2024.05.10. The result is 0 when nothing was
  // stored, which keeps Print from printing.
  stored_id_ = SaveVoucher(ProgramConnection(), table_, cash_, record_, cash_operation);
}

void TVoucher::PrintByMode(VoucherRun run) {
  const PrintStep step = DecidePrint(table_, run, cash_, PrintMode(table_));
  if (step == PrintStep::kNone) return;
  if (step == PrintStep::kAskThenChoose && !AskYesNo(KindOf(table_).print_question)) return;
  Print(stored_id_);
}

void TVoucher::Print(long id) {
  if (stored_id_ == 0) return;
  const VoucherKind& kind = KindOf(table_);
  SqlConnection& db = ProgramConnection();
  // Reading the stored row rather than record_ gives the page the final date and the number, which
  // record_ does not hold.
  auto res = db.Query(SqlStatement(db, kind.voucher, id), {kind.unit, __LINE__});
  if (!res || res->RowCount() != 1 || !res->Next()) {
    Inform("^cBłąd bazy danych!"_cp852);
    return;
  }
  VoucherPage page;
  page.table = table_;
  const long party_id = TextToLong(res->CStr(0));
  page.date = res->Text(1);
  page.amount = TextToDouble(res->CStr(2));
  const long document_id = TextToLong(res->CStr(3));
  page.description = res->Text(4);
  page.number = TextToLong(res->CStr(5));
  // By now every value has been copied out, so the result can be released before the further
  // queries on the same connection. Nothing below may use `res`.
  res.reset();
  page.index = gConf->document_index;
  page.name = ReadText(SqlStatement(db, kind.party_name, party_id), kind.unit, __LINE__);
  // A KP names the invoice by number, warehouse symbol and document index, a KW by the supplier's
  // own number as stored. If the document can't be read, the reference stays empty and the page
  // shows a blank line in its place.
  if (document_id != 0) {
    if (table_ == VoucherTable::kKP) {
      const std::string number =
          ReadText(SqlStatement(db, "SELECT Nr FROM Fakt WHERE ID=?", document_id), kind.unit, __LINE__);
      if (!number.empty()) page.document = number + "/" + gConf->warehouse_symbol + "/" + gConf->document_index;
    } else {
      page.document = ReadText(SqlStatement(db, "SELECT NrFakt FROM PZH WHERE ID=?", document_id), kind.unit, __LINE__);
    }
  }
  page.first_name = gConf->first_name;
  page.last_name = gConf->last_name;

  auto* report = new TPrnMgr("./cfg", gConf->temp_dir.c_str());
  ComposeVoucherPage(report, page, [](const char* key) { return ReadCompanySetting(key); });
  // The mode is looked up again to choose the printer: 1 prints on the default one, while 2 and 3
  // take the same path here, as the question of mode 3 was already asked in PrintByMode.
  const int mode = PrintMode(table_);
  if (mode == 1) {
    report->PrintOn(gConf->print.default_printer);
  } else if (mode == 2 || mode == 3) {
    report->Print();
  }
  report->DisposeObject(report);
}

void TKP::RunForInvoice(long invoice_number, long invoice_id, long customer_id, double amount) {
  char description[128];
  // Number 15 gives "Wpłata za Fa VAT 15/", then the symbol and the index. The words are converted
  // first, since the line expects the display's code page; SetLineText cuts whatever does not fit
  // the description line.
  std::snprintf(description, sizeof description, "%s za Fa VAT %ld/%s/%s", D("Wpłata"_cp852).c_str(),
                invoice_number, gConf->warehouse_symbol.c_str(), gConf->document_index.c_str());
  RunForDocument(description, invoice_id, customer_id, amount);
}

// The description quotes the supplier's invoice number, while the voucher is tied to the goods
// received by `receipt_id`.
void TKW::RunForPurchase(std::string_view invoice_number, long receipt_id, long supplier_id, double amount) {
  const std::string description = D("Zapłata"_cp852) + " za rachunek " + std::string(invoice_number);
  RunForDocument(description, receipt_id, supplier_id, amount);
}

void IssueKP(int mode) {
  TKP voucher(static_cast<unsigned char>(mode));
  voucher.Run();
}

void IssueKW(int mode) {
  TKW voucher(static_cast<unsigned char>(mode));
  voucher.Run();
}

void OpenCashDrawer() {
  // Save treats a missing printer as no fiscal step and stays silent; here the printer is all the
  // user asked for, so its absence is reported.
  if (gFiscalPrinter == nullptr) {
    Inform("^cNajpierw należy włączyć opcję^n^cwydruków fiskalnych!"_cp852);
    return;
  }
  gFiscalPrinter->OpenDrawer();
}

}  // namespace krx
