/*
 * Corrects prices and quantities of a goods receipt that is already stored. CorrectPZ lets the
 * user choose a header, locks the tables, loads the lines and runs the window; edits stay in
 * memory as old and new values of each line, and nothing is written until the window ends with OK.
 * SaveCorrection then finds out what changed, and WriteCorrection writes it as one unit, rolled
 * back whole when a step fails. The checks made while editing rely on figures read under the lock,
 * so it must last from LoadLines to the save.
 */
#include "warehouse/purchase_correction.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "app/db/sql.h"
#include "app/registers/info_views.h"
#include "app/toolkit/amount_column.h"
#include "app/toolkit/dates.h"
#include "app/toolkit/sinput_line.h"
#include "app/toolkit/toolkit_display.h"
#include "mgbase/tconf.h"
#include "tesselkit/application.h"
#include "tesselkit/busybox.h"
#include "tesselkit/button.h"
#include "tesselkit/clock.h"
#include "tesselkit/column.h"
#include "tesselkit/desktop.h"
#include "tesselkit/event.h"
#include "tesselkit/frame.h"
#include "tesselkit/inputline.h"
#include "tesselkit/label.h"
#include "tesselkit/listbox.h"
#include "tesselkit/literal.h"
#include "tesselkit/money.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/numtext.h"
#include "tesselkit/screen.h"
#include "tesselkit/scrollbar.h"
#include "tesselkit/statictext.h"
#include "tesselkit/validator.h"
#include "tesselkit/window.h"
#include "warehouse/goods_received.h"
#include "warehouse/list_rows.h"
#include "warehouse/receipt_price_change.h"
#include "warehouse/report_common.h"
#include "warehouse/stock.h"
#include "warehouse/text_format.h"

namespace krx {

namespace {

constexpr const char* kUnit = "u_pz_kor";
constexpr std::uint16_t kCmChangeLine = 221;

// Stored amounts have two decimals: compared at that precision.
constexpr double kCent = 0.005;

std::string D(const char* cp852) { return ToDisplayCharset(cp852); }
void Inform(const std::string& text) { MessageBox(text.c_str(), mf::kInformation | mf::kOKButton); }
long ActiveWarehouseId() { return gConf != nullptr ? gConf->warehouse_id : 0; }

}  // namespace

// ---- arithmetic ----

QuantityCheck CheckCorrectionQuantity(const std::vector<CorrectionLine>& lines, std::size_t index, double quantity) {
  const CorrectionLine& line = lines[index];
  // Every line of the card moves the one stock by its own change.
  double stock = line.stock;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].goods_id != line.goods_id) continue;
    // Lines already edited count with their new quantity, the line under test with the one asked
    // for. With a stock of 5, one line of the card lowered from 10 to 7 and this one from 4 to 1,
    // the result is 5 - 3 - 3 = -1 and the change is refused, though alone it would leave 2.
    const double now = i == index ? quantity : lines[i].new_quantity;
    stock -= lines[i].old_quantity - now;
  }
  // Only a change that lowers the line can fail here, so a stock already below zero does not block
  // a price change or a larger quantity. The kCent margin absorbs what binary fractions leave
  // over.
  if (quantity < line.old_quantity && stock < -kCent) return QuantityCheck::kNegativeStock;
  if (quantity > line.old_quantity && !FitsAmountColumn(stock)) return QuantityCheck::kStockTooLarge;
  // With 6 issued, 6.00 passes and 5.99 fails, since 6 is more than 5.995.
  if (line.issued > quantity + kCent) return QuantityCheck::kBelowIssued;
  return QuantityCheck::kAccepted;
}

// Builds two lists of equal length that differ only in price and quantity; the VAT rate is set
// once and holds for both sides.
double GrossAfterCorrection(double gross, const std::vector<CorrectionLine>& lines) {
  std::vector<ReceiptLine> before, after;
  for (const CorrectionLine& line : lines) {
    ReceiptLine row;
    row.vat_percent = line.vat_percent;
    row.net_price = line.old_price;
    row.quantity = line.old_quantity;
    before.push_back(row);
    row.net_price = line.new_price;
    row.quantity = line.new_quantity;
    after.push_back(row);
  }
  return GrossAfterLineChanges(gross, before, after);
}

