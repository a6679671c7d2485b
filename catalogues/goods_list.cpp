#include "catalogues/goods_list.h"

#include <cstdint>
#include <cstdlib>

#include "app/db/sql.h"
#include "app/registers/filter_forms.h"
#include "app/registers/record_forms.h"
#include "app/registers/sql_listbox.h"
#include "app/registers/std_dial.h"
#include "app/toolkit/toolkit_display.h"
#include "mgbase/tconf.h"
#include "tesselkit/application.h"
#include "tesselkit/column.h"
#include "tesselkit/frame.h"
#include "tesselkit/label.h"
#include "tesselkit/literal.h"
#include "tesselkit/screen.h"

namespace krx {

namespace {

constexpr std::size_t kHeaderWidth = 72;

// The three columns of kind `kind` in the order and widths it shows them.
std::string Columns(unsigned kind, std::string_view code, std::string_view group, std::string_view name,
                    char separator) {
  const std::string sep{' ', separator, ' '};
  switch (kind) {
    case 0: return FitColumn(code, 13) + sep + FitColumn(group, 10) + sep + FitColumn(name, 40);
    case 1: return FitColumn(group, 10) + sep + FitColumn(code, 13) + sep + FitColumn(name, 40);
    case 2: return FitColumn(name, 40) + sep + FitColumn(group, 10) + sep + FitColumn(code, 13);
    default: return {};
  }
}

}  // namespace

std::string GoodsHeader(unsigned kind, char separator) {
  return FitColumn(Columns(kind, "KOD", "Grupa", "Nazwa", separator), kHeaderWidth);
}

std::string GoodsRowText(unsigned kind, const GoodsRow& row, char separator) {
  return Columns(kind, row.code, row.group, row.name, separator);
}

namespace {

constexpr const char* kCardColumns = "Kod,Nazwa,Kategoria_ID,Il_Jedn,StVAT_ID,SWW,MarzaProc,Cena,Stan_Min,Uwagi";
constexpr const char* kFilterColumns = "Kod,Nazwa,Kategoria_ID,Il_Jedn,StVAT_ID,Stan,Stan_Min,SWW,Cena,MarzaProc";

char Separator() { return static_cast<char>(FrameChars[frame::kVLine]); }

class TTowaryDial : public TStdDial2 {
 public:
  // The warehouse is the one active now: it stays the register's while it
  // is open, whatever is chosen meanwhile.
  TTowaryDial(TRectangle rect, const char* title, std::uint16_t flags, std::int32_t listId, long warehouseId)
      : TStdDial2(rect, title, flags, listId), warehouse_id_(warehouseId) {
    listBox->SetListKinds("KOD,Grupa,Nazwa Grupa,KOD,Nazwa Nazwa,Grupa,KOD");
    header_ = new TLabel(TRectangle(3, 1, 75, 2), "", listBox);
    Insert(header_);
    UpdateHeader(false);
    // A card without a category is listed with an empty group: a card
    // added with no more than its code would otherwise be lost to the user.
    const SqlStatement select(
        ProgramConnection(),
        "SELECT Magazyn.ID,Kod,Kategoria.Nazwa,Magazyn.Nazwa FROM Magazyn LEFT JOIN Kategoria ON Magazyn.Kategoria_ID=Kategoria.ID WHERE Filia_ID=?",
        warehouse_id_);
    static constexpr const char* kOrders[] = {"Magazyn.Kod", "Kategoria.Nazwa", "Magazyn.Nazwa"};
    for (unsigned kind = 0; kind < 3; ++kind) {
      SetSelect(kind, select.text());
      SetOrderBy(kind, kOrders[kind]);
    }
  }

  void UpdateHeader(bool redraw) override {
    header_->SetText(GoodsHeader(listBox->GetListKind(), Separator()).c_str());
    if (!redraw) return;
    header_->DrawView();
    if (gScreen != nullptr) gScreen->FlushAll();
  }

  // A new card belongs to the register's warehouse.
  void AddEntry() override {
    AddRecord("Magazyn", kCardColumns, SqlStatement(ProgramConnection(), "Filia_ID=?", warehouse_id_).text());
    Reload();
  }

  void ChangeEntry() override {
    const long id = FocusedId();
    if (id == 0) return;
    ChangeRecord("Magazyn", kCardColumns, id);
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

  TLBItem* FormatRow(const SqlResult& row) override {
    const GoodsRow columns{row.Text(1), row.Text(2), row.Text(3)};
    return NewRowItem(GoodsRowText(listBox->GetListKind(), columns, Separator()), std::atol(row.CStr(0)));
  }

 private:
  long warehouse_id_;
  TLabel* header_ = nullptr;
};

}  // namespace

void ShowGoods() {
  if (gConf == nullptr) return;
  auto* dial = new TTowaryDial(TRectangle(0, 0, 76, 20), ToDisplayCharset(" Lista towarów "_cp852).c_str(),
                               regbtn::kAdd | regbtn::kChange | regbtn::kFilter, listid::kGoods,
                               gConf->warehouse_id);
  dial->Reload();
  gDeskTop->RunModal(dial);
  dial->DisposeObject(dial);
}

}  // namespace krx
