/*
 * Re-prices lines of a stored invoice through a correction. OpenPriceCorrection hands the loader
 * and the saver to OpenCorrection. Loading gives each line the price it was issued at, then
 * overlays the latest correction; saving takes the table lock, reads the prices afresh, compares
 * them with those shown, and writes a header and the changed lines only when they agree. Goods and
 * services lie in separate tables with ids of their own, so a line is known by its goods flag
 * together with its id.
 */
#include "sales/price_correction.h"

#include <map>
#include <set>
#include <utility>

#include "app/db/txn.h"
#include "app/toolkit/dates.h"
#include "sales/correction_open.h"
#include "sales/invoice_printout.h"
#include "sales/sale_lines.h"
#include "tesselkit/literal.h"
#include "tesselkit/numtext.h"

namespace krx {

namespace {

constexpr const char* kUnit = "u_fakt_k";

bool ReadLatestPrices(std::vector<CorrectionItem>& items, long warehouse_id) {
  // Leaves early so that no statement is built over an empty list of ids.
  if (items.empty()) return true;
  SqlConnection& db = ProgramConnection();
  auto res = db.Query(PriceCorrectionRowsQuery(db, items, warehouse_id, 0), {kUnit, __LINE__});
  if (!res) return false;
  ApplyLatestPrices(items, PriceCorrectionRowsOf(*res), true);
  return true;
}

// Inside the save's lock: every line's price as it stands now, from the
// invoice's line and the corrections since, in one statement, in the kind
// of the invoice's corrections. False when it failed (reported) or a line
// is gone or stands elsewhere than the dialog showed.
bool PricesStillStand(TransactionGuard& guard, const std::vector<CorrectionItem>& items, long warehouse_id,
                      bool gross_prices) {
  SqlConnection& db = ProgramConnection();
  // Column 0 tells the parts apart: 0 is a price from the invoice, anything else a correction's
  // number. The two zeros after k.* bring the correction rows to the six columns the union needs.
  const SqlStatement sql(
      db,
      "SELECT 0,1,WZ.ID,WZ.Cena,WZ.CenaBrutto,w.Procent FROM WZ,StVAT AS w WHERE WZ.ID IN (?) AND w.ID=WZ.StVAT_ID UNION ALL SELECT 0,0,US.ID,US.Cena,US.CenaBrutto,u.Procent FROM US,StVAT AS u WHERE US.ID IN (?) AND u.ID=US.StVAT_ID UNION ALL SELECT k.*,0,0 FROM (?) AS k",
      LineIdList(db, items, true), LineIdList(db, items, false), PriceCorrectionRowsQuery(db, items, warehouse_id, 0));
  auto res = guard.Query(sql, {kUnit, __LINE__});
  if (!res) return false;
  // The invoice's prices first, then the latest correction of each line.
  std::map<std::pair<bool, long>, std::pair<long, double>> now;
  // Keyed by goods flag and id, as WZ 5 and US 5 are different lines; the value is the correction
  // number and the price. An invoice price goes in with number 0, which a correction's positive
  // number outranks.
  while (res->Next()) {
    const long number = TextToLong(res->CStr(0));
    const bool goods = res->Text(1) == "1";
    if (number == 0) {
      StoredLine line;
      line.unit_net = TextToDouble(res->CStr(3));
      line.unit_gross = TextToDouble(res->CStr(4));
      line.vat_percent = TextToDouble(res->CStr(5));
      now.emplace(std::make_pair(goods, TextToLong(res->CStr(2))), std::make_pair(0L, IssuedPrice(line, gross_prices)));
      continue;
    }
    // A correction row: WZ_ID, US_ID.
    const long wz = TextToLong(res->CStr(1)), us = TextToLong(res->CStr(2));
    auto it = now.find(wz != 0 ? std::make_pair(true, wz) : std::make_pair(false, us));
    // The highest number wins whatever order the corrections come in: with number 3 at 9.50 and
    // number 7 at 9.00, 9.00 stands.
    if (it != now.end() && number > it->second.first) it->second = {number, TextToDouble(res->CStr(3))};
  }
  for (const CorrectionItem& item : items) {
    auto it = now.find({item.goods, item.id});
    // Compared in whole grosze against the price shown, not the new one, and for unchanged lines
    // too, so one line moved by another station stops the whole save.
    if (it == now.end() || Cents(it->second.second) != Cents(item.current)) return false;
  }
  return true;
}

}  // namespace

std::vector<CorrectionItem> LoadPriceCorrectionLines(long invoice_id, long warehouse_id) {
  std::vector<CorrectionItem> items;
  const std::optional<CorrectedInvoice> invoice = ReadCorrectedInvoice(invoice_id, warehouse_id, {kUnit, __LINE__});
  if (!invoice) return items;
  SqlConnection& db = ProgramConnection();
  // Name, net, id, gross and VAT percent of a line.
  auto add = [&](const SqlResult& row, bool goods) {
    // Both line queries below must keep this column order, as the fields are read by position.
    CorrectionItem item;
    item.name = row.Text(0);
    item.goods = goods;
    StoredLine line;
    line.unit_net = TextToDouble(row.CStr(1));
    line.unit_gross = TextToDouble(row.CStr(3));
    line.vat_percent = TextToDouble(row.CStr(4));
    item.current = item.fresh = IssuedPrice(line, invoice->gross_prices);
    item.id = TextToLong(row.CStr(2));
    items.push_back(std::move(item));
  };
  if (invoice->wzh_id != 0) {
    // A line the customer gave back whole is no longer billed: nothing
    // of it is left to re-price.
    const std::optional<std::vector<CorrectionItem>> billed =
        ReadBilledGoodsLines(invoice->wzh_id, invoice->number, warehouse_id, 0, {kUnit, __LINE__});
    if (!billed) return {};
    std::set<long> returned_whole;
    for (const CorrectionItem& line : *billed) {
      // In this list current holds the quantity still billed, not a price; at zero hundredths or
      // below nothing is left.
      if (Cents(line.current) <= 0) returned_whole.insert(line.id);
    }
    // The rows are tied to their note by Nr and SP, not by a header id, so the warehouse has to be
    // part of the match as well.
    const SqlStatement goods(
        db,
        "SELECT Magazyn.Nazwa,WZ.Cena,WZ.ID,WZ.CenaBrutto,StVAT.Procent FROM WZ,WZH,Magazyn,StVAT WHERE WZH.ID=? AND WZ.Nr=WZH.Nr AND WZ.SP=WZH.SP AND WZ.Filia_ID=? AND WZ.Magazyn_ID=Magazyn.ID AND WZ.StVAT_ID=StVAT.ID ORDER BY WZ.ID",
        invoice->wzh_id, warehouse_id);
    auto res = db.Query(goods, {kUnit, __LINE__});
    if (!res) return {};
    while (res->Next()) {
      if (returned_whole.count(TextToLong(res->CStr(2))) == 0) add(*res, true);
    }
  }
  if (invoice->services) {
    SqlStatement services(
        db,
        "SELECT Uslugi.Nazwa,US.Cena,US.ID,US.CenaBrutto,StVAT.Procent FROM Uslugi,US,StVAT WHERE US.Uslugi_ID=Uslugi.ID AND US.StVAT_ID=StVAT.ID AND ");
    AppendInvoiceServices(services, invoice->number, warehouse_id);
    services.Add(" ORDER BY US.ID");
    auto res = db.Query(services, {kUnit, __LINE__});
    if (!res) return {};
    while (res->Next()) add(*res, false);
  }
  // Runs once over goods and services together. A failure here, as in the reads above, drops the
  // lines already gathered, so no partial list comes back.
  if (!ReadLatestPrices(items, warehouse_id)) return {};
  return items;
}

CorrectionSave StorePriceCorrection(long invoice_id, long warehouse_id, const std::vector<CorrectionItem>& items,
                                    std::string_view screen_date, std::string_view reason) {
  // Decided before the lock, so an unchanged dialog neither holds tables nor draws a number.
  if (!AnyChanged(items)) return CorrectionSave::kUnchanged;

  SqlConnection& db = ProgramConnection();
  // StVAT is locked once for each alias, w and u, that the statement in PricesStillStand uses; a
  // change of alias there has to be made here too. Write locks on the correction tables keep the
  // number and the latest prices still until the commit.
  TransactionGuard guard(db,
                         {{"FaktKH", LockMode::kWrite},
                          {"FaktK", LockMode::kWrite},
                          {"Fakt", LockMode::kRead},
                          {"Paragon", LockMode::kRead},
                          {"WZ", LockMode::kRead},
                          {"US", LockMode::kRead},
                          {"StVAT", LockMode::kRead, "w"},
                          {"StVAT", LockMode::kRead, "u"}},
                         {kUnit, __LINE__});
  if (!guard.ok()) return CorrectionSave::kNotSaved;
  const std::optional<long> number = NextCorrectionNumber(guard, warehouse_id, {kUnit, __LINE__});
  if (!number) return CorrectionSave::kNotSaved;
  const SqlStatement fakt(db, "SELECT Nr,VATStawki,? FROM Fakt WHERE ID=?", MadeForReceiptColumn(), invoice_id);
  auto res = guard.Query(fakt, {kUnit, __LINE__});
  if (!res || !res->Next()) return CorrectionSave::kNotSaved;
  const long invoice_number = TextToLong(res->CStr(0));
  const bool gross_prices = CorrectsGrossPrices(res->Text(1), res->Text(2) == "1");
  res.reset();
  if (!PricesStillStand(guard, items, warehouse_id, gross_prices)) return CorrectionSave::kNotSaved;

  const SqlStatement header(db, "INSERT INTO FaktKH SET FaktK_Nr=?,Fakt_Nr=?,Data=?,Przyczyna=?,Filia_ID=?", *number,
                            invoice_number, DateToSql(screen_date), reason, warehouse_id);
  if (!guard.Execute(header, {kUnit, __LINE__})) return CorrectionSave::kNotSaved;
  for (const CorrectionItem& item : items) {
    if (!item.changed()) continue;
    const long wz_id = item.goods ? item.id : 0, us_id = item.goods ? 0 : item.id;
    // Cena takes the new price itself, not the difference: 10.00 lowered to 9.50 stores 9.50. One
    // of the two ids is 0, which is how PricesStillStand later tells goods from services.
    const SqlStatement line(db, "INSERT INTO FaktK SET FaktK_Nr=?,WZ_ID=?,US_ID=?,Cena=?,Filia_ID=?", *number, wz_id,
                            us_id, Decimals2(item.fresh), warehouse_id);
    if (!guard.Execute(line, {kUnit, __LINE__})) return CorrectionSave::kNotSaved;
  }
  return guard.Commit({kUnit, __LINE__}) ? CorrectionSave::kSaved : CorrectionSave::kNotSaved;
}

bool OpenPriceCorrection(long invoice_id) {
  return OpenCorrection(" Korekta cen na fakturze ", CorrectionKind::kPrice, invoice_id, LoadPriceCorrectionLines,
                        StorePriceCorrection);
}

}  // namespace krx