// A changed quantity on one line decides at once, even when prices changed too, because the stock
// must then follow. That only prices changed is known after the last line. An untouched line
// compares exactly equal, as its new values start as copies of the old ones.
CorrectionChange ChangeOf(const std::vector<CorrectionLine>& lines) {
  bool prices = false;
  for (const CorrectionLine& line : lines) {
    if (line.new_quantity != line.old_quantity) return CorrectionChange::kQuantities;
    if (line.new_price != line.old_price) prices = true;
  }
  return prices ? CorrectionChange::kPricesOnly : CorrectionChange::kNone;
}

// ---- reading and writing ----

bool LoadCorrectionLines(CorrectionDocument& doc) {
  // Appends to doc.lines, so the caller empties it first. Finding no lines is not a failure: the
  // result is true and the list stays empty, which LoadLines answers by blocking OK.
  SqlConnection& db = ProgramConnection();
  auto header = db.Query(SqlStatement(db, "SELECT Brutto FROM PZH WHERE ID=?", doc.header_id), {kUnit, __LINE__});
  if (!header) return false;
  doc.gross = header->Next() ? ColumnDouble(*header, 0) : 0;
  header.reset();
  SqlStatement sql(
      db,
      "SELECT Magazyn_ID,Magazyn.Nazwa,PZ.Cena,Ilosc,Magazyn.Stan,PZ.ID,WzIlosc,PZ.Nr,StVAT.Procent FROM PZ,Magazyn,StVAT WHERE Magazyn_ID=Magazyn.ID AND PZ.StVAT_ID=StVAT.ID AND PZ.Nr=? AND PZ.SP=? AND PZ.Filia_ID=? ORDER BY PZ.ID",
      doc.number, doc.kind, ActiveWarehouseId());
  auto res = db.Query(sql, {kUnit, __LINE__});
  if (!res) return false;
  while (res->Next()) {
    CorrectionLine line;
    line.goods_id = TextToLong(res->CStr(0));
    line.name = res->Text(1);
    line.old_price = line.new_price = ColumnDouble(*res, 2);
    line.old_quantity = line.new_quantity = ColumnDouble(*res, 3);
    line.stock = ColumnDouble(*res, 4);
    line.batch_id = TextToLong(res->CStr(5));
    line.issued = ColumnDouble(*res, 6);
    line.number = TextToLong(res->CStr(7));
    line.vat_percent = ColumnDouble(*res, 8);
    doc.lines.push_back(std::move(line));
  }
  return true;
}

