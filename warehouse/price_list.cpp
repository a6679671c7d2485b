/*
 * Shows the net sale prices of one warehouse in a register, prints and exports the goods in stock,
 * and works out prices for cards that have none. ShowPriceList opens the window, which gets its
 * select, headings, row text, printout and export as functions through kList. Printout and page
 * share GoodsInStock and not the register's select, so a filter set in the window does not reach
 * them. The automatic prices start from the card ids loaded in the window and end with a reload.
 */
#include "warehouse/price_list.h"

#include "app/registers/filter_forms.h"
#include "app/registers/record_forms.h"
#include "app/registers/sql_listbox.h"
#include "app/registers/std_dial.h"
#include "app/toolkit/company_header.h"
#include "app/toolkit/toolkit_display.h"
#include "tesselkit/application.h"
#include "tesselkit/bridge.h"
#include "tesselkit/busybox.h"
#include "tesselkit/clock.h"
#include "tesselkit/column.h"
#include "tesselkit/desktop.h"
#include "tesselkit/encoding.h"
#include "tesselkit/literal.h"
#include "tesselkit/money.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/prnmgr.h"
#include "tesselkit/screen.h"
#include "tesselkit/table.h"
#include "warehouse/goods_value_list.h"

namespace krx {

namespace {

constexpr const char* kUnit = "u_cennik";
constexpr const char* kFilterColumns = "Kod,Nazwa,Kategoria_ID,Il_Jedn,StVAT_ID,Stan,Stan_Min,SWW,Cena,MarzaProc";

std::string D(std::string_view cp852) { return ToDisplayCharset(cp852); }

// The goods in stock as the printout and the export list them, in the
// server's order whatever the register shows.
SqlStatement GoodsInStock(const WarehouseContext& ctx) {
  // The readers take the columns by position: 0 code, 1 group, 2 name, 3 unit, 4 net price, 5 VAT
  // name, 6 VAT percent. A new order here has to be followed in both of them and in Gross. The
  // joins are inner, so a card whose group or VAT rate has no row is left out.
  return SqlStatement(
      ProgramConnection(),
      "SELECT Magazyn.Kod,Kategoria.Nazwa,Magazyn.Nazwa,Il_Jedn,Cena,StVAT.Nazwa,StVAT.Procent FROM Magazyn,StVAT,Kategoria WHERE Stan<>0 AND StVAT_ID=StVAT.ID AND Filia_ID=? AND Kategoria_ID=Kategoria.ID",
      ctx.id);
}

// Rounds after multiplying: 23 percent on 9.99 is 1.23 * 9.99 = 12.2877, giving 12.29.
double Gross(const SqlResult& row) { return Round2((ColumnDouble(row, 6) / 100 + 1) * ColumnDouble(row, 4)); }

}  // namespace

// The widths must stay those of PriceListRow, or the headings drift off their columns. Kind 0
// takes 13+1+10+1+32+1+12 = 70 characters before padding; kind 1 takes 67, because its code column
// has 10 characters, not 13.
std::string PriceListHeader(unsigned kind, char separator) {
  const char c = separator;
  std::string text;
  switch (kind) {
    case 0: text = Sprintf("%-13s%c%-10s%c%-32s%c%12s", "Kod", c, "Grupa", c, "Nazwa", c, "Cena jedn."); break;
    case 1: text = Sprintf("%-10s%c%-32s%c%-10s%c%12s", "Grupa", c, "Nazwa", c, "Kod", c, "Cena jedn."); break;
    case 2: text = Sprintf("%-32s%c%-13s%c%-10s%c%12s", "Nazwa", c, "Kod", c, "Grupa", c, "Cena jedn."); break;
    default: text = " ";
  }
  return Sprintf("%-72s", text.c_str());
}

std::string PriceListRow(unsigned kind, std::string_view code, std::string_view group, std::string_view name,
                         double price, char separator) {
  const std::string k13 = FitColumn(code, 13), g = FitColumn(group, 10), n = FitColumn(name, 32);
  const std::string p = Fixed2(price);
  const char c = separator;
  switch (kind) {
    case 0: return k13 + c + g + c + TextAndFigureColumns(name, 32, c, {{p, 12}});
    case 1: return g + c + n + c + TextAndFigureColumns(code, 10, c, {{p, 12}});
    case 2: return n + c + k13 + c + TextAndFigureColumns(group, 10, c, {{p, 12}});
    default: return " ";
  }
}

// Each Add appends to the statement, so the order of the calls is the order of the conditions. The
// result is the middle of the price range, not weighted by quantity: batches at 10.00, 10.00 and
// 16.00 give 13.00, not 12.00.
double AveragePurchasePrice(double stock, long goods_id, long warehouse_id) {
  SqlConnection& db = ProgramConnection();
  SqlStatement sql(db, "SELECT MIN(Cena),MAX(Cena) FROM PZ WHERE Magazyn_ID=?", goods_id);
  if (stock != 0) sql.Add(" AND PZ.WZIlosc<>PZ.Ilosc");
  sql.Add(" AND Filia_ID=?", warehouse_id);
  SilentSql silent;
  auto res = db.Query(sql, {kUnit, 0});
  if (!res || !res->Next()) return 0;
  return (ColumnDouble(*res, 0) + ColumnDouble(*res, 1)) / 2;
}

// Handles the ids one by one, each price with its own UPDATE. With a mean of 12.00 and a margin of
// 25 percent the price is 12.00 * 25 / 100 + 12.00 = 15.00.
AutoPriceCount FillMissingPrices(const std::vector<long>& goods, long warehouse_id) {
  SqlConnection& db = ProgramConnection();
  AutoPriceCount count;
  for (long id : goods) {
    double margin = 0;
    double stock = 0;
    {
      // The block ends the card's result and its SilentSql before the next statements run; only
      // margin and stock are carried out of it.
      SilentSql silent;
      auto card = db.Query(SqlStatement(db, "SELECT MarzaProc,Cena,Stan FROM Magazyn WHERE ID=?", id), {kUnit, 0});
      if (!card || !card->Next()) continue;
      // Tested on the card as it is now, not on the list row, so a price entered since the list
      // was loaded is kept.
      if (ColumnDouble(*card, 1) != 0) continue;
      margin = ColumnDouble(*card, 0);
      stock = ColumnDouble(*card, 2);
    }
    const double mean = AveragePurchasePrice(stock, id, warehouse_id);
    const double price = mean * margin / 100 + mean;
    if (price == 0) {
      ++count.missing;
      continue;
    }
    SilentSql silent;
    db.Execute(SqlStatement(db, "UPDATE Magazyn SET Cena=? WHERE ID=?", Decimals2(price), id), {kUnit, 0});
    ++count.filled;
  }
  return count;
}

// Looks at each input byte once and writes to a separate string, so the ampersands of entities it
// has just added are not escaped again.
std::string HtmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\'': out += "&#39;"; break;
      default: out += ch;
    }
  }
  return out;
}

