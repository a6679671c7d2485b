/*
 * Loads the goods lines of an invoice for the return dialog and writes the accepted quantities
 * back as one transaction. The loader and the saver are handed to the shared correction dialog as
 * callbacks, so neither calls the other and the items are all that passes between them. Since time
 * passes between the two calls, the saver trusts only the lines and reads numbers, earlier returns
 * and stock again under its lock. All checks come before the first INSERT, and the document is
 * saved only when the commit at the end succeeds.
 */
#include "sales/return_correction.h"

#include <utility>
#include <vector>

#include "app/db/txn.h"
#include "app/toolkit/amount_column.h"
#include "app/toolkit/dates.h"
#include "sales/correction_open.h"
#include "sales/sale_lines.h"
#include "tesselkit/literal.h"
#include "tesselkit/numtext.h"
#include "warehouse/stock.h"

namespace krx {

namespace {

constexpr const char* kUnit = "u_fakt_z";

}  // namespace

std::vector<CorrectionItem> LoadReturnLines(long invoice_id, long warehouse_id) {
  // Both reads fold their failure into an empty list, so the caller can't tell a failed read from
  // an invoice without goods lines.
  const std::optional<CorrectedInvoice> invoice = ReadCorrectedInvoice(invoice_id, warehouse_id, {kUnit, __LINE__});
  if (!invoice) return {};
  std::optional<std::vector<CorrectionItem>> items =
      ReadBilledGoodsLines(invoice->wzh_id, invoice->number, warehouse_id, 0, {kUnit, __LINE__});
  return items ? std::move(*items) : std::vector<CorrectionItem>{};
}

CorrectionSave StoreReturnCorrection(long invoice_id, long warehouse_id, const std::vector<CorrectionItem>& items,
                                     std::string_view screen_date, std::string_view reason) {
  // Checked before the guard is built, so an untouched dialog takes no table locks and uses no
  // numbers.
  if (!AnyChanged(items)) return CorrectionSave::kUnchanged;

  SqlConnection& db = ProgramConnection();
  TransactionGuard guard(db,
                         {{"FaktKH", LockMode::kWrite},
                          {"PZ", LockMode::kWrite},
                          {"PZH", LockMode::kWrite},
                          {"WZ", LockMode::kWrite},
                          {"Magazyn", LockMode::kWrite},
                          {"Fakt", LockMode::kRead}},
                         {kUnit, __LINE__});
  if (!guard.ok()) return CorrectionSave::kNotSaved;
  // Both numbers are read inside the guard that also covers the inserts using them, so another
  // station can't store the same number in between.
  const std::optional<long> number = NextCorrectionNumber(guard, warehouse_id, {kUnit, __LINE__});
  if (!number) return CorrectionSave::kNotSaved;
  const std::optional<long> receipt = ReadNextNumber(guard, NumberSeries::kReturn, warehouse_id, {kUnit, __LINE__});
  if (!receipt) return CorrectionSave::kNotSaved;
  const SqlStatement fakt(db, "SELECT Nr,Zaplata_ID FROM Fakt WHERE ID=?", invoice_id);
  auto res = guard.Query(fakt, {kUnit, __LINE__});
  if (!res || !res->Next()) return CorrectionSave::kNotSaved;
  const long invoice_number = TextToLong(res->CStr(0));
  const long payment_id = TextToLong(res->CStr(1));

  // Another station may have returned some of it since the dialog opened.
  res = guard.Query(ReturnedBatchesQuery(db, invoice_number, warehouse_id, 0), {kUnit, __LINE__});
  if (!res) return CorrectionSave::kNotSaved;
  // The result runs parallel to `items`: returned[i] belongs to items[i], which is why the next
  // loop counts by index.
  const std::vector<double> returned = ReturnedPerLine(items, ReturnedBatchesOf(*res));
  res.reset();
  double gross = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const CorrectionItem& item = items[i];
    if (!item.changed()) continue;
    const double back = item.current - item.fresh;
    // With 5.00 sold and 2.00 returned earlier the dialog offers 3.00; entering 1.00 gives back
    // 2.00, and 200 <= 300 passes. If another station has meanwhile returned 2.00 more, only 1.00
    // is left, 200 > 100, and the whole save stops. A raised quantity makes `back` negative and
    // stops it too.
    if (Cents(back) <= 0 || Cents(back) > Cents(item.sold - returned[i])) return CorrectionSave::kNotSaved;
    // Summed unrounded and turned into two decimals only for the receipt header: 2.00 back at
    // 10.00 with a VAT fraction of 0.23 adds 24.60.
    gross += back * item.purchase_price * (1 + item.vat_fraction);
  }
  if (!FitsAmountColumn(gross)) {
    TellTooLarge(kDocumentGross);
    return CorrectionSave::kNotSaved;
  }
  // The goods' stock once the return is in, held against the column
  // before anything is written.
  std::vector<StockRaise> raises;
  for (const CorrectionItem& item : items) {
    // The same changed() test picks the lines written below, so stock->at() finds an entry for
    // every goods it is asked for.
    if (item.changed()) raises.push_back({item.goods_id, item.current - item.fresh, item.name});
  }
  const auto stock = StockAfterRaises(guard, raises, {kUnit, __LINE__});
  if (!stock) return CorrectionSave::kNotSaved;

