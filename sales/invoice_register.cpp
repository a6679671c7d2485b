/*
 * Lists one warehouse's sales invoices in a modal dialog and prints them, with or without that
 * dialog. The range the user gives becomes a WHERE text that the dialog keeps; each load reuses
 * that text and adds the customer filter, so where_ must be set before the first load. Printing
 * gathers all its data first and builds a report only when every read succeeded, then OutputReport
 * sends it to its destination. After a sale the same dialog class serves as a print job: its
 * second constructor prints and leaves the control pointers null.
 */
#include "sales/invoice_register.h"

#include <optional>

#include "app/toolkit/company_header.h"
#include "app/toolkit/dates.h"
#include "app/toolkit/sinput_line.h"
#include "app/toolkit/toolkit_display.h"
#include "mgbase/tconf.h"
#include "sales/invoice_printout.h"
#include "sales/price_correction.h"
#include "sales/return_correction.h"
#include "tesselkit/busybox.h"
#include "tesselkit/button.h"
#include "tesselkit/cluster.h"
#include "tesselkit/collection.h"
#include "tesselkit/application.h"
#include "tesselkit/column.h"
#include "tesselkit/desktop.h"
#include "tesselkit/frame.h"
#include "tesselkit/history.h"
#include "tesselkit/inputline.h"
#include "tesselkit/label.h"
#include "tesselkit/listbox.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/numtext.h"
#include "tesselkit/prnmgr.h"
#include "tesselkit/scrollbar.h"
#include "tesselkit/statictext.h"
#include "tesselkit/validator.h"
#include "warehouse/list_rows.h"
#include "warehouse/report_common.h"
#include "warehouse/stock.h"
#include "warehouse/text_format.h"

