/*
 * Runs the dialog that picks goods for a sales document and holds them in the database meanwhile.
 * LoadStock fills the upper list; Enter there makes ChooseGoods open a TDodajDial, which takes the
 * goods' sale lock while being constructed and, after OK, reserves the quantity and merges the
 * resulting lines into chosen_, shown in the lower list. Each way out of an entry or a removal
 * goes through ApplyRelease, told what the document and chosen_ still hold. At the end TakeChosen
 * hands the lines on with their reservations, or ReleaseChosen gives them back.
 */
#include "sales/goods_picker.h"

#include <algorithm>
#include <utility>
#include <cstring>
#include <vector>

#include "app/db/sql.h"
#include "app/registers/filter_forms.h"
#include "app/registers/pick_lists.h"
#include "app/toolkit/amount_column.h"
#include "app/toolkit/toolkit_display.h"
#include "catalogues/goods_info.h"
#include "mgbase/tconf.h"
#include "sales/sale_views.h"
#include "tesselkit/busybox.h"
#include "tesselkit/application.h"
#include "tesselkit/button.h"
#include "tesselkit/desktop.h"
#include "tesselkit/frame.h"
#include "tesselkit/keys.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/numtext.h"
#include "tesselkit/screen.h"
#include "tesselkit/scrollbar.h"
#include "tesselkit/statictext.h"
#include "tesselkit/validator.h"

