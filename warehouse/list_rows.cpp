/*
 * Builds the row collections of the warehouse windows' list boxes and moves them in and out of the
 * boxes. AppendListRow fills a collection, and ShowListRows hands it over with the focus fitted to
 * the new length. The window that owns the rows frees them through DisposeListRows while its list
 * box still exists.
 */
#include "warehouse/list_rows.h"

#include "tesselkit/numtext.h"

namespace krx {

TCollection* NewListRows() { return new TCollection; }

void AppendListRow(TCollection* rows, const std::string& text, const char* id) {
  auto* item = new TLBItem;
  item->text = DupString(text.c_str());
  item->index = static_cast<std::int32_t>(TextToLong(id));
  rows->Insert(item);
}

int ShowListRows(TListBox& list, TCollection* rows, int remembered) {
  const int count = rows->Count();
  // With 5 rows and 7 remembered the focus lands on row 4, the last; an empty list gets 0.
  const int focus = count == 0 ? 0 : (remembered < count ? remembered : count - 1);
  TListBoxRec data{rows, static_cast<std::uint16_t>(focus)};
  list.SetData(&data, nullptr, 0);
  return count;
}

void ShowRegisterRows(TGroup& dialog, TListBox& list, TView* otherwise, TCollection* rows, int remembered) {
  if (rows == nullptr) return;
  const int count = ShowListRows(list, rows, remembered);
  FocusSubviewNow(&dialog, count > 0 ? static_cast<TView*>(&list) : otherwise);
  // The new rows and the bar's new range, whether or not the focus moved.
  DrawViewNow(list.vScrollBar);
  DrawViewNow(&list);
}

long FocusedRowId(const TListBox& list) {
  if (list.items == nullptr || list.range == 0) return 0;
  const auto* item = static_cast<TLBItem*>(list.items->ItemAt(list.focused));
  return item != nullptr ? item->index : 0;
}

void DisposeListRows(TListBox& list) {
  if (list.items == nullptr) return;
  TCollection* rows = list.items;
  // Cleared first, so that the list box never points at freed rows.
  list.items = nullptr;
  rows->DisposeObject(rows);
}

}  // namespace krx