namespace krx {

namespace {

constexpr const char* kUnit = "u_faview";

// Commands of the register's buttons. HandleEvent names each of them twice, in its early test and
// in its switch; a new one missing from the early test would return before reaching the switch.
constexpr std::uint16_t kCmDetails = 221;
constexpr std::uint16_t kCmPrint = 203;
constexpr std::uint16_t kCmGoodsIssue = 224;
constexpr std::uint16_t kCmFilter = 228;
constexpr std::uint16_t kCmCorrection = 30048;

// Key of the blank entry in the customer filter. FilterByCustomer turns it into 0, the value
// LoadInvoiceRegisterRows takes as no customer condition.
constexpr std::int32_t kAllCustomers = 99999;

std::string D(const char* cp852) { return ToDisplayCharset(cp852); }

// Shows the text as given, unlike AskYes, which converts its question. A caller with Polish
// letters has to pass it through D first.
void Inform(const std::string& text) { MessageBox(text.c_str(), mf::kInformation | mf::kOKButton); }

bool AskYes(const char* question) {
  return MessageBox(D(question).c_str(), mf::kConfirmation | mf::kYesButton | mf::kNoButton) == cm::kYes;
}

}  // namespace

void OutputReport(TPrnMgr* report, ReportOutput output, const char* title) {
  switch (output) {
    case ReportOutput::kPreview: report->Preview(title); break;
    // Without loaded settings the report goes to printer 1.
    case ReportOutput::kDefaultPrinter: report->PrintOn(gConf != nullptr ? gConf->print.default_printer : 1); break;
    case ReportOutput::kChoosePrinter: report->Print(); break;
    case ReportOutput::kReportMenu: report->ReportMenu(title); break;
    case ReportOutput::kNothing: break;
  }
}

// Modes 2 and 3 give the same output because the question that sets mode 3 apart is asked earlier,
// in PrintInvoiceAfterSale. A mode outside 1 to 3 prints nothing.
ReportOutput OutputOfMode(unsigned char mode) {
  switch (mode) {
    case 1: return ReportOutput::kDefaultPrinter;
    case 2:
    case 3: return ReportOutput::kChoosePrinter;
    default: return ReportOutput::kNothing;
  }
}

// Starts with the join and the warehouse, so callers can append further " AND ..." conditions to
// the result. An empty bound adds nothing: with only date_from and number_to given, the text gains
// just " AND Data_wyst>=..." and " AND Nr<=...".
SqlStatement InvoiceRegisterWhere(const SqlConnection& conn, long warehouse_id, const ReceiptRange& range) {
  SqlStatement sql(conn, "WHERE Fakt.Odb_ID=Odb.ID AND Fakt.Filia_ID=?", warehouse_id);
  if (!range.date_from.empty()) sql.Add(" AND Data_wyst>=?", DateToSql(range.date_from));
  if (!range.date_to.empty()) sql.Add(" AND Data_wyst<=?", DateToSql(range.date_to));
  if (!range.number_from.empty()) sql.Add(" AND Nr>=?", TextToLong(range.number_from.c_str()));
  if (!range.number_to.empty()) sql.Add(" AND Nr<=?", TextToLong(range.number_to.c_str()));
  return sql;
}

std::string InvoiceRegisterRow(std::string_view number, std::string_view date, std::string_view customer,
                               char separator) {
  // Piece by piece: a reload formats every row of the register.
  std::string row;
  // The fixed part takes 31 characters: 16 for the number and its blank, 2 for the bar and blank,
  // 10 for the date, 3 for the second bar with its blanks. The reserve therefore holds a normal
  // row without growing.
  row.reserve(34 + customer.size());
  AppendNumberColumn(row, number, 15, 1);
  row.append(1, separator).append(1, ' ');
  AppendColumn(row, date, 10);
  row.append(1, ' ').append(1, separator).append(1, ' ');
  row.append(customer);
  return row;
}

TCollection* LoadInvoiceRegisterRows(std::string_view where, long customer_id) {
  SqlStatement sql(ProgramConnection(), "SELECT Fakt.ID,Fakt.Nr,Data_wyst,Odb.Nazwa FROM Fakt,Odb ");
  // The text InvoiceRegisterWhere built, as the register keeps it.
  sql.Raw(where);
  // The kept text already begins with WHERE, so the customer condition can follow with AND, and
  // ORDER BY has to come last.
  if (customer_id != 0) sql.Add(" AND Fakt.Odb_ID=?", customer_id);
  sql.Add(" ORDER BY Fakt.Nr DESC");
  const WarehouseContext ctx = ActiveWarehouse();
  const char v = FrameBar();
  // Declared outside the callback so that one buffer serves all rows; assign drops the previous
  // row's number before the symbol and index are appended.
  std::string number;
  return LoadListRows(sql, {kUnit, __LINE__}, [&](const SqlResult& row) {
    number.assign(row.Text(1)).append("/").append(ctx.symbol).append("/").append(ctx.index);
    return InvoiceRegisterRow(number, row.Text(2), row.Text(3), v);
  });
}

void PrintInvoice(long invoice_id, ReportOutput output) {
  InvoicePrintout p;
  // An abandoned read has already told the user why, so this returns before any report exists.
  if (!ReadInvoicePrintout(invoice_id, p)) return;
  PrintoutReport report;
  AddPrintout(report.get(), InvoicePrintoutText(p));
  OutputReport(report.get(), output, " Faktura ");
}

// Follows the invoice to its goods-issue note, then reads the buyer and the note's lines. Each
// failed or empty read ends the printout before the report is created, so no partial note comes
// out.
void PrintInvoiceGoodsIssue(long invoice_id, IssueVariant variant, ReportOutput output) {
  SqlConnection& db = ProgramConnection();
  SqlStatement head(db, "SELECT Nr,WZH_ID,Odb_ID,Data_sp,Data_wyst,Zaplata_ID,Info FROM Fakt WHERE Fakt.ID=?",
                    invoice_id);
  auto res = db.Query(head, {kUnit, __LINE__});
  if (!res) return;
  IssueNote note;
  const bool found = res->Next();
  // Copied out here because res is assigned again by the buyer query below, which replaces the
  // invoice's row.
  const std::string number = found ? std::string(res->Text(0)) : std::string();
  const long wzh_id = found ? TextToLong(res->CStr(1)) : 0;
  const long buyer_id = found ? TextToLong(res->CStr(2)) : 0;
  GoodsIssuePrintout p;
  if (found) p.date = res->Text(3);
  // An invoice that was not found and one with WZH_ID 0 both count as a missing note, without a
  // query. A failed query is kept apart because ReadIssueNote has already reported it, and a
  // second message would mislead.
  const NoteRead note_read = wzh_id != 0 ? ReadIssueNote(wzh_id, kUnit, note) : NoteRead::kMissing;
  if (note_read == NoteRead::kFailed) return;
  if (note_read == NoteRead::kMissing) {
    Inform("Brak danych o pozycjach faktury !?");
    return;
  }
  SqlStatement buyer(db, "SELECT Nazwa,Adres,NIP,REGON FROM Odb WHERE ID=?", buyer_id);
  res = db.Query(buyer, {kUnit, __LINE__});
  if (!res) return;
  if (!res->Next()) {
    Inform("Brak danych odbiorcy !?");
    return;
  }
  // "ODBIORCA: " is ten characters wide. The second prefix has ten blanks and the lines below use
  // %10s of an empty string, so a long name's second part and the address details start under the
  // name.
  p.buyer = BoldNameLines("%BOLD_ONODBIORCA: ", "%BOLD_ON          ", res->Text(0));
  p.buyer.push_back(Sprintf("%10sAdres: %s", "", res->CStr(1)));
  p.buyer.push_back(Sprintf("%10s  NIP: %s", "", res->CStr(2)));
  p.buyer.push_back(Sprintf("%10sREGON: %s", "", res->CStr(3)));
  if (!ReadGoodsIssueLines(note, variant, kUnit, p.lines)) return;

  const WarehouseContext ctx = ActiveWarehouse();
  // The note and the invoice are both numbered with the symbol of the note's warehouse, but with
  // the index of the active one.
  p.number = DocumentNumberText(std::to_string(note.number), note.symbol, ctx.index);
  p.document = "Nr faktury: " + DocumentNumberText(number, note.symbol, ctx.index) + "  Data " +
               D("sprzedaży"_cp852) + ": " + p.date;
  p.user = ctx.first_name + " " + ctx.last_name;
  PrintoutReport report;
  // Call this before GoodsIssueLines: the header has to head the report, and it is handed p.city,
  // which belongs to the p those lines are made from.
  PrintCompanyHeader(report.get(), &p.city);
  for (const std::string& line : GoodsIssueLines(p, variant)) report->AddText(line.c_str());
  OutputReport(report.get(), output, " WZ ");
}

// ---- the register ----

TFaViewDial::TFaViewDial(TRectangle rect, const char* title, const ReceiptRange& range) : TDialog(rect, title) {
  options |= of::kCentreX | of::kCentreY;
  const char v = FrameBar();
  auto* bar = new TScrollBar(TRectangle(78, 3, 79, 14));
  Insert(bar);
  list_ = new TIdxListBox(TRectangle(1, 3, 77, 14), 1, bar);
  Insert(list_);
  // The heading's bars stand at offsets 16 and 29, where InvoiceRegisterRow puts them. Change the
  // column widths in both places together.
  Insert(new TLabel(TRectangle(2, 2, 70, 3), Sprintf("Numer           %c Data       %c Odbiorca", v, v).c_str(), list_));
  Insert(new TButton(TRectangle(2, 16, 14, 18), D("Szcz~e~góły"_cp852).c_str(), kCmDetails, bf::kDefault));
  Insert(new TButton(TRectangle(16, 16, 28, 18), "~D~rukuj", kCmPrint, 0));
  Insert(new TButton(TRectangle(30, 16, 42, 18), "~W~Z", kCmGoodsIssue, 0));
  // The order of these buttons is the order of the IssueVariant values, since HandleEvent casts
  // the chosen index straight to that type. The first, index 0, is the quantities-only note.
  variant_ = new TRadioButtons(TRectangle(44, 16, 73, 19),
                               MakeStrItem(D("WZ - tylko ilości"_cp852).c_str(),
                                           MakeStrItem("WZ - w cenach zakupu",
                                                       MakeStrItem(D("WZ - w cenach sprzedaży"_cp852).c_str(), nullptr))));
  Insert(variant_);
  Insert(new TButton(TRectangle(2, 18, 14, 20), "Sz~u~kaj", kCmFilter, 0));
  Insert(new TButton(TRectangle(16, 18, 28, 20), "~K~orekta", kCmCorrection, 0));
  close_button_ = new TButton(TRectangle(30, 18, 42, 20), "Zamknij", cm::kCancel, 0);
  Insert(close_button_);
  // LoadList reads where_, list_ and close_button_, so it runs only after all three are set.
  where_ = InvoiceRegisterWhere(ProgramConnection(), ActiveWarehouse().id, range).text();
  LoadList();
}

// Prints from within the constructor, so the caller only has to create and destroy the object. No
// control is made and list_ stays null, which is why FocusedId and ReleaseParts test it. Kind 1
// prints the invoice, another value the goods-issue note; without settings nothing happens.
TFaViewDial::TFaViewDial(TRectangle rect, const char* title, int kind, long invoice_id) : TDialog(rect, title) {
  if (gConf == nullptr) return;
  if (kind == 1) {
    PrintInvoice(invoice_id, OutputOfMode(gConf->print.mode(PrintedDocument::kInvoice)));
  } else {
    // After a sale the note carries quantities only, whatever the
    // register last showed.
    PrintInvoiceGoodsIssue(invoice_id, IssueVariant::kQuantities,
                           OutputOfMode(gConf->print.mode(PrintedDocument::kGoodsIssue)));
  }
}

long TFaViewDial::FocusedId() const { return list_ != nullptr ? FocusedRowId(*list_) : 0; }

// Uses the current where_ and customer_filter_, so it serves the first display as well as reloads
// after a filter or a correction. The focus index is passed on to ShowRegisterRows with the new
// rows.
void TFaViewDial::LoadList() {
  OpenBusyBox(0, nullptr);
  TCollection* rows = LoadInvoiceRegisterRows(where_, customer_filter_);
  CloseBusyBox();
  ShowRegisterRows(*this, *list_, close_button_, rows, list_->focused);
}

void TFaViewDial::FilterByCustomer() {
  auto* dialog = new TDialog(TRectangle(0, 0, 57, 7), " Dodatkowe fitry selekcji ");
  dialog->options |= of::kCentreX | of::kCentreY;
  auto* line = new TSInputLine(TRectangle(2, 3, 53, 4), 50);
  line->SetValidator(new THistoryValidator(0));
  auto* history = new THistory(TRectangle(54, 3, 57, 4), line);
  dialog->Insert(new TLabel(TRectangle(2, 2, 11, 3), "~D~ostawca:", line));
  dialog->Insert(line);
  dialog->Insert(history);
  dialog->Insert(new TStaticText(TRectangle(1, 4, 57, 5), FrameRule(frame::kHLine, 56).c_str()));
  dialog->Insert(new TButton(TRectangle(32, 5, 43, 7), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(44, 5, 55, 7), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  history->AddItem(" ", kAllCustomers);
  SqlConnection& db = ProgramConnection();
  // If this query fails the dialog still opens, offering just the blank entry.
  if (auto res = db.Query("SELECT ID,Nazwa FROM Odb ORDER BY Nazwa", {kUnit, __LINE__})) {
    while (res->Next()) history->AddItem(res->CStr(1), static_cast<std::int32_t>(TextToLong(res->CStr(0))));
  }
  dialog->FocusSubview(line);
  const bool ok = gDeskTop->RunModal(dialog) == cm::kOK;
  // The typed text and the history belong to the dialog, so the choice is turned into an id before
  // the dialog is disposed of. Cancelling leaves the old filter and the list as they were.
  if (ok) {
    const std::int32_t id = history->IndexOfText(line->text);
    customer_filter_ = id == kAllCustomers ? 0 : id;
  }
  dialog->DisposeObject(dialog);
  if (ok) LoadList();
}

void TFaViewDial::ChooseCorrection() {
  const long invoice_id = FocusedId();
  if (invoice_id == 0) return;
  auto* dialog = new TDialog(TRectangle(0, 0, 57, 6), " Rodzaj korekty ");
  dialog->options |= of::kCentreX | of::kCentreY;
  dialog->Insert(new TStaticText(TRectangle(1, 2, 57, 4), "^cWybierz rodzaj korekty"));
  dialog->Insert(new TStaticText(TRectangle(1, 3, 57, 4), FrameRule(frame::kHLine, 56).c_str()));
  // The two buttons borrow standard commands as answers: kOK stands for the price correction and
  // kYes for the return of goods. Any other result, such as closing the dialog, starts neither.
  auto* prices = new TButton(TRectangle(2, 4, 27, 6), "Zmiana cen na fakturze", cm::kOK, 0);
  dialog->Insert(prices);
  dialog->Insert(new TButton(TRectangle(28, 4, 55, 6), "Zwrot towaru do magazynu", cm::kYes, 0));
  dialog->FocusSubview(prices);
  const std::uint16_t chosen = gDeskTop->RunModal(dialog);
  dialog->DisposeObject(dialog);
  bool saved = false;
  if (chosen == cm::kOK) saved = OpenPriceCorrection(invoice_id);
  else if (chosen == cm::kYes) saved = OpenReturnCorrection(invoice_id);
  // Reloads only when a correction was saved; otherwise the list stays untouched.
  if (saved) LoadList();
}

void TFaViewDial::HandleEvent(TEventRecord* event) {
  // The base class goes first and may consume the event, so the kind is tested only afterwards.
  TDialog::HandleEvent(event);
  if (event->kind != evkind::kCommand) return;
  const std::uint16_t command = event->command;
  if (command != kCmDetails && command != kCmPrint && command != kCmGoodsIssue && command != kCmFilter &&
      command != kCmCorrection) {
    return;
  }
  // Marked before the row is looked up, so the command counts as handled even when no row is
  // focused.
  MarkEventHandled(event);
  const long id = FocusedId();
  if (id == 0) return;
  switch (command) {
    case kCmDetails: PrintInvoice(id, ReportOutput::kPreview); break;
    case kCmPrint: PrintInvoice(id, ReportOutput::kDefaultPrinter); break;
    case kCmGoodsIssue:
      PrintInvoiceGoodsIssue(id, static_cast<IssueVariant>(variant_->value), ReportOutput::kReportMenu);
      break;
    case kCmFilter: FilterByCustomer(); break;
    case kCmCorrection: ChooseCorrection(); break;
    default: break;
  }
}

// The rows are freed while the list box still exists, hence before the base class releases its
// parts.
void TFaViewDial::ReleaseParts() {
  if (list_ != nullptr) DisposeListRows(*list_);
  TDialog::ReleaseParts();
}

// Offers the invoice, then its goods-issue note, each by its own print mode. Mode 0 skips a
// document, 1 and 2 print without a question, 3 asks first. Declining the invoice skips only that
// step: the note is still offered.
void PrintInvoiceAfterSale(long invoice_id) {
  if (invoice_id == 0 || gConf == nullptr) return;
  struct Step {
    PrintedDocument document;
    const char* question;
    int kind;
  };
  for (const Step& step : {Step{PrintedDocument::kInvoice, "^cDrukować fakturę VAT ?"_cp852, 1},
                           Step{PrintedDocument::kGoodsIssue, "^cDrukować WZ do faktury ?"_cp852, 0}}) {
    const unsigned char mode = gConf->print.mode(step.document);
    if (mode == 0 || (mode == 3 && !AskYes(step.question))) continue;
    // Creating the dialog does the printing, so it is disposed of at once and never run; its 1 by
    // 1 size does not matter.
    auto* dialog = new TFaViewDial(TRectangle(0, 0, 1, 1), " ", step.kind, invoice_id);
    dialog->DisposeObject(dialog);
  }
}

void ShowSalesInvoices() {
  if (gConf == nullptr || gDeskTop == nullptr) return;
  const std::optional<ReceiptRange> range = AskDocumentRange(D(" Przeglądanie faktur sprzedaży "_cp852).c_str(), true);
  // Without a range, for instance when the question was cancelled, the register is not opened.
  if (!range) return;
  auto* dialog = new TFaViewDial(TRectangle(0, 0, 79, 20), D(" Ewidencja faktur sprzedaży "_cp852).c_str(), *range);
  gDeskTop->RunModal(dialog);
  dialog->DisposeObject(dialog);
}

}  // namespace krx
