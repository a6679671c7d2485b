/*
 * Lets one user enter and change the opening stock of the active warehouse while the tables
 * involved stay locked. EditOpeningStock takes the lock and passes it by reference to the register
 * window and on to its add dialog, so their writes go through one TransactionGuard as separate
 * units. A unit writes a PZ batch and the matching Stan of the card together, or neither. After
 * the window closes, and still under the lock, the PZH header of the opening stock is inserted or
 * refreshed.
 */
#include "warehouse/opening_stock.h"

#include <cstdio>
#include <optional>
#include <set>

#include "app/db/sql.h"
#include "app/db/txn.h"
#include "app/registers/filter_forms.h"
#include "app/registers/info_views.h"
#include "app/registers/record_forms.h"
#include "app/registers/sql_listbox.h"
#include "app/registers/std_dial.h"
#include "app/toolkit/amount_column.h"
#include "app/toolkit/company_header.h"
#include "app/toolkit/sinput_line.h"
#include "app/toolkit/toolkit_display.h"
#include "mgbase/tconf.h"
#include "tesselkit/application.h"
#include "tesselkit/busybox.h"
#include "tesselkit/button.h"
#include "tesselkit/clock.h"
#include "tesselkit/column.h"
#include "tesselkit/money.h"
#include "tesselkit/desktop.h"
#include "tesselkit/frame.h"
#include "tesselkit/inputline.h"
#include "tesselkit/label.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/numtext.h"
#include "tesselkit/prnmgr.h"
#include "tesselkit/screen.h"
#include "tesselkit/scrollbar.h"
#include "tesselkit/statictext.h"
#include "tesselkit/validator.h"
#include "tesselkit/window.h"
#include "warehouse/goods_choice.h"
#include "warehouse/goods_details.h"
#include "warehouse/list_rows.h"
#include "warehouse/report_common.h"
#include "warehouse/stock.h"
#include "warehouse/text_format.h"