bool BuildPriceListReport(TPrnMgr* report, const WarehouseContext& ctx) {
  PrintCompanyHeader(report, nullptr);
  report->AddText(D(Sprintf("%%BOLD_ONCennik sprzedaży towarów z dn.%s%%BOLD_OFF"_cp852, TodayText())).c_str());
  report->AddText("%CONDENSED_ON ");
  // The value columns are chained from the last one back: gross, VAT, net. AddRow below gives its
  // cells in reading order, the four goods columns first, then net, VAT and gross.
  TTableColumn* values = NewTableColumn("Brutto", kCellDouble, 12, kAlignLeft, nullptr);
  values = NewTableColumn("VAT", kCellText, 10, kAlignLeft, values);
  values = NewTableColumn("Netto", kCellDouble, 12, kAlignLeft, values);
  TTable* table = AddGoodsTable(report, values);
  SqlConnection& db = ProgramConnection();
  auto rows = db.Query(GoodsInStock(ctx), {kUnit, 246, 250});
  if (!rows) return false;
  while (rows->Next()) {
    table->AddRow({rows->CStr(0), rows->CStr(1), rows->CStr(2), rows->CStr(3), ColumnDouble(*rows, 4),
                   rows->CStr(5), Gross(*rows)});
  }
  report->AddText("%CONDENSED_OFF ");
  return true;
}

