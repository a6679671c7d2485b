// The lists of the warehouse windows: TLBItem rows whose index is the id
// of the row they show, kept in a collection the window owns.
#pragma once

#include <string>
#include <string_view>

#include "app/db/sql.h"
#include "tesselkit/collection.h"
#include "tesselkit/group.h"
#include "tesselkit/listbox.h"

namespace krx {

// One TLBItem per row of `query`: `text` gives the row's text, column 0
// its id. At most TCollection::kMaxCount rows; owned by the caller. Null
// when the query failed (reported at `site`).
template <typename RowText>
TCollection* LoadListRows(const SqlStatement& query, const SqlSite& site, RowText text);

// Gives `rows` to `list` (the previous rows are disposed of), focused on
// the row at `remembered`, or on the last one when the list became
// shorter. The number of rows.
int ShowListRows(TListBox& list, TCollection* rows, int remembered);

// A register's reload: `rows` (null when their statement failed, reported:
// the list keeps what it shows) go to `list` as ShowListRows gives them,
// and the focus goes to the list, or to `otherwise` when it is empty (an
// empty list cannot take the focus); while the dialog is on the screen the
// list and the focus are drawn at once. Call it after the reload's busy box
// closed: closing it puts the cursor back where it was when it opened.
void ShowRegisterRows(TGroup& dialog, TListBox& list, TView* otherwise, TCollection* rows, int remembered);

// The id of the focused row; 0 when the list is empty.
long FocusedRowId(const TListBox& list);

// Disposes of the rows the list shows: the list box leaves them to its owner.
void DisposeListRows(TListBox& list);

// ---- implementation ----

TCollection* NewListRows();
void AppendListRow(TCollection* rows, const std::string& text, const char* id);

template <typename RowText>
TCollection* LoadListRows(const SqlStatement& query, const SqlSite& site, RowText text) {
  auto res = ProgramConnection().Query(query, site);
  if (!res) return nullptr;
  TCollection* rows = NewListRows();
  while (rows->Count() < TCollection::kMaxCount && res->Next()) AppendListRow(rows, text(*res), res->CStr(0));
  return rows;
}

}  // namespace krx
