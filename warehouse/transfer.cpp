#include "warehouse/transfer.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/db/sql.h"
#include "app/db/station_lock.h"
#include "app/db/txn.h"
#include "app/toolkit/amount_column.h"
#include "app/registers/filter_forms.h"
#include "app/registers/info_views.h"
#include "app/registers/pick_lists.h"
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
#include "tesselkit/frame.h"
#include "tesselkit/inputline.h"
#include "tesselkit/keys.h"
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
#include "warehouse/card_hold.h"
#include "warehouse/document_lines.h"
#include "warehouse/goods_choice.h"
#include "warehouse/goods_received.h"
#include "warehouse/list_rows.h"
#include "warehouse/report_common.h"
#include "warehouse/stock.h"
#include "warehouse/text_format.h"

namespace krx {

namespace {

constexpr const char* kUnit = "u_mm";

constexpr std::uint16_t kCmAddItems = 220;
constexpr std::uint16_t kCmRemoveItem = 222;
constexpr std::uint16_t kCmGroupFilter = 223;

std::string D(const char* cp852) { return ToDisplayCharset(cp852); }
void Inform(const std::string& text) { MessageBox(text.c_str(), mf::kInformation | mf::kOKButton); }

long ActiveWarehouseId() { return gConf != nullptr ? gConf->warehouse_id : 0; }

void ShowNothingFree() { Inform(D("^cNic z tej partii nie jest wolne."_cp852)); }

// What a batch still takes: none (a free quantity below zero never gives
// an upside-down range), or the range from 0.01 to `bound`.
void ShowRangeMessage(double bound) {
  if (bound < 0.01) {
    ShowNothingFree();
    return;
  }
  Inform(D(Sprintf("^cTo pole musi zawierać liczbę z zakresu^n^n od: %.2lf^n do: %.2lf"_cp852, 0.01, bound)
               .c_str()));
}

}  // namespace

// ---- rows and arithmetic ----

std::string TransferBatchText(const TransferBatch& batch, char separator) {
  const std::string label = BatchLabel(batch.kind, std::to_string(batch.number));
  std::string row = Sprintf("%-9s%c %10.2lf %c %10.2lf %c %10.2lf", label.c_str(), separator, batch.free, separator,
                            batch.price, separator, batch.quantity);
  if (batch.reserved != 0 && row.size() > 6) row[6] = '*';
  return row;
}

std::optional<std::vector<TransferBatch>> LoadTransferBatches(long goods_id) {
  const SqlStatement sql(
      ProgramConnection(),
      "SELECT PZ.ID,Nr,Ilosc,Cena,WzIlosc,RezerwaTMP,SP,PZ.StVAT_ID FROM PZ,StVAT WHERE Magazyn_ID=? AND StVAT_ID=StVAT.ID ORDER BY Nr",
      goods_id);
  auto res = ProgramConnection().Query(sql, {kUnit, __LINE__});
  if (!res) return std::nullopt;
  std::vector<TransferBatch> batches;
  batches.reserve(res->RowCount());
  while (res->Next()) {
    TransferBatch batch;
    batch.reserved = ColumnDouble(*res, 5);
    batch.free = BatchFreeQuantity(ColumnDouble(*res, 2), ColumnDouble(*res, 4), batch.reserved);
    if (batch.free == 0) continue;
    batch.id = TextToLong(res->CStr(0));
    batch.number = TextToLong(res->CStr(1));
    batch.price = ColumnDouble(*res, 3);
    batch.kind = TextToLong(res->CStr(6));
    batch.vat_id = TextToLong(res->CStr(7));
    batches.push_back(batch);
  }
  return batches;
}

double ReservationBound(double quantity, double issued, double reserved, double own) {
  return BatchFreeQuantity(quantity, issued, reserved) + own;
}

// ---- reservations ----

namespace {

// Inside `guard` (Magazyn and PZ locked for writing): the card becomes
// this station's unless a live other station holds it; a dead holder's
// card is reclaimed first. `reserved` gets the card's RezerwaTMP as it
// then stands.
ReserveResult HoldCard(TransactionGuard& guard, long goods_id, double& reserved) {
  SqlConnection& db = ProgramConnection();
  const int station = WorkingStationId();
  const SqlStatement work_lock(db, SqlRuntimeText{StationWorkLockSqlOf("LockPID")});
  const SqlStatement read(db, "SELECT RezerwaTMP,LockPID,Filia_ID,IS_FREE_LOCK(?) FROM Magazyn WHERE ID=?", work_lock,
                          goods_id);
  auto res = guard.Query(read, {kUnit, __LINE__});
  if (!res) return ReserveResult::kFailed;
  if (!res->Next()) return ReserveResult::kGone;
  reserved = ColumnDouble(*res, 0);
  const long holder = TextToLong(res->CStr(1));
  if (holder == station) return ReserveResult::kDone;
  if (holder != 0) {
    if (TextToLong(res->CStr(3)) != 1) return ReserveResult::kHeldElsewhere;
    if (!ReclaimDeadHoldersCard(guard, goods_id, TextToLong(res->CStr(2)), kUnit)) return ReserveResult::kFailed;
    reserved = 0;
  }
  const SqlStatement hold(db, "UPDATE Magazyn SET LockPID=? WHERE ID=?", station, goods_id);
  return guard.Execute(hold, {kUnit, __LINE__}) ? ReserveResult::kDone : ReserveResult::kFailed;
}

// Ends a step that wrote nothing more (or only the hold): commits, then
// tells the user what came of it.
ReserveResult Conclude(TransactionGuard& guard, ReserveResult result) {
  if (!guard.Commit({kUnit, __LINE__})) return ReserveResult::kFailed;
  if (result == ReserveResult::kHeldElsewhere) {
    Inform(D("^cTowar zablokowany.^n^cSprzedaż lub przesunięcie^n^cz innego stanowiska."_cp852));
  }
  return result;
}

}  // namespace

ReserveResult HoldForTransfer(long goods_id) {
  TransactionGuard guard(ProgramConnection(), {{"Magazyn", LockMode::kWrite}, {"PZ", LockMode::kWrite}},
                         {kUnit, __LINE__});
  if (!guard.ok()) return ReserveResult::kFailed;
  double reserved = 0;
  const ReserveResult held = HoldCard(guard, goods_id, reserved);
  if (held == ReserveResult::kFailed) return held;
  return Conclude(guard, held);
}

ReserveResult ChangeReservation(long goods_id, long batch_id, double old_quantity, double new_quantity) {
  SqlConnection& db = ProgramConnection();
  TransactionGuard guard(db, {{"Magazyn", LockMode::kWrite}, {"PZ", LockMode::kWrite}}, {kUnit, __LINE__});
  if (!guard.ok()) return ReserveResult::kFailed;
  double card_reserved = 0;
  const ReserveResult held = HoldCard(guard, goods_id, card_reserved);
  if (held == ReserveResult::kFailed) return held;
  if (held != ReserveResult::kDone) return Conclude(guard, held);
  const SqlStatement read(db, "SELECT Ilosc,WzIlosc,RezerwaTMP FROM PZ WHERE ID=? AND Magazyn_ID=?", batch_id,
                          goods_id);
  auto res = guard.Query(read, {kUnit, __LINE__});
  if (!res) return ReserveResult::kFailed;
  if (!res->Next()) return Conclude(guard, ReserveResult::kGone);
  const double reserved = ColumnDouble(*res, 2);
  const double bound = ReservationBound(ColumnDouble(*res, 0), ColumnDouble(*res, 1), reserved, old_quantity);
  // Compared at the stored precision: a bound of 2.00 takes 2.00.
  if (new_quantity > bound + 0.005) {
    if (Conclude(guard, ReserveResult::kRefused) == ReserveResult::kFailed) return ReserveResult::kFailed;
    ShowRangeMessage(bound);
    return ReserveResult::kRefused;
  }
  const double change = new_quantity - old_quantity;
  const SqlStatement batch(db, "UPDATE PZ SET RezerwaTMP=? WHERE ID=?", Decimals2(reserved + change), batch_id);
  const SqlStatement goods(db, "UPDATE Magazyn SET RezerwaTMP=? WHERE ID=?", Decimals2(card_reserved + change),
                           goods_id);
  if (!guard.Execute(batch, {kUnit, __LINE__}) || !guard.Execute(goods, {kUnit, __LINE__})) {
    return ReserveResult::kFailed;
  }
  return guard.Commit({kUnit, __LINE__}) ? ReserveResult::kDone : ReserveResult::kFailed;
}

namespace {

// Inside `guard` (Magazyn and PZ locked for writing): takes the quantities
// of `items` (all of goods `goods_id`) off their batches and the card, and
// lets go of the card when nothing of it stays reserved. A card this
// station no longer holds is left alone.
bool GiveBack(TransactionGuard& guard, long goods_id, const std::vector<const TransferItem*>& items) {
  SqlConnection& db = ProgramConnection();
  const SqlStatement card(db, "SELECT RezerwaTMP,LockPID FROM Magazyn WHERE ID=?", goods_id);
  auto held = guard.Query(card, {kUnit, __LINE__});
  if (!held) return false;
  if (!held->Next() || TextToLong(held->CStr(1)) != WorkingStationId()) return true;
  double left = ColumnDouble(*held, 0);
  if (items.empty() && left >= 0.005) return true;
  for (const TransferItem* item : items) {
    left -= item->quantity;
    const SqlStatement read(db, "SELECT RezerwaTMP FROM PZ WHERE ID=?", item->batch_id);
    auto res = guard.Query(read, {kUnit, __LINE__});
    if (!res) return false;
    if (!res->Next()) continue;
    const SqlStatement write(db, "UPDATE PZ SET RezerwaTMP=? WHERE ID=?",
                             Decimals2(ColumnDouble(*res, 0) - item->quantity), item->batch_id);
    if (!guard.Execute(write, {kUnit, __LINE__})) return false;
  }
  if (left < 0.005) {
    return guard.Execute(SqlStatement(db, "UPDATE Magazyn SET RezerwaTMP=0.00,LockPID=0 WHERE ID=?", goods_id),
                         {kUnit, __LINE__});
  }
  return guard.Execute(SqlStatement(db, "UPDATE Magazyn SET RezerwaTMP=? WHERE ID=?", Decimals2(left), goods_id),
                       {kUnit, __LINE__});
}

}  // namespace

bool ReleaseReservations(const std::vector<TransferItem>& items) {
  // Per goods, in the order the document first names it.
  std::vector<std::pair<long, std::vector<const TransferItem*>>> goods;
  for (const TransferItem& item : items) {
    auto same = std::find_if(goods.begin(), goods.end(), [&](const auto& g) { return g.first == item.goods_id; });
    if (same == goods.end()) same = goods.insert(goods.end(), {item.goods_id, {}});
    same->second.push_back(&item);
  }
  TransactionGuard guard(ProgramConnection(), {{"Magazyn", LockMode::kWrite}, {"PZ", LockMode::kWrite}},
                         {kUnit, __LINE__});
  if (!guard.ok()) return false;
  for (const auto& [goods_id, of_goods] : goods) {
    if (!GiveBack(guard, goods_id, of_goods)) return false;
  }
  return guard.Commit({kUnit, __LINE__});
}

bool LetGoOfCard(long goods_id) {
  TransactionGuard guard(ProgramConnection(), {{"Magazyn", LockMode::kWrite}, {"PZ", LockMode::kWrite}},
                         {kUnit, __LINE__});
  return guard.ok() && GiveBack(guard, goods_id, {}) && guard.Commit({kUnit, __LINE__});
}

// ---- the save ----

namespace {

// The save's busy box: each stage shows its own text and a bar from 0.
class StageBox {
 public:
  explicit StageBox(long total) : total_(total) {}
  ~StageBox() { CloseBusyBox(); }
  StageBox(const StageBox&) = delete;
  StageBox& operator=(const StageBox&) = delete;
  void Stage(const char* cp852) {
    CloseBusyBox();
    OpenBusyBox(1, D(cp852).c_str());
    SetBusyProgress(total_, 0);
  }
  void Step(long done) { SetBusyProgress(total_, done); }

