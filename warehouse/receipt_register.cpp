/*
 * Shows the goods-received documents of the active warehouse for a chosen range and prints single
 * ones. ShowPZRegister asks for the range, ReceiptRegisterWhere turns it into a condition, and the
 * window keeps that text and puts it into the query at each reload. From the window F9 opens the
 * price change, while the two print buttons go to PrintReceipt, which first reads the document
 * into a ReceiptPrintout and then has it laid out as lines, so the layout itself needs no
 * database. PrintReceiptAfterSave joins the same print path without the window.
 */
#include "warehouse/receipt_register.h"

#include <optional>

#include "app/toolkit/company_header.h"
#include "app/toolkit/dates.h"
#include "app/toolkit/sinput_line.h"
#include "app/toolkit/toolkit_display.h"
#include "mgbase/tconf.h"
#include "tesselkit/busybox.h"
#include "tesselkit/button.h"
#include "tesselkit/cluster.h"
#include "tesselkit/money.h"
#include "tesselkit/collection.h"
#include "tesselkit/application.h"
#include "tesselkit/column.h"
#include "tesselkit/desktop.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/inputline.h"
#include "tesselkit/keys.h"
#include "tesselkit/label.h"
#include "tesselkit/listbox.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/numtext.h"
#include "tesselkit/prnmgr.h"
#include "tesselkit/screen.h"
#include "tesselkit/scrollbar.h"
#include "tesselkit/statictext.h"
#include "tesselkit/statusline.h"
#include "tesselkit/validator.h"
#include "tesselkit/window.h"
#include "warehouse/list_rows.h"
#include "warehouse/receipt_price_change.h"
#include "warehouse/stock.h"
#include "warehouse/text_format.h"