  const std::string document = "zwrot " + std::to_string(*number) + "/ZW";
  const std::string date = DateToSql(screen_date);
  const SqlStatement head(db,
                          "INSERT INTO PZH SET NrFakt=?,Dost_ID=0,Nr=?,Data=?,Filia_ID=?,SP=?,Zaplata_ID=?,Brutto=?",
                          document, *receipt, date, warehouse_id, doc_kind::kReturn, payment_id, Decimals2(gross));
  if (!guard.Execute(head, {kUnit, __LINE__})) return CorrectionSave::kNotSaved;
  // Must be read straight after the PZH insert, because the FaktKH insert that stores this id
  // would replace the last inserted one.
  const std::optional<long long> head_id = guard.LastInsertId({kUnit, __LINE__});
  if (!head_id) return CorrectionSave::kNotSaved;
  const SqlStatement correction(db,
                                "INSERT INTO FaktKH SET FaktK_Nr=?,Fakt_Nr=?,Data=?,Przyczyna=?,Filia_ID=?,PZH_ID=?",
                                *number, invoice_number, date, reason, warehouse_id, *head_id);
  if (!guard.Execute(correction, {kUnit, __LINE__})) return CorrectionSave::kNotSaved;

  for (const CorrectionItem& item : items) {
    if (!item.changed()) continue;
    const double back = item.current - item.fresh;
    const SqlStatement batch(db,
                             "INSERT INTO PZ SET Nr=?,Magazyn_ID=?,NrFakt=?,Cena=?,Ilosc=?,StVAT_ID=?,SP=?,Filia_ID=?",
                             *receipt, item.goods_id, document, Decimals2(item.purchase_price), Decimals2(back),
                             item.vat_id, doc_kind::kReturn, warehouse_id);
    if (!guard.Execute(batch, {kUnit, __LINE__})) return CorrectionSave::kNotSaved;
    const std::optional<long long> batch_id = guard.LastInsertId({kUnit, __LINE__});
    if (!batch_id) return CorrectionSave::kNotSaved;
    const SqlStatement mark(db, "UPDATE WZ SET ZWR_PZ_ID=? WHERE ID=?", *batch_id, item.id);
    if (!guard.Execute(mark, {kUnit, __LINE__})) return CorrectionSave::kNotSaved;
    // Writes the finished stock figure, not an increment, so two returned lines of the same goods
    // store the same number twice and don't add it twice.
    const SqlStatement raise(db, "UPDATE Magazyn SET Stan=? WHERE ID=?", Decimals2(stock->at(item.goods_id)), item.goods_id);
    if (!guard.Execute(raise, {kUnit, __LINE__})) return CorrectionSave::kNotSaved;
  }
  return guard.Commit({kUnit, __LINE__}) ? CorrectionSave::kSaved : CorrectionSave::kNotSaved;
}

bool OpenReturnCorrection(long invoice_id) {
  return OpenCorrection(" Korekta ilości na fakturze (zwrot) "_cp852, CorrectionKind::kReturn, invoice_id,
                        LoadReturnLines, StoreReturnCorrection);
}

}  // namespace krx