 private:
  long total_;
};

// A read that must give one row: nothing when it failed or gave none (reported).
std::optional<SqlResult> ReadRow(TransactionGuard& guard, const SqlStatement& sql, const SqlSite& site) {
  auto res = guard.Query(sql, site);
  if (!res) return std::nullopt;
  if (!res->Next()) {
    ReportSqlError(ProgramConnection().LastError(), site, true);
    return std::nullopt;
  }
  return res;
}

bool LowerSourceStock(TransactionGuard& guard, const TransferDocument& doc, StageBox& box) {
  SqlConnection& db = ProgramConnection();
  box.Stage("Stany magazynowe");
  for (std::size_t i = 0; i < doc.items.size(); ++i) {
    const TransferItem& item = doc.items[i];
    box.Step(static_cast<long>(i));
    const SqlStatement read(db, "SELECT Stan,RezerwaTMP,LockPID FROM Magazyn WHERE ID=?", item.goods_id);
    auto res = ReadRow(guard, read, {kUnit, __LINE__});
    if (!res) return false;
    // The reservation is consumed with the stock; a card that is no longer
    // this station's has lost the document's reservation with it.
    if (TextToLong(res->CStr(2)) != WorkingStationId()) return false;
    const double left = ColumnDouble(*res, 1) - item.quantity;
    SqlStatement write(db, "UPDATE Magazyn SET Stan=?", Decimals2(ColumnDouble(*res, 0) - item.quantity));
    if (left < 0.005) {
      write.Add(",RezerwaTMP=0.00,LockPID=0");
    } else {
      write.Add(",RezerwaTMP=?", Decimals2(left));
    }
    write.Add(" WHERE ID=?", item.goods_id);
    if (!guard.Execute(write, {kUnit, __LINE__})) return false;
  }
  return true;
}

bool StoreIssue(TransactionGuard& guard, const TransferDocument& doc, long source, StageBox& box) {
  SqlConnection& db = ProgramConnection();
  box.Stage("Ewidencja wydań"_cp852);
  const auto number = ReadNextNumber(guard, NumberSeries::kTransferOut, source, {kUnit, __LINE__});
  if (!number) return false;
  const SqlStatement header(db, "INSERT INTO WZH SET Nr=\"?\",Data=?,NrFakt=0,Odb_ID=?,Filia_ID=?,SP=2", *number,
                            DateToSql(doc.date), doc.target_id, source);
  if (!guard.Execute(header, {kUnit, __LINE__})) return false;
  for (std::size_t i = 0; i < doc.items.size(); ++i) {
    const TransferItem& item = doc.items[i];
    box.Step(static_cast<long>(i));
    const SqlStatement line(
        db, "INSERT INTO WZ SET Nr=\"?\",Magazyn_ID=?,Cena=?,CenaPZ=?,Ilosc=?,StVAT_ID=?,PZ_ID=?,SP=2,Filia_ID=?",
        *number, item.goods_id, Decimals2(item.price), Decimals2(item.price), Decimals2(item.quantity), item.vat_id,
        item.batch_id, source);
    if (!guard.Execute(line, {kUnit, __LINE__})) return false;
  }
  return true;
}

// The issued quantity rises and the reservation falls by each item; a batch
// that is gone is skipped.
bool IssueSourceBatches(TransactionGuard& guard, const TransferDocument& doc, StageBox& box) {
  SqlConnection& db = ProgramConnection();
  box.Stage("Uaktualnienie ewidencji przyjęć"_cp852);
  for (std::size_t i = 0; i < doc.items.size(); ++i) {
    const TransferItem& item = doc.items[i];
    box.Step(static_cast<long>(i));
    const SqlStatement read(db, "SELECT WzIlosc,RezerwaTMP FROM PZ WHERE ID=?", item.batch_id);
    auto res = guard.Query(read, {kUnit, __LINE__});
    if (!res) return false;
    if (!res->Next()) continue;
    const SqlStatement write(db, "UPDATE PZ SET WzIlosc=?,RezerwaTMP=? WHERE ID=?",
                             Decimals2(ColumnDouble(*res, 0) + item.quantity),
                             Decimals2(ColumnDouble(*res, 1) - item.quantity), item.batch_id);
    if (!guard.Execute(write, {kUnit, __LINE__})) return false;
  }
  return true;
}

// An item's card in the target warehouse: one found by name and the
// batch's rate, or one the save creates as a copy of the item's source
// card (with the card's own rate).
struct TargetCard {
  long id = 0;  // Magazyn.ID; 0 until the save creates the card
  // A card to create: the copy of the source card, by whose name and rate
  // later items of the document find it.
  std::string name;
  long vat_id = 0;
  long category_id = 0;
  std::string unit, sww;
};

// Where every item's goods go, settled before anything is written.
struct TargetPlan {
  std::vector<TargetCard> cards;
  std::vector<std::size_t> card_of;  // per item, its card
  std::vector<double> stock_after;   // per item, its card's stock once it is in
};

// Whether the server's lookup by name would take a card named `card` for
// `wanted`, as far as its latin1 collation meets these names: the case of
// ASCII letters and trailing spaces do not count.
bool SameCardName(std::string_view card, std::string_view wanted) {
  const auto trimmed = [](std::string_view s) { return s.substr(0, s.find_last_not_of(' ') + 1); };
  card = trimmed(card);
  wanted = trimmed(wanted);
  return std::equal(card.begin(), card.end(), wanted.begin(), wanted.end(), [](char a, char b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(a) == lower(b);
  });
}

// What the document takes out of card `goods_id`: the source side of a
// transfer into the active warehouse itself can be a target card too.
double TakenOutOf(const TransferDocument& doc, long goods_id) {
  double taken = 0;
  for (const TransferItem& item : doc.items) {
    if (item.goods_id == goods_id) taken += item.quantity;
  }
  return taken;
}

// Finds every item's target card as the save raises them item by item:
// by name and the batch's rate, a card an earlier item creates included.
// Each stock an item leaves a card at is held against the column: under
// the save's lock before its first write, so a document that would push
// one past it stores nothing, and without a lock while the window is
// open (no `box` then). Nothing when a read failed (reported) or a stock
// would not fit (the user is told).
std::optional<TargetPlan> PlanTargets(TransactionGuard& guard, const TransferDocument& doc, StageBox* box) {
  SqlConnection& db = ProgramConnection();
  if (box != nullptr) box->Stage("Stany magazynowe");
  TargetPlan plan;
  std::vector<double> stock;  // per card, as the items so far leave it
  for (std::size_t i = 0; i < doc.items.size(); ++i) {
    const TransferItem& item = doc.items[i];
    if (box != nullptr) box->Step(static_cast<long>(i));
    const SqlStatement find(db, "SELECT ID,Stan FROM Magazyn WHERE Filia_ID=? AND Nazwa=? AND StVAT_ID=?",
                            doc.target_id, item.name, item.vat_id);
    auto found = guard.Query(find, {kUnit, __LINE__});
    if (!found) return std::nullopt;
    const bool exists = found->Next();
    const long id = exists ? TextToLong(found->CStr(0)) : 0;
    const auto same = [&](const TargetCard& card) {
      return exists ? card.id == id : card.id == 0 && SameCardName(card.name, item.name) && card.vat_id == item.vat_id;
    };
    const std::size_t card =
        static_cast<std::size_t>(std::find_if(plan.cards.begin(), plan.cards.end(), same) - plan.cards.begin());
    if (card == plan.cards.size() && exists) {
      TargetCard found_card;
      found_card.id = id;
      plan.cards.push_back(found_card);
      stock.push_back(ColumnDouble(*found, 1) - TakenOutOf(doc, id));
    } else if (card == plan.cards.size()) {
      const SqlStatement read(db, "SELECT Nazwa,Kategoria_ID,Il_Jedn,StVAT_ID,SWW FROM Magazyn WHERE ID=?",
                              item.goods_id);
      auto source = ReadRow(guard, read, {kUnit, __LINE__});
      if (!source) return std::nullopt;
      plan.cards.push_back({0, std::string(source->Text(0)), TextToLong(source->CStr(3)), TextToLong(source->CStr(1)),
                            std::string(source->Text(2)), std::string(source->Text(4))});
      stock.push_back(0);
    }
    stock[card] += item.quantity;
    if (!FitsAmountColumn(stock[card])) {
      TellStockTooLarge(item.name);
      return std::nullopt;
    }
    plan.card_of.push_back(card);
    plan.stock_after.push_back(stock[card]);
  }
  return plan;
}

// Raises the item's target card to the stock planned for it, or creates
// the card.
bool RaiseTargetCard(TransactionGuard& guard, TransferItem& item, TargetCard& card, double stock, long target) {
  SqlConnection& db = ProgramConnection();
  if (card.id != 0) {
    item.target_goods_id = card.id;
    return guard.Execute(SqlStatement(db, "UPDATE Magazyn SET Stan=? WHERE ID=?", Decimals2(stock), card.id),
                         {kUnit, __LINE__});
  }
  const SqlStatement copy(
      db, "INSERT INTO Magazyn SET Nazwa=?,Kategoria_ID=?,Il_Jedn=?,StVAT_ID=?,Stan=?,Stan_Min=0.00,SWW=?,Filia_ID=?",
      card.name, card.category_id, card.unit, card.vat_id, Decimals2(stock), card.sww, target);
  if (!guard.Execute(copy, {kUnit, __LINE__})) return false;
  const auto id = guard.LastInsertId({kUnit, __LINE__});
  if (!id) return false;
  card.id = static_cast<long>(*id);
  item.target_goods_id = card.id;
  return true;
}

bool StoreReceipt(TransactionGuard& guard, TransferDocument& doc, TargetPlan& plan, StageBox& box) {
  SqlConnection& db = ProgramConnection();
  box.Stage("Uaktualnienie ewidencji przyjęć 2"_cp852);
  const auto number = ReadNextNumber(guard, NumberSeries::kTransferIn, doc.target_id, {kUnit, __LINE__});
  if (!number) return false;
  const SqlStatement header(db, "INSERT INTO PZH SET NrFakt=\"MM\",Dost_ID=0,Nr=?,Data=?,Filia_ID=?,SP=2,Zaplata_ID=0",
                            *number, DateToSql(doc.date), doc.target_id);
  if (!guard.Execute(header, {kUnit, __LINE__})) return false;
  box.Stage("Uaktualnienie katalogu towarów"_cp852);
  for (std::size_t i = 0; i < doc.items.size(); ++i) {
    box.Step(static_cast<long>(i));
    if (!RaiseTargetCard(guard, doc.items[i], plan.cards[plan.card_of[i]], plan.stock_after[i], doc.target_id)) {
      return false;
    }
  }
  box.Stage("Uaktualnienie edidencji przyjęć"_cp852);
  for (std::size_t i = 0; i < doc.items.size(); ++i) {
    const TransferItem& item = doc.items[i];
    box.Step(static_cast<long>(i));
    const SqlStatement batch(
        db,
        "INSERT INTO PZ SET Nr=?,Magazyn_ID=?,NrFakt=\"MM\",Cena=?,Ilosc=?,StVAT_ID=?,WzIlosc=0.0,RezerwaTMP=0.0,SP=2,Filia_ID=?",
        *number, item.target_goods_id, Decimals2(item.price), Decimals2(item.quantity), item.vat_id, doc.target_id);
    if (!guard.Execute(batch, {kUnit, __LINE__})) return false;
  }
  return true;
}

}  // namespace

bool TransferFits(const TransferDocument& doc) {
  if (doc.target_id == 0 || doc.items.empty()) return true;
  // A transaction without a table lock: the reads see one state of the
  // cards and hold no other station up.
  TransactionGuard guard(ProgramConnection(), {}, {kUnit, __LINE__});
  if (!guard.ok()) return false;
  const bool fits = PlanTargets(guard, doc, nullptr).has_value();
  return guard.Commit({kUnit, __LINE__}) && fits;
}

bool SaveTransfer(TransferDocument& doc) {
  if (doc.items.empty()) {
    Inform(D("^cBrak wpisów.^n^cdokument MM-^n^cnie został wystawiony."_cp852));
    return false;
  }
  const long source = ActiveWarehouseId();
  bool stored = false;
  {
    StageBox box(static_cast<long>(doc.items.size()));
    TransactionGuard guard(ProgramConnection(),
                           {{"Magazyn", LockMode::kWrite},
                            {"WZH", LockMode::kWrite},
                            {"WZ", LockMode::kWrite},
                            {"PZH", LockMode::kWrite},
                            {"PZ", LockMode::kWrite}},
                           {kUnit, __LINE__});
    std::optional<TargetPlan> plan;
    if (guard.ok()) plan = PlanTargets(guard, doc, &box);
    stored = plan && LowerSourceStock(guard, doc, box) && StoreIssue(guard, doc, source, box) &&
             IssueSourceBatches(guard, doc, box) && StoreReceipt(guard, doc, *plan, box) &&
             guard.Commit({kUnit, __LINE__});
  }
  if (!stored) Inform(D("^cDane NIE zostały zapisane!"_cp852));
  return stored;
}

// ---- the windows ----

namespace {

// Step 1: the goods of the active warehouse with a stock other than 0.
class TMMAdd1Dial : public TDialog {
 public:
  TMMAdd1Dial(TRectangle rect, const char* title);
  void HandleEvent(TEventRecord* event) override;
  void ReleaseParts() override;
  void LoadGoods(const std::string& condition);
  // The focused goods' id and name, read back; nothing when the list is
  // empty or the card does not read back as one row.
  std::optional<std::pair<long, std::string>> TakeChoice();

