/*
 * Lists a warehouse's retail receipts in a dialog and, for the focused row, prints a copy, prints
 * the goods-issue note or issues an invoice. The dialog builds one WHERE clause from the date
 * range and keeps it, so a reload shows the same selection. Button commands arrive in HandleEvent,
 * and the method it calls takes the row's ID and reads the receipt afresh, not from the row's
 * text. For the copy, ReadReceiptCopy gathers the data in a plain struct and ReceiptCopyLines lays
 * it out. Issuing tests Fakt_Nr twice, before the form is shown and again under the table locks in
 * StoreReceiptInvoice; the second test is the one that decides.
 */
#include "sales/receipt_register.h"

#include <algorithm>
#include <optional>

#include "app/db/txn.h"
#include "app/registers/pick_lists.h"
#include "app/toolkit/company_header.h"
#include "app/toolkit/dates.h"
#include "app/toolkit/sinput_line.h"
#include "app/toolkit/toolkit_display.h"
#include "sales/invoice_register.h"
#include "sales/issue.h"
#include "sales/sale_lines.h"
#include "sales/sale_views.h"
#include "tesselkit/application.h"
#include "tesselkit/busybox.h"
#include "tesselkit/button.h"
#include "tesselkit/clock.h"
#include "tesselkit/cluster.h"
#include "tesselkit/collection.h"
#include "tesselkit/column.h"
#include "tesselkit/desktop.h"
#include "tesselkit/frame.h"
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

constexpr const char* kUnit = "u_par_view";

// The buttons send these numbers and HandleEvent switches on them, so a new button needs both a
// number here and a case there.
constexpr std::uint16_t kCmDetails = 221;
constexpr std::uint16_t kCmGoodsIssue = 224;
constexpr std::uint16_t kCmIssueInvoice = 225;

// Takes an index such as frame::kVLine and narrows the entry to the single char that the %c fields
// and the rule strings need.
char F(int which) { return static_cast<char>(FrameChars[which]); }

// Both take code page 852 texts and show them in the display's code page.
void Inform(const char* text) { MessageBox(D(text).c_str(), mf::kInformation | mf::kOKButton); }
void Fail(const char* text) { MessageBox(D(text).c_str(), mf::kError | mf::kOKButton); }

// These stay in code page 852 because Inform and Fail pass them through D; a text already
// converted would be converted twice.
const char* const kCannotRead = "^cNie można odczytać^n^cdanych paragonu."_cp852;
const char* const kAlreadyInvoiced = "^cDo tego paragonu faktura^n^cbyła już wystawiona."_cp852;

// Reads what the copy of receipt `receipt_id` shows; false when a read
// failed (reported) or the receipt is gone (told).
bool ReadReceiptCopy(long receipt_id, ReceiptCopy& copy) {
  SqlConnection& db = ProgramConnection();
  const WarehouseContext ctx = ActiveWarehouse();
  // The columns are read by position below, so a change to this list must keep the indexes in
  // step.
  SqlStatement head(db, "SELECT Nr,WZH_ID,Data,Brutto,Uslugi FROM Paragon WHERE ID=?", receipt_id);
  auto res = db.Query(head, {kUnit, __LINE__});
  if (!res) return false;
  if (!res->Next()) {
    Fail(kCannotRead);
    return false;
  }
  const long number = TextToLong(res->CStr(0));
  const long wzh_id = TextToLong(res->CStr(1));
  copy.number = ReceiptSystemNumber(number);
  copy.date = res->Text(2);
  // Uslugi holds "T" when the receipt has service lines; otherwise their statement is not run at
  // all.
  const bool services = res->Text(4) == "T";
  bool ok = true;
  IssueNote note;
  // A WZH_ID of 0 means the receipt has no note, which is treated as a missing one without a
  // query.
  const NoteRead found = wzh_id != 0 ? ReadIssueNote(wzh_id, kUnit, note) : NoteRead::kMissing;
  if (found == NoteRead::kFailed) return false;
  // A note that cannot be found leaves the goods out without a word.
  if (found == NoteRead::kFound) {
    copy.goods = ReadReceiptItems(ReceiptGoodsQuery(note), kUnit, ok);
    if (!ok) return false;
  }
  if (services) {
    SqlStatement sql = ReceiptServicesQuery();
    // The statement so far ends inside its WHERE, so the condition is added without a keyword.
    // Service lines are tied to the receipt by its number together with the warehouse, not by
    // Paragon.ID, hence both values.
    sql.Add("US.Paragon_Nr=? AND US.Filia_ID=? ORDER BY US.ID", number, ctx.id);
    copy.services = ReadReceiptItems(sql, kUnit, ok);
    if (!ok) return false;
  }
  copy.seller = ReadSeller(kUnit);
  copy.user = ctx.first_name + " " + ctx.last_name;
  return true;
}

}  // namespace

