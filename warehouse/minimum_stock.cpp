/*
 * Supplies the register of goods below their minimum stock as a set of functions and texts that
 * TGoodsValueDial calls back. The window lists its rows through BelowMinimumRows, while the
 * printout and the export share BelowMinimum, which also reads the unit and the minimum. Both
 * statements apply the same condition, so a card whose stock equals its minimum appears in none of
 * the three. ShowMinimumStock ties the set to the active warehouse and runs the window.
 */
#include "warehouse/minimum_stock.h"

#include "app/registers/sql_listbox.h"
#include "app/registers/std_dial.h"
#include "app/toolkit/company_header.h"
#include "app/toolkit/toolkit_display.h"
#include "tesselkit/application.h"
#include "tesselkit/clock.h"
#include "tesselkit/desktop.h"
#include "tesselkit/literal.h"
#include "tesselkit/money.h"
#include "tesselkit/prnmgr.h"
#include "tesselkit/screen.h"
#include "tesselkit/table.h"
#include "warehouse/goods_value_list.h"

namespace krx {

namespace {

constexpr const char* kUnit = "u_stmin";

std::string D(std::string_view cp852) { return ToDisplayCharset(cp852); }

// The cards below their minimum, as the printout and the export read
// them: in the server's order, whatever the register shows.
SqlStatement BelowMinimum(const WarehouseContext& ctx) {
  // The printout and the export read these columns by position: 0 to 3 are texts, 4 is the stock
  // and 5 the minimum. A change of order here has to be made in both loops.
  return SqlStatement(
      ProgramConnection(),
      "SELECT Magazyn.Kod,Kategoria.Nazwa,Magazyn.Nazwa,Il_Jedn,Stan,Stan_Min FROM Magazyn,Kategoria WHERE Stan<Stan_Min AND Filia_ID=? AND Kategoria_ID=Kategoria.ID",
      ctx.id);
}

}  // namespace

std::string MinimumStockHeader(unsigned kind, char separator) {
  // The columns come to 13+1+10+1+32+1+9 = 67 characters and the padding brings them to 72. The
  // rows give their figure 12 cells, so they are 70 wide.
  return Sprintf("%-72s", GoodsKindColumns(kind, "KOD", "Grupa", "Nazwa", 32, {"Stan mag.", 9}, separator).c_str());
}

std::string MinimumStockRow(unsigned kind, std::string_view code, std::string_view group, std::string_view name,
                            double stock, char separator) {
  return GoodsKindColumns(kind, code, group, name, 32, {Fixed2(stock), 12}, separator);
}

bool BuildMinimumStockReport(TPrnMgr* report, const WarehouseContext& ctx) {
  PrintCompanyHeader(report, nullptr);
  // Sprintf turns %% into the single % that starts a print code; the texts passed straight to
  // AddText below carry one % already.
  report->AddText(
      D(Sprintf("%%BOLD_ON%s %s%%BOLD_OFF", "Przekroczone stany minimalne ilości towarów na dzień"_cp852, TodayText()))
          .c_str());
  report->AddText("%CONDENSED_ON ");
  // The chain is built from the right: the missing quantity is made first and printed last.
  TTableColumn* values = NewTableColumn("Brakuje", kCellDouble, 12, kAlignRight, nullptr);
  values = NewTableColumn("St. wymagany", kCellDouble, 12, kAlignRight, values);
  values = NewTableColumn("St. aktualny", kCellDouble, 12, kAlignRight, values);
  // The table joins the report before its rows are read, which fixes its place between the two
  // condensed print codes. The rows are added to it afterwards.
  TTable* table = AddGoodsTable(report, values);
  auto rows = ProgramConnection().Query(BelowMinimum(ctx), {kUnit, 147, 151});
  if (!rows) return false;
  while (rows->Next()) {
    const double stock = ColumnDouble(*rows, 4), minimum = ColumnDouble(*rows, 5);
    // The statement returns only cards with Stan below Stan_Min, so the last figure is the
    // shortage: stock 2.00 against a minimum of 5.00 gives 3.00.
    table->AddRow({rows->CStr(0), rows->CStr(1), rows->CStr(2), rows->CStr(3), stock, minimum, minimum - stock});
  }
  report->AddText("%CONDENSED_OFF ");
  return true;
}

bool WriteMinimumStockExport(ExportFile& file, const WarehouseContext& ctx) {
  file.Line(Sprintf("%s %s", D("Przekroczone ilości minimalne towarów na dzień"_cp852).c_str(), TodayText()));
  file.Line("");
  auto rows = ProgramConnection().Query(BelowMinimum(ctx), {kUnit, 215, 219});
  if (!rows) return false;
  while (rows->Next()) {
    const double stock = ColumnDouble(*rows, 4), minimum = ColumnDouble(*rows, 5);
    // Texts as stored, tabs inside them included: the readers take this form.
    file.Line(Sprintf("%s\t%s\t%s\t%s\t%.2lf\t%.2lf\t%.2lf", rows->CStr(0), rows->CStr(1), rows->CStr(2), rows->CStr(3),
                     stock, minimum, minimum - stock));
  }
  file.Line("");
  return true;
}

namespace {

// The register's rows; the window orders them by its list kind.
SqlStatement BelowMinimumRows(const WarehouseContext& ctx) {
  return SqlStatement(
      ProgramConnection(),
      "SELECT Magazyn.ID,Kod,Kategoria.Nazwa,Magazyn.Nazwa,Magazyn.Stan FROM Magazyn,Kategoria WHERE Magazyn.Kategoria_ID=Kategoria.ID AND Filia_ID=? AND Magazyn.Stan<Magazyn.Stan_Min",
      ctx.id);
}

// The window keeps a reference to this list, which as a constant of the unit outlives it. The
// three space-separated groups in `kinds` follow the column orders of GoodsKindColumns for kinds
// 0, 1 and 2; change them together.
constexpr GoodsValueList kList = {.kinds = "Kod,Grupa,Nazwa,Stan Grupa,Nazwa,Kod,Stan Nazwa,Kod,Grupa,Stan",
                                  .select = BelowMinimumRows,
                                  .header = MinimumStockHeader,
                                  .row = MinimumStockRow,
                                  .build_report = BuildMinimumStockReport,
                                  .report_title = "Stany minimalne",
                                  .write_export = WriteMinimumStockExport,
                                  .export_name = "min_ilosci",
                                  .export_extension = "txt"};

}  // namespace

void ShowMinimumStock() {
  if (gDeskTop == nullptr) return;
  // The converted title is a temporary that lasts to the end of this statement, and so through the
  // whole modal run.
  RunGoodsValueDial(new TGoodsValueDial(TRectangle(0, 0, 76, 20), D(" Przekroczone stany minimalne "_cp852).c_str(),
                                        regbtn::kPrint | regbtn::kExport, listid::kBelowMinimum, nullptr, kList,
                                        ActiveWarehouse()));
}

}  // namespace krx
