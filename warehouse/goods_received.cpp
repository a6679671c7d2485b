/*
 * Takes a goods receipt from typing to storage. IssuePZ runs the document window, whose picker
 * appends straight to the window's line vector; on OK the window is copied into a ReceiptDocument
 * and disposed of before SaveReceipt starts. The save checks the gross total, then under table
 * locks settles the date, raises the stocks, draws the number, inserts header and batches and
 * commits; a cash payment follows only after that. Amount limits are tested in the window without
 * a lock and again in the save, because stocks can change in between.
 */
#include "warehouse/goods_received.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "app/db/txn.h"
#include "app/registers/filter_forms.h"
#include "app/registers/info_views.h"
#include "app/registers/pick_lists.h"
#include "app/registers/record_forms.h"
#include "app/registers/sql_listbox.h"
#include "app/toolkit/amount_column.h"
#include "app/toolkit/dates.h"
#include "app/toolkit/first_number.h"
#include "app/toolkit/sinput_line.h"
#include "app/toolkit/toolkit_display.h"
#include "mgbase/tconf.h"
#include "tesselkit/busybox.h"
#include "tesselkit/button.h"
#include "tesselkit/clock.h"
#include "tesselkit/money.h"
#include "tesselkit/collection.h"
#include "tesselkit/application.h"
#include "tesselkit/column.h"
#include "tesselkit/desktop.h"
#include "tesselkit/frame.h"
#include "tesselkit/label.h"
#include "tesselkit/listbox.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/numtext.h"
#include "tesselkit/scrollbar.h"
#include "tesselkit/screen.h"
#include "tesselkit/statictext.h"
#include "tesselkit/terminal.h"
#include "tesselkit/validator.h"
#include "tesselkit/window.h"
#include "warehouse/goods_choice.h"
#include "warehouse/goods_details.h"
#include "warehouse/list_rows.h"
#include "warehouse/receipt_register.h"
#include "warehouse/stock.h"
#include "warehouse/text_format.h"

