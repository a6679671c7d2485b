/*
 * Lets the user fill an input line by choosing a row of a database table from a framed drop-down
 * list. Down on the linked line opens the list, or shows a message when there are no rows; RunList
 * then reads keys between OpenList and CloseList, and Enter hands the focused text to PickText.
 * One class keeps its rows in the inherited collection, the other in its own rows_, but in both
 * the focused index is top + row. The source must be set before InsertRecord runs, because adding
 * and reloading use the stored table and column names.
 */
#include "app/registers/pick_lists.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/db/sql.h"
#include "app/registers/record_form_fields.h"
#include "app/registers/record_forms.h"
#include "app/toolkit/toolkit_display.h"
#include "tesselkit/frame.h"
#include "tesselkit/group.h"
#include "tesselkit/keys.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/numtext.h"
#include "tesselkit/polish.h"
#include "tesselkit/terminal.h"

namespace krx {

namespace {

// The attribute for the frame and ordinary rows; the next one marks the focused row.
constexpr unsigned char kAttrList = 1;
constexpr unsigned char kAttrFocused = 2;
// Typed prefixes longer than this match no name of the usual lengths.
constexpr std::size_t kMaxTyped = 80;

// Down on an empty list: the message, then (when `add` is set) the add
// form on the list's table; the cursor is back where it was afterwards.
template <class Add>
void EmptyListThenAdd(bool add, Add insert) {
  // Read before the message box opens, since the box and the form may move the cursor.
  const TPoint cursor = gScreen != nullptr ? gScreen->GetCursor() : TPoint{};
  MessageBox(ToDisplayCharset("^cBrak wcześniej przygotowanych^n^cdanych."_cp852).c_str(),
             mf::kInformation | mf::kOKButton);
  if (add) insert();
  if (gScreen != nullptr) gScreen->SetCursor(cursor.x, cursor.y);
}

// The query both pick lists reload with: "SELECT ID,`c`[,`c2`] FROM `t`
// ORDER BY `o`".
SqlStatement ListQuery(std::string_view table, std::string_view first, std::string_view second,
                       std::string_view order) {
  // The ID comes first because callers read it as column 0 and the texts from column 1 on. Odb,
  // Nazwa, NIP, Nazwa gives SELECT ID,`Nazwa`,`NIP` FROM `Odb` ORDER BY `Nazwa`.
  SqlStatement stmt(ProgramConnection(), "SELECT ID,?", SqlName{first});
  if (!second.empty()) stmt.Add(",?", SqlName{second});
  stmt.Add(" FROM ? ORDER BY ?", SqlName{table}, SqlName{order});
  return stmt;
}

// One list row as the frame shows it: a blank, the text cut to the inner
// width and to the cut column, blanks to the frame.
std::string ListRow(std::string_view text, int inner, unsigned char cut) {
  std::string row(static_cast<std::size_t>(std::max(inner, 0)), ' ');
  // Leaves before inner - 1 could turn negative and become a huge size, and before the replace at
  // position 1 could run past an empty row.
  if (inner <= 1) return row;
  // With inner 10 and cut 5, "Warszawa" is limited to 8, then to 5; the row is a blank, "Warsz"
  // and 4 blanks, still 10 wide.
  std::size_t length = std::min<std::size_t>(text.size(), static_cast<std::size_t>(inner - 1));
  if (cut != 0) length = std::min<std::size_t>(length, cut);
  row.replace(1, length, text.substr(0, length));
  return row;
}

// The frame both lists draw from the owner's top row to its bottom row,
// one column outside the linked line on each side. Returns the height.
int DrawListFrame(TView* view, const TRectangle& rect) {
  const int x1 = rect.a.x;
  const int x2 = rect.b.x;
  // The columns strictly between the two verticals: x1 = 0 and x2 = 20 leave 19.
  const int inner = x2 - x1 - 1;
  // The bottom border's row, so items fit in rows 1 to height - 1. It equals the owner's height
  // because both DrawList methods set the rectangle just before calling.
  const int height = rect.b.y;
  view->PutChars(x1, 0, FrameChars[3], kAttrList, 1);
  view->PutChars(x1 + 1, 0, FrameChars[1], kAttrList, inner);
  view->PutChars(x2, 0, FrameChars[4], kAttrList, 1);
  for (int y = 1; y < height; ++y) {
    view->PutChars(x1, y, FrameChars[2], kAttrList, 1);
    view->PutChars(x2, y, FrameChars[2], kAttrList, 1);
  }
  view->PutChars(x1, height, FrameChars[5], kAttrList, 1);
  view->PutChars(x1 + 1, height, FrameChars[1], kAttrList, inner);
  view->PutChars(x2, height, FrameChars[6], kAttrList, 1);
  return height;
}

int OwnerHeight(const TView* view) {
  return view->owner != nullptr ? view->owner->bounds.b.y - view->owner->bounds.a.y : 0;
}

// The line must have the focus, so a Down meant for another field does not open this list.
bool IsDownOnLink(const TEventRecord* event, const TInputLine* link) {
  return event->kind == evkind::kKey && event->KeyCode() == key::kDown && link != nullptr &&
         (link->state & sf::kFocused) != 0;
}

}  // namespace

void FillListFromTable(std::string_view table, std::string_view column, std::string_view order,
                       THistory* list, TInputLine* linked) {
  SqlConnection& db = ProgramConnection();
  auto res = db.Query(ListQuery(table, column, {}, order), {"u_f_util", __LINE__});
  if (!res) return;
  // Read before the loop, because a match overwrites the line's ID with the row's text.
  const long wanted = linked != nullptr ? TextToLong(linked->text) : 0;
  while (res->Next()) {
    const long id = TextToLong(res->CStr(0));
    list->AddItem(res->CStr(1), static_cast<std::int32_t>(id));
    if (linked != nullptr && id == wanted) SetLineText(linked, res->Text(1));
  }
}

// ---- TAddHistory ----

TAddHistory::TAddHistory(TRectangle rect, TInputLine* line, unsigned char cut)
    : THistory(rect, line), cut_(cut) {}

void TAddHistory::SetSource(std::string_view table, std::string_view column, std::string_view order) {
  table_ = table;
  column_ = column;
  order_ = order;
}

// Stores the source as well as loading it, so that InsertRecord can repeat the same query later.
void TAddHistory::LoadFromTable(std::string_view table, std::string_view column, std::string_view order,
                                TInputLine* linked) {
  SetSource(table, column, order);
  FillListFromTable(table_, column_, order_, this, linked);
}

void TAddHistory::DisableInsert() { insert_allowed_ = false; }

// A result of 0 from AddRecord leaves the list untouched. Otherwise the old items go first, since
// the fill appends and would list them twice. The fill gets no linked line, so whatever text
// stands there is kept.
void TAddHistory::InsertRecord() {
  if (AddRecord(table_, "*") == 0) return;
  Items()->FreeAllItems();
  top = 0;
  row = 0;
  searchLength = 1;
  FillListFromTable(table_, column_, order_, this, nullptr);
}

void TAddHistory::HandleEvent(TEventRecord* event) {
  // With rows present the base class handles the key; this class steps in for Down on an empty
  // list.
  if (!IsDownOnLink(event, link) || ItemCount() > 0) {
    THistory::HandleEvent(event);
    return;
  }
  TView::HandleEvent(event);
  MarkEventHandled(event);
  EmptyListThenAdd(insert_allowed_, [this] { InsertRecord(); });
}

void TAddHistory::RunList() {
  const TPoint cursor = OpenList();
  for (;;) {
    unsigned char ch = 0;
    const unsigned code = NextListKey(&ch);
    if (code == key::kEsc || code == key::kEnter) {
      // Enter on an empty list closes it without picking, as there is no item at top + row to
      // read.
      const bool picked = code == key::kEnter && ItemCount() > 0;
      if (picked) {
        const char* text = static_cast<TLBItem*>(Items()->ItemAt(top + row))->text;
        PickText(text != nullptr ? text : "");
      }
      CloseList(code == key::kEnter, cursor);
      return;
    }
    if (code == key::kIns && insert_allowed_) {
      InsertRecord();
      // The owner is redrawn before the list, which lies over the owner's rows and would otherwise
      // be painted over.
      if (owner != nullptr) owner->Redraw();
      DrawList();
      continue;
    }
    if (ch >= 32 && code < 256 && gCtrlFlag == 0) {
      if (SearchChar(ch)) DrawList();
      continue;
    }
    if (MoveFocus(code)) {
      // Moving the focus ends the current search, so the next typed character starts a new one.
      searchLength = 1;
      DrawList();
    }
  }
}

void TAddHistory::DrawList() {
  listRect.a.y = 0;
  listRect.b.y = static_cast<short>(OwnerHeight(this));
  const int height = DrawListFrame(this, listRect);
  const int x1 = listRect.a.x;
  const int inner = listRect.b.x - x1 - 1;
  TLBCollection* list = Items();
  const int count = list->Count();
  const int focused = top + row;
  for (int y = 1; y < height; ++y) {
    // Row 1 shows item top; with top = 5, row 3 shows item 7. Rows past the last item are drawn
    // blank, which wipes what stood there.
    const int index = top + y - 1;
    std::string_view text;
    if (index < count) {
      const char* item = static_cast<TLBItem*>(list->ItemAt(index))->text;
      text = item != nullptr ? item : "";
    }
    const unsigned char attr = index < count && index == focused ? kAttrFocused : kAttrList;
    PutText(x1 + 1, y, ListRow(text, inner, cut_).c_str(), attr);
  }
  char position[32];
  std::snprintf(position, sizeof position, "%d/%d", focused + 1, count);
  PutText(x1 + 2, height, position, kAttrList);
  // The text starts at x1 + 2, after the frame and a blank, so searchLength 1 puts the cursor on
  // its first character and 4 puts it just after three matched ones.
  SetCursor(x1 + 1 + searchLength, row + 1);
  if (gScreen != nullptr) gScreen->FlushRect(ScreenListRect());
}

// ---- TAdd2History ----

TAdd2History::TAdd2History(TRectangle rect, TInputLine* line, unsigned char cut)
    : THistory(rect, line), rows_(new TCollection), cut_(cut) {}

// Clearing the pointer makes a repeated call harmless and lets Count return 0 afterwards.
void TAdd2History::ReleaseParts() {
  if (rows_ != nullptr) rows_->DisposeObject(rows_);
  rows_ = nullptr;
  THistory::ReleaseParts();
}

void TAdd2History::SetSource(std::string_view table, std::string_view first, std::string_view second,
                             std::string_view order) {
  table_ = table;
  first_ = first;
  second_ = second;
  order_ = order;
}

void TAdd2History::AddItem(long id, std::string_view first, std::string_view second) {
  rows_->Insert(new TAdd2HistItem(id, first, second));
}

int TAdd2History::Count() const { return rows_ != nullptr ? rows_->Count() : 0; }

void TAdd2History::ResetSearch() {
  typed_.clear();
  searchLength = 1;
  top = 0;
  row = 0;
}

// The comparison is exact, case included, unlike the typed search. When several rows share a text,
// the first one's ID is returned.
std::int32_t TAdd2History::IndexOfText(const char* text) {
  if (text == nullptr) return 0;
  for (int i = 0; i < Count(); ++i) {
    auto* item = static_cast<TAdd2HistItem*>(rows_->ItemAt(i));
    if (item->first == text) return static_cast<std::int32_t>(item->id);
  }
  return 0;
}

namespace {

// Goes byte by byte, so the length stays the same and prefixes can be compared by position.
std::string UpperText(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(PolishUpper(static_cast<unsigned char>(c)));
  return upper;
}

// What a row shows in form 1: the second text in 13 columns, the frame's
// vertical line, the first text.
std::string TwoColumnText(const TAdd2HistItem& item, std::string_view first) {
  // A second text of 10 characters gets 3 blanks, so the line stands at position 13. A longer text
  // is not cut and pushes the line to the right.
  std::string text = item.second.empty() ? " " : item.second;
  if (text.size() < 13) text.resize(13, ' ');
  text += static_cast<char>(FrameChars[2]);
  text += first;
  return text;
}

}  // namespace

// Returns 1 when a row matches, which tells RunList to redraw. The typed text is kept in capitals
// and compared with the start of the form on screen; the first match in list order becomes the top
// row. At the length limit further characters are ignored without a beep.
int TAdd2History::SearchChar(unsigned char ch) {
  if (typed_.size() >= kMaxTyped) return 0;
  typed_ += static_cast<char>(PolishUpper(ch));
  searchLength = static_cast<unsigned char>(typed_.size() + 1);
  for (int i = 0; i < Count(); ++i) {
    const auto& item = *static_cast<TAdd2HistItem*>(rows_->ItemAt(i));
    const std::string upper = UpperText(item.first);
    const std::string form = shown_form == 0 ? upper : TwoColumnText(item, upper);
    if (form.compare(0, typed_.size(), typed_) == 0) {
      top = static_cast<std::uint16_t>(i);
      row = 0;
      return 1;
    }
  }
  // No match drops the whole typed text and returns to the first item. The list is drawn here
  // because the 0 returned makes RunList skip its own redraw.
  BeepTerminal();
  ResetSearch();
  DrawList();
  return 0;
}

void TAdd2History::InsertRecord() {
  if (AddRecord(table_, "*") == 0) return;
  rows_->FreeAllItems();
  // Done before the query, so that top and row point at the start even if the reload fails and the
  // list stays empty.
  ResetSearch();
  SqlConnection& db = ProgramConnection();
  // Every row of the table, also those the caller's own filling left out.
  auto res = db.Query(ListQuery(table_, first_, second_, order_), {"u_special", __LINE__});
  if (!res) return;
  while (res->Next()) AddItem(TextToLong(res->CStr(0)), res->Text(1), res->Text(2));
}

// Opens the list itself instead of leaving it to the base class, whose own collection holds none
// of these rows. After an empty list and an added record, the list stays closed until the next
// Down.
void TAdd2History::HandleEvent(TEventRecord* event) {
  if (!IsDownOnLink(event, link)) {
    THistory::HandleEvent(event);
    return;
  }
  TView::HandleEvent(event);
  MarkEventHandled(event);
  if (Count() > 0) {
    RunList();
    AnnouncePick();
    return;
  }
  EmptyListThenAdd(true, [this] { InsertRecord(); });
}

void TAdd2History::RunList() {
  const TPoint cursor = OpenList();
  unsigned code = 0;
  for (;;) {
    unsigned char ch = 0;
    code = NextListKey(&ch);
    if (code == key::kEsc || code == key::kEnter) break;
    if (code == key::kF1 || code == key::kF2) {
      const unsigned char form = code == key::kF1 ? 0 : 1;
      // Pressing the key of the form already shown changes nothing. A switch keeps the typed text,
      // and the next character is searched for in the new form.
      if (form != shown_form) {
        shown_form = form;
        DrawList();
      }
      continue;
    }
    if (code == key::kIns) {
      InsertRecord();
      if (owner != nullptr) owner->Redraw();
      DrawList();
      continue;
    }
    // The history's sorted list stays empty here: the moves go over rows_.
    if (MoveFocusOver(code, Count())) {
      // Without this, the next character would be appended to a prefix that no longer belongs to
      // the focused row.
      typed_.clear();
      searchLength = 1;
      DrawList();
      continue;
    }
    if (ch >= 32 && code < 256 && gCtrlFlag == 0) {
      if (SearchChar(ch)) DrawList();
    }
  }
  if (code == key::kEnter && Count() > 0) {
    // The first text is picked in either form, because IndexOfText looks rows up by it.
    PickText(static_cast<TAdd2HistItem*>(rows_->ItemAt(top + row))->first.c_str());
  }
  // Esc and Enter both end here, so a later opening does not continue the old prefix.
  typed_.clear();
  CloseList(code == key::kEnter, cursor);
}

void TAdd2History::DrawList() {
  listRect.a.y = 0;
  listRect.b.y = static_cast<short>(OwnerHeight(this));
  const int height = DrawListFrame(this, listRect);
  const int x1 = listRect.a.x;
  const int x2 = listRect.b.x;
  const int inner = x2 - x1 - 1;
  const int count = Count();
  const int focused = top + row;
  for (int y = 1; y < height; ++y) {
    const int index = top + y - 1;
    std::string text;
    if (index < count) {
      const auto& item = *static_cast<TAdd2HistItem*>(rows_->ItemAt(index));
      text = shown_form == 0 ? item.first : TwoColumnText(item, item.first);
    }
    const unsigned char attr = index < count && index == focused ? kAttrFocused : kAttrList;
    PutText(x1 + 1, y, ListRow(text, inner, cut_).c_str(), attr);
  }
  char position[32];
  std::snprintf(position, sizeof position, "%d/%d", focused + 1, count);
  PutText(x1 + 2, height, position, kAttrList);
  const std::string keys = "[F1]-" + first_ + " [F2]-" + second_;
  // Right-aligned with two border columns left before the corner: "[F1]-Nazwa [F2]-NIP" is 19
  // characters, so with x2 = 50 it fills columns 29 to 47.
  PutText(x2 - static_cast<int>(keys.size()) - 2, height, keys.c_str(), kAttrList);
  SetCursor(x1 + 1 + searchLength, row + 1);
  if (gScreen != nullptr) gScreen->FlushRect(ScreenListRect());
}

}  // namespace krx