namespace krx {

namespace {

constexpr const char* kUnit = "u_bo_mag";
// These two ids tie the buttons made in the TBOMagAddDial constructor to the cases in its
// HandleEvent.
constexpr std::uint16_t kCmNewCard = 220;
constexpr std::uint16_t kCmGroupFilter = 223;

// The fields the form for a new card asks for. Stan is left out: in this window stock is moved by
// MovedStock and WriteStock, together with a batch.
constexpr const char* kCardColumns = "Kod,Nazwa,Kategoria_ID,Il_Jedn,StVAT_ID,SWW,MarzaProc,Stan_Min";

std::string D(const char* cp852) { return ToDisplayCharset(cp852); }
void Inform(const std::string& text) { MessageBox(text.c_str(), mf::kInformation | mf::kOKButton); }
// Without a configuration the id is 0, but EditOpeningStock returns before any window opens in
// that case.
long ActiveWarehouseId() { return gConf != nullptr ? gConf->warehouse_id : 0; }

}  // namespace

std::string OpeningStockHeader(unsigned kind, char v) {
  const std::string quantity = D("ilość"_cp852);
  std::string header;
  // Each case has the column order of the same kind in OpeningStockRow and in the SetListKinds
  // text of TBOMagDial, so the three must change together. A full line is 13+1+10+1+27+1+7+1+9 =
  // 70 characters before the padding to 72.
  switch (kind) {
    case 0:
      header = Sprintf("%-13s%c%-10s%c%-27s%c%7s%c%9s", "KOD", v, "Grupa", v, "Nazwa", v, quantity.c_str(), v, "cena");
      break;
    case 1:
      header = Sprintf("%-10s%c%-13s%c%-27s%c%7s%c%9s", "Gruap", v, "KOD", v, "Nazwa", v, quantity.c_str(), v, "cena");
      break;
    case 2:
      header = Sprintf("%-27s%c%-10s%c%-13s%c%7s%c%9s", "Nazwa", v, "Grupa", v, "KOD", v, quantity.c_str(), v, "cena");
      break;
    default: header = " "; break;
  }
  return Sprintf("%-72s", header.c_str());
}

std::string OpeningStockRow(unsigned kind, std::string_view code, std::string_view group, std::string_view name,
                            double quantity, double price, char v) {
  const std::string c = FitColumn(code, 13), g = FitColumn(group, 10), n = FitColumn(name, 27);
  const std::string q = Fixed2(quantity), p = Fixed2(price);
  // The last text column is passed unfitted, because a figure too wide for its cells borrows from
  // it. A quantity of 12345.67 needs 8 characters where 7 are set aside, so the text before it
  // gives up one.
  switch (kind) {
    case 1: return g + v + c + v + TextAndFigureColumns(name, 27, v, {{q, 7}, {p, 9}});
    case 2: return n + v + g + v + TextAndFigureColumns(code, 13, v, {{q, 7}, {p, 9}});
    default: return c + v + g + v + TextAndFigureColumns(name, 27, v, {{q, 7}, {p, 9}});
  }
}

// Amounts have two decimals, so half of the last place absorbs the error of binary fractions. With
// 3.00 issued the limit is 2.995: 3.00 passes and 2.99 does not.
bool OpeningQuantityAllowed(double quantity, double issued) { return quantity > issued - 0.005; }

namespace {

// A value read inside the window's lock; nothing when the read failed
// (reported) or found no row.
std::optional<SqlResult> ReadRow(TransactionGuard& guard, const SqlStatement& sql, const SqlSite& site) {
  auto res = guard.Query(sql, site);
  // A failed statement and an empty result look the same to the caller. On success the result
  // already stands on its first row, so the columns can be read without another Next.
  if (!res || !res->Next()) return std::nullopt;
  return res;
}

// Stan of card `goods_id` moved by `change`, read in the lock; nothing when
// the read failed (reported) or the stock would pass what the column holds
// (the user is told). Nothing is written.
std::optional<double> MovedStock(TransactionGuard& guard, long goods_id, double change) {
  SqlConnection& db = ProgramConnection();
  const SqlStatement read(db, "SELECT Stan,Nazwa FROM Magazyn WHERE ID=?", goods_id);
  auto res = ReadRow(guard, read, {kUnit, __LINE__});
  if (!res) return std::nullopt;
  // `change` is signed: with 12.00 in stock, a batch corrected from 8.00 to 5.00 gives -3.00 and a
  // new stock of 9.00. The limit is checked on this total, not on the change.
  const double stock = ColumnDouble(*res, 0) + change;
  if (FitsAmountColumn(stock)) return stock;
  TellStockTooLarge(res->Text(1));
  return std::nullopt;
}

bool WriteStock(TransactionGuard& guard, long goods_id, double stock) {
  // Stores a total rather than adding to the column, so it relies on the lock being held since
  // MovedStock read Stan. Without it, a change made in between would be overwritten.
  const SqlStatement write(ProgramConnection(), "UPDATE Magazyn SET Stan=? WHERE ID=?", Decimals2(stock), goods_id);
  return guard.Execute(write, {kUnit, __LINE__});
}

// Ends a unit of the window: committed when `written`, else rolled back.
void EndUnit(TransactionGuard& guard, bool written) {
  if (written) {
    guard.CommitUnit({kUnit, __LINE__});
  } else {
    guard.RollbackUnit();
  }
}

// The one header of the warehouse's opening stock, written at every closing.
void WriteOpeningStockHeader(TransactionGuard& guard) {
  SqlConnection& db = ProgramConnection();
  const long warehouse = ActiveWarehouseId();
  // Nr=0 with SP=1 marks the opening stock here, in PZH as in PZ. When no row is found one is
  // inserted; otherwise the first row found gets the same values again, so repeated closings do
  // not add headers.
  const SqlStatement find(db, "SELECT ID FROM PZH WHERE Nr=0 AND SP=1 AND Filia_ID=?", warehouse);
  auto res = guard.Query(find, {kUnit, __LINE__});
  if (!res) {
    guard.RollbackUnit();
    return;
  }
  if (!res->Next()) {
    const SqlStatement insert(
        db, "INSERT INTO PZH SET NrFakt=\"BO\",Dost_ID=1,Data=\"0000-00-00\",Nr=0,Filia_ID=?,SP=1", warehouse);
    EndUnit(guard, guard.Execute(insert, {kUnit, __LINE__}));
    return;
  }
  if (res->IsNull(0) || res->Text(0).empty()) {
    Inform("^SQL problem.");
    guard.RollbackUnit();
    return;
  }
  const SqlStatement update(db, "UPDATE PZH SET NrFakt=\"BO\",Dost_ID=1,Data=\"0000-00-00\",Filia_ID=? WHERE ID=?",
                            warehouse, TextToLong(res->CStr(0)));
  EndUnit(guard, guard.Execute(update, {kUnit, __LINE__}));
}

// " Dodaj pozycję ": the goods of the warehouse without a line in the
// register, a new card ("Dodaj"), a group filter, quantity and price.
class TBOMagAddDial : public TDialog {
 public:
  TBOMagAddDial(TRectangle rect, const char* title, std::set<long> listed, TransactionGuard& guard);
  void HandleEvent(TEventRecord* event) override;
  void ReleaseParts() override;
  void LoadGoods(const std::string& condition);
  // Stores the focused goods with the typed quantity and price as one unit.
  void InsertLine();

