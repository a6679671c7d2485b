/*
 * Asks for a period, sums the issued goods per card in one grouped query and prints them as a
 * table with a few closing lines on profit. PrintSalesSummary gathers the request from the dialog
 * and the configuration, and ComposeSalesSummary fills the report from it. The report menu opens
 * only if composing succeeded, while the report is disposed either way.
 */
#include "cash/sales_summary.h"

#include <cstdio>
#include <string>

#include "app/toolkit/dates.h"
#include "app/toolkit/toolkit_display.h"
#include "cash/period_dialog.h"
#include "cash/report_text.h"
#include "mgbase/tconf.h"
#include "tesselkit/literal.h"
#include "tesselkit/money.h"
#include "tesselkit/numtext.h"
#include "tesselkit/prnmgr.h"
#include "tesselkit/table.h"
#include "tesselkit/window.h"

namespace krx {

namespace {

using namespace report_text;

}  // namespace

bool ComposeSalesSummary(SqlConnection& db, TPrnMgr* report, const SalesSummaryRequest& r) {
  // Each issue line is tied to its header by number, SP and branch together, and to the PZ row it
  // was taken from, whose price gives the purchase value. The joins are inner, so a line without
  // its PZ row or goods card is left out.
  SqlStatement sql(
      db,
      "SELECT Magazyn.Nazwa,SUM(WZ.Ilosc),Magazyn.Il_Jedn,SUM(WZ.Ilosc*PZ.Cena),SUM(WZ.Ilosc*WZ.Cena) FROM WZH,WZ,PZ,Magazyn WHERE WZH.Filia_ID=? AND WZH.Data>=? AND WZH.Data<=? AND WZ.Nr=WZH.Nr AND WZ.SP=WZH.SP AND WZ.Filia_ID=WZH.Filia_ID AND PZ.ID=WZ.PZ_ID AND Magazyn.ID=WZ.Magazyn_ID GROUP BY Magazyn.ID ORDER BY Magazyn.ID",
      r.warehouse, DateToSql(r.from), DateToSql(r.to));
  auto res = db.Query(sql, {"u_rap_sprz", __LINE__});
  if (!res) return false;
  AddPeriodTitle(report, "Raport zbiorczy: sprzedaż towarów"_cp852, r.from, r.to, r.warehouse_name,
                 r.warehouse_symbol, r.index);
  // Columns are chained from the last to the first, each new one taking the previous as its
  // successor. AddRow below must give its cells in the resulting order, from "Lp." to "Zysk
  // netto".
  TTableColumn* c = NewTableColumn(" Zysk netto", kCellDouble, 12, kAlignRight, nullptr);
  c = NewTableColumn("Wart.N.Sprze", kCellDouble, 12, kAlignRight, c);
  c = NewTableColumn("Wart.N.Zakup", kCellDouble, 12, kAlignRight, c);
  c = NewTableColumn(" Jedn.", kCellText, 10, kAlignLeft, c);
  c = NewTableColumn(D(" Ilość"_cp852).c_str(), kCellDouble, 12, kAlignRight, c);
  c = NewTableColumn(" Nazwa", kCellText, 40, kAlignLeft, c);
  c = NewTableColumn(" Lp.", kCellLong, 4, kAlignRight, c);
  auto* table = new TTable(c, nullptr, nullptr);
  // Columns count from 0, so these are the purchase value, the sale value and the profit.
  table->SetSumColumns({4, 5, 6});
  long count = 0;
  double largest = 0, smallest = 4294836225.0;
  std::string largest_name, smallest_name;
  while (res->Next()) {
    const std::string name(res->Text(0));
    const double purchase = TextToDouble(res->CStr(3)), sale = TextToDouble(res->CStr(4));
    // For 10 pieces bought at 3.00 and sold at 5.00 this is 50 - 30 = 20.
    const double profit = sale - purchase;
    // The comparisons are strict, so of goods with equal profit the first in ID order is named.
    if (profit > largest) {
      largest = profit;
      largest_name = name;
    }
    if (profit < smallest) {
      smallest = profit;
      smallest_name = name;
    }
    table->AddRow({++count, name, TextToDouble(res->CStr(1)), std::string(res->Text(2)), purchase, sale, profit});
  }
  report->AddTable(table);
  report->AddText("%CONDENSED_OFF ");
  // Without rows there are no extremes to name, and only the empty table is printed.
  if (count > 0) {
    const std::string zl = D("zł"_cp852);
    report->AddText(
        Format("%s zysk na:  %-40s %.2lf %s", D("Największy"_cp852).c_str(), largest_name.c_str(), Round2(largest),
               zl.c_str())
            .c_str());
    report->AddText(Format("Najmniejszy zysk na: %-40s %.2lf %s", smallest_name.c_str(), Round2(smallest),
                           zl.c_str()).c_str());
    // The figure is the midpoint of the two extremes, not the mean over all goods: 100 and 20 give
    // 60, whatever lies between.
    report->AddText(
        Format("%s zysku:       %-40s %.2lf %s", D("Średnia"_cp852).c_str(), "", Round2((largest + smallest) / 2.0),
               zl.c_str())
            .c_str());
  }
  return true;
}

void PrintSalesSummary() {
  Period period;
  if (AskPeriod(" Zbiorczy raport sprzedaży "_cp852, period) != cm::kOK) return;
  SalesSummaryRequest request;
  request.warehouse = gConf->warehouse_id;
  request.from = period.from;
  request.to = period.to;
  request.warehouse_name = gConf->warehouse_name;
  request.warehouse_symbol = gConf->warehouse_symbol;
  request.index = gConf->document_index;
  auto* report = new TPrnMgr("./cfg", gConf->temp_dir.c_str());
  if (ComposeSalesSummary(ProgramConnection(), report, request))
    report->ReportMenu(D(" Sprzedaż towarów "_cp852).c_str());
  report->DisposeObject(report);
}

}  // namespace krx