namespace krx {

namespace {

constexpr const char* kUnit = kSalesUnit;

// Shown in two cases: the batches do not add up to the card before the entry opens, or the
// reservation itself reports a shortage after OK.
void ShowStockShortage() {
  MessageBox(
      D("^cUWAGA!^n^cNIEZGODNA ILOŚĆ MAGAZYNOWA^n^cZ DOKUMENTAMI PRZYJĘĆ !^n^cBaza danych wymaga naprawy."_cp852)
          .c_str(),
      mf::kError | mf::kOKButton);
}

}  // namespace

// ---- the lists ----

TMy1ListBox::TMy1ListBox(TRectangle rect, TScrollBar* bar, TFaAdd1Dial* picker)
    : TSQLListBox(rect, 1, bar, listid::kSaleGoods), picker_(picker) {}

void TMy1ListBox::HandleEvent(TEventRecord* event) {
  if (event->kind != evkind::kKey || owner == nullptr || owner->current != this) {
    TSQLListBox::HandleEvent(event);
    return;
  }
  if (event->KeyCode() == key::Ctrl('r')) {
    MarkEventHandled(event);
    // An empty condition loads the whole stock again, so Ctrl+R also drops a filter set with the
    // group button.
    picker_->LoadStock("");
  } else if (event->KeyCode() == key::kEnter) {
    MarkEventHandled(event);
    picker_->ChooseGoods();
  } else {
    TSQLListBox::HandleEvent(event);
  }
  // F9 opens the goods information window on the goods the user is on
  // (the status line turns F9 into its command before the list sees it).
  SetGoodsInfoGoods(picker_->FocusedGoods());
}

TMy2ListBox::TMy2ListBox(TRectangle rect, TScrollBar* bar, TFaAdd1Dial* picker)
    : TListBox(rect, 1, bar), picker_(picker) {}

// Delete and Enter both ask before removing. The row number is copied before the question is
// shown, and RemoveChosen takes away all lines of that row's goods, not just the one under the
// cursor.
void TMy2ListBox::HandleEvent(TEventRecord* event) {
  if (event->kind == evkind::kKey && owner != nullptr && owner->current == this &&
      (event->KeyCode() == key::kDel || event->KeyCode() == key::kEnter)) {
    MarkEventHandled(event);
    if (picker_->chosen_.empty()) return;
    const int index = focused;
    if (MessageBox(D("^cUsunąć wybrany towar ?"_cp852).c_str(), mf::kConfirmation | mf::kYesButton | mf::kNoButton) ==
        cm::kYes) {
      picker_->RemoveChosen(index);
    }
    return;
  }
  TListBox::HandleEvent(event);
}

// The returned pointer leads into text_, so it holds only until the next call; an index outside
// chosen_ gives null.
const char* TMy2ListBox::ItemText(int index, int) {
  const auto& chosen = picker_->chosen_;
  if (index < 0 || index >= static_cast<int>(chosen.size())) return nullptr;
  text_ = ChosenLineText(chosen[index], gConf != nullptr && gConf->sales.brutto == 1, VLine());
  return text_.c_str();
}

// ---- the picker ----

TFaAdd1Dial::TFaAdd1Dial(TRectangle rect, const char* title, const std::vector<SaleLine>* document, int station)
    : TDialog(rect, title), document_(document), station_(station) {
  options |= of::kCentreX | of::kCentreY;
  const char v = VLine();
  auto* bar = new TScrollBar(TRectangle(77, 2, 78, 9));
  Insert(bar);
  stock_ = new TMy1ListBox(TRectangle(2, 2, 76, 9), bar, this);
  // The three column orders stand for list kinds 0, 1 and 2, and the ORDER BY cases in LoadStock
  // follow the same numbering. Reordering one without the other would sort the rows by a column
  // that is not the first.
  stock_->SetListKinds("KOD,Grupa,Nazwa,Ilość Grupa,Nazwa,KOD,Ilość Nazwa,KOD,Grupa,Ilość"_cp852);
  stock_->LoadListKind();
  stock_->display = [this](int index) { return StockText(index); };
  stock_->search = [this](int index) { return StockText(index); };
  Insert(stock_);
  header_ = new TLabel(TRectangle(3, 1, 78, 2), " ", stock_);
  Insert(header_);
  // Needs both header_ and the list kind loaded above, so it cannot move up. Nothing is redrawn
  // while the dialog is still being built.
  UpdateHeader(false);
  Insert(new TButton(TRectangle(2, 10, 13, 12), "Grupa", 223, 0));
  Insert(new TStaticText(TRectangle(2, 12, 20, 13), D("Ctrl+R odśwież"_cp852).c_str()));
  // The button positions are the method numbers handed to TDodajDial: 0 the card's margin, 1
  // calculated, 2 the margin typed beside the buttons, 3 the card's price. Its texts are indexed
  // by the same numbers.
  method_ = new TRadioButtons(
      TRectangle(30, 10, 47, 14),
      MakeStrItem(D("ustal.marży"_cp852).c_str(),
                  MakeStrItem("kalkulowane", MakeStrItem("wskazanej :", MakeStrItem("ustal.ceny", nullptr)))));
  // A configured value past the last button is cut to it, so 7 selects 3; without a configuration
  // the first button is set. The rounding buttons below are treated alike, with 2 as their last.
  method_->value = gConf != nullptr ? std::min<unsigned char>(gConf->sales.ceny, 3) : 0;
  method_->current = method_->value;
  Insert(method_);
  Insert(new TLabel(TRectangle(15, 10, 30, 11), D("~C~eny sprzedaży:"_cp852).c_str(), method_));
  Insert(new TStaticText(TRectangle(15, 11, 30, 12), D("według marży"_cp852).c_str()));
  margin_ = new TInputLine(TRectangle(48, 12, 52, 13), 3);
  margin_->SetValidator(new TLongMinMaxValidator(0, 0, 100));
  Insert(margin_);
  Insert(new TStaticText(TRectangle(53, 12, 55, 13), "%"));
  rounding_ = new TRadioButtons(
      TRectangle(60, 10, 78, 13),
      MakeStrItem("bez zmian", MakeStrItem(D("równe brutto"_cp852).c_str(), MakeStrItem(D("równe netto"_cp852).c_str(), nullptr))));
  rounding_->value = gConf != nullptr ? std::min<unsigned char>(gConf->sales.zaokr, 2) : 0;
  rounding_->current = rounding_->value;
  Insert(rounding_);
  Insert(new TLabel(TRectangle(48, 10, 60, 11), D("Z~a~okrąglenia"_cp852).c_str(), rounding_));
  Insert(HLine(1, 13, 29, true));
  Insert(HLine(48, 13, 79, true));
  auto* bar2 = new TScrollBar(TRectangle(77, 15, 78, 21));
  Insert(bar2);
  chosen_list_ = new TMy2ListBox(TRectangle(2, 15, 76, 21), bar2, this);
  Insert(chosen_list_);
  const bool gross = gConf != nullptr && gConf->sales.brutto == 1;
  const std::string amount = D("ILOŚĆ"_cp852);
  std::string label = "KOD          " + std::string(1, v) + "~N~AZWA                                " + v + amount +
                      "     " + v + (gross ? "CENA brutto" : "CENA ");
  Insert(new TLabel(TRectangle(3, 14, 78, 15), label.c_str(), chosen_list_));
  Insert(new TStaticText(TRectangle(2, 22, 42, 23), D(" [Ctrl+O] lub [F1] Akceptuj listę "_cp852).c_str()));
  Insert(new TStaticText(TRectangle(64, 22, 78, 23), D(" [ESC] Porzuć "_cp852).c_str()));
  chosen_list_->SetItemCount(0);
}

// The text belongs to the list item, so the pointer lasts only as long as that item; null is
// returned when there is no collection or no item.
const char* TFaAdd1Dial::StockText(int index) {
  TCollection* items = stock_->items;
  auto* item = items != nullptr ? static_cast<TLBItem*>(items->ItemAt(index)) : nullptr;
  return item != nullptr ? item->text : nullptr;
}

// The label owns its text, so the old string is freed before the copy replaces it, and the hot
// letter is worked out anew from the new text.
void TFaAdd1Dial::UpdateHeader(bool redraw) {
  const std::string text = StockHeaderText(stock_->GetListKind(), VLine(), D("ILOŚĆ"_cp852));
  DeleteStr(header_->text);
  header_->text = DupString(text.c_str());
  header_->hotLetter = HotLetter(header_->text);
  if (redraw) DrawViewNow(header_);
}

// Replaces the rows of the upper list with the goods that can still be sold. A failed query closes
// the busy box and keeps the old rows. The focus is kept by position, not by goods: with row 9
// focused and 6 rows loaded, it lands on row 5, the last one.
void TFaAdd1Dial::LoadStock(const std::string& condition) {
  OpenBusyBox(0, nullptr);
  const int kept = stock_->range > 0 ? stock_->focused : 0;
  SqlConnection& db = ProgramConnection();
  // The holder's liveness in the same statement: a station that died
  // keeps its LockPID, but its named lock is gone.
  const SqlStatement holder_lock(db, SqlRuntimeText{StationWorkLockSqlOf("LockPID")});
  // The first placeholder takes the lock-name expression built above, the second the warehouse.
  // The loop below reads the columns by number, so a new one belongs at the end of the SELECT.
  SqlStatement sql(
      db,
      "SELECT Magazyn.ID,Kategoria.Nazwa,Magazyn.Nazwa,Stan,Kod,RezerwaTMP,LockPID,IS_FREE_LOCK(?) FROM Magazyn,Kategoria WHERE Magazyn.Kategoria_ID=Kategoria.ID AND Magazyn.Stan<>0 AND Filia_ID=?",
      holder_lock, ActiveWarehouseId());
  // The filter form built the condition from the table's fields, with
  // every typed value escaped.
  if (!condition.empty()) sql.Add(" AND ").Raw(condition);
  switch (stock_->GetListKind()) {
    case 0: sql.Add(" ORDER BY Kod,Kategoria.Nazwa,Magazyn.Nazwa"); break;
    case 1: sql.Add(" ORDER BY Kategoria.Nazwa,Magazyn.Nazwa,Kod"); break;
    case 2: sql.Add(" ORDER BY Magazyn.Nazwa,Kod,Kategoria.Nazwa"); break;
    default: break;
  }
  auto res = db.Query(sql, {kUnit, __LINE__});
  if (!res) {
    CloseBusyBox();
    return;
  }
  auto* items = new TCollection;
  const char v = VLine();
  // The limit is tested before a row is fetched, and counts only rows put on the list, not those
  // skipped below.
  while (items->Count() < TCollection::kMaxCount && res->Next()) {
    const double reserved = TextToDouble(res->CStr(5));
    const double free = TextToDouble(res->CStr(3)) - reserved;
    // The query lets through any stock other than zero, negative included. A stock of 5 with 5
    // reserved leaves 0 free and is dropped here, as is anything below zero.
    if (Cents(free) <= 0) continue;
    const long holder = TextToLong(res->CStr(6));
    StockRow row;
    row.category = res->Text(1);
    row.name = res->Text(2);
    row.code = res->Text(4);
    row.free = free;
    row.reserved = Cents(reserved) != 0;
    // IS_FREE_LOCK gives 0 while a session holds the lock. At station 3, goods with LockPID 5
    // count as held if it gives 0, but not if it gives 1, the sign of a dead holder. This only
    // affects the row's text: whether the goods can be entered is settled by TakeSaleLock.
    row.held_elsewhere = holder != 0 && holder != station_ && TextToLong(res->CStr(7)) == 0;
    auto* item = new TLBItem;
    item->text = DupString(StockRowText(row, stock_->GetListKind(), v).c_str());
    // The item's index carries the goods' ID, not its position; FocusedGoods returns it from here.
    item->index = static_cast<std::int32_t>(TextToLong(res->CStr(0)));
    items->Insert(item);
  }
  TListBoxRec data{items, 0};
  stock_->SetData(&data, __FILE__, __LINE__);
  // Closing the box puts back what lay under it, the cursor included: the
  // focus and the new rows are shown after it.
  CloseBusyBox();
  if (items->Count() > 0) {
    stock_->SetFocusedItem(std::min(kept, items->Count() - 1));
    FocusSubviewNow(this, stock_);
  } else {
    // With no row left to stand on, the focus goes to the price method buttons.
    FocusSubviewNow(this, method_);
  }
  DrawViewNow(stock_);
  SetGoodsInfoGoods(FocusedGoods());
}

void TFaAdd1Dial::FocusStock() { FocusSubviewNow(this, stock_->range > 0 ? static_cast<TView*>(stock_) : method_); }

// Rows are built on demand from chosen_, so the list knows only their count. Call this after each
// change of chosen_ while the dialog stays open, or the count no longer agrees with it.
void TFaAdd1Dial::ShowChosen() {
  chosen_list_->SetItemCount(static_cast<int>(chosen_.size()));
  if (!chosen_.empty()) chosen_list_->SetFocusedItem(0);
  DrawViewNow(chosen_list_);
}

// Collects the lines already on the document and those chosen here. The pointers lead into both
// vectors, so use the result before either changes.
std::vector<const SaleLine*> TFaAdd1Dial::Held() const {
  std::vector<const SaleLine*> held;
  if (document_ != nullptr) {
    for (const SaleLine& line : *document_) held.push_back(&line);
  }
  for (const SaleLine& line : chosen_) held.push_back(&line);
  return held;
}

// Releases a lock for which nothing was reserved: the amount is zero and the batch list empty. The
// last value says whether other lines still hold the same goods, as when a second entry of goods
// already chosen is cancelled.
void TFaAdd1Dial::ReleaseSaleLock(long goods_id) {
  ApplyRelease({GoodsRelease{goods_id, 0, {}, HoldsGoods(Held(), goods_id)}}, station_);
}

// Returns 0 when the list is empty, which callers take as no goods.
long TFaAdd1Dial::FocusedGoods() const {
  TCollection* items = stock_->items;
  auto* item = items != nullptr && stock_->range > 0 ? static_cast<TLBItem*>(items->ItemAt(stock_->focused)) : nullptr;
  return item != nullptr ? item->index : 0;
}

// Runs one entry from lock to reservation. The method, rounding and margin are read when the entry
// is created, so changing them later affects only the next entries.
void TFaAdd1Dial::ChooseGoods() {
  const long goods_id = FocusedGoods();
  if (goods_id == 0) return;
  const double picker_margin = TextToDouble(margin_->text);
  auto* entry = new TDodajDial(TRectangle(0, 1, 79, 15), D(" Wprowadź ilość/cenę "_cp852).c_str(), goods_id,
                               method_->value, rounding_->value, picker_margin, station_);
  // A refused entry was left half built and must not be run. The lock is released only if it was
  // taken: when another station holds the goods there is nothing of ours to give back.
  if (entry->refused) {
    stock_->ClearSearch();
    if (entry->lock_taken) ReleaseSaleLock(goods_id);
    entry->DisposeObject(entry);
    return;
  }
  const std::uint16_t end = gDeskTop->RunModal(entry);
  stock_->ClearSearch();
  if (end == cm::kOK) {
    // A successful reservation keeps the lock, since the goods are now among the chosen lines; a
    // failed one gives it back. The entry is disposed of last, because this call still reads its
    // input fields.
    if (!entry->AllocateAndReserve(chosen_)) ReleaseSaleLock(goods_id);
    ShowChosen();
    LoadStock("");
    FocusStock();
  } else {
    ReleaseSaleLock(goods_id);
  }
  entry->DisposeObject(entry);
}

// Removes every line of the goods at once. One entry can be split into several lines by price, so
// goods at two prices take two rows, and deleting either removes both.
void TFaAdd1Dial::RemoveChosen(int index) {
  if (index < 0 || index >= static_cast<int>(chosen_.size())) return;
  const long goods_id = chosen_[index].id;
  std::vector<SaleLine> removed;
  std::vector<SaleLine> kept;
  for (SaleLine& line : chosen_) (line.id == goods_id ? removed : kept).push_back(std::move(line));
  // Must come before Held() is called below: the release plan has to see only what remains,
  // without the lines just removed. These stay alive in `removed`, where the plan's pointers lead.
  chosen_ = std::move(kept);
  ShowChosen();
  std::vector<const SaleLine*> released;
  for (const SaleLine& line : removed) released.push_back(&line);
  ApplyRelease(PlanRelease(released, Held()), station_);
  LoadStock("");
  if (chosen_.empty()) FocusStock();
}

// Held() would not do here, as it also counts the chosen lines being given back; only the
// document's lines remain as a reason to keep goods. chosen_ is cleared last, because `released`
// points into it.
void TFaAdd1Dial::ReleaseChosen() {
  std::vector<const SaleLine*> released;
  for (const SaleLine& line : chosen_) released.push_back(&line);
  std::vector<const SaleLine*> held;
  if (document_ != nullptr) {
    for (const SaleLine& line : *document_) held.push_back(&line);
  }
  ApplyRelease(PlanRelease(released, held), station_);
  chosen_.clear();
}

// Leaves chosen_ empty, so a later ReleaseChosen finds no lines and cannot give back reservations
// that went with the result.
std::vector<SaleLine> TFaAdd1Dial::TakeChosen() { return std::exchange(chosen_, {}); }

void TFaAdd1Dial::HandleEvent(TEventRecord* event) {
  TDialog::HandleEvent(event);
  // A new column order needs the rows read again, since both their text and their sorting depend
  // on it. The empty condition also drops the group filter.
  if (event->kind == evkind::kBroadcast && event->command == kCmListKindChanged && event->InfoView() == stock_) {
    MarkEventHandled(event);
    LoadStock("");
    UpdateHeader(true);
    return;
  }
  if (event->kind == evkind::kKey && (event->KeyCode() == key::Ctrl('o') || event->KeyCode() == key::kF1)) {
    MarkEventHandled(event);
    // The keys are turned into the OK command and sent to the dialog itself, so they close it the
    // same way a button would.
    SendEvent(this, evkind::kCommand, cm::kOK, this);
    return;
  }
  if (event->kind == evkind::kCommand && event->command == 223) {
    MarkEventHandled(event);
    LoadStock(AskTableFilter("Kategoria"));
  }
}

void TFaAdd1Dial::ReleaseParts() {
  // The list box leaves its collection to its owner.
  if (stock_ != nullptr && stock_->items != nullptr) {
    TCollection* items = stock_->items;
    // Detached before it is disposed of, and before the base class releases the subviews, so the
    // list box is never left with a pointer to a freed collection.
    stock_->items = nullptr;
    items->DisposeObject(items);
  }
  TDialog::ReleaseParts();
}

// ---- the quantity entry ----

TDodajDial::TDodajDial(TRectangle rect, const char* title, long goods_id, int method, int rounding,
                       double picker_margin, int station)
    : TDialog(rect, title),
      goods_id_(goods_id),
      method_(method),
      rounding_(rounding),
      picker_margin_(picker_margin),
      station_(station) {
  Build();
}

// Takes the lock before reading the batches, so the card and the batches are compared while this
// station holds the goods. Each early return sets `refused` and leaves input fields uncreated, so
// the caller must test it before running the dialog.
void TDodajDial::Build() {
  switch (TakeSaleLock(goods_id_, ActiveWarehouseId(), station_, card_)) {
    case SaleLockResult::kTaken:
      break;
    case SaleLockResult::kHeldElsewhere:
      MessageBox(D("^cTowar zablokowy do sprzedaży.^n^cSprzedaż z innego stanowiska."_cp852).c_str(),
                 mf::kInformation | mf::kOKButton);
      refused = true;
      return;
    case SaleLockResult::kRefused:
      refused = true;
      return;
  }
  // From here on a refusal leaves a lock behind, and this flag tells the picker to release it.
  lock_taken = true;
  auto batches = LoadFreeBatches(goods_id_, ActiveWarehouseId());
  if (!batches) {
    refused = true;
    return;
  }
  batches_ = std::move(*batches);
  double sum = 0;
  for (const FreeBatch& b : batches_) sum += b.free;
  const double free = card_.stock - card_.reserved;
  // The card and its batches must tell the same story: with a stock of 10 and 2 reserved, 8 are
  // free, and the free parts of the batches, say 5 and 3, have to add up to that.
  if (!BatchesMatchCard(free, sum)) {
    ShowStockShortage();
    refused = true;
    return;
  }
  // The rates with their percents in one statement: the gross prices use
  // the percent of the rate picked here.
  SqlConnection& db = ProgramConnection();
  auto rates = db.Query("SELECT ID,Nazwa,Procent FROM StVAT ORDER BY Nazwa", {kUnit, __LINE__});
  if (!rates) {
    refused = true;
    return;
  }

  const std::string new_title = " [" + card_.code + "] " + card_.name + " ";
  SetTitle(new_title.c_str());
  const std::string stock = Format("      Stan: %.2lf", card_.stock) + Format("  (Rezerwa: %.2lf)", card_.reserved) +
                            "  " + D("Dostępne"_cp852) + Format(": %.2lf", free);
  Insert(new TStaticText(TRectangle(1, 2, 79, 3), stock.c_str()));
  Insert(new TStaticText(TRectangle(1, 3, 79, 4), (" jednostka: " + card_.unit + "    VAT:" + card_.vat_name).c_str()));
  Insert(HLine(1, 4, 79, true));
  // Indexed by method number. The entry for 2 is null because that text is put together below with
  // the typed margin, for instance 15, and never read from here. The bracket opened in each text
  // is closed by the rounding text.
  static const char* const kMethodText[] = {"^cCeny według marży ustalonej. ("_cp852, "^cCeny kalkulowane. ("_cp852,
                                            nullptr, "^cCeny według cennika z kartoteki. ("_cp852};
  static const char* const kRoundingText[] = {"z dokładnością do groszy)"_cp852,
                                              "do pełnych złotych wartości butto)"_cp852,
                                              "do pełnych złotych wartości netto)"_cp852};
  std::string price_text = method_ == 2 ? D("^cCeny według marży"_cp852) + Format(" %.0lf %% (", picker_margin_)
                                        : D(kMethodText[std::clamp(method_, 0, 3)]);
  price_text += D(kRoundingText[std::clamp(rounding_, 0, 2)]);
  Insert(new TStaticText(TRectangle(1, 5, 79, 6), price_text.c_str()));
  Insert(HLine(1, 6, 79, false));

  quantity_ = new TInputLine(TRectangle(8, 7, 21, 8), 12);
  quantity_->SetValidator(new TMinMaxValidator(1, 0.01, free));
  Insert(quantity_);
  SetLineText(quantity_, "1");
  Insert(new TLabel(TRectangle(2, 7, 8, 8), D("Ilość:"_cp852).c_str(), quantity_));
  vat_ = new TSInputLine(TRectangle(36, 7, 47, 8), 10);
  vat_->SetValidator(new THistoryValidator(1));
  Insert(vat_);
  vat_list_ = new TAddHistory(TRectangle(48, 7, 52, 8), vat_, 0);
  vat_list_->SetSource("StVAT", "Nazwa", "Nazwa");
  // Each rate goes into two places under one ID. A rate A with ID 4 and 23 percent is listed as A
  // with 4 and stored as (4, 23), so AllocateAndReserve can go from the picked name to the ID and
  // on to the percent.
  while (rates->Next()) {
    const long id = TextToLong(rates->CStr(0));
    rates_.emplace_back(id, TextToDouble(rates->CStr(2)));
    vat_list_->AddItem(std::string(rates->Text(1)).c_str(), static_cast<std::int32_t>(id));
  }
  Insert(vat_list_);
  SetLineText(vat_, card_.vat_name);
  Insert(new TLabel(TRectangle(24, 7, 35, 8), "Stawka VAT:", vat_));

  // Creates net_price_, which the calculator below fills, so it has to run first.
  BuildPriceSection();
  Insert(HLine(1, 11, 79, false));
  // With any other method amount_ stays null, and HandleEvent then leaves the calculator alone.
  if (method_ == static_cast<int>(PriceMethod::kCalculated)) {
    Insert(new TStaticText(TRectangle(2, 12, 13, 13), "Kalkulator"));
    amount_ = new TInputLine(TRectangle(9, 13, 20, 14), 10);
    amount_->SetValidator(new TCyfryZKValidator(0));
    Insert(amount_);
    Insert(new TLabel(TRectangle(2, 13, 8, 14), "~K~wota:", amount_));
    Insert(new TStaticText(TRectangle(22, 13, 29, 14), D("* marża"_cp852).c_str()));
    calc_margin_ = new TInputLine(TRectangle(30, 13, 34, 14), 3);
    calc_margin_->SetValidator(new TLongMinMaxValidator(0, 0, 500));
    Insert(calc_margin_);
    Insert(new TStaticText(TRectangle(35, 13, 40, 14), "(%)"));
    // The calculator starts from the first batch with a margin of 20 percent: a price of 10.00
    // gives a net price of 12.00. The factor 1.2 and the text "20" must be changed together.
    if (!batches_.empty()) {
      SetLineText(amount_, Fixed2(batches_.front().price));
      SetLineText(calc_margin_, "20");
      SetLineText(net_price_, Fixed2(batches_.front().price * 1.2));
    }
  }
  Insert(new TButton(TRectangle(55, 12, 66, 14), "~O~K", cm::kOK, bf::kDefault));
  Insert(new TButton(TRectangle(67, 12, 78, 14), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  FocusSubview(quantity_);
}

void TDodajDial::BuildPriceSection() {
  std::string text;
  if (batches_.empty()) {
    text = "Brak towaru do sprzedaży."_cp852;
  } else {
    double low = batches_.front().price, high = low;
    for (const FreeBatch& b : batches_) {
      low = std::min(low, b.price);
      high = std::max(high, b.price);
    }
    // The last figure is the midpoint of the lowest and highest price, whatever lies between: 10,
    // 11 and 18 show 14.00. The text stays in the source code page until it is converted once, as
    // a whole, below.
    text = Format("Ceny zakupu: minalna: %.2lf", low) + Format("  maksymalna: %.2lf", high) + "  " +
           "średnia"_cp852 + ": " + Fixed2((low + high) / 2);
  }
  Insert(new TStaticText(TRectangle(2, 9, 78, 10), D(text.c_str()).c_str()));
  net_price_ = new TInputLine(TRectangle(24, 10, 43, 11), 18);
  net_price_->SetValidator(NewAmountValidator(1));
  Insert(net_price_);
  Insert(new TLabel(TRectangle(2, 10, 23, 11), D("Cena sprzedaży netto:"_cp852).c_str(), net_price_));
}

// Overwrites the net price, including one typed by hand.
void TDodajDial::UpdateCalculator() {
  const double amount = TextToDouble(amount_->text);
  const double margin = TextToDouble(calc_margin_->text);
  SetLineText(net_price_, Fixed2(MarginPrice(amount, margin)));
}

void TDodajDial::HandleEvent(TEventRecord* event) {
  // Taken before the base class handles the event, since that may move the focus or edit the text
  // in place. Comparing copies afterwards recalculates only on a real change, so passing through
  // the calculator with Tab keeps a net price typed by hand.
  const bool calculator = amount_ != nullptr && (current == amount_ || current == calc_margin_);
  const std::string amount = calculator ? amount_->text : "";
  const std::string margin = calculator ? calc_margin_->text : "";
  TDialog::HandleEvent(event);
  if (calculator && (amount != amount_->text || margin != calc_margin_->text)) UpdateCalculator();
}

// Turns the confirmed fields into reserved lines. On false `chosen` is unchanged and the caller
// has to release the lock; a shortage is announced here. All price sources are filled in whatever
// the method, which is passed along with them.
bool TDodajDial::AllocateAndReserve(std::vector<SaleLine>& chosen) {
  const double quantity = TextToDouble(quantity_->text);
  Pricing pricing;
  pricing.method = method_;
  pricing.rounding = rounding_;
  pricing.card_margin = card_.margin;
  pricing.calculated = TextToDouble(net_price_->text);
  pricing.picker_margin = picker_margin_;
  pricing.card_price = card_.price;
  SaleLine proto;
  proto.id = goods_id_;
  proto.vat_id = vat_list_->IndexOfText(vat_->text);
  const auto rate = std::find_if(rates_.begin(), rates_.end(), [&](const auto& r) { return r.first == proto.vat_id; });
  // If the picked ID is not among the rates loaded with the dialog, the percent of the goods' card
  // is used.
  pricing.vat_percent = rate != rates_.end() ? rate->second : card_.vat_percent;
  proto.name = card_.name;
  proto.code = card_.code;

  std::vector<SaleLine> parts;
  switch (ReserveQuantity(goods_id_, ActiveWarehouseId(), quantity, proto, pricing, parts)) {
    case ReserveResult::kReserved:
      MergeIntoChosen(chosen, MergeByPrice(parts));
      return true;
    case ReserveResult::kShortage:
      ShowStockShortage();
      return false;
    case ReserveResult::kFailed:
      return false;
  }
  return false;
}

}  // namespace krx