namespace krx {

namespace {

constexpr const char* kUnit = "u_pzview";

constexpr std::uint16_t kCmDetails = 221;
constexpr std::uint16_t kCmPrint = 203;

char Frame(int which) { return static_cast<char>(FrameChars[which]); }
std::string D(const char* cp852) { return ToDisplayCharset(cp852); }
std::string Rule(int which, std::size_t length) { return std::string(length, Frame(which)); }

}  // namespace

// Both ends of a range are inclusive, and an empty one adds no condition, so an empty range gives
// every goods-received document of the warehouse. Numbers are compared as numbers, not as the
// typed text. The condition joins Dost by name, so the query that takes it must have both PZH and
// Dost in its FROM.
SqlStatement ReceiptRegisterWhere(const SqlConnection& conn, long warehouse_id, const ReceiptRange& range) {
  SqlStatement sql(conn, "WHERE Dost_ID=Dost.ID AND Filia_ID=? AND SP=0", warehouse_id);
  if (!range.date_from.empty()) sql.Add(" AND Data>=?", DateToSql(range.date_from));
  if (!range.date_to.empty()) sql.Add(" AND Data<=?", DateToSql(range.date_to));
  if (!range.number_from.empty()) sql.Add(" AND Nr>=?", TextToLong(range.number_from.c_str()));
  if (!range.number_to.empty()) sql.Add(" AND Nr<=?", TextToLong(range.number_to.c_str()));
  return sql;
}

// The widths match the heading label in TPZViewDial's constructor: 10 cells for the date and 20
// for the invoice, each with a space on both sides, then one cell for the K mark. Change the two
// together. The supplier comes last and is not cut.
std::string ReceiptRegisterRow(std::string_view number, std::string_view date, std::string_view invoice,
                               std::string_view korekta, std::string_view supplier, char separator) {
  // Piece by piece: a reload formats every row of the register.
  std::string row;
  // Room for the fixed columns plus the two texts of open length. It is only a hint; a longer row
  // still grows.
  row.reserve(48 + invoice.size() + supplier.size());
  AppendNumberColumn(row, number, 5, 1);
  row.append(1, separator).append(1, ' ');
  AppendColumn(row, date, 10);
  row.append(1, ' ').append(1, separator).append(1, ' ');
  AppendColumn(row, invoice, 20);
  row.append(1, ' ').append(1, separator);
  // substr(0, 1) of an empty text is an empty text, so a header without a mark gives a blank cell
  // where reading the first character directly would not be allowed.
  row.append(1, korekta.substr(0, 1) == "T" ? 'T' : ' ');
  row.append(1, separator).append(1, ' ');
  row.append(supplier);
  return row;
}

// Words such as %BOLD_ON and %CONDENSED_ON are marks left in the text for the printer manager.
// Lines that go through Sprintf write them with %% to get one percent sign; lines added as plain
// text write a single one. Keep to this when moving a line from one form to the other.
std::vector<std::string> ReceiptPrintoutLines(const ReceiptPrintout& p, bool with_prices) {
  const char v = Frame(frame::kVLine);
  std::vector<std::string> out;
  auto add = [&out](std::string line) { out.push_back(std::move(line)); };
  add(Rule(frame::kHLine, 80));
  // A name over 60 bytes goes on in a second line, indented by the 10 cells that "DOSTAWCA: "
  // takes: 75 bytes give 60 and 15. There is no third line; whatever follows byte 60 stays in the
  // second.
  if (p.supplier.size() <= 60) {
    add(Sprintf("%%BOLD_ONDOSTAWCA: %s%%BOLD_OFF", p.supplier.c_str()));
  } else {
    add(Sprintf("%%BOLD_ONDOSTAWCA: %s%%BOLD_OFF", p.supplier.substr(0, 60).c_str()));
    add(Sprintf("%%BOLD_ON          %s%%BOLD_OFF", p.supplier.substr(60).c_str()));
  }
  add(Sprintf("%10sAdres: %s", "", p.address.c_str()));
  add(Sprintf("%10s  NIP: %s", "", p.nip.c_str()));
  add(Sprintf("%10sREGON: %s", "", p.regon.c_str()));
  add(Rule(frame::kHLine, 80));
  add(Sprintf("%63s, dnia %s", p.city.c_str(), p.date.c_str()));
  add(Sprintf("%5sPZ - %s nr%%FONT1_ON %s/%s/%s%%FONT1_OFF", "", D("przyjęcie towarów"_cp852).c_str(),
              p.number.c_str(), p.symbol.c_str(), p.index.c_str()));
  add("%CONDENSED_ON ");
  // The rule has to be as wide as the rows. Columns of 3, 40, 14, 10 and 10 cells with six
  // separators make 83; two price columns of 12, each with its separator, add 26 and make 109. A
  // changed column width needs these numbers changed too.
  const std::string table_rule = Rule(frame::kDHLine, with_prices ? 109 : 83);
  add(table_rule);
  std::string head = Sprintf("%c%-3s%c%-40s%c%-14s%c%-10s%c%-10s%c", v, "Lp", v, " Nazwa towaru", v, " PKWiU", v,
                             D(" Ilość"_cp852).c_str(), v, " J.M.", v);
  if (with_prices) head += Sprintf("%-12s%c%-12s%c", " Cena netto", v, " Wart.netto", v);
  add(head);
  add(table_rule);
  double sum = 0;
  long number = 0;
  for (const ReceiptPrintout::Line& line : p.lines) {
    std::string row = Sprintf("%c%3ld%c%s%c%s%c%10.2lf%c%s%c", v, ++number, v, FitColumn(line.name, 40).c_str(), v,
                              FitColumn(line.sww, 14).c_str(), v, line.quantity, v,
                              FitColumn(line.unit, 10).c_str(), v);
    // The sum collects the unrounded values and is rounded once, under the table. Three lines of
    // 0.30 at 1.11 are worth 0.333 each: they print as 0.33, and the total of 0.999 prints as
    // 1.00.
    if (with_prices) {
      const double value = line.price * line.quantity;
      sum += value;
      row += Sprintf("%12.2lf%c%12.2lf%c", Round2(line.price), v, Round2(value), v);
    }
    add(row);
  }
  add(table_rule);
  // Condensed type ends here in both forms, since it was switched on before the table whether or
  // not prices are printed.
  add(with_prices ? Sprintf("%%CONDENSED_OFF  RAZEM: %%BOLD_ON%12.2lf%%BOLD_OFF", Round2(sum)) : "%CONDENSED_OFF ");
  add(" ");
  add(Sprintf("Nr faktury %s: %s    Data zakupu: %s", D("źrodłowej"_cp852).c_str(), p.invoice.c_str(),
              p.date.c_str()));
  add(" ");
  add(" ");
  // A document without history rows gets no KOREKTY section at all, not an empty table.
  if (!p.corrections.empty()) {
    const char* format = "%c%-10s%c%-20s%c%-40s%c%-10s%c%-10s%c";
    // Columns of 10, 20, 40, 10 and 10 cells with six separators make 96. Both heading lines use
    // the format above, and the data rows repeat its widths through FitColumn.
    const std::string rule = Rule(frame::kDHLine, 96);
    add("KOREKTY:%CONDENSED_ON ");
    add(" ");
    add(rule);
    add(Sprintf(format, v, " ", v, "Nr faktury", v, " ", v, "Poprzednia", v, "Poprzednia", v));
    add(Sprintf(format, v, "   Data", v, D("korygującej"_cp852).c_str(), v, "Nazwa towaru", v,
                D("  Ilość"_cp852).c_str(), v, "Cena netto", v));
    add(rule);
    for (const ReceiptPrintout::Correction& c : p.corrections) {
      add(Sprintf("%c%s%c%s%c%s%c%10.2lf%c%10.2lf%c", v, FitColumn(c.date, 10, ColumnAlign::kRight).c_str(), v,
                  FitColumn(c.invoice, 20).c_str(), v, FitColumn(c.name, 40).c_str(), v, c.quantity, v, c.price, v));
    }
    add(rule);
    add("%CONDENSED_OFF ");
    add(" ");
    add(" ");
  }
  add(p.user);
  // The signature block is written in the display's own code: ISO-8859-2
  // has no line character of its own, 0x8A stands for it there.
  const bool iso = gEncoding == encoding::kIso88592;
  const std::string line(16, static_cast<char>(iso ? 0x8A : 0xC4));
  add(" " + line + "    " + line + "    " + line);
  // The captions follow the same choice as the line character above: converted by D for
  // ISO-8859-2, otherwise left as CP852 bytes, so both parts of the block are in one code.
  add(iso ? D("    wystawił           zatwierdził            przyjął"_cp852)
          : std::string("    wystawił           zatwierdził            przyjął"_cp852));
  return out;
}

TCollection* LoadReceiptRegisterRows(std::string_view where) {
  // The WHERE comes as the text ReceiptRegisterWhere built, values in place.
  SqlStatement condition(ProgramConnection());
  // Raw puts the text in as SQL, without quoting. Typed input must not come in here directly; it
  // has to go through ReceiptRegisterWhere, which binds each value.
  condition.Raw(where);
  SqlStatement sql(ProgramConnection(),
                   "SELECT PZH.ID,Nr,Data,NrFakt,Dost.Nazwa,Korekta FROM PZH,Dost ? ORDER BY PZH.Nr DESC", condition);
  const char v = Frame(frame::kVLine);
  // The mark is selected last but shown before the supplier, hence 5 ahead of 4. Column 0, the
  // header's ID, is not part of the row's text.
  return LoadListRows(sql, {kUnit, __LINE__}, [v](const SqlResult& row) {
    return ReceiptRegisterRow(row.Text(1), row.Text(2), row.Text(3), row.Text(5), row.Text(4), v);
  });
}

// Fills `p` step by step, so after false it may be half filled and should be dropped. Lines and
// corrections are appended, not replaced: pass a fresh `p`. The city is not read here;
// PrintReceipt gets it along with the company header.
bool ReadReceiptPrintout(long header_id, bool with_prices, ReceiptPrintout& p) {
  SqlConnection& db = ProgramConnection();
  auto res = db.Query(SqlStatement(db, "SELECT Nr,NrFakt,Dost_ID,Data,Korekta FROM PZH WHERE PZH.ID=?", header_id),
                      {kUnit, __LINE__});
  if (!res) return false;
  if (!res->Next()) {
    MessageBox("Brak danych o pozycjach PZ !?", mf::kInformation | mf::kOKButton);
    return false;
  }
  p.number = res->Text(0);
  p.invoice = res->Text(1);
  // The supplier's ID has to be taken out now, because `res` is reused for the next query.
  const long supplier_id = TextToLong(res->CStr(2));
  p.date = res->Text(3);
  p.korekta = res->Text(4);

  res = db.Query(SqlStatement(db, "SELECT Nazwa,Adres,NIP,REGON FROM Dost WHERE ID=?", supplier_id), {kUnit, __LINE__});
  if (!res) return false;
  if (!res->Next()) {
    MessageBox("Brak danych dostawcy !?", mf::kInformation | mf::kOKButton);
    return false;
  }
  p.supplier = res->Text(0);
  p.address = res->Text(1);
  p.nip = res->Text(2);
  p.regon = res->Text(3);

  // Batches and history are looked up in the active warehouse, while the header was found by ID
  // alone, so the caller must pass a header of that warehouse.
  const long warehouse_id = gConf->warehouse_id;
  // Without prices a literal 0 holds the price's place, which keeps SWW at position 4 and lets one
  // loop read both forms. PZ.Nr, selected with prices, is not read.
  const SqlStatement columns = with_prices
                                   ? SqlStatement(db, "Magazyn.Nazwa,PZ.Ilosc,Magazyn.Il_Jedn,PZ.Cena,SWW,PZ.Nr")
                                   : SqlStatement(db, "Magazyn.Nazwa,PZ.Ilosc,Magazyn.Il_Jedn,0,SWW");
  SqlStatement lines(
      db, "SELECT ? FROM PZ,Magazyn WHERE PZ.Nr=? AND PZ.Magazyn_ID=Magazyn.ID AND PZ.Filia_ID=? AND PZ.SP=0", columns,
      p.number, warehouse_id);
  res = db.Query(lines, {kUnit, __LINE__});
  if (!res) return false;
  while (res->Next()) {
    // The line's order is name, SWW, unit, quantity, price, which differs from the SELECT's; hence
    // positions 0, 4, 2, 1, 3.
    p.lines.push_back({std::string(res->Text(0)), std::string(res->Text(4)), std::string(res->Text(2)),
                       TextToDouble(res->CStr(1)), TextToDouble(res->CStr(3))});
  }

  // The history is read only for a header marked T. Otherwise p.corrections stays empty, and the
  // printout leaves the section out.
  if (p.korekta.substr(0, 1) == "T") {
    // Only the history of this document's own batches: corrections of
    // another kind's batches of the same number stay off it.
    SqlStatement history(
        db,
        "SELECT Magazyn.Nazwa,PZK.Cena,PZK.Ilosc,PZK.NrFaktK,PZK.Data FROM PZK,PZ,Magazyn WHERE PZK.PZ_Nr=? AND PZK.PZ_ID=PZ.ID AND PZ.Magazyn_ID=Magazyn.ID AND PZK.Filia_ID=? AND PZ.SP=0 ORDER BY PZK.Data",
        TextToLong(p.number.c_str()), warehouse_id);
    res = db.Query(history, {kUnit, __LINE__});
    if (!res) return false;
    while (res->Next()) {
      // Date, invoice and name come first here, then quantity and price, although the SELECT gives
      // the price (1) before the quantity (2).
      p.corrections.push_back({std::string(res->Text(4)), std::string(res->Text(3)), std::string(res->Text(0)),
                               TextToDouble(res->CStr(2)), TextToDouble(res->CStr(1))});
    }
  }

  p.symbol = gConf->warehouse_symbol;
  p.index = gConf->document_index;
  p.user = gConf->first_name + " " + gConf->last_name;
  return true;
}

namespace {

// How a printout leaves the program.
enum class PrintOutput { kPreview, kChoosePrinter, kDefaultPrinter };

// Reads document `header_id` and hands its printout to the printer
// manager; nothing is output when a read fails or finds no row.
void PrintReceipt(long header_id, bool with_prices, PrintOutput output) {
  auto* report = new TPrnMgr("./cfg", gConf->temp_dir.c_str());
  // Disposes of the report on each way out, including the early return after a failed read.
  struct Dispose {
    TPrnMgr* report;
    ~Dispose() { report->DisposeObject(report); }
  } dispose{report};
  ReceiptPrintout p;
  // Goes before the document's lines so that the company header stands on top, and before
  // ReceiptPrintoutLines, which prints p.city in front of the date.
  PrintCompanyHeader(report, &p.city);
  if (!ReadReceiptPrintout(header_id, with_prices, p)) return;
  for (const std::string& line : ReceiptPrintoutLines(p, with_prices)) report->AddText(line.c_str());
  switch (output) {
    case PrintOutput::kPreview: report->Preview(" PZ "); break;
    case PrintOutput::kChoosePrinter: report->Print(); break;
    case PrintOutput::kDefaultPrinter: report->PrintOn(gConf->print.default_printer); break;
  }
}

}  // namespace

// Gives no value when the dialog ends with anything but OK. After OK a field left blank comes back
// as empty text, which ReceiptRegisterWhere takes as an open end. With `numbers` false there are
// no number fields, and both number texts come back empty.
std::optional<ReceiptRange> AskDocumentRange(const char* title, bool numbers) {
  auto* dialog = new TDialog(TRectangle(0, 0, 52, 8), title);
  dialog->options |= of::kCentreX | of::kCentreY;
  auto date_line = [](int left) {
    auto* line = new TDataInputLine(TRectangle(left, 2, left + 11, 3), 10);
    line->SetValidator(new TDataValidator(0));
    return line;
  };
  auto number_line = [](int left) {
    auto* line = new TSInputLine(TRectangle(left, 4, left + 6, 5), 5);
    line->SetValidator(new TCyfryValidator(0));
    return line;
  };
  TInputLine* date_from = date_line(22);
  TInputLine* date_to = date_line(39);
  dialog->Insert(new TStaticText(TRectangle(2, 2, 21, 3), D("Przedział czasu od:"_cp852).c_str()));
  dialog->Insert(date_from);
  dialog->Insert(new TStaticText(TRectangle(35, 2, 38, 3), "do:"));
  dialog->Insert(date_to);
  TInputLine* number_from = nullptr;
  TInputLine* number_to = nullptr;
  if (numbers) {
    number_from = number_line(21);
    number_to = number_line(33);
    dialog->Insert(new TStaticText(TRectangle(2, 4, 20, 5), D("Zakres numerów od:"_cp852).c_str()));
    dialog->Insert(number_from);
    dialog->Insert(new TStaticText(TRectangle(29, 4, 32, 5), "do:"));
    dialog->Insert(number_to);
  }
  dialog->Insert(new TStaticText(TRectangle(1, 5, 52, 6), Rule(frame::kHLine, 51).c_str()));
  dialog->Insert(new TButton(TRectangle(25, 6, 36, 8), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(37, 6, 48, 8), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  dialog->FocusSubview(date_from);
  std::optional<ReceiptRange> range;
  if (gDeskTop->RunModal(dialog) == cm::kOK) {
    // The texts are copied while the dialog still exists. Without number fields their pointers are
    // null, so each is tested through `numbers` before use.
    range = ReceiptRange{date_from->text, date_to->text, numbers ? number_from->text : std::string(),
                         numbers ? number_to->text : std::string()};
  }
  dialog->DisposeObject(dialog);
  return range;
}

namespace {

// The register window. Its condition is fixed when it opens, so a reload shows the same range with
// the current contents of the tables.
class TPZViewDial : public TDialog {
 public:
  TPZViewDial(TRectangle rect, const char* title, const ReceiptRange& range);
  void HandleEvent(TEventRecord* event) override;
  void ReleaseParts() override;
  void Reload();

 private:
  long FocusedId() const;

  std::string where_;
  // Set in the constructor's body; ReleaseParts tests it for null before it frees the rows.
  TIdxListBox* list_ = nullptr;
  TButton* close_button_ = nullptr;
  TRadioButtons* form_ = nullptr;
};

TPZViewDial::TPZViewDial(TRectangle rect, const char* title, const ReceiptRange& range) : TDialog(rect, title) {
  options |= of::kCentreX | of::kCentreY;
  const char v = Frame(frame::kVLine);
  auto* bar = new TScrollBar(TRectangle(78, 3, 79, 14));
  Insert(bar);
  list_ = new TIdxListBox(TRectangle(1, 3, 77, 14), 1, bar);
  Insert(list_);
  Insert(new TLabel(TRectangle(2, 2, 70, 3),
                    Sprintf("Numer %c Data       %c Nr faktury           %cK%c Dostawca", v, v, v, v).c_str(), list_));
  Insert(new TButton(TRectangle(2, 16, 14, 18), D("Szczegóły"_cp852).c_str(), kCmDetails, bf::kDefault));
  Insert(new TButton(TRectangle(16, 16, 28, 18), "~D~rukuj", kCmPrint, 0));
  form_ = new TRadioButtons(TRectangle(34, 16, 62, 18),
                            MakeStrItem(D("PZ - tylko ilości"_cp852).c_str(),
                                        MakeStrItem("PZ - z cenami zakupu", nullptr)));
  Insert(form_);
  close_button_ = new TButton(TRectangle(67, 16, 78, 18), "Zamknij", cm::kCancel, 0);
  Insert(close_button_);
  // Kept as text because the statement built here ends with this line, while Reload needs the
  // condition for as long as the window is open.
  where_ = ReceiptRegisterWhere(ProgramConnection(), gConf->warehouse_id, range).text();
  // F9 is the goods information everywhere else; here it changes prices.
  ClaimStatusKey(this, static_cast<std::uint16_t>(key::kF9));
  // Last, since it uses the list, the close button and the condition set above.
  Reload();
}

long TPZViewDial::FocusedId() const { return FocusedRowId(*list_); }

// The busy box covers just the query and is closed before the rows are shown. The focused position
// is passed on with the new rows.
void TPZViewDial::Reload() {
  OpenBusyBox(0, nullptr);
  TCollection* rows = LoadReceiptRegisterRows(where_);
  CloseBusyBox();
  ShowRegisterRows(*this, *list_, close_button_, rows, list_->focused);
}

void TPZViewDial::HandleEvent(TEventRecord* event) {
  // Before the list, whose type-ahead would take the key.
  if (event->kind == evkind::kKey && event->KeyCode() == key::kF9 && owner != nullptr && owner->current == this) {
    MarkEventHandled(event);
    // No reload follows the price change: the register's rows show neither prices nor the gross
    // total, so nothing in them can differ.
    const long id = FocusedId();
    if (id != 0) ShowReceiptPriceChange(id);
    return;
  }
  // The base class goes first and may use up the event, so its kind is tested again afterwards.
  // Commands other than the two print ones, such as Zamknij's cancel, are left to it.
  TDialog::HandleEvent(event);
  if (event->kind != evkind::kCommand) return;
  if (event->command != kCmDetails && event->command != kCmPrint) return;
  const bool preview = event->command == kCmDetails;
  MarkEventHandled(event);
  const long id = FocusedId();
  if (id == 0) return;
  // Value 1 is the second radio button, the form with purchase prices; 0 is the form with
  // quantities only. Both buttons of the window print the same content and differ just in where it
  // goes.
  PrintReceipt(id, form_->value == 1, preview ? PrintOutput::kPreview : PrintOutput::kChoosePrinter);
}

// Gives back the F9 key claimed in the constructor. The rows are freed before the base class
// releases its parts, while the list that holds them can still be used.
void TPZViewDial::ReleaseParts() {
  ReleaseStatusKey(this);
  if (list_ != nullptr) DisposeListRows(*list_);
  TDialog::ReleaseParts();
}

}  // namespace

void PrintReceiptAfterSave(long header_id) {
  if (header_id == 0 || gConf == nullptr) return;
  // Mode 0 prints nothing and 1 goes to the default printer without a question. Mode 3 asks first
  // and after Yes opens the choice of printer, which other values open straight away.
  const unsigned char mode = gConf->print.mode(PrintedDocument::kGoodsReceived);
  if (mode == 0) return;
  if (mode == 3 && MessageBox(D("^cDrukować PZ ?"_cp852).c_str(),
                              mf::kConfirmation | mf::kYesButton | mf::kNoButton) != cm::kYes) {
    return;
  }
  // This path prints quantities without prices, whatever the mode.
  PrintReceipt(header_id, false, mode == 1 ? PrintOutput::kDefaultPrinter : PrintOutput::kChoosePrinter);
}

// Does nothing without a configuration or desktop, which the window uses unchecked. Cancelling the
// range question ends here, before any query is sent.
void ShowPZRegister() {
  if (gConf == nullptr || gDeskTop == nullptr) return;
  const std::optional<ReceiptRange> range = AskDocumentRange(D(" Przeglądanie PZ "_cp852).c_str(), true);
  if (!range) return;
  auto* dialog = new TPZViewDial(TRectangle(0, 0, 79, 18), D(" Ewidencja przyjęć "_cp852).c_str(), *range);
  gDeskTop->RunModal(dialog);
  dialog->DisposeObject(dialog);
}

}  // namespace krx