namespace krx {

namespace {

constexpr const char* kUnit = "u_pz";

// Commands of the window and the picker.
constexpr std::uint16_t kCmAddLine = 200;     // picker: "D~o~daj wpis"
constexpr std::uint16_t kCmAddGoods = 220;    // window: picker; picker: new card
constexpr std::uint16_t kCmChangeLine = 221;
constexpr std::uint16_t kCmDeleteLine = 222;
constexpr std::uint16_t kCmGroupFilter = 223;

constexpr const char* kCardColumns = "Kod,Nazwa,Kategoria_ID,Il_Jedn,StVAT_ID,SWW,MarzaProc,Stan_Min";

char Frame(int which) { return static_cast<char>(FrameChars[which]); }
std::string D(const char* cp852) { return ToDisplayCharset(cp852); }
std::string Rule(int which, std::size_t length) { return std::string(length, Frame(which)); }

void Inform(const std::string& text) { MessageBox(text.c_str(), mf::kInformation | mf::kOKButton); }
void TellNotSaved() { Inform(D("^cDane NIE zostały zapisane!"_cp852)); }

// Replaces a static text and shows it at once while its window is on the screen.
void ShowText(TStaticText* view, const std::string& text) {
  view->SetText(text.c_str());
  DrawViewNow(view);
}

// The function-local static is built on the first call, so the payment can be installed even while
// other units are still initialising their globals.
PurchaseCashPayment& CashPayment() {
  static PurchaseCashPayment pay;
  return pay;
}

// The busy box of the save, closed on every way out.
class SaveBusyBox {
 public:
  SaveBusyBox(const std::string& text, long total) { Open(text, total); }
  ~SaveBusyBox() { CloseBusyBox(); }
  // The busy box is one global thing, closed by a call without arguments. A copy of this object
  // would close it when destroyed, while the original still counted on it.
  SaveBusyBox(const SaveBusyBox&) = delete;
  SaveBusyBox& operator=(const SaveBusyBox&) = delete;
  // Closes whatever box is up before opening the next, so one object can carry the save from the
  // stock phase to the header and batch phase, each with its own text and a progress that starts
  // again at 0.
  void Open(const std::string& text, long total) {
    CloseBusyBox();
    OpenBusyBox(1, text.c_str());
    SetBusyProgress(total, 0);
  }
  void Close() { CloseBusyBox(); }
};

}  // namespace

// ---- arithmetic and texts ----

ReceiptTotals TotalsOf(const std::vector<ReceiptLine>& lines) {
  ReceiptTotals totals;
  totals.count = static_cast<int>(lines.size());
  for (const ReceiptLine& line : lines) totals.net += line.net_price * line.quantity;
  totals.gross = ReceiptGrossTotal(lines);
  return totals;
}

std::string GrossText(const ReceiptTotals& totals) { return Sprintf("Brutto: %.2lf", Round2(totals.gross)); }

double ReceiptGrossTotal(const std::vector<ReceiptLine>& lines) {
  double gross = 0;
  for (const ReceiptLine& line : lines) gross += line.quantity * line.net_price * (line.vat_percent / 100 + 1);
  return gross;
}

std::string ReceiptLineText(const ReceiptLine& line, char separator) {
  // The blanks around each separator belong to the columns beside it, so a
  // figure too wide for its column takes them first.
  return TextAndFigureColumns(FitColumn(line.name, 40), 41, separator,
                              {{Fixed2(line.net_price) + " ", 14}, {Fixed2(line.quantity), 7}});
}

std::string PickerRowText(std::string_view code, std::string_view group, std::string_view name, char separator) {
  // Piece by piece: a reload formats every card of the warehouse.
  std::string row;
  // 64 is the width of a full row: 13 for the code, 10 for the group, 37 for the name and 4 for
  // the blanks and separators. The lengths of code and group are added as spare room in case
  // either is wider than its column.
  row.reserve(64 + code.size() + group.size());
  AppendColumn(row, code, 13);
  row.append(1, ' ').append(1, separator);
  AppendColumn(row, group, 10);
  row.append(1, separator).append(1, ' ');
  AppendColumn(row, name, 37);
  return row;
}

SqlStatement PickerGoodsQuery(const SqlConnection& conn, long warehouse_id, std::string_view group_condition,
                              std::string_view name_filter) {
  // The two placeholders at the end stand side by side: the first takes the warehouse id, the
  // second the text from GroupCondition. Whatever joins the condition to the id therefore has to
  // come from GroupCondition itself.
  SqlStatement sql(
      conn,
      "SELECT Magazyn.ID,Kategoria.Nazwa,Magazyn.Nazwa,Kod FROM Magazyn,Kategoria WHERE Magazyn.Kategoria_ID=Kategoria.ID AND Filia_ID=??",
      warehouse_id, GroupCondition(conn, group_condition));
  // The filter matches anywhere in the name: "mlek" becomes LIKE "%mlek%". An empty filter adds no
  // condition at all.
  if (!name_filter.empty()) sql.Add(" AND Magazyn.Nazwa LIKE \"%?%\"", SqlEscaped{name_filter});
  sql.Add(" ORDER BY Kod,Kategoria.Nazwa,Magazyn.Nazwa");
  return sql;
}

TCollection* LoadPickerRows(const SqlStatement& query) {
  const char v = Frame(frame::kVLine);
  // The positions 3, 1 and 2 follow the SELECT list of PickerGoodsQuery, which is id, group, name,
  // code. Reordering that list without changing these numbers would put texts in the wrong
  // columns.
  return LoadListRows(query, {kUnit, __LINE__},
                      [v](const SqlResult& row) { return PickerRowText(row.Text(3), row.Text(1), row.Text(2), v); });
}

PurchaseCashPayment SetPurchaseCashPayment(PurchaseCashPayment pay) {
  return std::exchange(CashPayment(), std::move(pay));
}

// ---- the save ----

namespace {

// The back-dating check: true when the save may go on (the document may
// have taken the latest date), false when it stops.
bool CheckReceiptDate(TransactionGuard& guard, ReceiptDocument& doc, long warehouse_id) {
  const SqlStatement sql(ProgramConnection(), "SELECT max(Data) FROM PZH WHERE Filia_ID=?", warehouse_id);
  auto res = guard.Query(sql, {kUnit, __LINE__});
  if (!res) return false;
  // An aggregate without GROUP BY yields one row even for an empty table, so a missing row here is
  // an error and is reported as one.
  if (!res->Next()) {
    ReportSqlError(ProgramConnection().LastError(), {kUnit, __LINE__}, true);
    return false;
  }
  // max() over no rows is NULL: the warehouse has no receipt yet and any date may stand.
  if (res->IsNull(0)) return true;
  const std::string latest(res->Text(0));
  // Compared as text, which orders dates correctly because both sides put the year first and pad
  // month and day: "2024-03-09" sorts before "2024-03-10". An equal date passes without a
  // question.
  if (latest <= DateToSql(doc.date)) return true;
  const std::string question =
      Sprintf("^cOstatnio zapisany PZ z datą:%s^n zmienić datę z %s na %s^ni zapisać PZ, czy porzucić ?"_cp852,
              latest.c_str(), doc.date.c_str(), latest.c_str());
  // Asked while PZH is write-locked, so no other session can store a later receipt between the
  // answer and the insert.
  const std::uint16_t answer =
      MessageBox(D(question.c_str()).c_str(), mf::kConfirmation | mf::kYesButton | mf::kCancelButton);
  if (answer != cm::kYes) return false;
  // Changes the caller's document, so the header written later by InsertReceipt carries the moved
  // date.
  doc.date = DateFromSql(latest);
  return true;
}

// Raises the stock of every line's card by its quantity. Every card's
// stock is read and its new stock held against the column before the first
// write, so a document that would push one past what the column holds
// stores nothing; two lines of one card both count.
bool RaiseStock(TransactionGuard& guard, const ReceiptDocument& doc) {
  std::vector<StockRaise> raises;
  for (const ReceiptLine& line : doc.lines) raises.push_back({line.goods_id, line.quantity, line.name});
  // A card that is gone has no stock to raise: nothing is written.
  const auto raised = StockAfterRaises(guard, raises, {kUnit, __LINE__});
  if (!raised) return false;
  const long total = static_cast<long>(raised->size());
  long done = 0;
  for (const auto& [goods_id, stock] : *raised) {
    SetBusyProgress(total, done++);
    // Writes the finished stock, not an increment. That is right only because Magazyn has been
    // write-locked since before the stock was read; otherwise a change made in between by another
    // session would be overwritten.
    const SqlStatement write(ProgramConnection(), "UPDATE Magazyn SET Stan=? WHERE ID=?", Decimals2(stock), goods_id);
    // Cards updated in earlier rounds are not undone here; returning false makes WriteReceipt
    // leave without a commit, and the guard rolls them back.
    if (!guard.Execute(write, {kUnit, __LINE__})) return false;
  }
  return true;
}

// Header and batches; the new header's id, or nothing after a failure.
std::optional<long> InsertReceipt(TransactionGuard& guard, const ReceiptDocument& doc, long number, double gross,
                                  long warehouse_id) {
  const SqlStatement header(
      ProgramConnection(),
      "INSERT INTO PZH SET Nr=\"?\",Data=?,NrFakt=?,Dost_ID=?,Filia_ID=?,Zaplata_ID=?,Brutto=?,BruttoZ=0.00", number,
      DateToSql(doc.date), doc.invoice, doc.supplier_id, warehouse_id, doc.payment_id, Decimals2(gross));
  if (!guard.Execute(header, {kUnit, __LINE__})) return std::nullopt;
  // Read directly after the header's INSERT, since a later INSERT on the same connection can
  // replace the last id. An id of 0 counts as a failure because SaveReceipt returns 0 for a
  // document that was not stored.
  const std::optional<long long> id = guard.LastInsertId({kUnit, __LINE__});
  if (!id || *id == 0) return std::nullopt;
  const long total = static_cast<long>(doc.lines.size());
  for (long i = 0; i < total; ++i) {
    const ReceiptLine& line = doc.lines[static_cast<std::size_t>(i)];
    SetBusyProgress(total, i);
    // A batch is tied to its header by number and warehouse, not by the header's id, so both
    // statements must receive the same number and warehouse_id.
    const SqlStatement batch(
        ProgramConnection(), "INSERT INTO PZ SET Nr=\"?\",Magazyn_ID=?,Cena=?,Ilosc=?,StVAT_ID=?,SP=0,Filia_ID=?",
        number, line.goods_id, Decimals2(line.net_price), Decimals2(line.quantity), line.vat_id, warehouse_id);
    if (!guard.Execute(batch, {kUnit, __LINE__})) return std::nullopt;
  }
  return static_cast<long>(*id);
}

// Everything under the lock. The header id, or nothing when the save
// stopped; the guard has then rolled back and freed the lock.
std::optional<long> WriteReceipt(ReceiptDocument& doc, double& gross, SaveBusyBox& busy) {
  const long warehouse_id = gConf != nullptr ? gConf->warehouse_id : 0;
  // While LOCK TABLES is in force the session may use only the tables it names. A new step under
  // this guard that touches another table needs that table in the list; Zaplata is not there,
  // which is one reason why PayInCash runs after the guard is gone.
  TransactionGuard guard(ProgramConnection(),
                         {{"Magazyn", LockMode::kWrite}, {"PZH", LockMode::kWrite}, {"PZ", LockMode::kWrite}},
                         {kUnit, __LINE__});
  if (!guard.ok()) return std::nullopt;
  // The date comes first because it may stop the save on the user's word, and at this point
  // nothing has been written.
  if (!CheckReceiptDate(guard, doc, warehouse_id)) return std::nullopt;
  if (!RaiseStock(guard, doc)) return std::nullopt;
  // Returned through the reference so that the cash payment later gets the same figure the header
  // was stored with.
  gross = ReceiptGrossTotal(doc.lines);
  busy.Open(D("Ewidencja przyjęć"_cp852), static_cast<long>(doc.lines.size()));
  // The next number is read under the write lock on PZH, which keeps two stations from drawing the
  // same one. A result of 1 means the series is only starting, so the user is asked for the first
  // number.
  std::optional<long> number = ReadNextNumber(guard, NumberSeries::kGoodsReceived, warehouse_id, {kUnit, __LINE__});
  if (!number) return std::nullopt;
  if (*number == 1) number = AskFirstNumber("PZ");
  const std::optional<long> id = InsertReceipt(guard, doc, *number, gross, warehouse_id);
  if (!id) return std::nullopt;
  // The id leaves this function only after a successful commit; a caller holding one knows the
  // header and its batches are stored.
  if (!guard.Commit({kUnit, __LINE__})) return std::nullopt;
  return id;
}

// Hands a receipt paid in cash to the cash payment, when one is installed.
void PayInCash(const ReceiptDocument& doc, long header_id, double gross) {
  const SqlStatement sql(ProgramConnection(), "SELECT Kasa FROM Zaplata WHERE ID=?", doc.payment_id);
  auto res = ProgramConnection().Query(sql, {kUnit, __LINE__});
  // The receipt is already committed here, so a failed query, a missing payment method or a Kasa
  // that does not begin with "T" just skips the payment; SaveReceipt still returns the header's
  // id.
  if (!res || !res->Next() || res->Text(0).substr(0, 1) != "T") return;
  // Calling an empty std::function throws, so the test must stay in front of the call.
  if (CashPayment()) CashPayment()(doc.invoice, header_id, doc.supplier_id, gross);
}

}  // namespace

long SaveReceipt(ReceiptDocument& doc) {
  if (doc.lines.empty()) {
    Inform(D("^cNie wybrano żadnych towarów.^n^cPZ nie zostanie zapisany."_cp852));
    return 0;
  }
  // Needs only the lines, so it is done before any table is locked. The stock limits depend on
  // stored values and are tested by RaiseStock under the lock.
  if (!FitsAmountColumn(ReceiptGrossTotal(doc.lines))) {
    TellTooLarge(kDocumentGross);
    TellNotSaved();
    return 0;
  }
  double gross = 0;
  std::optional<long> id;
  {
    // The inner scope ends before the result is looked at: the busy box is closed by the time
    // TellNotSaved or the cash payment can put anything on the screen.
    SaveBusyBox busy(D("Stany magazynowe"), static_cast<long>(doc.lines.size()));
    id = WriteReceipt(doc, gross, busy);
  }
  if (!id) {
    TellNotSaved();
    return 0;
  }
  PayInCash(doc, *id, gross);
  return *id;
}

// ---- the window ----

namespace {

class TPZAddDial;

// Whether the document still fits the columns with `line` put at `index`
// of `lines` (appended at the end): the gross total, and the stock of the
// line's card raised by all its lines, read now without a lock (the save
// holds it against the column again under its lock). Tells the user what
// does not fit.
bool LinesFit(const std::vector<ReceiptLine>& lines, const ReceiptLine& line, std::size_t index) {
  // The test runs on a copy with the line already in place, so the document itself is untouched
  // whatever the result. AddLine passes the size of the vector as index to append, ChangeLine the
  // focused position to replace.
  std::vector<ReceiptLine> after = lines;
  if (index < after.size()) {
    after[index] = line;
  } else {
    after.push_back(line);
  }
  if (!FitsAmountColumn(ReceiptGrossTotal(after))) {
    TellTooLarge(kDocumentGross);
    return false;
  }
  const SqlStatement sql(ProgramConnection(), "SELECT Stan FROM Magazyn WHERE ID=?", line.goods_id);
  auto res = ProgramConnection().Query(sql, {kUnit, __LINE__});
  if (!res || !res->Next()) return false;
  double stock = TextToDouble(res->CStr(0));
  // The lines of this document are not in the stored stock yet, so all lines of the card are
  // added. With a stock of 5, an untouched line of 2 and this line changed from 3 to 4, the tested
  // value is 5 + 2 + 4 = 11.
  for (const ReceiptLine& other : after) {
    if (other.goods_id == line.goods_id) stock += other.quantity;
  }
  if (FitsAmountColumn(stock)) return true;
  TellStockTooLarge(line.name);
  return false;
}

// The name filter of the picker: every change of its text reloads the
// goods list, once no more keys are waiting (a burst costs one reload).
class TPZSInputLine : public TSInputLine {
 public:
  TPZSInputLine(TRectangle rect, int maxLength, TPZAddDial* picker) : TSInputLine(rect, maxLength), picker_(picker) {}
  void HandleEvent(TEventRecord* event) override;
  void ChangeStateBits(std::uint16_t mask, int on) override;

