/*
 * Lets the user pick a company database and a warehouse, each from a modal list filled by a query.
 * Both choosers take the same path: rows become list items that carry the row's id, RunChoice
 * gives back the id of the focused row, and a second statement reads that row's texts. They share
 * ProgramConnection(), so ChooseWarehouse reads Filia and Opcje from whichever database
 * ChooseDatabase has made current. An empty result stands for a cancel as well as for a failure,
 * and callers can't tell the two apart.
 */
#include "app/session/company_choice.h"

#include <cstdlib>
#include <string_view>

#include "app/db/sql.h"
#include "app/toolkit/toolkit_display.h"
#include "tesselkit/application.h"
#include "tesselkit/button.h"
#include "tesselkit/collection.h"
#include "tesselkit/desktop.h"
#include "tesselkit/label.h"
#include "tesselkit/listbox.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/scrollbar.h"
#include "tesselkit/window.h"

namespace krx {

namespace {

void Inform(const char* cp852) { MessageBox(ToDisplayCharset(cp852).c_str(), mf::kInformation | mf::kOKButton); }

// The text goes through std::string because DupString gets a C string and a string_view need not
// end in a null. The id travels in the item's 32-bit index, where RunChoice finds it again.
TLBItem* MakeItem(std::string_view text, long id) {
  auto* item = new TLBItem;
  item->text = DupString(std::string(text).c_str());
  item->index = static_cast<std::int32_t>(id);
  return item;
}

// Rows in the order the server gives them; the list box's own collection
// would sort them.
void Append(TLBCollection* items, TLBItem* item) { items->InsertAt(items->Count(), item); }

// Runs a choice dialog over items and disposes of it. Gives the id of the
// focused row on OK, nothing on a cancel.
std::optional<long> RunChoice(TDialog* dialog, TIdxListBox* list, TLBCollection* items) {
  list->ReplaceList(items);
  dialog->FocusSubview(list);
  const std::uint16_t command = gDeskTop->RunModal(dialog);
  TListBoxRec data{};
  // The whole dialog is read into one TListBoxRec, so the list must stay the only subview that
  // contributes data. This has to come before DisposeObject, after which neither the dialog nor
  // its list may be touched.
  dialog->GetData(&data);
  const auto* chosen = static_cast<TLBItem*>(data.items != nullptr ? data.items->ItemAt(data.selection) : nullptr);
  const long id = chosen != nullptr ? chosen->index : 0;
  dialog->DisposeObject(dialog);
  // Tested only after the disposal, so that a cancel frees the dialog too.
  if (command != cm::kOK) return std::nullopt;
  return id;
}

}  // namespace

std::optional<CompanyDatabase> ChooseDatabase() {
  SqlConnection& db = ProgramConnection();
  auto rows = db.Query("SELECT ID,Opis FROM KRX_DB WHERE Typ=0", {"u_uzyt", 143, 147});
  if (!rows) return std::nullopt;
  auto* items = new TLBCollection;
  while (rows->Next()) Append(items, MakeItem(rows->Text(1), std::atol(rows->CStr(0))));
  // No list box has taken the collection yet, so it is disposed of here.
  if (items->Count() == 0) {
    items->DisposeObject(items);
    Inform("^cBrak dostępnych baz danych^n^cdo wyboru."_cp852);
    return std::nullopt;
  }
  TDialog* dialog = new TDialog(TRectangle(0, 0, 77, 12), ToDisplayCharset("Wybór bazy danych"_cp852).c_str());
  dialog->options |= of::kCentreX | of::kCentreY;
  TScrollBar* bar = new TScrollBar(TRectangle(74, 2, 75, 8));
  TIdxListBox* list = new TIdxListBox(TRectangle(2, 2, 74, 8), 1, bar);
  dialog->Insert(list);
  dialog->Insert(bar);
  dialog->Insert(new TLabel(TRectangle(3, 1, 15, 2), "Baza danych", list));
  dialog->Insert(new TButton(TRectangle(36, 10, 47, 12), "O~K~", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(48, 10, 59, 12), ToDisplayCharset("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  const std::optional<long> id = RunChoice(dialog, list, items);
  if (!id) return std::nullopt;
  SqlStatement sql(db, "SELECT DB_Name,Opis FROM KRX_DB WHERE ID=?", *id);
  auto row = db.Query(sql, {"u_uzyt", 174, 176});
  if (!row) return std::nullopt;
  // The row can vanish between the list and this second read. Here that goes to ReportSqlError,
  // while ChooseWarehouse just returns empty.
  if (!row->Next()) {
    ReportSqlError(db.LastError(), {"u_uzyt", 178});
    return std::nullopt;
  }
  CompanyDatabase chosen{std::string(row->Text(0).substr(0, 63)), std::string(row->Text(1).substr(0, 63))};
  // Last step on purpose: a caller gets a name only once the connection has switched to it.
  if (!db.SelectDatabase(chosen.name, {"u_uzyt", 192})) return std::nullopt;
  return chosen;
}

std::optional<ChosenWarehouse> ChooseWarehouse(const std::function<void()>& when_none) {
  SqlConnection& db = ProgramConnection();
  auto rows = db.Query("SELECT ID,Nazwa FROM Filia", {"u_magazyny", 40, 42});
  if (!rows) return std::nullopt;
  // Goes round again after each when_none that leaves Filia empty; it ends with a first row or a
  // failed query.
  while (rows->RowCount() == 0) {
    if (!when_none) {
      Inform("^cBrak zdefiniowanych magazynów."_cp852);
      return std::nullopt;
    }
    when_none();
    rows = db.Query("SELECT ID,Nazwa FROM Filia", {"u_magazyny", 40, 42});
    if (!rows) return std::nullopt;
  }
  auto* items = new TLBCollection;
  while (rows->Next()) Append(items, MakeItem(rows->Text(1), std::atol(rows->CStr(0))));
  TDialog* dialog = new TDialog(TRectangle(0, 0, 36, 13), " Wybierz magazyn ");
  dialog->options |= of::kCentreX | of::kCentreY;
  TIdxListBox* list = new TIdxListBox(TRectangle(2, 2, 34, 9), 1, nullptr);
  dialog->Insert(list);
  dialog->Insert(new TButton(TRectangle(2, 11, 13, 13), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(14, 11, 25, 13), ToDisplayCharset("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  const std::optional<long> id = RunChoice(dialog, list, items);
  if (!id) return std::nullopt;
  SqlStatement sql(db, "SELECT Nazwa,Symbol FROM Filia WHERE ID=?", *id);
  auto row = db.Query(sql, {"u_magazyny", 93, 95});
  if (!row || !row->Next()) return std::nullopt;
  ChosenWarehouse chosen;
  chosen.id = *id;
  // Cut by bytes, and a shorter text stays whole: with a width of 4 the symbol "MAG01" becomes
  // "MAG0".
  chosen.name = std::string(row->Text(0).substr(0, kWarehouseNameWidth));
  chosen.symbol = std::string(row->Text(1).substr(0, kWarehouseSymbolWidth));
  // The option is needed as much as the warehouse itself: without its row the choice already made
  // is dropped.
  auto index = db.Query("SELECT Wart FROM Opcje WHERE Nazwa=\"Indeks\"", {"u_magazyny", 107, 109});
  if (!index || !index->Next()) return std::nullopt;
  chosen.document_index = std::string(index->Text(0).substr(0, kDocumentIndexWidth));
  return chosen;
}

}  // namespace krx