// Pads to six digits, so 123 gives KRX000123. A longer number is printed whole, not cut.
std::string ReceiptSystemNumber(long number) { return Sprintf("KRX%06ld", number); }

// An empty date adds no condition, so with both empty every receipt of the warehouse is selected.
// The dates come in screen form and must pass through DateToSql before they are compared with the
// column.
SqlStatement RetailReceiptWhere(const SqlConnection& conn, long warehouse_id, const ReceiptRange& range) {
  SqlStatement sql(conn, "WHERE Paragon.Filia_ID=?", warehouse_id);
  if (!range.date_from.empty()) sql.Add(" AND Data>=?", DateToSql(range.date_from));
  if (!range.date_to.empty()) sql.Add(" AND Data<=?", DateToSql(range.date_to));
  return sql;
}

// The fixed part must keep the widths of the list's heading in the TParViewDial constructor: 15
// for the number, 10 for the date, 17 for the gross. The invoice number is appended after the last
// separator with no width, so it may be of any length.
std::string RetailReceiptRow(long number, std::string_view date, double gross, std::string_view invoice,
                             char separator) {
  // A string_view need not end in a null character, which %s relies on, so the date is copied
  // first.
  const std::string day(date);
  return Sprintf("%-15s %c %-10s %c %17.2lf %c", ReceiptSystemNumber(number).c_str(), separator, day.c_str(),
                 separator, gross, separator) +
         std::string(invoice);
}

TCollection* LoadRetailReceiptRows(const SqlStatement& where) {
  // The lone ? takes the whole WHERE clause as a nested statement. That clause names
  // Paragon.Filia_ID, so the table must stay in the query under that name.
  SqlStatement sql(ProgramConnection(),
                   "SELECT Paragon.ID,Paragon.Nr,Paragon.Data,Brutto,Fakt_Nr FROM Paragon ? ORDER BY Paragon.Nr DESC",
                   where);
  const WarehouseContext ctx = ActiveWarehouse();
  const char v = FrameBar();
  return LoadListRows(sql, {kUnit, __LINE__}, [&](const SqlResult& row) {
    // Fakt_Nr 0 means no invoice yet and leaves the last column empty. The number is written with
    // the active warehouse's symbol and index, which fits because the register selects that
    // warehouse's receipts.
    const long invoice = TextToLong(row.CStr(4));
    return RetailReceiptRow(TextToLong(row.CStr(1)), row.Text(2), TextToDouble(row.CStr(3)),
                            invoice != 0 ? DocumentNumberText(std::to_string(invoice), ctx.symbol, ctx.index) : "",
                            v);
  });
}