bool WritePriceListHtml(ExportFile& file, const WarehouseContext& ctx) {
  const char* today = TodayText();
  // Browsers know neither code page 852 nor its label: the page goes out in
  // UTF-8 whichever code page the display and the stored names use.
  const auto text = [](std::string_view stored) { return TextToUtf8(gEncoding, HtmlText(stored)); };
  file.Line("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">");
  file.Line("<HTML>");
  file.Line("<HEAD>");
  file.Line("<META http-equiv=\"Content-Language\" content=\"pl\">");
  file.Line("<META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">");
  // The literal goes through D first, because the text lambda expects the display code page and
  // turns that into UTF-8.
  file.Line(Sprintf("<TITLE>Cennik %s z dnia %s</TITLE>", text(D("sprzedaży"_cp852)).c_str(), today));
  file.Line("</HEAD>");
  file.Line("<BODY>");
  file.Line("<TABLE>");
  file.Line("<TR>");
  for (const char* title : {"Kod", "Grupa", "Nazwa", "Jednostka", "Netto", "VAT", "Brutto"})
    file.Line(Sprintf("\t<TD align='center'>%s</TD>", title));
  SqlConnection& db = ProgramConnection();
  auto rows = db.Query(GoodsInStock(ctx), {kUnit, 329, 331});
  if (!rows) return false;
  while (rows->Next()) {
    // Closes the row before it, at first the heading row, and opens the next. The closing tag
    // after the loop ends the last row, which is the heading itself when there are no goods.
    file.Line("</TR><TR>");
    file.Line(Sprintf("\t<TD>%s</TD>", text(rows->Text(0)).c_str()));
    file.Line(Sprintf("\t<TD>%s</TD>", text(rows->Text(1)).c_str()));
    file.Line(Sprintf("\t<TD>%s</TD>", text(rows->Text(2)).c_str()));
    file.Line(Sprintf("\t<TD align='center'>%s</TD>", text(rows->Text(3)).c_str()));
    file.Line(Sprintf("\t<TD align='right'>%.2lf</TD>", ColumnDouble(*rows, 4)));
    file.Line(Sprintf("\t<TD>%s</td>", text(rows->Text(5)).c_str()));
    file.Line(Sprintf("\t<TD align='right'>%.2lf</TD>", Gross(*rows)));
  }
  file.Line("</TR>");
  file.Line("</TABLE>");
  file.Line(Sprintf("Cennik z dnia: %s", today));
  file.Line("</BODY>");
  file.Line("</HTML>");
  return true;
}

namespace {

// The register's rows; the window orders them by its list kind.
SqlStatement PriceListRows(const WarehouseContext& ctx) {
  // After the id the columns come in the order in which PriceListRow takes its arguments: code,
  // group, name, price.
  return SqlStatement(
      ProgramConnection(),
      "SELECT Magazyn.ID,Kod,Kategoria.Nazwa,Magazyn.Nazwa,Magazyn.Cena FROM Magazyn,Kategoria WHERE Magazyn.Kategoria_ID=Kategoria.ID AND Filia_ID=?",
      ctx.id);
}

// The three space-separated groups in kinds stand in the order of the kind numbers 0, 1 and 2 in
// PriceListHeader and PriceListRow; another group needs a case in both.
constexpr GoodsValueList kList = {
    .kinds = "Kod,Grupa,Nazwa,CenaJedn. Grupa,Nazwa,Kod,CenaJedn. Nazwa,Kod,Grupa,CenaJedn",
    .select = PriceListRows,
    .header = PriceListHeader,
    .row = PriceListRow,
    .build_report = BuildPriceListReport,
    .report_title = "Cennik",
    .write_export = WritePriceListHtml,
    .export_name = "cennik",
    .export_extension = "html"};

// The price list adds the price change, the filter and "Auto.Ceny".
class TCennikDial : public TGoodsValueDial {
 public:
  using TGoodsValueDial::TGoodsValueDial;

  void ChangeEntry() override {
    ChangeRecord("Magazyn", "Cena,MarzaProc", FocusedId());
    Reload();
  }

  // The select has a WHERE of its own: the filter joins it with AND.
  void FilterList() override {
    const std::string condition = AskColumnFilter("Magazyn", kFilterColumns);
    if (condition.empty()) {
      SetWhere(std::nullopt);
    } else {
      SetWhere(condition, true);
    }
    Reload();
  }

  // "Auto.Ceny": the cards of the list as loaded, so the filter applies.
  void CustomCommand() override {
    if (MessageBox(D("^cUstalić niezdefiniowane ceny sprzedaży^n^cwegług marży oraz^n^cśredniej ceny zakupu ?"_cp852)
                       .c_str(),
                   771) != cm::kYes)
      return;
    OpenBusyBox(0, nullptr);
    std::vector<long> goods;
    // Each item's index holds the card's ID. With no rows loaded the vector stays empty and both
    // counts come out as 0.
    for (int i = 0; rows_ != nullptr && i < rows_->Count(); ++i)
      goods.push_back(static_cast<TLBItem*>(rows_->ItemAt(i))->index);
    const AutoPriceCount count = FillMissingPrices(goods, warehouse().id);
    CloseBusyBox();
    MessageBox(D(Sprintf("^cUzupełniono %d pozycji.^n^cBrak cen zakupu dla %d pozycji."_cp852, count.filled,
                        count.missing))
                   .c_str(),
               1026);
    Reload();
  }
};

}  // namespace

void ShowPriceList() {
  if (gDeskTop == nullptr) return;
  RunGoodsValueDial(
      new TCennikDial(TRectangle(0, 0, 76, 20), D(" Cennik sprzedaży towarów "_cp852).c_str(),
                      regbtn::kChange | regbtn::kCustom | regbtn::kPrint | regbtn::kFilter | regbtn::kExport,
                      listid::kPriceList, "Auto.Ceny", kList, ActiveWarehouse()));
}

}  // namespace krx