 private:
  TMyIdxListBox* list_ = nullptr;
  TButton* cancel_ = nullptr;
};

TMMAdd1Dial::TMMAdd1Dial(TRectangle rect, const char* title) : TDialog(rect, title) {
  options |= of::kCentreX | of::kCentreY;
  const char v = FrameBar();
  list_ = InsertGoodsList(this);
  Insert(new TStaticText(
      TRectangle(3, 2, 67, 3),
      D(Sprintf("GRUPA      %c NAZWA                                    %c %s", v, v, "ILOŚĆ"_cp852).c_str()).c_str()));
  Insert(new TButton(TRectangle(2, 13, 13, 15), "Grupa", kCmGroupFilter, 0));
  Insert(new TStaticText(TRectangle(1, 15, 68, 16), FrameRule(frame::kDHLine, 67).c_str()));
  cancel_ = new TButton(TRectangle(40, 16, 55, 18), D("Porzuć"_cp852).c_str(), cm::kCancel, 0);
  Insert(cancel_);
  Insert(new TButton(TRectangle(56, 16, 67, 18), "~D~alej>>", cm::kOK, bf::kDefault));
  LoadGoods("");
}

void TMMAdd1Dial::LoadGoods(const std::string& condition) {
  const int remembered = list_->focused;
  OpenBusyBox(0, nullptr);
  SqlConnection& db = ProgramConnection();
  const SqlStatement sql(
      db,
      "SELECT Magazyn.ID,Kategoria.Nazwa,Magazyn.Nazwa,Stan FROM Magazyn,Kategoria WHERE Magazyn.Kategoria_ID=Kategoria.ID AND Magazyn.Stan<>0 AND Filia_ID=?? ORDER BY Kategoria.Nazwa,Magazyn.Nazwa",
      ActiveWarehouseId(), GroupCondition(db, condition));
  const char v = FrameBar();
  TCollection* rows = LoadListRows(sql, {kUnit, __LINE__}, [v](const SqlResult& row) {
    std::string text;
    AppendColumn(text, row.Text(1), 10);
    text.append(1, ' ').append(1, v).append(1, ' ');
    return text + TextAndFigureColumns(FitColumn(row.Text(2), 40), 41, v, {{Fixed2(ColumnDouble(row, 3)), 6}});
  });
  CloseBusyBox();
  ShowRegisterRows(*this, *list_, cancel_, rows, remembered);
}

std::optional<std::pair<long, std::string>> TMMAdd1Dial::TakeChoice() {
  const long id = FocusedRowId(*list_);
  if (id == 0) return std::nullopt;
  const SqlStatement sql(ProgramConnection(), "SELECT Nazwa,Il_Jedn,Stan FROM Magazyn WHERE ID=?", id);
  auto res = ProgramConnection().Query(sql, {kUnit, __LINE__});
  if (!res) return std::nullopt;
  if (res->RowCount() != 1 || !res->Next()) {
    Inform("SQL Error");
    return std::nullopt;
  }
  return std::make_pair(id, std::string(res->Text(0)));
}

void TMMAdd1Dial::HandleEvent(TEventRecord* event) {
  TDialog::HandleEvent(event);
  if (event->kind == evkind::kCommand && event->command == kCmGroupFilter) {
    MarkEventHandled(event);
    LoadGoods(AskTableFilter("Kategoria"));
  }
}

void TMMAdd1Dial::ReleaseParts() {
  if (list_ != nullptr) DisposeListRows(*list_);
  TDialog::ReleaseParts();
}

// Step 2's list: Enter on a batch asks for its quantity. The step ends
// with OK only while `chosen_fit` holds, and the list keeps the focus to
// have a quantity mended.
class TMMAdd2ListBox : public TListBox {
 public:
  TMMAdd2ListBox(TRectangle rect, TScrollBar* bar, long goods_id, std::vector<TransferBatch>* batches,
                 std::function<bool()> chosen_fit)
      : TListBox(rect, 1, bar), goods_id_(goods_id), batches_(batches), chosen_fit_(std::move(chosen_fit)) {}
  const char* ItemText(int index, int) override {
    if (index < 0 || static_cast<std::size_t>(index) >= batches_->size()) return nullptr;
    row_ = TransferBatchText((*batches_)[static_cast<std::size_t>(index)], FrameBar());
    return row_.c_str();
  }
  void HandleEvent(TEventRecord* event) override;
  int CanClose(std::uint16_t command) override { return command != cm::kOK || chosen_fit_() ? 1 : 0; }
  void EditBatchQuantity();