// Goods and services go through one loop, so the Lp numbers run on from one to the other. Each
// line gets its printed row, but only the lines collected in `counted` reach the totals, so with
// an eleventh rate RAZEM covers less than the rows above it.
std::vector<std::string> ReceiptCopyLines(const ReceiptCopy& c) {
  using namespace frame;
  const char v = F(kVLine);
  const std::string rule80(80, F(kHLine));
  std::vector<std::string> out = SellerLines(c.seller, true);
  out.push_back(rule80);
  // The doubled percent signs come out of Sprintf as single ones, giving the printer mark
  // %BOLD_ON. Marks pushed without Sprintf, such as the condensed one below, are written with one
  // sign.
  out.push_back(Sprintf("  ODBIORCA: %%BOLD_ON%s%%BOLD_OFF", D("Sprzedaż detaliczna"_cp852).c_str()));
  out.push_back(" ");
  out.push_back(Sprintf("%4s%%FONT1_ONParagon nr %s%%FONT1_OFF", "", c.number.c_str()));
  out.push_back(rule80);
  out.push_back(Sprintf("  Data %s: %s %10s %s", D("sprzedaży"_cp852).c_str(), c.date.c_str(), "",
                        D("Sposób zapłaty: Gotówka"_cp852).c_str()));
  out.push_back("%CONDENSED_ON ");
  // The table is 125 characters wide: columns of 3, 40, 14, 8, 10, 12, 12, 5 and 11 make 115, and
  // their ten borders the rest. A changed column width also moves the positions in the closing
  // rule and the summary rows.
  const std::string rule(125, F(kDHLine));
  out.push_back(rule);
  out.push_back(Sprintf("%c%-3s%c%-40s%c%-14s%c%-8s%c%-10s%c%-12s%c%-12s%c%-5s%c%-11s%c", v, "Lp", v,
                        D(" Nazwa towaru/usługi"_cp852).c_str(), v, " PKWiU", v, D(" Ilość"_cp852).c_str(), v,
                        " J.M.", v, " Cena brutto", v, " Wart.brutto", v, " VAT", v, " Kwota VAT", v));
  out.push_back(rule);
  // At most ten rates by printed name; a line of an eleventh counts nowhere.
  std::vector<std::string> names;
  std::vector<const ReceiptItem*> counted;
  long lp = 0;
  for (const std::vector<ReceiptItem>* part : {&c.goods, &c.services}) {
    for (const ReceiptItem& item : *part) {
      // The VAT amount column stays blank on the lines, because the tax is worked out per rate
      // from the summed gross, not line by line.
      out.push_back(Sprintf("%c%3ld%c%s%c%s%c%8.2lf%c%s%c%12.2lf%c%12.2lf%c%s%c%11s%c", v, ++lp, v,
                            FitColumn(item.name, 40).c_str(), v, FitColumn(item.sww, 14, ColumnAlign::kRight).c_str(),
                            v, Round2(item.stored.quantity), v, FitColumn(item.unit, 10, ColumnAlign::kRight).c_str(),
                            v, ReceiptLineUnitGross(item.stored), v, ReceiptItemGross(item), v,
                            FitColumn(item.vat_name, 5, ColumnAlign::kRight).c_str(), v, " ", v));
      if (std::find(names.begin(), names.end(), item.vat_name) == names.end()) {
        // The row is already printed at this point, so skipping here leaves the line out of the
        // totals only.
        if (names.size() >= VatSlots::kMax) continue;
        names.push_back(item.vat_name);
      }
      // These pointers lead into the vectors of `c`, which must not change until ReceiptMoneyOf
      // has used them.
      counted.push_back(&item);
    }
  }
  std::string closing(125, F(kHLine));
  closing[0] = F(kBottomLeft);
  // Each position is the previous border plus one plus the column width: 0+1+3 is 4, 4+1+40 is 45,
  // 45+1+14 is 60, and so on up to 124. The first five borders end here; those at 93, 106, 112 and
  // 124 go on down as the summary box, so they get crosses and a right tee.
  for (std::size_t at : {4, 45, 60, 69, 80}) closing[at] = F(kBottomTee);
  for (std::size_t at : {93, 106, 112}) closing[at] = F(kCross);
  closing[124] = F(kRightTee);
  out.push_back(closing);
  // Each rate's VAT out of its gross sum, as on the invoice made for the
  // receipt; rates of one printed name share a row.
  const ReceiptMoney receipt_money = ReceiptMoneyOf(counted);
  const InvoiceMoney& money = receipt_money.money;
  const VatSlots slots = ReceiptVatSlots(receipt_money);
  // The blank fields before the first border add up to 93 characters, which puts the box under the
  // border at 93 in the rule above. The two framed rules below use prefixes of the same 93.
  const char* row = " %3s %-40s %14s %8s %10s %12s%c%12.2lf%c%5s%c%11.2lf%c";
  out.push_back(Sprintf(row, "", "", "", "", "", "RAZEM:", v, money.gross, v, "  -  ", v, money.vat, v));
  out.push_back(Sprintf("%2s%-91s", "", "") + FramedRuns(kLeftTee, kCross, kRightTee, {12, 5, 11}));
  for (const VatSlot& s : slots.slots()) {
    out.push_back(Sprintf(row, "", "", "", "", "", "", v, s.gross, v, s.name.c_str(), v, s.vat, v));
  }
  out.push_back(Sprintf(" %3s %-40s %14s %8s %10s %12s", "", "", "", "", "", "") +
                FramedRuns(kBottomLeft, kBottomTee, kBottomRight, {12, 5, 11}));
  out.insert(out.end(), {" %CONDENSED_OFF ", " ", " ", " ", " ", c.user, " %CONDENSED_OFF ", " ", rule80});
  return out;
}

