/*
 * Lists the rows of Filia in a modal register and lets the user add, change, filter and delete
 * them. The dialog holds a query; an action changes the table or the query and then calls Reload
 * so that the list shows the result. Deletion first passes through WarehouseDeleteRefusal, which
 * looks for documents that still use the row. The row's ID travels from the query through
 * FormatRow into the list item, and FocusedId gives it to the actions.
 */
#include "catalogues/warehouses.h"

#include <cstdlib>

#include "app/registers/filter_forms.h"
#include "app/registers/record_forms.h"
#include "app/session/company_choice.h"
#include "app/toolkit/toolkit_display.h"
#include "mgbase/tconf.h"
#include "tesselkit/application.h"
#include "tesselkit/column.h"
#include "tesselkit/desktop.h"
#include "tesselkit/frame.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"

namespace krx {

namespace {

constexpr const char* kTable = "Filia";
constexpr const char* kColumns = "Symbol,Nazwa";
// FormatRow reads these columns by position, so the filtered query in FilterList must select the
// same three in the same order.
constexpr const char* kQuery = "SELECT ID,Symbol,Nazwa FROM Filia ORDER BY Nazwa";

// The tables whose rows keep a warehouse, in the order they are asked,
// with the error-window line of each statement (the next but one for a
// missing result) and the document the refusal names.
struct Reference {
  SqlText<long> query;  // the rows of the warehouse's ID
  long line;
  const char* document;
};
constexpr Reference kReferences[] = {
    {"SELECT ID FROM Fakt WHERE Filia_ID=?", 195, "Faktura."},
    {"SELECT ID FROM Magazyn WHERE Filia_ID=?", 205, "Magazyn."},
    {"SELECT ID FROM PZ WHERE Filia_ID=?", 215, "PZ."},
    {"SELECT ID FROM PZH WHERE Filia_ID=?", 225, "PZ."},
    {"SELECT ID FROM WZH WHERE Filia_ID=?", 235, "WZ."},
    {"SELECT ID FROM WZ WHERE Filia_ID=?", 245, "WZ."},
};

}  // namespace

// The active warehouse is checked first, without touching the database; then the reference tables
// are queried one by one and the first that has a row gives the reason.
std::optional<std::string> WarehouseDeleteRefusal(long id) {
  const std::string refused = "^cNie można usunąć tego magazynu.^n^c"_cp852;
  if (gConf != nullptr && id == gConf->warehouse_id) return refused + "TO JEST AKTYWNY MAGAZYN.";
  SqlConnection& db = ProgramConnection();
  for (const Reference& ref : kReferences) {
    auto rows = db.Query(SqlStatement(db, ref.query, id), {"u_magazyny", ref.line, ref.line + 2});
    // An empty text differs from nullopt: DeleteEntry stops without a message box, whereas nullopt
    // lets the deletion go on.
    if (!rows) return std::string();
    if (rows->RowCount() > 0) return refused + "Jest w dokumencie: " + ref.document;
  }
  return std::nullopt;
}

TMagazynyDial::TMagazynyDial(TRectangle rect, const char* title, std::uint16_t flags)
    : TStdDial(rect, title, flags) {
  SetQuery(kQuery);
}

std::string WarehouseRow(std::string_view symbol, std::string_view name) {
  return FitColumn(symbol, kWarehouseSymbolWidth) + ' ' + static_cast<char>(FrameChars[frame::kVLine]) + ' ' +
         FitColumn(name, kWarehouseNameWidth);
}

TLBItem* TMagazynyDial::FormatRow(const SqlResult& row) {
  return NewRowItem(WarehouseRow(row.Text(1), row.Text(2)).c_str(), std::atol(row.CStr(0)));
}

void TMagazynyDial::AddEntry() {
  AddRecord(kTable, kColumns);
  Reload();
}

void TMagazynyDial::ChangeEntry() {
  // An id of 0 stands for no row to act on, so nothing is opened or reloaded.
  const long id = FocusedId();
  if (id == 0) return;
  ChangeRecord(kTable, kColumns, id);
  Reload();
}

void TMagazynyDial::DeleteEntry() {
  const long id = FocusedId();
  if (id == 0) return;
  if (const auto refusal = WarehouseDeleteRefusal(id)) {
    if (!refusal->empty()) MessageBox(ToDisplayCharset(*refusal).c_str(), mf::kInformation | mf::kOKButton);
    return;
  }
  DeleteRecord(kTable, kColumns, id);
  Reload();
}

void TMagazynyDial::FilterList() {
  const std::string condition = AskTableFilter(kTable);
  // An empty condition brings back the full list, which also drops a filter set earlier.
  if (condition.empty()) {
    SetQuery(kQuery);
  } else {
    SetQuery("SELECT ID,Symbol,Nazwa FROM Filia WHERE " + condition + " ORDER BY Nazwa");
  }
  Reload();
}

void ShowWarehouses() {
  if (gDeskTop == nullptr) return;
  auto* dialog = new TMagazynyDial(TRectangle(0, 0, 76, 20), ToDisplayCharset(" Magazyny/Filie/Składy "_cp852).c_str(),
                                   regbtn::kAdd | regbtn::kDelete | regbtn::kChange | regbtn::kFilter);
  // The query is only set by the constructor, so the rows are loaded here before the dialog is
  // run.
  dialog->Reload();
  gDeskTop->RunModal(dialog);
  dialog->DisposeObject(dialog);
}

}  // namespace krx
