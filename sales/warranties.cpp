/*
 * Lets the user browse the goods-issue notes of a chosen range and edit or print the warranty data
 * of one note. ShowWarranties asks for the range and runs TGwViewDial, which turns it into a WHERE
 * clause and fills its list. Its commands act on the number of the focused note: one runs
 * TGwDetails on a copy of the note's lines and hands them to StoreWarranty after OK, the other
 * reads the lines from the database and puts the WarrantyCardLines into a report. The dialogs use
 * gConf and gDeskTop without testing them, so both must be set before they are built.
 */
#include "sales/warranties.h"

#include "app/db/txn.h"
#include "app/toolkit/company_header.h"
#include "app/toolkit/dates.h"
#include "app/toolkit/sinput_line.h"
#include "mgbase/tconf.h"
#include "sales/invoice_register.h"
#include "sales/sale_views.h"
#include "tesselkit/application.h"
#include "tesselkit/busybox.h"
#include "tesselkit/button.h"
#include "tesselkit/column.h"
#include "tesselkit/desktop.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/history.h"
#include "tesselkit/label.h"
#include "tesselkit/listbox.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/numtext.h"
#include "tesselkit/prnmgr.h"
#include "tesselkit/scrollbar.h"
#include "tesselkit/window.h"
#include "warehouse/list_rows.h"
#include "warehouse/stock.h"
#include "warehouse/text_format.h"