// Each return before Commit leaves the transaction uncommitted, so the invoice row and the mark on
// the receipt appear together or not at all.
ReceiptInvoice StoreReceiptInvoice(long receipt_id, const ReceiptInvoiceForm& form, long* number) {
  SqlConnection& db = ProgramConnection();
  const long warehouse = ActiveWarehouse().id;
  // Under LOCK TABLES the server refuses tables that are not locked, so a statement added to this
  // transaction needs its table in this list.
  TransactionGuard guard(db, {{"Fakt", LockMode::kWrite}, {"Paragon", LockMode::kWrite}}, {kUnit, __LINE__});
  if (!guard.ok()) return ReceiptInvoice::kFailed;
  // Read again under the lock: another station may have invoiced it since.
  SqlStatement read(db, "SELECT Nr,WZH_ID,Data,Filia_ID,Brutto,Uslugi,Fakt_Nr FROM Paragon WHERE ID=?", receipt_id);
  auto res = guard.Query(read, {kUnit, __LINE__});
  if (!res) return ReceiptInvoice::kFailed;
  if (!res->Next()) return ReceiptInvoice::kNoReceipt;
  if (TextToLong(res->CStr(6)) != 0) return ReceiptInvoice::kAlreadyInvoiced;
  const long receipt_number = TextToLong(res->CStr(0));
  const std::string wzh_id(res->Text(1)), sale_date(res->Text(2)), uslugi(res->Text(5));
  const double gross = TextToDouble(res->CStr(4));
  // The number is taken while Fakt is write-locked, so two stations cannot be given the same one.
  const std::optional<long> next = NextDocumentNumber(guard, SaleKind::kInvoice, warehouse, {kUnit, __LINE__});
  if (!next) return ReceiptInvoice::kFailed;
  // The invoice points to the receipt's own goods-issue note through WZH_ID and takes its gross
  // total in both Brutto and BruttoZ. The sale date goes in as it was stored, while the issue date
  // comes from the form and needs DateToSql.
  SqlStatement insert(
      db,
      "INSERT INTO Fakt SET Nr=?,WZH_ID=?,Odb_ID=?,Data_sp=?,Data_wyst=?,Zaplata_ID=?,Info=?,Filia_ID=?,WZInfo=\"\",WZSWW=\"\",WZIlosc=0.00,WZJM=\"\",Uslugi=?,Brutto=?,BruttoZ=?,Odebral=?,VATStawki=\"T\"",
      *next, TextToLong(wzh_id.c_str()), form.customer_id, sale_date, DateToSql(form.issue_date), form.payment_id,
      "Paragon " + ReceiptSystemNumber(receipt_number), warehouse, uslugi, Decimals2(gross), Decimals2(gross),
      form.receiver);
  if (!guard.Execute(insert, {kUnit, __LINE__})) return ReceiptInvoice::kFailed;
  // The receipt gets the invoice's Nr, not its row ID. This is the value the Fakt_Nr test above
  // reads, so without it the receipt could be invoiced again.
  SqlStatement mark(db, "UPDATE Paragon SET Fakt_Nr=? WHERE ID=?", *next, receipt_id);
  if (!guard.Execute(mark, {kUnit, __LINE__})) return ReceiptInvoice::kFailed;
  if (!guard.Commit({kUnit, __LINE__})) return ReceiptInvoice::kFailed;
  // Set only after the commit, so the caller never sees the number of an invoice that was not
  // stored. A caller that doesn't need it passes null.
  if (number != nullptr) *number = *next;
  return ReceiptInvoice::kIssued;
}