 private:
  void ShowDetails();

  // The dialog's own copy of the Magazyn ids the register showed when the dialog was opened. A
  // card created from within the dialog is not in it and therefore appears after the next load.
  std::set<long> listed_;
  // Borrowed from the register window, which in turn has it from EditOpeningStock; the guard must
  // outlive both windows.
  TransactionGuard& guard_;
  TMyIdxListBox* list_ = nullptr;
  TButton* add_button_ = nullptr;
  GoodsDetails details_;
  QuantityAndPrice fields_;
  // False while the constructor runs, so that focus changes caused by its own LoadGoods do not
  // make ShowDetails query the card.
  bool built_ = false;
};

TBOMagAddDial::TBOMagAddDial(TRectangle rect, const char* title, std::set<long> listed, TransactionGuard& guard)
    : TDialog(rect, title), listed_(std::move(listed)), guard_(guard) {
  options |= of::kCentreX | of::kCentreY;
  const char v = FrameBar();
  list_ = InsertGoodsList(this);
  Insert(new TStaticText(TRectangle(3, 2, 67, 3), Sprintf("KOD          %cGRUPA     %cNAZWA", v, v).c_str()));
  add_button_ = new TButton(TRectangle(2, 13, 13, 15), "Dodaj", kCmNewCard, 0);
  Insert(add_button_);
  Insert(new TButton(TRectangle(14, 13, 25, 15), "Grupa", kCmGroupFilter, 0));
  Insert(new TStaticText(TRectangle(1, 15, 68, 16), FrameRule(frame::kDHLine, 67).c_str()));
  details_.InsertInto(this);
  fields_ = InsertQuantityAndPrice(this);
  Insert(new TButton(TRectangle(40, 20, 55, 22), "~O~K", cm::kOK, bf::kDefault));
  Insert(new TButton(TRectangle(56, 20, 67, 22), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  // Comes after the controls are inserted, because loading moves the focus to the list or, when
  // there are no goods, to add_button_.
  LoadGoods("");
  built_ = true;
}

void TBOMagAddDial::LoadGoods(const std::string& condition) {
  const int remembered = list_->focused;
  OpenBusyBox(0, nullptr);
  SqlConnection& db = ProgramConnection();
  // The second placeholder directly follows the warehouse id and takes what GroupCondition makes
  // of the filter, still ahead of ORDER BY. An empty condition, as the constructor passes, loads
  // the goods of all groups.
  const SqlStatement sql(
      db,
      "SELECT Magazyn.ID,Kategoria.Nazwa,Magazyn.Nazwa,Kod FROM Magazyn,Kategoria WHERE Magazyn.Kategoria_ID=Kategoria.ID AND Filia_ID=?? ORDER BY Kategoria.Nazwa,Magazyn.Nazwa",
      ActiveWarehouseId(), GroupCondition(db, condition));
  auto res = ProgramConnection().Query(sql, {kUnit, __LINE__});
  // Stays null when the query fails; ShowRegisterRows then leaves the list as it was.
  TCollection* rows = nullptr;
  if (res) {
    const char v = FrameBar();
    rows = NewListRows();
    while (rows->Count() < TCollection::kMaxCount && res->Next()) {
      // Skipped goods do not count towards kMaxCount, since the loop tests the rows kept and not
      // the rows read.
      if (listed_.count(TextToLong(res->CStr(0))) != 0) continue;
      std::string text;
      AppendColumn(text, res->Text(3), 13);
      text.append(1, v);
      AppendColumn(text, res->Text(1), 10);
      // The name is the last column, so it goes in at full length without padding.
      text.append(1, v).append(res->Text(2));
      AppendListRow(rows, text, res->CStr(0));
    }
  }
  CloseBusyBox();
  ShowRegisterRows(*this, *list_, add_button_, rows, remembered);
}


void TBOMagAddDial::ShowDetails() {
  if (built_) details_.Show(FocusedRowId(*list_), kUnit);
}

// Runs after the dialog was closed with OK but before it is disposed of, since it reads the
// focused row and both input fields. It takes the card's VAT rate id, works out the new stock, and
// only then writes.
void TBOMagAddDial::InsertLine() {
  const long goods = FocusedRowId(*list_);
  if (goods == 0) return;
  const double quantity = TextToDouble(fields_.quantity->text);
  const double price = TextToDouble(fields_.price->text);
  SqlConnection& db = ProgramConnection();
  const SqlStatement rate(db, "SELECT StVAT_ID FROM Magazyn WHERE Magazyn.ID=?", goods);
  auto res = guard_.Query(rate, {kUnit, __LINE__});
  if (!res) {
    guard_.RollbackUnit();
    return;
  }
  if (!res->Next()) {
    guard_.RollbackUnit();
    Inform("^cSQL problem !");
    return;
  }
  // Only prepared here. It is executed after MovedStock has accepted the new total, so a stock too
  // large for its column leaves no batch behind.
  const SqlStatement batch(db,
                           "INSERT INTO PZ SET Nr=0,SP=1,Magazyn_ID=?,Ilosc=?,WzIlosc=0.0,Cena=?,StVAT_ID=?,Filia_ID=?",
                           goods, Decimals2(quantity), Decimals2(price), TextToLong(res->CStr(0)), ActiveWarehouseId());
  // The rate id is already in `batch` as a number, so the result is no longer needed.
  res.reset();
  const std::optional<double> stock = MovedStock(guard_, goods, quantity);
  if (!stock) {
    guard_.RollbackUnit();
    return;
  }
  // The batch first: the stock rises only with it.
  EndUnit(guard_, guard_.Execute(batch, {kUnit, __LINE__}) && WriteStock(guard_, goods, *stock));
}

void TBOMagAddDial::HandleEvent(TEventRecord* event) {
  // The base class goes first, so the list and the buttons have reacted by the time the event is
  // looked at here.
  TDialog::HandleEvent(event);
  // The broadcast names its sender; the comparison keeps focus changes of other lists from
  // refreshing the details.
  if (event->kind == evkind::kBroadcast && event->command == kCmFocusedRowChanged && event->InfoView() == list_) {
    MarkEventHandled(event);
    ShowDetails();
    return;
  }
  if (event->kind != evkind::kCommand) return;
  switch (event->command) {
    case kCmNewCard: {
      MarkEventHandled(event);
      // Passed to the form along with the typed columns, so that the new card belongs to the
      // active warehouse, which the user is not asked for.
      const SqlStatement extra(ProgramConnection(), "Filia_ID=?", ActiveWarehouseId());
      // The form's insert is nested in this window's lock; a new card is
      // committed at once, so no later unit's rollback takes it away.
      EndUnit(guard_, AddRecord("Magazyn", kCardColumns, extra.text()) != 0);
      // Loads without a condition, which also drops a group filter set earlier; otherwise a new
      // card of another group would stay hidden.
      LoadGoods("");
      break;
    }
    case kCmGroupFilter:
      MarkEventHandled(event);
      LoadGoods(AskTableFilter("Kategoria"));
      break;
    default: break;
  }
}

void TBOMagAddDial::ReleaseParts() {
  // The list box does not free its rows, and list_ is needed to reach them, so this comes before
  // the base class releases the parts.
  if (list_ != nullptr) DisposeListRows(*list_);
  TDialog::ReleaseParts();
}

// The register window of the opening batches. Its rows carry the card's id and not the batch's, so
// ChangeEntry looks the batch up again before changing it.
class TBOMagDial : public TStdDial2 {
 public:
  TBOMagDial(TRectangle rect, const char* title, TransactionGuard& guard);
  void UpdateHeader(bool redraw) override;
  TLBItem* FormatRow(const SqlResult& row) override;
  void AddEntry() override;
  void ChangeEntry() override;
  void FilterList() override;
  void PrintList() override;

 private:
  bool BuildReport(TPrnMgr* report);

  TransactionGuard& guard_;
  TLabel* header_ = nullptr;
};

TBOMagDial::TBOMagDial(TRectangle rect, const char* title, TransactionGuard& guard)
    : TStdDial2(rect, title, regbtn::kAdd | regbtn::kChange | regbtn::kPrint | regbtn::kFilter,
                listid::kOpeningStock),
      guard_(guard) {
  listBox->SetListKinds("KOD,Grupa,Nazwa Grupa,KOD,Nazwa Nazwa,Grupa,KOD");
  header_ = new TLabel(TRectangle(3, 1, 75, 2), " ", listBox);
  Insert(header_);
  UpdateHeader(false);
  // FormatRow reads these columns by position, with Kod last as number 5. The conditions on SP and
  // Nr keep other PZ rows out of the register.
  const SqlStatement select(
      ProgramConnection(),
      "SELECT Magazyn.ID,Kategoria.Nazwa,Magazyn.Nazwa,Ilosc,PZ.Cena,Kod FROM PZ,Magazyn,Kategoria WHERE Magazyn.Kategoria_ID=Kategoria.ID AND Magazyn.Filia_ID=? AND PZ.SP=1 AND PZ.Nr=0 AND Magazyn_ID=Magazyn.ID",
      ActiveWarehouseId());
  static constexpr const char* kOrders[] = {"Magazyn.Kod", "Kategoria.Nazwa", "Magazyn.Nazwa"};
  // All three kinds share the statement and differ only in order; the positions match the cases of
  // OpeningStockHeader.
  for (unsigned kind = 0; kind < 3; ++kind) {
    SetSelect(kind, select.text());
    SetOrderBy(kind, kOrders[kind]);
  }
}

void TBOMagDial::UpdateHeader(bool redraw) {
  header_->SetText(OpeningStockHeader(listBox->GetListKind(), FrameBar()).c_str());
  if (redraw) DrawViewNow(header_);
}

TLBItem* TBOMagDial::FormatRow(const SqlResult& row) {
  return NewRowItem(OpeningStockRow(listBox->GetListKind(), row.Text(5), row.Text(1), row.Text(2),
                                    ColumnDouble(row, 3), ColumnDouble(row, 4), FrameBar()),
                    TextToLong(row.CStr(0)));
}

void TBOMagDial::AddEntry() {
  std::set<long> listed;
  // Collects the cards shown now, so the add dialog can leave them out. With no rows loaded the
  // set is empty and all goods are offered.
  for (int i = 0; rows_ != nullptr && i < rows_->Count(); ++i) listed.insert(static_cast<TLBItem*>(rows_->ItemAt(i))->index);
  auto* dialog = new TBOMagAddDial(TRectangle(0, 0, 68, 22), D(" Dodaj pozycję "_cp852).c_str(), listed, guard_);
  // InsertLine must come between the modal run and the disposal, because the list and the fields
  // it reads belong to the dialog.
  if (gDeskTop->RunModal(dialog) == cm::kOK) dialog->InsertLine();
  dialog->DisposeObject(dialog);
  Reload();
}

void TBOMagDial::ChangeEntry() {
  const long goods = FocusedId();
  // Nothing to change in an empty register or without a focused card.
  if (RowCount() == 0 || goods == 0) return;
  SqlConnection& db = ProgramConnection();
  // With more than one opening batch of the goods (a filter hid its line
  // when another was added) the first one is changed, by its ID.
  const SqlStatement read(
      db,
      "SELECT PZ.ID,PZ.Ilosc,PZ.Cena,Magazyn.Nazwa,PZ.WzIlosc FROM PZ,Magazyn WHERE PZ.Nr=0 AND PZ.SP=1 AND Magazyn_ID=Magazyn.ID AND Magazyn_ID=? ORDER BY PZ.ID",
      goods);
  auto res = guard_.Query(read, {kUnit, __LINE__});
  if (!res) {
    guard_.RollbackUnit();
    return;
  }
  if (!res->Next() || res->IsNull(1)) {
    Inform("^SQL problem.");
    return;
  }
  const long batch = TextToLong(res->CStr(0));
  const double old_quantity = ColumnDouble(*res, 1);
  const double issued = ColumnDouble(*res, 4);
  auto* dialog = new TDialog(TRectangle(0, 0, 40, 10), D("Zmień"_cp852).c_str());
  dialog->options |= of::kCentreX | of::kCentreY;
  // The name is a view into the result row; the copy supplies the terminated string the control
  // takes.
  dialog->Insert(new TStaticText(TRectangle(2, 2, 42, 3), std::string(res->Text(3)).c_str()));
  dialog->Insert(new TStaticText(TRectangle(2, 4, 8, 5), D("Ilość:"_cp852).c_str()));
  auto* quantity = new TSInputLine(TRectangle(9, 4, 18, 5), 8);
  quantity->SetValidator(NewAmountValidator(1));
  std::snprintf(quantity->text, 9, "%.2lf", old_quantity);
  dialog->Insert(quantity);
  dialog->Insert(new TStaticText(TRectangle(2, 5, 8, 6), "Cena.:"));
  auto* price = new TSInputLine(TRectangle(9, 5, 18, 6), 8);
  price->SetValidator(NewAmountValidator(1));
  std::snprintf(price->text, 9, "%.2lf", ColumnDouble(*res, 2));
  dialog->Insert(price);
  dialog->Insert(new TButton(TRectangle(2, 8, 13, 10), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(14, 8, 25, 10), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  dialog->FocusSubview(quantity);
  const bool confirmed = gDeskTop->RunModal(dialog) == cm::kOK;
  // Both fields are read even after Cancel, since they go away with the dialog on the next lines;
  // the values are used only when it was confirmed.
  const double new_quantity = TextToDouble(quantity->text);
  const double new_price = TextToDouble(price->text);
  dialog->DisposeObject(dialog);
  if (!confirmed) return;
  // Never below what was issued: the batch would hold more out than in.
  if (!OpeningQuantityAllowed(new_quantity, issued)) {
    Inform(D(Sprintf("^cZ tego PZ sprzedano %s: %.2lf", "już"_cp852, issued).c_str()));
    return;
  }
  // Only the difference between the new and the old quantity moves the stock. When just the price
  // changes it is zero and Stan is written back with the same value.
  const std::optional<double> stock = MovedStock(guard_, goods, new_quantity - old_quantity);
  if (!stock) {
    guard_.RollbackUnit();
    return;
  }
  const SqlStatement write(db, "UPDATE PZ SET Ilosc=?,Cena=? WHERE ID=?", Decimals2(new_quantity), Decimals2(new_price),
                           batch);
  // The batch and the stock form one unit: if either write fails, both keep their old values.
  EndUnit(guard_, guard_.Execute(write, {kUnit, __LINE__}) && WriteStock(guard_, goods, *stock));
  Reload();
}

void TBOMagDial::FilterList() {
  const std::string condition =
      AskColumnFilter("Magazyn", "Kod,Nazwa,Kategoria_ID,Il_Jedn,StVAT_ID,Stan,Stan_Min,SWW,Cena,MarzaProc");
  if (condition.empty()) {
    // An empty condition takes the filter off, so the next Reload lists all opening batches of the
    // warehouse again.
    SetWhere(std::nullopt);
  } else {
    SetWhere(condition, true);
  }
  Reload();
}

// Fills the report from a statement of its own, so a filter or sort order set in the window has no
// effect on the printout. False means the query failed after the heading was added, and PrintList
// then shows no menu.
bool TBOMagDial::BuildReport(TPrnMgr* report) {
  const WarehouseContext ctx = ActiveWarehouse();
  const char v = FrameBar();
  std::string city;
  // Also fills in `city`, which the date line below needs, so it has to run before that line is
  // built.
  PrintCompanyHeader(report, &city);
  report->AddText(FrameRule(frame::kHLine, 80).c_str());
  report->AddText(Sprintf("Magazyn: %s / %s", ctx.name.c_str(), ctx.index.c_str()).c_str());
  report->AddText("          %FONT1_ONbilans otwarcia%FONT1_OFF");
  report->AddText(Sprintf("%80s", Sprintf("%s dnia, %s", city.c_str(), TodayText()).c_str()).c_str());
  report->AddText(FrameRule(frame::kHLine, 80).c_str());
  report->AddText("%CONDENSED_ON ");
  report->AddText(Sprintf("%-13s %-40s %-12s %-6s %-12s %-12s", "KOD", "NAZWA", D("Ilość"_cp852).c_str(), "Jedn.",
                          "Cena netto", D("Wartość netto"_cp852).c_str())
                      .c_str());
  report->AddText(FrameRule(frame::kDHLine, 101).c_str());
  const SqlStatement sql(
      ProgramConnection(),
      "SELECT Magazyn.Kod,Magazyn.Nazwa,PZ.Ilosc,Magazyn.Il_Jedn,PZ.Cena FROM Kategoria,Magazyn,PZ WHERE PZ.Nr=0 AND PZ.SP=1 AND PZ.Magazyn_ID=Magazyn.ID AND Magazyn.Kategoria_ID=Kategoria.ID AND Magazyn.Filia_ID=? ORDER BY Kategoria.Nazwa,Magazyn.Nazwa",
      ctx.id);
  auto res = ProgramConnection().Query(sql, {kUnit, __LINE__});
  if (!res) return false;
  double sum = 0;
  while (res->Next()) {
    const double quantity = ColumnDouble(*res, 2), price = ColumnDouble(*res, 4);
    // The total adds unrounded products and is rounded once at the end. Three lines of 0.10 at
    // 0.13 each print 0.01, while their total, 0.039, prints as 0.04.
    sum += quantity * price;
    report->AddText(Sprintf("%s%c%s%c%12.2lf%c%s%c%12.2lf%c%12.2lf", FitColumn(res->Text(0), 13).c_str(), v,
                            FitColumn(res->Text(1), 40).c_str(), v, quantity, v, FitColumn(res->Text(3), 6).c_str(),
                            v, price, v, Round2(quantity * price))
                        .c_str());
  }
  report->AddText(FrameRule(frame::kDHLine, 101).c_str());
  report->AddText(Sprintf("%-13s %-40s %-12s %-6s %-12s%c%12.2lf", "", "", "", "", "RAZEM:", v, Round2(sum)).c_str());
  report->AddText(" ");
  report->AddText(" ");
  // Condensed print ends with this line, after the total; the rule and the signature captions
  // below are in normal width.
  report->AddText(
      Sprintf("  %s %s%%CONDENSED_OFF ", ctx.first_name.c_str(), ctx.last_name.c_str()).c_str());
  report->AddText(FrameRule(frame::kHLine, 56).c_str());
  report->AddText(D("       Wystawił           Sprawdził        Zatwierdził"_cp852).c_str());
  return true;
}

void TBOMagDial::PrintList() {
  auto* report = new TPrnMgr("./cfg", ActiveWarehouse().temp_dir.c_str());
  if (BuildReport(report)) report->ReportMenu("Magazyn - Bilans otwarcia");
  report->DisposeObject(report);
}

}  // namespace

void EditOpeningStock() {
  if (gConf == nullptr || gDeskTop == nullptr) return;
  {
    // Magazyn, PZ and PZH are written by the statements above and take the write mode; Kategoria
    // is only joined for names and order.
    TransactionGuard lock(ProgramConnection(),
                          {{"Magazyn", LockMode::kWrite},
                           {"PZH", LockMode::kWrite},
                           {"PZ", LockMode::kWrite},
                           {"Kategoria", LockMode::kRead},
                           {"StVAT", LockMode::kRead},
                           {"Opcje", LockMode::kRead}},
                          {kUnit, __LINE__}, TransactionGuard::Scope::kWindow);
    // Without the lock the window would claim an access it does not have.
    if (!lock.ok()) return;
    Inform(D("^cDostęp do Magazynu ZABLOKOWANY^n^cdla innych użytkowników."_cp852));
    auto* dialog = new TBOMagDial(TRectangle(0, 0, 76, 20), " Magazyn - Bilas otwarcia ", lock);
    dialog->Reload();
    gDeskTop->RunModal(dialog);
    dialog->DisposeObject(dialog);
    // Runs whether or not anything was entered, and inside the block because it writes PZH through
    // the same guard.
    WriteOpeningStockHeader(lock);
  }
  Inform(D("^cDostęp do Magazynu ODBLOKOWANY^n^cdla innych użytkowników."_cp852));
}

}  // namespace krx