 private:
  TPZAddDial* picker_;
};

// The goods picker " Dodaj pozycję ": appends lines to the document.
class TPZAddDial : public TDialog {
 public:
  TPZAddDial(TRectangle rect, const char* title, std::vector<ReceiptLine>* lines);
  void HandleEvent(TEventRecord* event) override;
  void Idle() override;
  void ReleaseParts() override;

  // Keeps the filter; the list follows once no key is waiting.
  void SetNameFilter(const char* text);

 private:
  void ReloadGoods();
  void ReloadIfPending();
  void ShowGoodsDetails();
  void FocusGoods(long id);
  void AddLine();
  void AddGoodsCard();
  long FocusedGoodsId() const;

  std::vector<ReceiptLine>* lines_;
  TMyIdxListBox* list_ = nullptr;
  TButton* add_button_ = nullptr;
  TPZSInputLine* filter_line_ = nullptr;
  GoodsDetails details_;
  QuantityAndPrice fields_;
  std::string group_condition_;
  std::string name_filter_;
  bool reload_pending_ = false;
  bool built_ = false;
};

void TPZSInputLine::HandleEvent(TEventRecord* event) {
  // A copy is needed because the base class may edit the buffer in place; a kept pointer would
  // then compare equal to itself. Keys that only move the cursor leave the text the same and cause
  // no reload.
  const std::string before = text != nullptr ? text : "";
  TSInputLine::HandleEvent(event);
  if (text != nullptr && before != text) picker_->SetNameFilter(text);
}

void TPZSInputLine::ChangeStateBits(std::uint16_t mask, int on) {
  // Compares the focus before and after the base call, so changes of other state bits leave the
  // cursor alone. On gaining or losing the focus the cursor goes behind the last character and the
  // marking and scrolling are reset.
  const bool had_focus = HasStateBits(sf::kFocused);
  TSInputLine::ChangeStateBits(mask, on);
  if (had_focus == HasStateBits(sf::kFocused)) return;
  curPos = static_cast<unsigned char>(text != nullptr ? std::strlen(text) : 0);
  marked = 0;
  firstPos = 0;
}

TPZAddDial::TPZAddDial(TRectangle rect, const char* title, std::vector<ReceiptLine>* lines)
    : TDialog(rect, title), lines_(lines) {
  options |= of::kCentreX | of::kCentreY;
  const char v = Frame(frame::kVLine);
  list_ = InsertGoodsList(this);
  Insert(new TLabel(TRectangle(3, 2, 67, 3),
                    Sprintf("~K~OD           %c GRUPA    %c NAZWA                                 ", v, v).c_str(),
                    list_));
  add_button_ = new TButton(TRectangle(2, 13, 13, 15), "~D~odaj", kCmAddGoods, 0);
  Insert(add_button_);
  Insert(new TButton(TRectangle(14, 13, 25, 15), "~G~rupa", kCmGroupFilter, 0));
  filter_line_ = new TPZSInputLine(TRectangle(43, 13, 64, 14), 20, this);
  Insert(new TLabel(TRectangle(30, 13, 43, 14), "Filtr ~n~azwy:", filter_line_));
  Insert(filter_line_);
  Insert(new TStaticText(TRectangle(1, 15, 68, 16), Rule(frame::kDHLine, 67).c_str()));
  details_.InsertInto(this);
  fields_ = InsertQuantityAndPrice(this);
  Insert(new TButton(TRectangle(40, 20, 55, 22), "D~o~daj wpis", kCmAddLine, bf::kDefault));
  Insert(new TButton(TRectangle(56, 20, 67, 22), "Z~a~mknij", cm::kCancel, 0));
  // Needs list_, add_button_ and filter_line_ already set, since it reads the first, may focus the
  // second and compares the third with the current view.
  ReloadGoods();
  // Until this is set ShowGoodsDetails does nothing, so a row change announced during the first
  // load runs no query for details.
  built_ = true;
}

// Stores the text at once but may leave the reload for later. If "abc" is typed in a burst, the
// calls for "a" and "ab" find keys waiting and only set the flag, and the call for "abc" reloads.
// A flag left standing is picked up by Idle, or by HandleEvent before an event that is not a key
// for the filter.
void TPZAddDial::SetNameFilter(const char* text) {
  name_filter_ = text;
  reload_pending_ = true;
  // Keys already typed are taken first: a burst reloads once.
  if (!WaitForTerminalInput(0)) ReloadIfPending();
}

void TPZAddDial::ReloadIfPending() {
  if (!reload_pending_) return;
  // Cleared before the reload, so an event handled while ReloadGoods runs finds nothing pending
  // and does not start a second one.
  reload_pending_ = false;
  ReloadGoods();
}

void TPZAddDial::Idle() {
  ReloadIfPending();
  TDialog::Idle();
}

long TPZAddDial::FocusedGoodsId() const { return FocusedRowId(*list_); }

void TPZAddDial::ReloadGoods() {
  // Noted before the busy box opens, because the end of the method uses it to leave the focus in
  // the filter while the user is still typing there.
  const bool filter_had_focus = current == filter_line_;
  const int remembered = list_->focused;
  OpenBusyBox(0, nullptr);
  SqlConnection& db = ProgramConnection();
  const long warehouse_id = gConf != nullptr ? gConf->warehouse_id : 0;
  TCollection* goods = LoadPickerRows(PickerGoodsQuery(db, warehouse_id, group_condition_, name_filter_));
  // After a failed query the previous rows stay in the list and the focus is not moved; the box
  // still has to be closed on this path.
  if (goods == nullptr) {
    CloseBusyBox();
    return;
  }
  const int count = ShowListRows(*list_, goods, remembered);
  DrawViewNow(list_);
  // Closing the box puts the cursor back where it was when it opened: the
  // focus moves after it. An empty list cannot take the focus: "~D~odaj"
  // makes the first card.
  CloseBusyBox();
  // The cast gives both branches a common type: pointers to a list box and to a button do not
  // convert to each other.
  if (!filter_had_focus) FocusSubviewNow(this, count > 0 ? static_cast<TView*>(list_) : add_button_);
}

void TPZAddDial::ShowGoodsDetails() {
  if (built_) details_.Show(FocusedGoodsId(), kUnit);
}

// Searches by card id, as the position of a row depends on the sort order and the filters. If the
// current filters hide the card, no row matches and the focus stays where it was.
void TPZAddDial::FocusGoods(long id) {
  if (list_->items == nullptr) return;
  for (int i = 0; i < list_->items->Count(); ++i) {
    if (static_cast<TLBItem*>(list_->items->ItemAt(i))->index != id) continue;
    list_->SetFocusedItem(i);
    DrawViewNow(list_);
    return;
  }
}

void TPZAddDial::AddLine() {
  if (list_->range == 0) {
    Inform(D("^cNie wybrano żadnego towaru."_cp852));
    return;
  }
  // An empty field gets the focus instead of a message, quantity before price, and the line is not
  // added.
  if (fields_.quantity->text[0] == '\0') {
    FocusSubviewNow(this, fields_.quantity);
    return;
  }
  if (fields_.price->text[0] == '\0') {
    FocusSubviewNow(this, fields_.price);
    return;
  }
  ReceiptLine line;
  line.goods_id = FocusedGoodsId();
  line.quantity = Round2(TextToDouble(fields_.quantity->text));
  line.net_price = Round2(TextToDouble(fields_.price->text));
  // The name and rate are read from the card, as the list row holds only formatted text. The rate
  // is then kept in the line, so later totals and the save use the one valid at this moment.
  const SqlStatement sql(
      ProgramConnection(),
      "SELECT Magazyn.Nazwa,StVAT.Procent,StVAT.ID FROM Magazyn,StVAT WHERE Magazyn.StVAT_ID=StVAT.ID AND Magazyn.ID=?",
      line.goods_id);
  auto res = ProgramConnection().Query(sql, {kUnit, __LINE__});
  if (!res) return;
  if (!res->Next()) {
    Inform(Sprintf("SQL problem:^n%s", sql.text().c_str()));
    return;
  }
  line.name = res->Text(0);
  line.vat_percent = TextToDouble(res->CStr(1));
  line.vat_id = TextToLong(res->CStr(2));
  if (!LinesFit(*lines_, line, lines_->size())) return;
  lines_->push_back(line);
  Inform(D(Sprintf("%s^nCena...: %.2lf^n%s..: %.2lf", line.name.c_str(), line.net_price, "Ilość"_cp852,
                   line.quantity)
               .c_str()));
  // Emptying the buffer directly bypasses TPZSInputLine::HandleEvent, so SetNameFilter is not
  // called. The stored filter, the pending flag and the list must therefore be brought in line by
  // hand.
  if (!name_filter_.empty()) {
    filter_line_->text[0] = '\0';
    DrawViewNow(filter_line_);
    name_filter_.clear();
    reload_pending_ = false;
    ReloadGoods();
  }
  fields_.quantity->text[0] = '\0';
  fields_.price->text[0] = '\0';
  DrawViewNow(fields_.quantity);
  DrawViewNow(fields_.price);
  FocusSubviewNow(this, list_);
}

void TPZAddDial::AddGoodsCard() {
  // kCardColumns has no Filia_ID, so the active warehouse is passed separately; the picker lists
  // only cards of that warehouse.
  const SqlStatement extra(ProgramConnection(), "Filia_ID=?", gConf != nullptr ? gConf->warehouse_id : 0);
  const long id = AddRecord("Magazyn", kCardColumns, extra.text());
  if (id == 0) return;
  // The list must be reloaded first, since the new id is not among the old rows.
  ReloadGoods();
  FocusGoods(id);
}

void TPZAddDial::HandleEvent(TEventRecord* event) {
  // Whatever is not typing into the filter sees the list of the filter.
  if (reload_pending_ && !(event->kind == evkind::kKey && current == filter_line_)) ReloadIfPending();
  TDialog::HandleEvent(event);
  // The sender is checked because other lists may broadcast the same command; only the goods list
  // drives the details.
  if (event->kind == evkind::kBroadcast && event->command == kCmFocusedRowChanged && event->InfoView() == list_) {
    MarkEventHandled(event);
    ShowGoodsDetails();
    return;
  }
  if (event->kind != evkind::kCommand) return;
  switch (event->command) {
    case kCmAddLine: MarkEventHandled(event); AddLine(); break;
    case kCmAddGoods: MarkEventHandled(event); AddGoodsCard(); break;
    case kCmGroupFilter:
      MarkEventHandled(event);
      // This condition stays in force for later reloads, unlike the name filter, which AddLine
      // clears after each added line.
      group_condition_ = AskTableFilter("Kategoria");
      ReloadGoods();
      break;
    default: break;
  }
}

void TPZAddDial::ReleaseParts() {
  // The rows are disposed of while the list still exists, before the base class releases the
  // dialog's parts.
  if (list_ != nullptr) DisposeListRows(*list_);
  TDialog::ReleaseParts();
}

class TPZDial : public TDialog {
 public:
  TPZDial(TRectangle rect, const char* title);
  void HandleEvent(TEventRecord* event) override;
  // The document as the window holds it.
  ReceiptDocument Document() const;

