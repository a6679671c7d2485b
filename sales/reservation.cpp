/*
 * Sets stock aside for a sale and gives it back, in two places that must stay in step: RezerwaTMP
 * of the card in Magazyn and of its batches in PZ. TakeSaleLock comes first and writes the station
 * into the card's LockPID; ReserveQuantity does not test that mark, so its caller must already
 * hold the card. ApplyRelease undoes a reservation, but only on cards still marked with the
 * station. Each of the three works in one transaction with both tables write-locked, and an early
 * failure returns before Commit. Quantities are compared as whole hundredths to keep rounding
 * noise out.
 */
#include "sales/reservation.h"

#include <algorithm>
#include <string>

#include "app/db/sql.h"
#include "app/db/txn.h"
#include "tesselkit/numtext.h"
#include "warehouse/card_hold.h"

namespace krx {

namespace {

constexpr const char* kUnit = kSalesUnit;

double Hundredths(long long cents) { return static_cast<double>(cents) / 100; }

}  // namespace

// The card is filled in before its holder is judged, so it is also written when the answer is
// kHeldElsewhere. Calling again from the station that holds it succeeds.
SaleLockResult TakeSaleLock(long goods_id, long warehouse_id, int station, GoodsCard& card) {
  SqlConnection& db = ProgramConnection();
  TransactionGuard guard(db, {{"Magazyn", LockMode::kWrite}, {"PZ", LockMode::kWrite}, {"StVAT", LockMode::kRead}},
                         {kUnit, __LINE__});
  if (!guard.ok()) return SaleLockResult::kRefused;
  // This is an SQL expression over the row's own LockPID, so IS_FREE_LOCK tests the named lock of
  // whichever station holds the card. The server frees such a lock when its session ends, so 1
  // means the holder is gone.
  const SqlStatement holder_lock(db, SqlRuntimeText{StationWorkLockSqlOf("LockPID")});
  SqlStatement read(
      db,
      "SELECT Magazyn.Kod,Magazyn.Nazwa,Magazyn.Il_Jedn,StVAT.Nazwa,StVAT.Procent,Magazyn.Stan,Magazyn.RezerwaTMP,Magazyn.MarzaProc,LockPID,Cena,StVAT_ID,IS_FREE_LOCK(?) FROM Magazyn,StVAT WHERE Magazyn.ID=? AND StVAT_ID=StVAT.ID",
      holder_lock, goods_id);
  auto res = guard.Query(read, {kUnit, __LINE__});
  // The join gives no row when either the card or its VAT rate is missing, and both cases are
  // refused.
  if (!res || res->RowCount() != 1 || !res->Next()) return SaleLockResult::kRefused;
  card.code = res->Text(0);
  card.name = res->Text(1);
  card.unit = res->Text(2);
  card.vat_name = res->Text(3);
  card.vat_percent = TextToDouble(res->CStr(4));
  card.stock = TextToDouble(res->CStr(5));
  card.reserved = TextToDouble(res->CStr(6));
  card.margin = TextToDouble(res->CStr(7));
  const long holder = TextToLong(res->CStr(8));
  card.price = TextToDouble(res->CStr(9));
  card.vat_id = TextToLong(res->CStr(10));
  const bool holder_dead = TextToLong(res->CStr(11)) == 1;

  if (holder != 0 && holder != station) {
    if (!holder_dead) return SaleLockResult::kHeldElsewhere;
    if (!ReclaimDeadHoldersCard(guard, goods_id, warehouse_id, kUnit)) return SaleLockResult::kRefused;
    // The figure was read before the dead holder's card was reclaimed, so it is replaced by hand.
    card.reserved = 0;
  }
  SqlStatement lock(db, "UPDATE Magazyn SET LockPID=? WHERE ID=?", station, goods_id);
  if (!guard.Execute(lock, {kUnit, __LINE__}) || !guard.Commit({kUnit, __LINE__})) return SaleLockResult::kRefused;
  return SaleLockResult::kTaken;
}

namespace {

// A batch's free quantity is what neither issue nor reservation has taken: 10 with 3 issued and 2
// reserved leaves 5. Lower IDs come first.
SqlStatement FreeBatchesQuery(long goods_id, long warehouse_id) {
  return SqlStatement(
      ProgramConnection(),
      "SELECT ID,(Ilosc-WZIlosc-RezerwaTMP),Cena FROM PZ WHERE Magazyn_ID=? AND Ilosc>(WzIlosc+RezerwaTMP) AND Filia_ID=? ORDER BY ID",
      goods_id, warehouse_id);
}

std::vector<FreeBatch> BatchesOf(SqlResult& res) {
  std::vector<FreeBatch> batches;
  while (res.Next()) batches.push_back({TextToLong(res.CStr(0)), TextToDouble(res.CStr(2)), TextToDouble(res.CStr(1))});
  return batches;
}

}  // namespace

// No value means the query failed; an empty vector means nothing is free. No lock is held, so
// ReserveQuantity reads the batches again.
std::optional<std::vector<FreeBatch>> LoadFreeBatches(long goods_id, long warehouse_id) {
  auto res = ProgramConnection().Query(FreeBatchesQuery(goods_id, warehouse_id), {kUnit, __LINE__});
  if (!res) return std::nullopt;
  return BatchesOf(*res);
}

ReserveResult ReserveQuantity(long goods_id, long warehouse_id, double quantity, const SaleLine& proto,
                              const Pricing& pricing, std::vector<SaleLine>& parts) {
  // Cleared at once and filled only after the commit, so `parts` has lines only with kReserved.
  parts.clear();
  SqlConnection& db = ProgramConnection();
  TransactionGuard guard(db, {{"Magazyn", LockMode::kWrite}, {"PZ", LockMode::kWrite}}, {kUnit, __LINE__});
  if (!guard.ok()) return ReserveResult::kFailed;

  SqlStatement card(db, "SELECT Stan-RezerwaTMP FROM Magazyn WHERE ID=?", goods_id);
  auto card_res = guard.Query(card, {kUnit, __LINE__});
  if (!card_res) return ReserveResult::kFailed;
  if (!card_res->Next()) return ReserveResult::kShortage;
  const long long card_free = Cents(TextToDouble(card_res->CStr(0)));

  auto batch_res = guard.Query(FreeBatchesQuery(goods_id, warehouse_id), {kUnit, __LINE__});
  if (!batch_res) return ReserveResult::kFailed;
  const std::vector<FreeBatch> batches = BatchesOf(*batch_res);
  long long batches_free = 0;
  for (const FreeBatch& b : batches) batches_free += std::max(0LL, Cents(b.free));
  const long long wanted = Cents(quantity);
  // Both levels must cover the quantity. With 5.00 free on the card and batches of 3.00 and 1.50,
  // a wish for 4.60 is 460 against min(500, 450), a shortage.
  if (wanted <= 0 || wanted > std::min(card_free, batches_free)) return ReserveResult::kShortage;

  std::vector<SaleLine> split = SplitOverBatches(proto, quantity, batches, pricing);
  for (const SaleLine& part : split) {
    // Only the first allocation is reserved, so SplitOverBatches must give each part exactly one
    // batch.
    const Allocation& a = part.allocations.front();
    SqlStatement pz(db, "UPDATE PZ SET RezerwaTMP=RezerwaTMP+? WHERE ID=?", Decimals2(a.quantity), a.batch_id);
    if (!guard.Execute(pz, {kUnit, __LINE__})) return ReserveResult::kFailed;
  }
  SqlStatement reserve(db, "UPDATE Magazyn SET RezerwaTMP=RezerwaTMP+? WHERE ID=?", Decimals2(Hundredths(wanted)),
                       goods_id);
  if (!guard.Execute(reserve, {kUnit, __LINE__}) || !guard.Commit({kUnit, __LINE__})) return ReserveResult::kFailed;
  parts = std::move(split);
  return ReserveResult::kReserved;
}

bool ApplyRelease(const std::vector<GoodsRelease>& plan, int station) {
  // An empty plan, or one that neither returns stock nor drops a lock, succeeds without locking
  // the tables.
  const bool anything =
      std::any_of(plan.begin(), plan.end(), [](const GoodsRelease& r) { return Cents(r.quantity) != 0 || !r.keep_lock; });
  if (!anything) return true;
  SqlConnection& db = ProgramConnection();
  TransactionGuard guard(db, {{"Magazyn", LockMode::kWrite}, {"PZ", LockMode::kWrite}}, {kUnit, __LINE__});
  if (!guard.ok()) return false;
  for (const GoodsRelease& r : plan) {
    if (Cents(r.quantity) == 0 && r.keep_lock) continue;
    SqlStatement holder(db, "SELECT LockPID FROM Magazyn WHERE ID=?", r.goods_id);
    auto res = guard.Query(holder, {kUnit, __LINE__});
    if (!res) return false;
    // Another station's card (or none): nothing of it is ours to give back.
    if (!res->Next() || TextToLong(res->CStr(0)) != station) continue;
    // Without keep_lock, the reservation and the station's mark go in one UPDATE.
    const SqlStatement card = r.keep_lock
                                  ? SqlStatement(db, "UPDATE Magazyn SET RezerwaTMP=RezerwaTMP-? WHERE ID=?",
                                                 Decimals2(r.quantity), r.goods_id)
                                  : SqlStatement(db, "UPDATE Magazyn SET RezerwaTMP=RezerwaTMP-?,LockPID=0 WHERE ID=?",
                                                 Decimals2(r.quantity), r.goods_id);
    if (!guard.Execute(card, {kUnit, __LINE__})) return false;
    // Nothing compares these amounts with r.quantity, so the plan must make them add up to it, or
    // card and batches drift apart.
    for (const Allocation& a : r.batches) {
      SqlStatement pz(db, "UPDATE PZ SET RezerwaTMP=RezerwaTMP-? WHERE ID=?", Decimals2(a.quantity), a.batch_id);
      if (!guard.Execute(pz, {kUnit, __LINE__})) return false;
    }
  }
  // One commit covers the whole plan, so a failure on a later card also undoes the earlier ones.
  return guard.Commit({kUnit, __LINE__});
}

}  // namespace krx
