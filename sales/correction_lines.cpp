/*
 * Works out where invoice lines stand after earlier corrections and lays them out for the
 * correction dialog. Prices come from the latest price correction, quantities from what was sold
 * less what was returned. Building a query, reading its rows and applying them to the lines are
 * separate steps, which ReadBilledGoodsLines joins for quantities. Where a function takes before,
 * 0 means no limit and another value admits only corrections with a lower number. The functions
 * that run queries answer nullopt on failure.
 */
#include "sales/correction_lines.h"

#include <algorithm>
#include <utility>

#include "sales/invoice_printout.h"
#include "sales/sale_lines.h"
#include "tesselkit/column.h"
#include "tesselkit/numtext.h"
#include "warehouse/stock.h"
#include "warehouse/text_format.h"

namespace krx {

// Reads as a comparison of the left figure with the right: 10 to 8 gives '>', 5 to 7 gives '<',
// and equal values keep the plain separator.
char ChangeMarker(double current, double fresh, char vline) {
  if (fresh < current) return '>';
  if (fresh > current) return '<';
  return vline;
}

std::string CorrectionRowText(std::string_view name, double current, double fresh, char vline) {
  // The blanks around each separator belong to the columns beside it, so a
  // figure too wide for its column takes them first.
  std::string row = TextAndFigureColumns(FitColumn(name, 40), 41, vline,
                                         {{Fixed2(current) + " ", 14}, {Fixed2(fresh), 13}});
  // The last separator is the one between the two figures; the one after the name stays as it is.
  row[row.rfind(vline)] = ChangeMarker(current, fresh, vline);
  return row;
}

// The marker compares the sums: lines going from 10 to 8 and from 5 to 7 total 15 both times and
// show the plain separator.
std::string CorrectionTotalsText(double current, double fresh, char vline) {
  return Sprintf("RAZEM: %12.2lf %c %12.2lf", current, ChangeMarker(current, fresh, vline), fresh);
}

bool AnyChanged(const std::vector<CorrectionItem>& items) {
  return std::any_of(items.begin(), items.end(), [](const CorrectionItem& item) { return item.changed(); });
}

SqlStatement LineIdList(const SqlConnection& conn, const std::vector<CorrectionItem>& items, bool goods) {
  SqlStatement ids(conn);
  bool any = false;
  for (const CorrectionItem& item : items) {
    if (item.goods != goods) continue;
    if (any) ids.Add(",");
    ids.Add("?", item.id);
    any = true;
  }
  // IN () with nothing in it is not valid SQL, so an empty choice becomes a single 0.
  if (!any) ids.Add("0");
  return ids;
}

namespace {

bool HasLines(const std::vector<CorrectionItem>& items, bool goods) {
  return std::any_of(items.begin(), items.end(), [goods](const CorrectionItem& item) { return item.goods == goods; });
}

}  // namespace

SqlStatement PriceCorrectionRowsQuery(const SqlConnection& conn, const std::vector<CorrectionItem>& items,
                                      long warehouse_id, long before) {
  // A kind without lines is left out of the condition: its list would be 0 and would also fetch
  // rows with 0 in that column.
  const bool goods = HasLines(items, true), services = HasLines(items, false);
  SqlStatement sql(conn, "SELECT FaktK_Nr,WZ_ID,US_ID,Cena FROM FaktK WHERE Filia_ID=?", warehouse_id);
  if (goods && services) {
    sql.Add(" AND (WZ_ID IN (?) OR US_ID IN (?))", LineIdList(conn, items, true), LineIdList(conn, items, false));
  } else if (goods) {
    sql.Add(" AND (WZ_ID IN (?))", LineIdList(conn, items, true));
  } else if (services) {
    sql.Add(" AND (US_ID IN (?))", LineIdList(conn, items, false));
  } else {
    sql.Add(" AND (0)");
  }
  if (before != 0) sql.Add(" AND FaktK_Nr<?", before);
  return sql;
}

// The query sets no order, so the highest correction number is sought here: 3 at 9.50 and 7 at
// 9.00 give 9.00, whichever row comes first. A line without a matching row keeps its current
// value.
void ApplyLatestPrices(std::vector<CorrectionItem>& items, const std::vector<PriceCorrectionRow>& rows,
                       bool reset_fresh) {
  for (CorrectionItem& item : items) {
    long latest = 0;
    for (const PriceCorrectionRow& row : rows) {
      const long id = item.goods ? row.wz_id : row.us_id;
      if (id == 0 || id != item.id || row.number <= latest) continue;
      latest = row.number;
      item.current = row.price;
    }
    if (reset_fresh) item.fresh = item.current;
  }
}

// Goes from the invoice's corrections through their return documents to the batches; corrections
// with PZH_ID 0 are passed over. The fixed order lets ReturnedPerLine share the batches out the
// same way each time.
SqlStatement ReturnedBatchesQuery(const SqlConnection& conn, long invoice_number, long warehouse_id, long before) {
  SqlStatement sql(
      conn,
      "SELECT PZ.Magazyn_ID,PZ.Cena,PZ.StVAT_ID,PZ.Ilosc FROM FaktKH,PZH,PZ WHERE FaktKH.Fakt_Nr=? AND FaktKH.Filia_ID=? AND FaktKH.PZH_ID<>0",
      invoice_number, warehouse_id);
  if (before != 0) sql.Add(" AND FaktKH.FaktK_Nr<?", before);
  sql.Add(
      " AND PZH.ID=FaktKH.PZH_ID AND PZ.Nr=PZH.Nr AND PZ.Filia_ID=PZH.Filia_ID AND PZ.SP=? ORDER BY FaktKH.FaktK_Nr,PZ.ID",
      doc_kind::kReturn);
  return sql;
}

// A batch goes first to lines of the same goods and VAT rate with its purchase price, then to
// those with another price, up to what was sold. With 5 sold at 10.00 and 3 at 12.00, a batch of 4
// at 12.00 puts 3 on the second line and 1 on the first. A batch with no matching line is dropped.
std::vector<double> ReturnedPerLine(const std::vector<CorrectionItem>& lines,
                                    const std::vector<ReturnedBatch>& batches) {
  std::vector<double> returned(lines.size(), 0.0);
  for (const ReturnedBatch& batch : batches) {
    double left = batch.quantity;
    auto same_goods = [&](const CorrectionItem& line) {
      return line.goods && line.goods_id == batch.goods_id && line.vat_id == batch.vat_id;
    };
    auto count_against = [&](bool by_price) {
      for (std::size_t i = 0; i < lines.size() && Cents(left) > 0; ++i) {
        if (!same_goods(lines[i])) continue;
        if (by_price && Cents(lines[i].purchase_price) != Cents(batch.price)) continue;
        // The surplus step below can push a line past its sold quantity; without the floor, room
        // would then be negative.
        const double room = std::max(0.0, lines[i].sold - returned[i]);
        const double take = std::min(room, left);
        returned[i] += take;
        left -= take;
      }
    };
    count_against(true);
    count_against(false);
    if (Cents(left) <= 0) continue;
    // What no line has room for goes to the last matching one; ApplyReturned stops its current
    // value at 0.
    for (std::size_t i = lines.size(); i-- > 0;) {
      if (!same_goods(lines[i])) continue;
      returned[i] += left;
      break;
    }
  }
  return returned;
}

void ApplyReturned(std::vector<CorrectionItem>& lines, const std::vector<double>& returned) {
  for (std::size_t i = 0; i < lines.size() && i < returned.size(); ++i) {
    lines[i].current = std::max(0.0, Round2(lines[i].sold - returned[i]));
    // Both values start equal, so the correction begins with nothing altered.
    lines[i].fresh = lines[i].current;
  }
}

std::vector<PriceCorrectionRow> PriceCorrectionRowsOf(SqlResult& res) {
  std::vector<PriceCorrectionRow> rows;
  while (res.Next()) {
    rows.push_back({TextToLong(res.CStr(0)), TextToLong(res.CStr(1)), TextToLong(res.CStr(2)),
                    TextToDouble(res.CStr(3))});
  }
  return rows;
}

std::vector<ReturnedBatch> ReturnedBatchesOf(SqlResult& res) {
  std::vector<ReturnedBatch> batches;
  while (res.Next()) {
    batches.push_back({TextToLong(res.CStr(0)), TextToDouble(res.CStr(1)), TextToLong(res.CStr(2)),
                       TextToDouble(res.CStr(3))});
  }
  return batches;
}

std::optional<std::vector<CorrectionItem>> ReadBilledGoodsLines(long wzh_id, long invoice_number, long warehouse_id,
                                                                long before, const SqlSite& site) {
  std::vector<CorrectionItem> items;
  // No goods document means no goods lines: an empty list, which callers can tell from the nullopt
  // of a failed query.
  if (wzh_id == 0) return items;
  SqlConnection& db = ProgramConnection();
  const SqlStatement goods(
      db,
      "SELECT Magazyn.Nazwa,WZ.Ilosc,WZ.ID,WZ.CenaPZ,StVAT.ID,StVAT.Procent,Magazyn.ID FROM WZ,WZH,Magazyn,StVAT WHERE WZH.ID=? AND WZ.Nr=WZH.Nr AND WZ.SP=WZH.SP AND WZ.Filia_ID=? AND WZ.Magazyn_ID=Magazyn.ID AND WZ.StVAT_ID=StVAT.ID ORDER BY WZ.ID",
      wzh_id, warehouse_id);
  auto res = db.Query(goods, site);
  if (!res) return std::nullopt;
  while (res->Next()) {
    CorrectionItem item;
    item.name = res->Text(0);
    item.sold = item.current = item.fresh = TextToDouble(res->CStr(1));
    item.id = TextToLong(res->CStr(2));
    item.purchase_price = TextToDouble(res->CStr(3));
    item.vat_id = TextToLong(res->CStr(4));
    item.vat_fraction = TextToDouble(res->CStr(5)) / 100;
    item.goods_id = TextToLong(res->CStr(6));
    items.push_back(std::move(item));
  }
  res = db.Query(ReturnedBatchesQuery(db, invoice_number, warehouse_id, before), site);
  if (!res) return std::nullopt;
  ApplyReturned(items, ReturnedPerLine(items, ReturnedBatchesOf(*res)));
  return items;
}

bool CorrectsGrossPrices(std::string_view vat_stawki, bool made_for_receipt) {
  // Both must hold; any other VATStawki text, an empty one included, gives false.
  return made_for_receipt && vat_stawki == "T";
}

double IssuedPrice(const StoredLine& line, bool gross_prices) {
  return gross_prices ? ReceiptLineUnitGross(line) : line.unit_net;
}

std::optional<CorrectedInvoice> ReadCorrectedInvoice(long invoice_id, long warehouse_id, const SqlSite& site) {
  SqlConnection& db = ProgramConnection();
  const SqlStatement sql(db, "SELECT WZH_ID,Uslugi,Nr,VATStawki,? FROM Fakt WHERE ID=? AND Filia_ID=?",
                         MadeForReceiptColumn(), invoice_id, warehouse_id);
  auto res = db.Query(sql, site);
  if (!res || !res->Next()) return std::nullopt;
  const std::string_view vat_stawki = res->Text(3);
  const bool for_receipt = res->Text(4) == "1";
  return CorrectedInvoice{TextToLong(res->CStr(0)), res->Text(1).substr(0, 1) == "T", TextToLong(res->CStr(2)),
                          ReckoningOf(vat_stawki, for_receipt), CorrectsGrossPrices(vat_stawki, for_receipt)};
}

std::optional<long> NextCorrectionNumber(TransactionGuard& guard, long warehouse_id, const SqlSite& site) {
  const SqlStatement sql(ProgramConnection(), "SELECT max(FaktK_Nr) FROM FaktKH WHERE Filia_ID=?", warehouse_id);
  // Asked through guard, so the number is read within the caller's transaction.
  auto res = guard.Query(sql, site);
  if (!res) return std::nullopt;
  // max() gives one row even when there is no correction yet, so a missing row is reported as an
  // error.
  if (!res->Next()) {
    ReportSqlError(ProgramConnection().LastError(), site, true);
    return std::nullopt;
  }
  return NumberAfter(res->Text(0));
}

}  // namespace krx
