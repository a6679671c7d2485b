/*
 * Runs modal register windows that list goods with one value each, taking whatever differs between
 * registers from a GoodsValueList of functions and texts. The constructor gives the list box one
 * SELECT under three sort orders; Reload then fills the list, and FormatRow passes the fields of a
 * row to the register's own row function. Printing and exporting leave their data to build_report
 * and write_export, so they do not depend on the rows on the screen.
 */
#include "warehouse/goods_value_list.h"

#include <cstdlib>

#include "app/toolkit/toolkit_display.h"
#include "tesselkit/application.h"
#include "tesselkit/column.h"
#include "tesselkit/desktop.h"
#include "tesselkit/label.h"
#include "tesselkit/prnmgr.h"
#include "tesselkit/table.h"

namespace krx {

std::string GoodsKindColumns(unsigned kind, std::string_view code, std::string_view group, std::string_view name,
                             std::size_t name_width, FigureColumn last, char separator) {
  // The last text goes to TextAndFigureColumns unfitted, since its room depends on the figure's
  // width. With a 32-wide name and a 12-wide figure, kind 1 gives 10+1+32+1+13+1+12 = 70
  // characters.
  const std::string k = FitColumn(code, 13), g = FitColumn(group, 10), n = FitColumn(name, name_width);
  const char c = separator;
  switch (kind) {
    case 0: return k + c + g + c + TextAndFigureColumns(name, name_width, c, {last});
    case 1: return g + c + n + c + TextAndFigureColumns(code, 13, c, {last});
    case 2: return n + c + k + c + TextAndFigureColumns(group, 10, c, {last});
    default: return " ";
  }
}

TTable* AddGoodsTable(TPrnMgr* report, TTableColumn* values) {
  // Each call puts its column in front of the chain it is given, so the columns are made from
  // right to left and Kod, made last, stands first.
  TTableColumn* columns = NewTableColumn("Jedn.", kCellText, 10, kAlignLeft, values);
  columns = NewTableColumn("Nazwa", kCellText, 40, kAlignLeft, columns);
  columns = NewTableColumn("Grupa", kCellText, 10, kAlignLeft, columns);
  columns = NewTableColumn("Kod", kCellText, 13, kAlignLeft, columns);
  auto* table = new TTable(columns, nullptr, nullptr);
  report->AddTable(table);
  return table;
}

TGoodsValueDial::TGoodsValueDial(TRectangle rect, const char* title, std::uint16_t flags, std::int32_t listId,
                                 const char* customLabel, const GoodsValueList& list, const WarehouseContext& ctx)
    : TStdDial2(rect, title, flags, listId, customLabel), list_(list), ctx_(ctx) {
  header_ = new TLabel(TRectangle(3, 1, 75, 2), " ", listBox);
  Insert(header_);
  listBox->SetListKinds(list_.kinds);
  // The label and the list kinds must be in place by now: the header text depends on the current
  // kind.
  UpdateHeader(false);
  const SqlStatement select = list_.select(ctx_);
  static constexpr const char* kOrders[] = {"Magazyn.Kod", "Kategoria.Nazwa,Magazyn.Nazwa", "Magazyn.Nazwa"};
  for (unsigned kind = 0; kind < 3; ++kind) {
    SetSelect(kind, select.text());
    SetOrderBy(kind, kOrders[kind]);
  }
}

void TGoodsValueDial::UpdateHeader(bool redraw) {
  header_->SetText(list_.header(listBox->GetListKind(), FrameBar()).c_str());
  if (!redraw) return;
  DrawViewNow(header_);
}

void TGoodsValueDial::PrintList() {
  auto* report = new TPrnMgr("./cfg", ctx_.temp_dir.c_str());
  // A failed build skips the menu, but the report is disposed of either way.
  if (list_.build_report(report, ctx_)) report->ReportMenu(list_.report_title);
  report->DisposeObject(report);
}

void TGoodsValueDial::ExportList() {
  std::string path;
  if (!AskExportFileName(DefaultExportPath(list_.export_name, list_.export_extension), path)) return;
  ExportFile file;
  if (!OpenExportOrComplain(file, path)) return;
  // The file is closed whatever this returns, so a failed statement leaves the lines written
  // before it.
  list_.write_export(file, ctx_);
  CloseExportOrComplain(file);
}

TLBItem* TGoodsValueDial::FormatRow(const SqlResult& row) {
  return NewRowItem(
      list_.row(listBox->GetListKind(), row.Text(1), row.Text(2), row.Text(3), ColumnDouble(row, 4), FrameBar()),
      std::atol(row.CStr(0)));
}

void RunGoodsValueDial(TGoodsValueDial* dial) {
  dial->Reload();
  gDeskTop->RunModal(dial);
  dial->DisposeObject(dial);
}

}  // namespace krx