// ---- the register ----

TParViewDial::TParViewDial(TRectangle rect, const char* title, const ReceiptRange& range)
    : TDialog(rect, title), where_(RetailReceiptWhere(ProgramConnection(), ActiveWarehouse().id, range)) {
  options |= of::kCentreX | of::kCentreY;
  const char v = FrameBar();
  auto* bar = new TScrollBar(TRectangle(78, 3, 79, 14));
  Insert(bar);
  list_ = new TIdxListBox(TRectangle(1, 3, 77, 14), 1, bar);
  Insert(list_);
  // The gaps between the separators follow the row format of RetailReceiptRow, so the two must
  // change together.
  Insert(new TLabel(TRectangle(2, 2, 76, 3),
                    Sprintf("Numer systemowy %c Data       %c            Brutto %c Faktura", v, v, v).c_str(), list_));
  Insert(new TButton(TRectangle(2, 16, 14, 18), D("Szcz~e~góły"_cp852).c_str(), kCmDetails, bf::kDefault));
  Insert(new TButton(TRectangle(16, 16, 28, 18), "~W~Z", kCmGoodsIssue, 0));
  // The position of the chosen item is cast to IssueVariant in PrintWZ, so the items must stand in
  // the order of that enum's values.
  variant_ = new TRadioButtons(TRectangle(30, 16, 59, 19),
                               MakeStrItem(D("WZ - tylko ilości"_cp852).c_str(),
                                           MakeStrItem("WZ - w cenach zakupu",
                                                       MakeStrItem(D("WZ - w cenach sprzedaży"_cp852).c_str(), nullptr))));
  Insert(variant_);
  Insert(new TButton(TRectangle(2, 18, 28, 20), D("Wystaw ~f~akturę"_cp852).c_str(), kCmIssueInvoice, 0));
  close_button_ = new TButton(TRectangle(65, 16, 77, 18), "Zamknij", cm::kCancel, 0);
  Insert(close_button_);
  // Comes last because LoadList uses both list_ and close_button_, which must already be created
  // and inserted.
  LoadList();
}

// The printing and invoicing methods take 0 as no receipt chosen and return at once.
long TParViewDial::FocusedId() const { return FocusedRowId(*list_); }

void TParViewDial::LoadList() {
  // The busy box covers the query alone and is closed before the rows are shown.
  OpenBusyBox(0, nullptr);
  TCollection* rows = LoadRetailReceiptRows(where_);
  CloseBusyBox();
  ShowRegisterRows(*this, *list_, close_button_, rows, list_->focused);
}

void TParViewDial::PrintReceiptCopy() {
  const long id = FocusedId();
  if (id == 0) return;
  ReceiptCopy copy;
  // The user has already been told of a failure inside ReadReceiptCopy, so nothing is added here.
  if (!ReadReceiptCopy(id, copy)) return;
  PrintoutReport report;
  for (const std::string& line : ReceiptCopyLines(copy)) report->AddText(line.c_str());
  report->ReportMenu(" Paragon ");
}