 private:
  void LoadSuppliers();
  void AddLines();
  void ChangeLine();
  void DeleteLine();
  void UpdateTotals();

  std::vector<ReceiptLine> lines_;
  TInputLine* date_ = nullptr;
  TSInputLine* invoice_ = nullptr;
  TSInputLine* payment_ = nullptr;
  TAddHistory* payments_ = nullptr;
  TSInputLine* supplier_ = nullptr;
  TAdd2History* suppliers_ = nullptr;
  DocumentLines lines_view_;
  TInfoText* gross_text_ = nullptr;
};

TPZDial::TPZDial(TRectangle rect, const char* title) : TDialog(rect, title) {
  options |= of::kCentreX | of::kCentreY;
  date_ = NewDateField(TRectangle(2, 2, 13, 3));
  Insert(new TLabel(TRectangle(2, 1, 7, 2), "Da~t~a:", date_));
  Insert(date_);
  invoice_ = new TSInputLine(TRectangle(16, 2, 37, 3), 20);
  invoice_->SetValidator(new TValidator(1));
  Insert(new TLabel(TRectangle(16, 1, 30, 2), "Numer ~f~aktury:", invoice_));
  Insert(invoice_);
  payment_ = new TSInputLine(TRectangle(40, 2, 71, 3), 30);
  payment_->SetValidator(new THistoryValidator(1));
  Insert(new TLabel(TRectangle(40, 1, 62, 2), D("S~p~osób zapłaty:"_cp852).c_str(), payment_));
  Insert(payment_);
  payments_ = new TAddHistory(TRectangle(72, 2, 75, 3), payment_, 0);
  payments_->LoadFromTable("Zaplata", "Nazwa", "Nazwa", nullptr);
  Insert(payments_);
  supplier_ = new TSInputLine(TRectangle(13, 4, 64, 5), 100);
  supplier_->SetValidator(new THistoryValidator(1));
  Insert(new TLabel(TRectangle(2, 4, 12, 5), "~D~ostawca:", supplier_));
  Insert(supplier_);
  suppliers_ = new TAdd2History(TRectangle(65, 4, 68, 5), supplier_, 50);
  suppliers_->SetSource("Dost", "Nazwa", "NIP", "Nazwa");
  Insert(suppliers_);
  LoadSuppliers();
  Insert(new TStaticText(TRectangle(1, 5, 78, 6), Rule(frame::kDHLine, 77).c_str()));
  Insert(new TStaticText(TRectangle(2, 6, 10, 7), "Towary:"));
  Insert(new TButton(TRectangle(12, 6, 23, 8), "Dod~a~j", kCmAddGoods, 0));
  Insert(new TButton(TRectangle(24, 6, 35, 8), D("Zmi~e~ń"_cp852).c_str(), kCmChangeLine, 0));
  Insert(new TButton(TRectangle(36, 6, 47, 8), D("Usuń"_cp852).c_str(), kCmDeleteLine, 0));
  // Rows are formatted from lines_ by index, so i must be below its size. UpdateTotals must follow
  // every change of the vector to give the view the new count.
  lines_view_.InsertInto(this, 8, [this](std::size_t i) { return ReceiptLineText(lines_[i], Frame(frame::kVLine)); });
  gross_text_ = new TInfoText(TRectangle(52, 18, 73, 19), "Brutto: 0.0");
  Insert(gross_text_);
  FocusSubview(date_);
}

void TPZDial::LoadSuppliers() {
  auto res = ProgramConnection().Query("SELECT ID,Nazwa,NIP FROM Dost WHERE Widoczny=\"T\" ORDER BY Nazwa",
                                       {kUnit, __LINE__});
  // Without suppliers the window still opens, with an empty choice list.
  if (!res) return;
  while (res->Next()) suppliers_->AddItem(TextToLong(res->CStr(0)), res->Text(1), res->Text(2));
}

// Returns copies, lines included, so the result outlives the window that IssuePZ disposes of
// before the save.
ReceiptDocument TPZDial::Document() const {
  ReceiptDocument doc;
  doc.date = date_->text;
  doc.invoice = invoice_->text;
  doc.payment_id = payments_->IndexOfText(payment_->text);
  doc.supplier_id = suppliers_->IndexOfText(supplier_->text);
  doc.lines = lines_;
  return doc;
}

void TPZDial::UpdateTotals() {
  const ReceiptTotals totals = TotalsOf(lines_);
  lines_view_.Show(totals);
  ShowText(gross_text_, GrossText(totals));
}

void TPZDial::AddLines() {
  // The picker works on lines_ itself: every line it confirmed stays in the document, even though
  // the picker is closed with cancel. The totals are refreshed once, after it closes.
  auto* picker = new TPZAddDial(TRectangle(0, 0, 68, 22), D(" Dodaj pozycję "_cp852).c_str(), &lines_);
  gDeskTop->RunModal(picker);
  picker->DisposeObject(picker);
  UpdateTotals();
}

void TPZDial::ChangeLine() {
  if (lines_.empty() || lines_view_.Focused() >= lines_.size()) return;
  // A reference into the vector, so nothing may add or erase lines until the dialog is done.
  ReceiptLine& line = lines_[lines_view_.Focused()];
  auto* dialog = new TDialog(TRectangle(0, 0, 40, 10), D("Zmień"_cp852).c_str());
  dialog->options |= of::kCentreX | of::kCentreY;
  dialog->Insert(new TStaticText(TRectangle(2, 2, 42, 3), line.name.c_str()));
  // 12 characters: every stored value, 100000.00 and above included, is
  // offered whole.
  auto* quantity = new TSInputLine(TRectangle(9, 4, 22, 5), 12);
  quantity->SetValidator(NewAmountValidator(1));
  auto* price = new TSInputLine(TRectangle(9, 5, 22, 6), 12);
  price->SetValidator(NewAmountValidator(1));
  // 13 is the field's 12 characters plus the terminating zero; snprintf writes no more than that.
  std::snprintf(quantity->text, 13, "%.2lf", line.quantity);
  std::snprintf(price->text, 13, "%.2lf", line.net_price);
  dialog->Insert(new TLabel(TRectangle(2, 4, 8, 5), D("Ilość:"_cp852).c_str(), quantity));
  dialog->Insert(quantity);
  dialog->Insert(new TLabel(TRectangle(2, 5, 8, 6), "Cena.:", price));
  dialog->Insert(price);
  dialog->Insert(new TButton(TRectangle(2, 8, 13, 10), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(14, 8, 25, 10), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  dialog->FocusSubview(quantity);
  if (gDeskTop->RunModal(dialog) == cm::kOK) {
    // The new figures go into a copy first, so a change refused by LinesFit leaves the line as it
    // was. The texts are read before the dialog that owns them is disposed of.
    ReceiptLine changed = line;
    changed.quantity = Round2(TextToDouble(quantity->text));
    changed.net_price = Round2(TextToDouble(price->text));
    if (LinesFit(lines_, changed, lines_view_.Focused())) {
      line = changed;
      UpdateTotals();
    }
  }
  dialog->DisposeObject(dialog);
}

void TPZDial::DeleteLine() {
  if (lines_.empty() || lines_view_.Focused() >= lines_.size()) return;
  // No stock has to be given back, because nothing is stored before the save.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(lines_view_.Focused()));
  UpdateTotals();
}

void TPZDial::HandleEvent(TEventRecord* event) {
  TDialog::HandleEvent(event);
  if (event->kind != evkind::kCommand) return;
  switch (event->command) {
    case kCmAddGoods: MarkEventHandled(event); AddLines(); break;
    case kCmChangeLine: MarkEventHandled(event); ChangeLine(); break;
    case kCmDeleteLine: MarkEventHandled(event); DeleteLine(); break;
    default: break;
  }
}

}  // namespace

void IssuePZ() {
  if (gConf == nullptr || gDeskTop == nullptr) return;
  auto* dialog = new TPZDial(TRectangle(0, 0, 78, 22), D(" Przyjęcie magazynowe PZ "_cp852).c_str());
  const std::uint16_t command = gDeskTop->RunModal(dialog);
  ReceiptDocument doc;
  // Must come before DisposeObject, since Document reads the texts of the window's fields.
  if (command == cm::kOK) doc = dialog->Document();
  dialog->DisposeObject(dialog);
  if (command != cm::kOK) return;
  // SaveReceipt yields 0 when nothing was stored, and that is passed on too, so
  // PrintReceiptAfterSave has to cope with 0.
  PrintReceiptAfterSave(SaveReceipt(doc));
}

}  // namespace krx
