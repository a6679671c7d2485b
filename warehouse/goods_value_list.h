// The registers of the active warehouse's goods that show one value a card
// (the price list's price, the stock of the goods below their minimum): a
// header over the list that follows its kind (by code, by group and name,
// by name), "Drukuj" and "Do pliku" with what each register prints and
// writes. A register with more buttons derives from the window. Their
// printouts' tables, and the lines of every goods list by kind (the stock
// card's too), put the goods' own columns first through the helpers here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/db/sql.h"
#include "tesselkit/column.h"
#include "app/registers/std_dial.h"
#include "warehouse/export_file.h"
#include "warehouse/report_common.h"

class TLabel;
class TPrnMgr;
class TTable;
struct TTableColumn;

namespace krx {

// A line of a goods list in list kind `kind` (0 by code, 1 by group,
// 2 by name): code (13), group (10) and name (`name_width`) in the kind's
// order, each cut or padded and followed by `separator`, then `last`
// right-aligned in its width and never cut: a wider figure takes the cells
// it lacks from the column before it (TextAndFigureColumns). A header
// gives its title its own width. A blank for another kind.
std::string GoodsKindColumns(unsigned kind, std::string_view code, std::string_view group, std::string_view name,
                             std::size_t name_width, FigureColumn last, char separator);

// The table of a register's printout, added to `report` (which owns it):
// the goods' Kod (13), Grupa (10), Nazwa (40) and Jedn. (10), then the
// `values` columns. The rows go in through the table returned.
TTable* AddGoodsTable(TPrnMgr* report, TTableColumn* values);

// What one register shows, prints and exports; a constant of its unit.
struct GoodsValueList {
  // The kinds F11 switches, as TSQLListBox::SetListKinds takes them.
  const char* kinds;
  // The rows: Magazyn.ID, Kod, Kategoria.Nazwa, Magazyn.Nazwa and the
  // value, in this order, with a WHERE of its own. Every kind runs it,
  // ordered by Magazyn.Kod, by Kategoria.Nazwa,Magazyn.Nazwa or by
  // Magazyn.Nazwa.
  SqlStatement (*select)(const WarehouseContext& ctx);
  // The list's header and one line for a kind.
  std::string (*header)(unsigned kind, char separator);
  std::string (*row)(unsigned kind, std::string_view code, std::string_view group, std::string_view name, double value,
                     char separator);
  // "Drukuj": the printout, offered under `report_title` when it was built.
  bool (*build_report)(TPrnMgr* report, const WarehouseContext& ctx);
  const char* report_title;
  // "Do pliku": the file, offered as $HOME/<export_name>.<export_extension>.
  bool (*write_export)(ExportFile& file, const WarehouseContext& ctx);
  const char* export_name;
  const char* export_extension;
};

class TGoodsValueDial : public TStdDial2 {
 public:
  // `list` must outlive the window.
  TGoodsValueDial(TRectangle rect, const char* title, std::uint16_t flags, std::int32_t listId, const char* customLabel,
                  const GoodsValueList& list, const WarehouseContext& ctx);

  void UpdateHeader(bool redraw) override;
  void PrintList() override;
  void ExportList() override;
  TLBItem* FormatRow(const SqlResult& row) override;

 protected:
  const WarehouseContext& warehouse() const { return ctx_; }

 private:
  const GoodsValueList& list_;
  WarehouseContext ctx_;
  TLabel* header_ = nullptr;
};

// Loads `dial`, runs it until it is closed and disposes of it.
void RunGoodsValueDial(TGoodsValueDial* dial);

}  // namespace krx
