/*
 * Moves a list box's focus before broadcasting it, so a handler in the owner already finds the new
 * row.
 */
#include "app/registers/info_views.h"

#include "app/registers/sql_listbox.h"

namespace krx {

void TMyIdxListBox::SetFocusedItem(int index) {
  TIdxListBox::SetFocusedItem(index);
  SendEvent(owner, evkind::kBroadcast, kCmFocusedRowChanged, this);
  ::MarkEventHandled(this, &gEvent);
}

void InsertIntoGroup(TGroup* group, TView* view) { group->Insert(view); }

}  // namespace krx