void TParViewDial::PrintWZ() {
  const long id = FocusedId();
  if (id == 0) return;
  const auto variant = static_cast<IssueVariant>(variant_->value);
  SqlConnection& db = ProgramConnection();
  SqlStatement head(db, "SELECT Nr,WZH_ID,Data,Brutto FROM Paragon WHERE ID=?", id);
  auto res = db.Query(head, {kUnit, __LINE__});
  if (!res) return;
  const bool found = res->Next();
  // A receipt that is gone leaves wzh_id at 0, so it ends in the same message as a receipt without
  // a note.
  const long wzh_id = found ? TextToLong(res->CStr(1)) : 0;
  GoodsIssuePrintout p;
  const std::string number = found ? ReceiptSystemNumber(TextToLong(res->CStr(0))) : std::string();
  if (found) p.date = res->Text(2);
  IssueNote note;
  const NoteRead note_read = wzh_id != 0 ? ReadIssueNote(wzh_id, kUnit, note) : NoteRead::kMissing;
  if (note_read == NoteRead::kFailed) return;
  if (note_read == NoteRead::kMissing) {
    Inform("Brak danych o pozycjach paragonu !?");
    return;
  }
  if (!ReadGoodsIssueLines(note, variant, kUnit, p.lines)) return;
  const WarehouseContext ctx = ActiveWarehouse();
  p.buyer = {Sprintf("%%BOLD_ONODBIORCA: %s%%BOLD_OFF", D("Sprzedaż detaliczna"_cp852).c_str())};
  // The symbol comes from the note itself, while the index is the active warehouse's.
  p.number = DocumentNumberText(std::to_string(note.number), note.symbol, ctx.index);
  p.document = "Nr paragonu: " + number + "  Data " + D("sprzedaży"_cp852) + ": " + p.date;
  p.user = ctx.first_name + " " + ctx.last_name;
  PrintoutReport report;
  // Gets the address of p.city, so it must run before GoodsIssueLines lays out `p`.
  PrintCompanyHeader(report.get(), &p.city);
  for (const std::string& line : GoodsIssueLines(p, variant)) report->AddText(line.c_str());
  report->ReportMenu(" WZ ");
}