namespace {

// One value read inside the guard; nothing when the read failed or found
// no row (reported: there is nothing to update from).
std::optional<double> ReadValue(TransactionGuard& guard, const SqlStatement& sql, const SqlSite& site) {
  auto res = guard.Query(sql, site);
  if (!res) return std::nullopt;
  if (!res->Next()) {
    ReportSqlError(ProgramConnection().LastError(), site, true);
    return std::nullopt;
  }
  return ColumnDouble(*res, 0);
}

// Only goods received and returns carry a gross total (the amount owed).
bool CarriesGross(long kind) { return kind == doc_kind::kMain || kind == doc_kind::kReturn; }

bool UpdateGross(TransactionGuard& guard, const CorrectionDocument& doc) {
  SqlConnection& db = ProgramConnection();
  const auto gross =
      ReadValue(guard, SqlStatement(db, "SELECT Brutto FROM PZH WHERE ID=?", doc.header_id), {kUnit, __LINE__});
  if (!gross) return false;
  SqlStatement write(db, "UPDATE PZH SET Brutto=? WHERE ID=?", Decimals2(GrossAfterCorrection(*gross, doc.lines)),
                     doc.header_id);
  return guard.Execute(write, {kUnit, __LINE__});
}

// Touches the price alone: no history row, no quantity, no stock and no Korekta mark. It therefore
// fits only a correction that ChangeOf calls kPricesOnly.
bool WriteInPlace(TransactionGuard& guard, const CorrectionLine& line) {
  SqlStatement price(ProgramConnection(), "UPDATE PZ SET Cena=? WHERE ID=?", Decimals2(line.new_price), line.batch_id);
  return guard.Execute(price, {kUnit, __LINE__});
}

// Four steps for one line: the old price and quantity go to PZK, the batch gets the new ones, the
// stock moves by the difference and the header is marked. The first failing step returns false and
// leaves the rollback to WriteCorrection.
bool WriteWithHistory(TransactionGuard& guard, const CorrectionDocument& doc, const std::string& date,
                      const CorrectionLine& line) {
  SqlConnection& db = ProgramConnection();
  const long warehouse = ActiveWarehouseId();
  SqlStatement history(db, "INSERT INTO PZK SET PZ_Nr=?,PZ_ID=?,Cena=?,Ilosc=?,NrFaktK=?,Data=?,Filia_ID=?",
                       line.number, line.batch_id, Decimals2(line.old_price), Decimals2(line.old_quantity), doc.invoice,
                       date, warehouse);
  if (!guard.Execute(history, {kUnit, __LINE__})) return false;
  SqlStatement batch(db, "UPDATE PZ SET Cena=?,Ilosc=? WHERE ID=?", Decimals2(line.new_price),
                     Decimals2(line.new_quantity), line.batch_id);
  if (!guard.Execute(batch, {kUnit, __LINE__})) return false;
  // Read-modify-write: two batches of one card both count.
  const auto stock =
      ReadValue(guard, SqlStatement(db, "SELECT Stan FROM Magazyn WHERE ID=?", line.goods_id), {kUnit, __LINE__});
  if (!stock) return false;
  // The stock read above includes the writes for earlier lines, unlike line.stock, which dates
  // from the load. From 20, a batch lowered from 10 to 7 gives 17; a second batch of the same
  // card, lowered from 4 to 1, then reads 17 and gives 14. Starting from line.stock would give 17
  // again.
  SqlStatement write(db, "UPDATE Magazyn SET Stan=? WHERE ID=?",
                     Decimals2(*stock + line.new_quantity - line.old_quantity), line.goods_id);
  if (!guard.Execute(write, {kUnit, __LINE__})) return false;
  SqlStatement mark(db, "UPDATE PZH SET Korekta=\"T\" WHERE ID=?", doc.header_id);
  return guard.Execute(mark, {kUnit, __LINE__});
}

}  // namespace

// Unedited lines go through as well: in place they get their old price again, with history they
// get a PZK row too. A failed commit returns false just like a failed write.
bool WriteCorrection(TransactionGuard& guard, const CorrectionDocument& doc, bool in_place) {
  const std::string date = DateToSql(doc.date);
  bool written = true;
  for (const CorrectionLine& line : doc.lines) {
    written = in_place ? WriteInPlace(guard, line) : WriteWithHistory(guard, doc, date, line);
    if (!written) break;
  }
  // Once for the whole document: its lines' totals before and after.
  if (written && CarriesGross(doc.kind)) written = UpdateGross(guard, doc);
  if (written) return guard.CommitUnit({kUnit, __LINE__});
  guard.RollbackUnit();
  return false;
}

// ---- the windows ----