namespace krx {

namespace {

constexpr const char* kUnit = "u_gwar";
constexpr std::uint16_t kCmDetails = 221;
constexpr std::uint16_t kCmPrint = 203;

std::string Rule(int which, std::size_t length) { return std::string(length, static_cast<char>(FrameChars[which])); }

// A stored " " is an empty text.
std::string Stored(std::string_view text) { return text == " " ? std::string() : std::string(text); }
// The inverse of Stored, for writing to Gwarancja and for the printed card. A text of one blank
// therefore reads back as empty.
std::string OrBlank(const std::string& text) { return text.empty() ? std::string(" ") : text; }

}  // namespace

// A bound left empty adds no condition: with only number_from "10" the clause ends in "AND
// WZH.SP=0 AND Nr>=10". Data and Nr carry no table name, so a query using this clause must not
// join a table that has columns of the same names.
SqlStatement WarrantyNotesWhere(const SqlConnection& conn, long warehouse_id, const ReceiptRange& range) {
  SqlStatement sql(conn, "WHERE WZH.Odb_ID=Odb.ID AND WZH.Filia_ID=? AND WZH.SP=0", warehouse_id);
  if (!range.date_from.empty()) sql.Add(" AND Data>=?", DateToSql(range.date_from));
  if (!range.date_to.empty()) sql.Add(" AND Data<=?", DateToSql(range.date_to));
  if (!range.number_from.empty()) sql.Add(" AND Nr>=?", TextToLong(range.number_from.c_str()));
  if (!range.number_to.empty()) sql.Add(" AND Nr<=?", TextToLong(range.number_to.c_str()));
  return sql;
}

// The bars stand at offsets 16 (15 + a blank) and 29 (18 + 11), the same as in the heading built
// by the TGwDetails constructor; change the widths in both places together.
std::string WarrantyItemText(const WarrantyItem& item, char vline) {
  // The period takes the blank before the bar, as the header's "Okres
  // gwar." does: the usual "12 miesięcy" and "24 miesiące" show whole.
  return Sprintf("%s %c %s%c %s", FitColumn(item.name, 15).c_str(), vline, FitColumn(item.period, 11).c_str(), vline,
                 item.serial.c_str());
}

std::optional<std::vector<WarrantyItem>> LoadWarrantyItems(long note_number, long warehouse_id) {
  SqlConnection& db = ProgramConnection();
  // The LEFT JOIN keeps the lines that have no Gwarancja row yet. With an inner join they would be
  // missing from the list, and nobody could give them a serial number or a period.
  SqlStatement sql(
      db,
      "SELECT WZ.ID,Magazyn.Nazwa,Gwarancja.Serial,Gwarancja.Period FROM WZ JOIN Magazyn ON WZ.Magazyn_ID=Magazyn.ID LEFT JOIN Gwarancja ON Gwarancja.WZH_Nr=WZ.Nr AND Gwarancja.WZ_ID=WZ.ID WHERE WZ.Nr=? AND WZ.Filia_ID=? AND WZ.SP=0 ORDER BY WZ.ID",
      note_number, warehouse_id);
  auto res = db.Query(sql, {kUnit, __LINE__});
  // A failure is kept apart from a note without lines, which gives an empty vector: PrintWarranty
  // stops on the first but prints a card without rows for the second.
  if (!res) return std::nullopt;
  std::vector<WarrantyItem> items;
  while (res->Next()) {
    items.push_back({TextToLong(res->CStr(0)), std::string(res->Text(1)), Stored(res->Text(2)), Stored(res->Text(3))});
  }
  return items;
}

bool StoreWarranty(long note_number, const std::vector<WarrantyItem>& items) {
  SqlConnection& db = ProgramConnection();
  TransactionGuard guard(db, {{"Gwarancja", LockMode::kWrite}}, {kUnit, __LINE__});
  for (const WarrantyItem& item : items) {
    // The old row goes first because WZ_ID is a unique key: an insert alone would fail for a line
    // that already has its row. For a line without one the DELETE matches nothing and does no
    // harm.
    SqlStatement remove(db, "DELETE FROM Gwarancja WHERE WZH_Nr=? AND WZ_ID=?", note_number, item.line_id);
    // Returning here leaves the guard without a commit, so the lines already rewritten in this
    // call are not kept either.
    if (!guard.Execute(remove, {kUnit, __LINE__})) return false;
    SqlStatement insert(db, "INSERT INTO Gwarancja SET WZH_Nr=?,WZ_ID=?,Serial='?',Period='?'", note_number,
                        item.line_id, SqlEscaped{OrBlank(item.serial)}, SqlEscaped{OrBlank(item.period)});
    if (!guard.Execute(insert, {kUnit, __LINE__})) return false;
  }
  // With no items the loop runs no statement, and the result rests on the guard and the commit
  // alone.
  return guard.ok() && guard.Commit({kUnit, __LINE__});
}

std::vector<std::string> WarrantyCardLines(const WarrantyCard& card) {
  const char v = VLine();
  std::vector<std::string> out;
  out.push_back(Rule(frame::kHLine, 80));
  // Sprintf turns each %% into a single %, so the line carries the marks %FONT1_ON and %FONT1_OFF.
  // The condensed marks further down are added without Sprintf and are therefore written with one
  // %.
  out.push_back(Sprintf("%15s%%FONT1_ON GWARANCJA %%FONT1_OFF", " "));
  out.push_back(Sprintf("wydano do WZ: %ld/%s/%s - data wyst. %s", card.number, card.symbol.c_str(),
                        card.index.c_str(), card.date.c_str()));
  out.push_back(Sprintf("dla.........: %s", card.customer.c_str()));
  out.push_back(Rule(frame::kHLine, 80));
  out.push_back("%CONDENSED_ON ");
  out.push_back(Sprintf("%-3s %c %-40s %c %-50s %c %-20s", "Lp.", v, "Nazwa towaru", v, "Numer serii", v, "Okres"));
  out.push_back(Rule(frame::kDHLine, 112));
  int number = 0;
  for (const WarrantyItem& item : card.items) {
    // The rows are numbered from 1 on each card, in the order of card.items; the number is not the
    // line's WZ.ID.
    out.push_back(Sprintf("%3d %c %s %c %s %c %s", ++number, v, FitColumn(item.name, 40).c_str(), v,
                          FitColumn(OrBlank(item.serial), 50).c_str(), v, FitColumn(OrBlank(item.period), 20).c_str()));
  }
  out.push_back("%CONDENSED_OFF ");
  // The signature block is written in the display's own code: ISO-8859-2
  // has no line character of its own, 0x8A stands for it there.
  const bool iso = gEncoding == encoding::kIso88592;
  const std::string line(16, static_cast<char>(iso ? 0x8A : 0xC4));
  // One blank, four strokes of 16 and three gaps of 4 make 77 columns, which stays within the 80
  // of the rules above. The labels below are spaced by hand to stand under the strokes.
  out.push_back(" " + line + "    " + line + "    " + line + "    " + line);
  const char* labels = "    wystawił           zatwierdził             wydał              odebrał "_cp852;
  out.push_back(iso ? D(labels) : std::string(labels));
  return out;
}

namespace {

// ---- the details of one note ----

class TGwListBox : public TListBox {
 public:
  // The list keeps only a pointer to the dialog's vector, so the vector must outlive it and an
  // edit shows at the next redraw. The item count is not taken from the vector: the owner has to
  // set it after loading.
  TGwListBox(TRectangle rect, TScrollBar* bar, const std::vector<WarrantyItem>* items)
      : TListBox(rect, 1, bar), items_(items) {}
  // The returned pointer leads into text_ and holds only until the next call, which overwrites it.
  // An index outside the vector gives nullptr.
  const char* ItemText(int index, int) override {
    if (index < 0 || index >= static_cast<int>(items_->size())) return nullptr;
    text_ = WarrantyItemText((*items_)[index], VLine());
    return text_.c_str();
  }