void TParViewDial::IssueInvoice() {
  const long id = FocusedId();
  if (id == 0) return;
  SqlConnection& db = ProgramConnection();
  // This early test takes no lock and only spares the user filling in a form for an invoiced
  // receipt. Another station can still issue the invoice while the form is open, which
  // StoreReceiptInvoice finds out.
  SqlStatement check(db, "SELECT Fakt_Nr FROM Paragon WHERE ID=?", id);
  auto res = db.Query(check, {kUnit, __LINE__});
  if (!res) return;
  if (!res->Next()) {
    Fail(kCannotRead);
    return;
  }
  if (TextToLong(res->CStr(0)) != 0) {
    Inform(kAlreadyInvoiced);
    return;
  }

  auto* dialog = new TDialog(TRectangle(0, 0, 79, 8), " Wystawienie faktury do paragonu ");
  dialog->options |= of::kCentreX | of::kCentreY;
  auto* date = new TDataInputLine(TRectangle(20, 2, 31, 3), 10);
  date->SetValidator(new TDataValidator(1));
  SetLineText(date, TodayText());
  auto* payment = new TSInputLine(TRectangle(40, 2, 71, 3), 30);
  payment->SetValidator(new THistoryValidator(1));
  auto* payments = new TAddHistory(TRectangle(72, 2, 75, 3), payment, 0);
  auto* customer = new TSInputLine(TRectangle(12, 4, 63, 5), 100);
  customer->SetValidator(new THistoryValidator(1));
  auto* customers = new TAddHistory(TRectangle(64, 4, 66, 5), customer, 50);
  auto* receiver = new TSInputLine(TRectangle(10, 6, 39, 7), 30);
  dialog->Insert(new TLabel(TRectangle(2, 2, 19, 3), "Data ~w~ystawienia:", date));
  dialog->Insert(date);
  dialog->Insert(new TLabel(TRectangle(40, 1, 55, 2), D("Sposób ~z~apłaty:"_cp852).c_str(), payment));
  dialog->Insert(payment);
  dialog->Insert(payments);
  dialog->Insert(new TStaticText(TRectangle(1, 3, 79, 4), FrameRule(frame::kHLine, 78).c_str()));
  dialog->Insert(new TLabel(TRectangle(2, 4, 11, 5), "O~d~biorca:", customer));
  dialog->Insert(customer);
  dialog->Insert(customers);
  dialog->Insert(new TStaticText(TRectangle(1, 5, 79, 6), FrameRule(frame::kHLine, 78).c_str()));
  dialog->Insert(new TLabel(TRectangle(2, 6, 10, 7), "Od~b~iera:", receiver));
  dialog->Insert(receiver);
  dialog->Insert(new TButton(TRectangle(57, 6, 68, 8), "~O~K", cm::kOK, 0));
  dialog->Insert(new TButton(TRectangle(69, 6, 78, 8), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  payments->LoadFromTable("Zaplata", "Nazwa", "Nazwa", nullptr);
  // The customers are added one by one below with Odb.ID as the item's value, so that IndexOfText
  // can turn the chosen name back into an ID. If that query fails, the form still opens but
  // without them.
  customers->SetSource("Odb", "Nazwa", "Nazwa");
  // Only the customers marked visible are offered.
  if (auto list = db.Query("SELECT ID,Nazwa FROM Odb WHERE Widoczny=\"T\" ORDER BY Nazwa", {kUnit, __LINE__})) {
    while (list->Next()) customers->AddItem(list->CStr(1), static_cast<std::int32_t>(TextToLong(list->CStr(0))));
  }
  dialog->FocusSubview(date);
  std::optional<ReceiptInvoiceForm> form;
  if (gDeskTop->RunModal(dialog) == cm::kOK) {
    // The values must be copied out here, because the input lines go away with the dialog just
    // below. A cancelled dialog leaves `form` empty, and nothing is stored.
    form = ReceiptInvoiceForm{date->text, payments->IndexOfText(payment->text), customers->IndexOfText(customer->text),
                              receiver->text};
  }
  dialog->DisposeObject(dialog);
  if (!form) return;

  switch (StoreReceiptInvoice(id, *form, nullptr)) {
    // A new invoice changes the last column of the receipt's row, so the list is read again.
    case ReceiptInvoice::kIssued:
      Inform("^cFaktura^n^czostała wystawiona."_cp852);
      LoadList();
      break;
    case ReceiptInvoice::kAlreadyInvoiced: Inform(kAlreadyInvoiced); break;
    case ReceiptInvoice::kNoReceipt: Fail(kCannotRead); break;
    case ReceiptInvoice::kFailed: Fail("^cFaktura nie została wystawiona."_cp852); break;
  }
}

// The base class sees the event first, so the controls and the close button work as in other
// dialogs. A command of this register is marked handled before its action starts, since the action
// may run a modal dialog of its own.
void TParViewDial::HandleEvent(TEventRecord* event) {
  TDialog::HandleEvent(event);
  if (event->kind != evkind::kCommand) return;
  switch (event->command) {
    case kCmDetails: MarkEventHandled(event); PrintReceiptCopy(); return;
    case kCmGoodsIssue: MarkEventHandled(event); PrintWZ(); return;
    case kCmIssueInvoice: MarkEventHandled(event); IssueInvoice(); return;
    default: return;
  }
}

void TParViewDial::ReleaseParts() {
  // The rows must be disposed of while the list box still exists, so this comes before the base
  // class releases the dialog's parts.
  if (list_ != nullptr) DisposeListRows(*list_);
  TDialog::ReleaseParts();
}

void ShowReceipts() {
  // The constructor already queries the database, so without a desktop or an open connection the
  // command does nothing.
  if (gDeskTop == nullptr || ProgramConnection().handle() == nullptr) return;
  const std::optional<ReceiptRange> range = AskDocumentRange(D(" Przeglądanie paragonów sprzedaży "_cp852).c_str(), false);
  if (!range) return;
  auto* dialog = new TParViewDial(TRectangle(0, 0, 79, 20),
                                  D(" Zastawienie paragonów sprzedaży detalicznej "_cp852).c_str(), *range);
  // The result is ignored: each action does its work while the dialog is open, so closing it has
  // nothing left to store.
  gDeskTop->RunModal(dialog);
  dialog->DisposeObject(dialog);
}

}  // namespace krx