 private:
  long goods_id_;
  std::vector<TransferBatch>* batches_;
  std::function<bool()> chosen_fit_;
  std::string row_;
};

void TMMAdd2ListBox::HandleEvent(TEventRecord* event) {
  const bool enter = event->kind == evkind::kKey && event->KeyCode() == key::kEnter && (state & sf::kFocused) != 0;
  if (enter) EditBatchQuantity();
  TListBox::HandleEvent(event);
  if (enter && event->kind == evkind::kKey) MarkEventHandled(event);
}

void TMMAdd2ListBox::EditBatchQuantity() {
  if (focused >= batches_->size()) return;
  TransferBatch& batch = (*batches_)[focused];
  if (batch.free < 0.01) {
    ShowNothingFree();
    return;
  }
  auto* dialog = new TDialog(TRectangle(0, 0, 50, 11), D(" Zmień ilość/cenę "_cp852).c_str());
  dialog->options |= of::kCentreX | of::kCentreY;
  dialog->Insert(new TStaticText(
      TRectangle(1, 2, 50, 3),
      D(Sprintf("^c%s: %.2lf  cena: %.2lf", "ilość"_cp852, batch.free, batch.price).c_str()).c_str()));
  dialog->Insert(new TStaticText(TRectangle(1, 3, 50, 4), FrameRule(frame::kDHLine, 49).c_str()));
  dialog->Insert(new TStaticText(TRectangle(1, 4, 50, 5), D("^cPRZESUNIĘCIE"_cp852).c_str()));
  dialog->Insert(new TStaticText(TRectangle(1, 5, 50, 6), FrameRule(frame::kHLine, 49).c_str()));
  auto* quantity = new TSInputLine(TRectangle(2, 7, 13, 8), 10);
  quantity->SetValidator(new TMinMaxValidator(1, 0.01, batch.free));
  std::snprintf(quantity->text, 11, "%.2lf", batch.quantity);
  dialog->Insert(quantity);
  dialog->Insert(new TLabel(TRectangle(2, 6, 7, 7), D("~i~lość"_cp852).c_str(), quantity));
  dialog->Insert(new TStaticText(TRectangle(1, 8, 50, 9), FrameRule(frame::kHLine, 49).c_str()));
  dialog->Insert(new TButton(TRectangle(17, 9, 28, 11), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(29, 9, 40, 11), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  dialog->FocusSubview(quantity);
  const bool confirmed = gDeskTop->RunModal(dialog) == cm::kOK;
  const double wanted = TextToDouble(quantity->text);
  dialog->DisposeObject(dialog);
  if (!confirmed) return;
  // The quantity is kept only once the batch holds it.
  if (ChangeReservation(goods_id_, batch.id, batch.quantity, wanted) == ReserveResult::kDone) batch.quantity = wanted;
  DrawViewNow(this);
}

// The ruler over step 2's list in the frame set of the display mode.
std::string BatchRuler() {
  const std::string h2 = FrameRule(frame::kHLine, 2);
  return h2 + " ZAKUP " + FrameRule(frame::kHLine, 27) + FrameRule(frame::kTopTee, 1) + h2 +
         D(" PRZESUNIĘCIE "_cp852) + FrameRule(frame::kHLine, 13);
}

// Step 2: the batches of one goods with a free quantity other than 0,
// for `document` as the window holds it.
class TMMAdd2Dial : public TDialog {
 public:
  TMMAdd2Dial(TRectangle rect, const char* title, long goods_id, std::string name, TransferDocument document);
  void LoadBatches();
  // Gives back what this step reserved, and the goods' card when the
  // document holds nothing of it.
  void ReleaseChosen();
  // The batches with a quantity, as document items.
  std::vector<TransferItem> ChosenItems() const;

 private:
  // Whether the target cards take the document with the chosen items.
  bool ChosenFit() const;

  long goods_id_;
  std::string name_;
  TransferDocument document_;
  std::vector<TransferBatch> batches_;
  TMMAdd2ListBox* list_ = nullptr;
  TButton* cancel_ = nullptr;
};

TMMAdd2Dial::TMMAdd2Dial(TRectangle rect, const char* title, long goods_id, std::string name,
                         TransferDocument document)
    : TDialog(rect, title), goods_id_(goods_id), name_(std::move(name)), document_(std::move(document)) {
  options |= of::kCentreX | of::kCentreY;
  const char v = FrameBar();
  Insert(new TLabel(TRectangle(1, 2, 67, 3), Sprintf("^c%s", name_.c_str()).c_str(), nullptr));
  Insert(new TStaticText(TRectangle(2, 3, 68, 4), BatchRuler().c_str()));
  auto* bar = new TScrollBar(TRectangle(66, 5, 67, 13));
  Insert(bar);
  list_ = new TMMAdd2ListBox(TRectangle(2, 5, 65, 13), bar, goods_id_, &batches_, [this] { return ChosenFit(); });
  Insert(list_);
  Insert(new TStaticText(
      TRectangle(3, 4, 67, 5),
      D(Sprintf(" PZ      %c %s      %c cena       %c %s ", v, "ilość"_cp852, v, v, "ilość"_cp852).c_str()).c_str()));
  Insert(new TStaticText(TRectangle(1, 15, 68, 16), FrameRule(frame::kDHLine, 67).c_str()));
  cancel_ = new TButton(TRectangle(40, 16, 55, 18), D("Porzuć"_cp852).c_str(), cm::kCancel, 0);
  Insert(cancel_);
  Insert(new TButton(TRectangle(56, 16, 67, 18), "~D~alej>>", cm::kOK, 0));
  LoadBatches();
}

void TMMAdd2Dial::LoadBatches() {
  OpenBusyBox(0, nullptr);
  if (auto batches = LoadTransferBatches(goods_id_)) {
    batches_ = std::move(*batches);
    const int count = static_cast<int>(batches_.size());
    list_->SetItemCount(count);
    FocusSubview(count > 0 ? static_cast<TView*>(list_) : cancel_);
    DrawViewNow(list_);
  }
  CloseBusyBox();
}

std::vector<TransferItem> TMMAdd2Dial::ChosenItems() const {
  std::vector<TransferItem> items;
  for (const TransferBatch& batch : batches_) {
    if (batch.quantity == 0) continue;
    TransferItem item;
    item.goods_id = goods_id_;
    item.batch_id = batch.id;
    item.name = name_;
    item.price = batch.price;
    item.quantity = batch.quantity;
    item.vat_id = batch.vat_id;
    items.push_back(std::move(item));
  }
  return items;
}

bool TMMAdd2Dial::ChosenFit() const {
  std::vector<TransferItem> chosen = ChosenItems();
  if (chosen.empty()) return true;
  TransferDocument after = document_;
  for (TransferItem& item : chosen) after.items.push_back(std::move(item));
  return TransferFits(after);
}

void TMMAdd2Dial::ReleaseChosen() {
  const std::vector<TransferItem> chosen = ChosenItems();
  if (chosen.empty()) {
    LetGoOfCard(goods_id_);
  } else {
    ReleaseReservations(chosen);
  }
}

// A line's row, as the receipt window shows its lines.
std::string TransferLineText(const TransferItem& item) {
  ReceiptLine line;
  line.name = item.name;
  line.net_price = item.price;
  line.quantity = item.quantity;
  return ReceiptLineText(line, FrameBar());
}

// The target line, whose warehouse's cards take the items: the window
// ends with OK only while `items_fit` holds (items chosen before the
// target, or kept when it changed).
class TTargetLine : public TSInputLine {
 public:
  TTargetLine(TRectangle rect, int maxLength, std::function<bool()> items_fit)
      : TSInputLine(rect, maxLength), items_fit_(std::move(items_fit)) {}
  int CanClose(std::uint16_t command) override {
    if (!TSInputLine::CanClose(command)) return 0;
    return command != cm::kOK || items_fit_() ? 1 : 0;
  }

 private:
  std::function<bool()> items_fit_;
};

class TMMDial : public TDialog {
 public:
  TMMDial(TRectangle rect, const char* title);
  void HandleEvent(TEventRecord* event) override;
  TransferDocument Document() const;
  const std::vector<TransferItem>& Items() const { return items_; }

 private:
  void AddItems();
  void RemoveItem();
  void UpdateTotals();

  std::vector<TransferItem> items_;
  TInputLine* date_ = nullptr;
  TSInputLine* target_ = nullptr;
  TAddHistory* targets_ = nullptr;
  DocumentLines lines_view_;
};

TMMDial::TMMDial(TRectangle rect, const char* title) : TDialog(rect, title) {
  options |= of::kCentreX | of::kCentreY;
  date_ = NewDateField(TRectangle(20, 1, 31, 2));
  Insert(date_);
  Insert(new TLabel(TRectangle(2, 1, 19, 2), "Data ~w~ystawienia:", date_));
  target_ = new TTargetLine(TRectangle(20, 3, 51, 4), 30, [this] { return TransferFits(Document()); });
  target_->SetValidator(new THistoryValidator(1));
  Insert(target_);
  targets_ = new TAddHistory(TRectangle(52, 3, 55, 4), target_, 0);
  targets_->LoadFromTable("Filia", "Nazwa", "Nazwa", nullptr);
  Insert(targets_);
  Insert(new TLabel(TRectangle(2, 3, 19, 4), "Magazyn ~d~ocelowy:", target_));
  Insert(new TStaticText(TRectangle(1, 4, 79, 5), FrameRule(frame::kDHLine, 78).c_str()));
  Insert(new TStaticText(TRectangle(2, 5, 10, 6), "Towary:"));
  Insert(new TButton(TRectangle(12, 5, 23, 7), "D~o~daj", kCmAddItems, 0));
  Insert(new TButton(TRectangle(24, 5, 35, 7), D("Usuń"_cp852).c_str(), kCmRemoveItem, 0));
  lines_view_.InsertInto(this, 7, [this](std::size_t i) { return TransferLineText(items_[i]); });
  FocusSubview(date_);
}

TransferDocument TMMDial::Document() const {
  TransferDocument doc;
  doc.date = date_->text;
  doc.target_id = targets_->IndexOfText(target_->text);
  doc.items = items_;
  return doc;
}

void TMMDial::UpdateTotals() {
  ReceiptTotals totals;
  totals.count = static_cast<int>(items_.size());
  for (const TransferItem& item : items_) totals.net += item.price * item.quantity;
  lines_view_.Show(totals);
}

void TMMDial::AddItems() {
  auto* step1 = new TMMAdd1Dial(TRectangle(0, 0, 68, 18), D(" Dodaj pozycję 1/2 "_cp852).c_str());
  std::optional<std::pair<long, std::string>> goods;
  if (gDeskTop->RunModal(step1) == cm::kOK) goods = step1->TakeChoice();
  step1->DisposeObject(step1);
  if (!goods) return;
  // The goods is this station's from here until the document lets it go.
  if (HoldForTransfer(goods->first) != ReserveResult::kDone) return;
  auto* step2 = new TMMAdd2Dial(TRectangle(0, 0, 68, 18), D(" Dodaj pozycję 2/2 "_cp852).c_str(), goods->first,
                                goods->second, Document());
  if (gDeskTop->RunModal(step2) == cm::kOK) {
    // The reservations made in step 2 now belong to these items.
    std::vector<TransferItem> chosen = step2->ChosenItems();
    if (chosen.empty()) step2->ReleaseChosen();
    for (TransferItem& item : chosen) items_.push_back(std::move(item));
  } else {
    step2->ReleaseChosen();
  }
  step2->DisposeObject(step2);
  UpdateTotals();
}

void TMMDial::RemoveItem() {
  if (items_.empty() || lines_view_.Focused() >= items_.size()) return;
  const auto at = items_.begin() + static_cast<std::ptrdiff_t>(lines_view_.Focused());
  ReleaseReservations({*at});
  items_.erase(at);
  UpdateTotals();
}

void TMMDial::HandleEvent(TEventRecord* event) {
  TDialog::HandleEvent(event);
  if (event->kind != evkind::kCommand) return;
  switch (event->command) {
    case kCmAddItems: MarkEventHandled(event); AddItems(); break;
    case kCmRemoveItem: MarkEventHandled(event); RemoveItem(); break;
    default: break;
  }
}

}  // namespace

void IssueTransferMM() {
  if (gConf == nullptr || gDeskTop == nullptr || WorkingStationId() == 0) return;
  auto* dialog = new TMMDial(TRectangle(0, 0, 79, 22), D(" Przesunięcie międzymagazynowe "_cp852).c_str());
  const std::uint16_t command = gDeskTop->RunModal(dialog);
  TransferDocument doc = dialog->Document();
  dialog->DisposeObject(dialog);
  // Whatever was not stored gives its reservations back.
  if (command == cm::kOK && SaveTransfer(doc)) return;
  ReleaseReservations(doc.items);
}

}  // namespace krx