 private:
  const std::vector<WarrantyItem>* items_;
  std::string text_;
};

// Edits the warranty data in memory only. The caller reads items() after the modal run and before
// disposing of the dialog, and decides whether to store them.
class TGwDetails : public TDialog {
 public:
  TGwDetails(TRectangle rect, const char* title, long note_number);
  const std::vector<WarrantyItem>& items() const { return items_; }
  void HandleEvent(TEventRecord* event) override;

 private:
  void EditFocused();

  std::vector<WarrantyItem> items_;
  TGwListBox* list_ = nullptr;
};

TGwDetails::TGwDetails(TRectangle rect, const char* title, long note_number) : TDialog(rect, title) {
  options |= of::kCentreX | of::kCentreY;
  const char v = VLine();
  auto* bar = new TScrollBar(TRectangle(78, 3, 79, 16));
  Insert(bar);
  // The address of items_ is handed over while the vector is still empty. That works because the
  // later load assigns into the same member, and its address does not change.
  list_ = new TGwListBox(TRectangle(1, 3, 77, 16), bar, &items_);
  Insert(list_);
  Insert(new TLabel(TRectangle(2, 2, 70, 3), Sprintf("Nazwa towaru    %c Okres gwar.%c Nr serii", v, v).c_str(),
                    list_));
  Insert(new TButton(TRectangle(2, 18, 24, 20), D("Zmień"_cp852).c_str(), kCmDetails, bf::kDefault));
  Insert(new TButton(TRectangle(46, 18, 58, 20), "~O~K", cm::kOK, 0));
  auto* cancel = new TButton(TRectangle(60, 18, 72, 20), D("Porzuć"_cp852).c_str(), cm::kCancel, 0);
  Insert(cancel);
  OpenBusyBox(0, nullptr);
  // A failed load leaves items_ empty, as for a note without lines. OK then changes nothing in the
  // table, since StoreWarranty deletes and inserts only for the items it is given.
  if (auto loaded = LoadWarrantyItems(note_number, gConf->warehouse_id)) items_ = std::move(*loaded);
  CloseBusyBox();
  list_->SetItemCount(static_cast<int>(items_.size()));
  // With no lines to edit the focus goes to the cancel button instead of an empty list.
  FocusSubview(items_.empty() ? static_cast<TView*>(cancel) : list_);
}

// Changes the focused item in place after OK; the reference stays good during the modal run
// because nothing resizes items_ meanwhile.
void TGwDetails::EditFocused() {
  if (items_.empty() || list_->focused >= items_.size()) return;
  WarrantyItem& item = items_[list_->focused];
  auto* dialog = new TDialog(TRectangle(0, 0, 56, 10), item.name.c_str());
  dialog->options |= of::kCentreX | of::kCentreY;
  // The lengths 50 here and 20 below equal the widths WarrantyCardLines gives the two columns, so
  // a text that fits here is printed whole.
  auto* serial = new TSInputLine(TRectangle(2, 3, 54, 4), 50);
  auto* period = new TSInputLine(TRectangle(2, 6, 24, 7), 20);
  dialog->Insert(serial);
  dialog->Insert(new TLabel(TRectangle(2, 2, 17, 3), "~N~umer serii:", serial));
  dialog->Insert(period);
  dialog->Insert(new TLabel(TRectangle(2, 5, 20, 6), "Okres ~g~warancji:", period));
  // The period is kept as plain text and nothing here computes with it, so wordings other than
  // these four do as well.
  auto* periods = new THistory(TRectangle(25, 6, 28, 7), period);
  for (const char* text : {"6 m-cy", "12 m-cy", "24 m-ce", "36 m-cy"}) periods->AddItem(text, 0);
  dialog->Insert(periods);
  dialog->Insert(new TButton(TRectangle(2, 8, 13, 10), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(15, 8, 26, 10), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  SetLineText(serial, item.serial);
  SetLineText(period, item.period);
  dialog->FocusSubview(serial);
  // The texts belong to the input lines, so they are copied out before the dialog is disposed of.
  // After any other answer the item stays as it was.
  if (gDeskTop->RunModal(dialog) == cm::kOK) {
    item.serial = serial->text;
    item.period = period->text;
  }
  dialog->DisposeObject(dialog);
  DrawViewNow(list_);
}

void TGwDetails::HandleEvent(TEventRecord* event) {
  TDialog::HandleEvent(event);
  if (event->kind == evkind::kCommand && event->command == kCmDetails) {
    // The command is marked as handled before EditFocused opens a modal dialog with events of its
    // own.
    MarkEventHandled(event);
    EditFocused();
  }
}

// ---- the list of notes ----

class TGwViewDial : public TDialog {
 public:
  TGwViewDial(TRectangle rect, const char* title, const ReceiptRange& range);
  void HandleEvent(TEventRecord* event) override;
  void ReleaseParts() override;

 private:
  void LoadList();
  void ShowDetails(long number);
  void PrintWarranty(long number);

  // Built once, from the range and the warehouse in force when the dialog opens.
  SqlStatement where_;
  TIdxListBox* list_ = nullptr;
  TButton* close_button_ = nullptr;
};

TGwViewDial::TGwViewDial(TRectangle rect, const char* title, const ReceiptRange& range)
    : TDialog(rect, title), where_(WarrantyNotesWhere(ProgramConnection(), gConf->warehouse_id, range)) {
  options |= of::kCentreX | of::kCentreY;
  const char v = VLine();
  auto* bar = new TScrollBar(TRectangle(78, 3, 79, 16));
  Insert(bar);
  list_ = new TIdxListBox(TRectangle(1, 3, 77, 16), 1, bar);
  Insert(list_);
  Insert(new TLabel(TRectangle(2, 2, 70, 3), Sprintf("Numer WZ        %c Data       %c Odbiorca", v, v).c_str(),
                    list_));
  Insert(new TButton(TRectangle(2, 18, 24, 20), D("Szcz~e~góły/Zmień"_cp852).c_str(), kCmDetails, bf::kDefault));
  Insert(new TButton(TRectangle(26, 18, 38, 20), "~D~rukuj", kCmPrint, 0));
  close_button_ = new TButton(TRectangle(60, 18, 72, 20), "Zamknij", cm::kCancel, 0);
  Insert(close_button_);
  LoadList();
}

void TGwViewDial::LoadList() {
  OpenBusyBox(0, nullptr);
  // The number is selected twice: the row's text uses columns 1 to 3, while column 0 serves as the
  // row id that FocusedRowId later returns. The ? takes the whole WHERE clause.
  SqlStatement sql(ProgramConnection(), "SELECT WZH.Nr,WZH.Nr,Data,Odb.Nazwa FROM WZH,Odb ? ORDER BY WZH.Nr DESC",
                   where_);
  const char v = VLine();
  const std::string symbol = gConf->warehouse_symbol, index = gConf->document_index;
  TCollection* rows = LoadListRows(sql, {kUnit, __LINE__}, [&](const SqlResult& row) {
    return InvoiceRegisterRow(DocumentNumberText(row.Text(1), symbol, index), row.Text(2), row.Text(3), v);
  });
  // When the query fails the list still gets a collection, an empty one, and the focus goes to the
  // close button.
  const int count = ShowListRows(*list_, rows != nullptr ? rows : NewListRows(), 0);
  FocusSubview(count > 0 ? static_cast<TView*>(list_) : close_button_);
  CloseBusyBox();
}

void TGwViewDial::ShowDetails(long number) {
  auto* dialog = new TGwDetails(TRectangle(0, 0, 79, 20), D("Szegóły gwarancji wydanej do WZ"_cp852).c_str(), number);
  // OK rewrites the rows of every line, changed or not. The list of notes is not loaded again, as
  // it shows only number, date and customer.
  if (gDeskTop->RunModal(dialog) == cm::kOK) {
    OpenBusyBox(0, nullptr);
    const bool stored = StoreWarranty(number, dialog->items());
    CloseBusyBox();
    if (!stored) MessageBox(D("^cDane NIE zostały zapisane!"_cp852).c_str(), mf::kInformation | mf::kOKButton);
  }
  dialog->DisposeObject(dialog);
}

void TGwViewDial::PrintWarranty(long number) {
  auto* report = new TPrnMgr("./cfg", gConf->temp_dir.c_str());
  // Disposes of the report on each way out, including the two early returns below.
  struct Dispose {
    TPrnMgr* report;
    ~Dispose() { report->DisposeObject(report); }
  } dispose{report};
  PrintCompanyHeader(report, nullptr);
  SqlConnection& db = ProgramConnection();
  SqlStatement sql(
      db, "SELECT WZH.Data,Odb.Nazwa FROM WZH,Odb WHERE WZH.Nr=? AND WZH.Filia_ID=? AND WZH.SP=0 AND WZH.Odb_ID=Odb.ID",
      number, gConf->warehouse_id);
  auto res = db.Query(sql, {kUnit, __LINE__});
  if (!res || !res->Next()) return;
  // The date and the customer are copied into strings here, because the result they are read from
  // is dropped before the lines are queried.
  WarrantyCard card{number, gConf->warehouse_symbol, gConf->document_index, std::string(res->Text(0)),
                    std::string(res->Text(1)), {}};
  res.reset();
  std::optional<std::vector<WarrantyItem>> items = LoadWarrantyItems(number, gConf->warehouse_id);
  if (!items) return;
  card.items = std::move(*items);
  for (const std::string& line : WarrantyCardLines(card)) report->AddText(line.c_str());
  report->ReportMenu(" Gwarancja ");
}

void TGwViewDial::HandleEvent(TEventRecord* event) {
  TDialog::HandleEvent(event);
  if (event->kind != evkind::kCommand) return;
  if (event->command != kCmDetails && event->command != kCmPrint) return;
  MarkEventHandled(event);
  const long number = FocusedRowId(*list_);
  // A number of 0 stands for no focused row, as in an empty list, and the command then does
  // nothing.
  if (number == 0) return;
  if (event->command == kCmDetails) ShowDetails(number);
  else PrintWarranty(number);
}

void TGwViewDial::ReleaseParts() {
  // The rows go before the base call, which releases the dialog's parts; list_ must not be used
  // after it.
  if (list_ != nullptr) DisposeListRows(*list_);
  TDialog::ReleaseParts();
}

}  // namespace

void ShowWarranties() {
  if (gConf == nullptr || gDeskTop == nullptr) return;
  const std::optional<ReceiptRange> range = AskDocumentRange(D(" Przeglądanie WZ/Gwarancji "_cp852).c_str(), true);
  if (!range) return;
  auto* dialog = new TGwViewDial(TRectangle(0, 0, 79, 20), " Ewidencja gwarancji ", *range);
  gDeskTop->RunModal(dialog);
  dialog->DisposeObject(dialog);
}

}  // namespace krx
