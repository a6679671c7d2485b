/*
 * Turns a turnover request into one grouped SQL query and the rows into a printable table.
 * PrintTurnover asks for the period, fills the request from the configuration and passes it to
 * ComposeTurnover, which runs the query before it adds anything to the report. The report menu
 * opens only when that succeeded, while the report object is disposed of either way.
 */
#include "cash/turnover.h"

#include <string>

#include "app/toolkit/dates.h"
#include "app/toolkit/toolkit_display.h"
#include "cash/period_dialog.h"
#include "cash/report_text.h"
#include "mgbase/tconf.h"
#include "tesselkit/literal.h"
#include "tesselkit/numtext.h"
#include "tesselkit/prnmgr.h"
#include "tesselkit/table.h"
#include "tesselkit/window.h"

namespace krx {

namespace {

// An empty bound and one made of blanks alone both count as not given.
bool Given(const std::string& date) { return date.find_first_not_of(' ') != std::string::npos; }

// The parties with their documents' gross sum and count in the period.
SqlStatement TurnoverStatement(SqlConnection& db, const TurnoverRequest& r) {
  SqlStatement sql(db);
  if (r.customers) {
    sql.Add(
        "SELECT Odb.KOD, Odb.Nazwa, SUM(Fakt.Brutto) AS Br,COUNT(Fakt.ID) FROM Odb,Fakt WHERE Fakt.Odb_ID=Odb.ID AND Fakt.Filia_ID=?",
        r.warehouse);
    // Both bounds are inclusive and independent of each other: with only `from` given, the period
    // stays open at its end.
    if (Given(r.from)) sql.Add(" AND Fakt.Data_wyst>=?", DateToSql(r.from));
    if (Given(r.to)) sql.Add(" AND Fakt.Data_wyst<=?", DateToSql(r.to));
    // Grouping by ID keeps two customers of the same name on separate lines. The join leaves out
    // customers without an invoice in the period.
    sql.Add(" GROUP BY Odb.ID");
  } else {
    sql.Add(
        "SELECT Dost.KOD, Dost.Nazwa, SUM(PZH.Brutto) AS Br,COUNT(PZH.ID) FROM Dost,PZH WHERE PZH.Dost_ID=Dost.ID AND PZH.Filia_ID=?",
        r.warehouse);
    if (Given(r.from)) sql.Add(" AND PZH.Data>=?", DateToSql(r.from));
    if (Given(r.to)) sql.Add(" AND PZH.Data<=?", DateToSql(r.to));
    sql.Add(" GROUP BY Dost.ID");
  }
  // Any order other than 1 falls through to sorting by name.
  if (r.order == 1) {
    sql.Add(" ORDER BY Br DESC");
  } else if (r.customers) {
    sql.Add(" ORDER BY Odb.Nazwa");
  } else {
    sql.Add(" ORDER BY Dost.Nazwa");
  }
  return sql;
}

}  // namespace

bool ComposeTurnover(SqlConnection& db, TPrnMgr* report, const TurnoverRequest& r) {
  auto res = db.Query(TurnoverStatement(db, r), {"u_obroty", __LINE__});
  if (!res) return false;

  report_text::AddPeriodTitle(
      report, r.customers ? "Raport obrotów z odbiorcami"_cp852 : "Raport obrotów z dostawcami"_cp852, r.from,
      r.to, r.warehouse_name, r.warehouse_symbol, r.index);
  // Each column takes the one created before it as its successor, so the chain is built from right
  // to left and Lp. comes first. The values given to AddRow must follow that finished order: Lp.,
  // KOD, Nazwa, Il.dok, Obroty.
  TTableColumn* c = NewTableColumn(" Obroty (brutto)", kCellDouble, 18, kAlignRight, nullptr);
  c = NewTableColumn("Il.dok", kCellLong, 6, kAlignRight, c);
  c = NewTableColumn(" Nazwa", kCellText, 80, kAlignLeft, c);
  c = NewTableColumn(" KOD", kCellText, 10, kAlignLeft, c);
  c = NewTableColumn(" Lp.", kCellLong, 4, kAlignRight, c);
  auto* table = new TTable(c, nullptr, nullptr);
  table->SetSumColumns({4});
  long count = 0;
  while (res->Next()) {
    const std::string name(res->Text(1).substr(0, 80));
    // The query returns the sum in column 2 and the count in column 3, but the table shows the
    // count first.
    table->AddRow({++count, std::string(res->Text(0)), name, TextToLong(res->CStr(3)), TextToDouble(res->CStr(2))});
  }
  report->AddTable(table);
  report->AddText("%CONDENSED_OFF ");
  return true;
}

void PrintTurnover(int mode) {
  Period period;
  std::uint16_t order = 0;
  const bool customers = mode != 0;
  if (AskPeriod(customers ? " Obroty z odbiocami " : " Obroty z dostawcami ", period, &order) != cm::kOK) return;
  TurnoverRequest request;
  request.customers = customers;
  request.warehouse = gConf->warehouse_id;
  request.from = period.from;
  request.to = period.to;
  request.order = order;
  request.warehouse_name = gConf->warehouse_name;
  request.warehouse_symbol = gConf->warehouse_symbol;
  request.index = gConf->document_index;
  auto* report = new TPrnMgr("./cfg", gConf->temp_dir.c_str());
  if (ComposeTurnover(ProgramConnection(), report, request))
    report->ReportMenu(ToDisplayCharset(" Obroty z kontrahentami ").c_str());
  report->DisposeObject(report);
}

}  // namespace krx