namespace {

// The id names the header row to update; number and kind (Nr and SP) find the lines that belong to
// it.
struct ChosenReceipt {
  long id = 0, number = 0, kind = 0;
};

// " Wybierz PZ do korekty ": every receipt header of the warehouse, of
// every kind, by number. Nothing when none was chosen.
std::optional<ChosenReceipt> ChooseReceipt() {
  SqlStatement sql(ProgramConnection(), "SELECT ID,NrFakt,Nr,SP FROM PZH WHERE Filia_ID=? ORDER BY Nr",
                   ActiveWarehouseId());
  std::map<long, ChosenReceipt> headers;
  const char v = FrameBar();
  TCollection* rows = LoadListRows(sql, {kUnit, __LINE__}, [&headers, v](const SqlResult& row) {
    ChosenReceipt header{TextToLong(row.CStr(0)), TextToLong(row.CStr(2)), TextToLong(row.CStr(3))};
    headers[header.id] = header;
    return Sprintf("%s%c PZ %s", FitColumn(row.Text(1), 20).c_str(), v, row.CStr(2));
  });
  // No collection means the read failed. An empty one still has to be disposed here, since no list
  // takes it over.
  if (rows == nullptr) return std::nullopt;
  if (rows->Count() == 0) {
    rows->DisposeObject(rows);
    Inform(D("^cNie ma żadnych dokumentów PZ^n^cdo korekty"_cp852));
    return std::nullopt;
  }
  auto* dialog = new TDialog(TRectangle(0, 0, 56, 14), D(" Wybierz PZ do korekty "_cp852).c_str());
  dialog->options |= of::kCentreX | of::kCentreY;
  auto* bar = new TScrollBar(TRectangle(41, 2, 43, 12));
  dialog->Insert(bar);
  auto* list = new TMyIdxListBox(TRectangle(2, 2, 40, 12), 1, bar);
  dialog->Insert(list);
  dialog->Insert(new TButton(TRectangle(44, 2, 55, 4), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(44, 5, 55, 7), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  ShowListRows(*list, rows, 0);
  dialog->FocusSubview(list);
  std::optional<ChosenReceipt> chosen;
  // The focused row's ID has to be read before the rows are disposed. The same query filled the
  // rows and the map, so the ID of a row is a key of the map.
  if (gDeskTop->RunModal(dialog) == cm::kOK) chosen = headers[FocusedRowId(*list)];
  DisposeListRows(*list);
  dialog->DisposeObject(dialog);
  return chosen;
}

// Draws the lines straight from the dialog's document through a pointer and keeps no copy, so a
// redraw is enough after an edit. The vector must outlive the list box; its elements may change.
class TPZKorListBox : public TListBox {
 public:
  TPZKorListBox(TRectangle rect, TScrollBar* bar, const std::vector<CorrectionLine>* lines)
      : TListBox(rect, 1, bar), lines_(lines) {}
  const char* ItemText(int index, int) override {
    if (index < 0 || static_cast<std::size_t>(index) >= lines_->size()) return nullptr;
    const CorrectionLine& line = (*lines_)[static_cast<std::size_t>(index)];
    ReceiptLine row;
    row.name = line.name;
    row.net_price = line.new_price;
    row.quantity = line.new_quantity;
    // Kept in a member because the caller gets a bare pointer, which holds until the next ItemText
    // call.
    text_ = ReceiptLineText(row, FrameBar());
    return text_.c_str();
  }

 private:
  const std::vector<CorrectionLine>* lines_;
  std::string text_;
};

// Holds the document while it is edited. LoadLines fills it after construction, ChangeLine alters
// the new values in memory, and Document adds the invoice number and the date at the end.
class TPZKorDial : public TDialog {
 public:
  TPZKorDial(TRectangle rect, const char* title, const ChosenReceipt& receipt);
  void HandleEvent(TEventRecord* event) override;
  void ReleaseParts() override;
  void LoadLines();
  CorrectionDocument& Document();

 private:
  void ChangeLine();

  CorrectionDocument doc_;
  TPZKorListBox* list_ = nullptr;
  TSInputLine* invoice_ = nullptr;
  TInputLine* date_ = nullptr;
};

TPZKorDial::TPZKorDial(TRectangle rect, const char* title, const ChosenReceipt& receipt) : TDialog(rect, title) {
  options |= of::kCentreX | of::kCentreY;
  doc_.header_id = receipt.id;
  doc_.number = receipt.number;
  doc_.kind = receipt.kind;
  const char v = FrameBar();
  auto* bar = new TScrollBar(TRectangle(71, 2, 73, 15));
  Insert(bar);
  list_ = new TPZKorListBox(TRectangle(2, 2, 70, 15), bar, &doc_.lines);
  Insert(list_);
  Insert(new TLabel(TRectangle(3, 1, 73, 2),
                    D(Sprintf("~N~azwa                                    %c         Cena %c %s", v, v,
                              "Ilość"_cp852)
                          .c_str())
                        .c_str(),
                    list_));
  invoice_ = new TSInputLine(TRectangle(2, 17, 23, 18), 20);
  invoice_->SetValidator(new TValidator(1));
  Insert(new TLabel(TRectangle(2, 16, 29, 17), D("Numer ~f~aktury korygującej:"_cp852).c_str(), invoice_));
  Insert(invoice_);
  date_ = new TDataInputLine(TRectangle(2, 19, 13, 20), 10);
  date_->SetValidator(new TDataValidator(1));
  std::strncpy(date_->text, TodayText(), 10);
  // strncpy adds no terminator when the date fills all 10 characters, so it is written here.
  date_->text[10] = '\0';
  Insert(new TLabel(TRectangle(2, 18, 27, 19), "~D~ata:", date_));
  Insert(date_);
  Insert(new TButton(TRectangle(37, 18, 48, 20), D("Zmień"_cp852).c_str(), kCmChangeLine, bf::kDefault));
  Insert(new TButton(TRectangle(49, 18, 60, 20), "~O~K", cm::kOK, 0));
  Insert(new TButton(TRectangle(61, 18, 72, 20), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  // Inside the frame, where it can be seen, above the buttons.
  Insert(new TStaticText(TRectangle(37, 16, 72, 17), D("[ MASZ WYŁĄCZNY DOSTĘP DO DANYCH ]"_cp852).c_str()));
}

void TPZKorDial::LoadLines() {
  doc_.lines.clear();
  if (!LoadCorrectionLines(doc_)) doc_.lines.clear();
  list_->SetItemCount(static_cast<int>(doc_.lines.size()));
  if (doc_.lines.empty()) {
    // Only "Porzuć" leaves such a window.
    BlockCommand(&gCommands, cm::kOK);
    BlockCommand(&gCommands, kCmChangeLine);
  } else {
    AllowCommand(&gCommands, cm::kOK);
    AllowCommand(&gCommands, kCmChangeLine);
    FocusSubview(list_);
  }
}

// Copies the text of the input lines into the document, so it must be called while the dialog
// still exists.
CorrectionDocument& TPZKorDial::Document() {
  doc_.invoice = invoice_->text;
  doc_.date = date_->text;
  return doc_;
}

// Edits one line in a dialog of its own. A refused value is reported and the dialog closes with
// the line as it was; the user opens it again to try another.
void TPZKorDial::ChangeLine() {
  if (doc_.lines.empty() || list_->focused >= doc_.lines.size()) return;
  const std::size_t index = list_->focused;
  CorrectionLine& line = doc_.lines[index];
  auto* dialog = new TDialog(TRectangle(0, 0, 52, 8), D(" Zmiana danych o towarze "_cp852).c_str());
  dialog->options |= of::kCentreX | of::kCentreY;
  auto* quantity = new TSInputLine(TRectangle(9, 2, 30, 3), 20);
  quantity->SetValidator(NewAmountValidator(1));
  std::snprintf(quantity->text, 21, "%.2lf", line.new_quantity);
  dialog->Insert(new TLabel(TRectangle(2, 2, 8, 3), D("Ilość.:"_cp852).c_str(), quantity));
  dialog->Insert(quantity);
  dialog->Insert(new TStaticText(TRectangle(31, 2, 50, 3),
                                 D(Sprintf(" (%s: %.2lf)", "było"_cp852, line.old_quantity).c_str()).c_str()));
  auto* price = new TInputLine(TRectangle(9, 4, 30, 5), 20);
  price->SetValidator(NewAmountValidator(1));
  std::snprintf(price->text, 21, "%.2lf", line.new_price);
  dialog->Insert(new TLabel(TRectangle(2, 4, 8, 5), "Cena..:", price));
  dialog->Insert(price);
  dialog->Insert(new TStaticText(TRectangle(31, 4, 50, 5),
                                 D(Sprintf(" (%s: %.2lf zł)"_cp852, "było"_cp852, line.old_price).c_str()).c_str()));
  dialog->Insert(new TStaticText(TRectangle(1, 5, 51, 6), FrameRule(frame::kHLine, 50).c_str()));
  dialog->Insert(new TButton(TRectangle(26, 6, 37, 8), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(38, 6, 49, 8), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  dialog->FocusSubview(quantity);
  if (gDeskTop->RunModal(dialog) == cm::kOK) {
    // Taken as the batch will store them, so that the list, the batch and
    // the gross total agree.
    const double wanted = Round2(TextToDouble(quantity->text));
    switch (CheckCorrectionQuantity(doc_.lines, index, wanted)) {
      case QuantityCheck::kNegativeStock:
        Inform(D("^cWprowadzono zbyt małą ilość,^n^cstan magazynu byłby ujemy !"_cp852));
        break;
      case QuantityCheck::kBelowIssued:
        Inform(D(Sprintf("^cZ tego PZ sprzedano %s: %.2lf", "już"_cp852, line.issued).c_str()));
        break;
      case QuantityCheck::kStockTooLarge:
        TellStockTooLarge(line.name);
        break;
      case QuantityCheck::kAccepted: {
        // Tried on a copy, since the total depends on all lines: the document changes only once
        // the corrected gross fits, and price and quantity change together.
        std::vector<CorrectionLine> after = doc_.lines;
        after[index].new_quantity = wanted;
        after[index].new_price = Round2(TextToDouble(price->text));
        if (!FitsAmountColumn(GrossAfterCorrection(doc_.gross, after))) {
          TellTooLarge(kDocumentGross);
          break;
        }
        // line refers into doc_.lines, so this assignment updates the document that the list draws
        // from and the save reads.
        line = after[index];
        DrawViewNow(list_);
        break;
      }
    }
  }
  dialog->DisposeObject(dialog);
}

void TPZKorDial::HandleEvent(TEventRecord* event) {
  TDialog::HandleEvent(event);
  if (event->kind == evkind::kCommand && event->command == kCmChangeLine) {
    // Marked before ChangeLine runs its modal dialog, so that the command is not acted on a second
    // time.
    MarkEventHandled(event);
    ChangeLine();
  }
}

// The command set is global. If LoadLines blocked OK for a document without lines, leaving it
// blocked would disable OK in other windows after this one is gone.
void TPZKorDial::ReleaseParts() {
  AllowCommand(&gCommands, cm::kOK);
  AllowCommand(&gCommands, kCmChangeLine);
  TDialog::ReleaseParts();
}

// The save after the window ended with OK, inside the window's lock.
void SaveCorrection(TransactionGuard& guard, const CorrectionDocument& doc) {
  const CorrectionChange change = ChangeOf(doc.lines);
  if (change == CorrectionChange::kNone) {
    Inform(D("^cNie dokonano żadnych korekt."_cp852));
    return;
  }
  // The question comes only when no quantity changed: Yes writes the prices in place, No keeps the
  // old ones as history. With a changed quantity the && stops first and history is written without
  // asking, because only that path moves the stock.
  const bool in_place =
      change == CorrectionChange::kPricesOnly &&
      MessageBox(D("^cZmianie uległy tylko ceny.^n^cDokonać zmian bezpośrednio^n^cna dokumencie PZ ?"_cp852).c_str(),
                 mf::kConfirmation | mf::kYesButton | mf::kNoButton) == cm::kYes;
  OpenBusyBox(0, nullptr);
  const bool stored = WriteCorrection(guard, doc, in_place);
  CloseBusyBox();
  if (!stored) Inform(D("^cDane NIE zostały zapisane!"_cp852));
}

}  // namespace

void CorrectPZ() {
  if (gConf == nullptr || gDeskTop == nullptr) return;
  const auto receipt = ChooseReceipt();
  if (!receipt) return;
  // Held until the window is gone, whichever way it ends; a lock not taken
  // (reported) opens no window.
  TransactionGuard lock(ProgramConnection(),
                        {{"Magazyn", LockMode::kWrite},
                         {"PZ", LockMode::kWrite},
                         {"PZH", LockMode::kWrite},
                         {"PZK", LockMode::kWrite},
                         {"StVAT", LockMode::kRead}},
                        {kUnit, __LINE__}, TransactionGuard::Scope::kWindow);
  if (!lock.ok()) return;
  const std::string title = Sprintf(" Korekta zakupu %s (PZ %ld)", "towarów"_cp852, receipt->number);
  auto* dialog = new TPZKorDial(TRectangle(0, 0, 73, 20), D(title.c_str()).c_str(), *receipt);
  // Loaded under the lock, although the receipt was chosen before it was taken, so no other
  // station can change stocks or issued quantities between the checks and the save.
  dialog->LoadLines();
  const bool confirmed = gDeskTop->RunModal(dialog) == cm::kOK;
  // Copied out before the dialog is disposed, since doc_ and the input lines go with it.
  const CorrectionDocument doc = dialog->Document();
  dialog->DisposeObject(dialog);
  if (confirmed) SaveCorrection(lock, doc);
}

}  // namespace krx
