/*
 * Draws one row per item and keeps focused, topItem and range in step. A key reaches the indexed
 * box first, which tries it as part of a typed prefix; what the search does not take goes on to
 * the viewer, which turns it into a target index. Both ways end in SetFocusedItem, which moves the
 * scroll bar and the window, and then ShowMove, which draws. A collection comes in through
 * ReplaceList, and its count must pass through SetItemCount before items show, because ItemText
 * answers only below range.
 */
#include "tesselkit/listbox.h"

#include <cstring>

#include "tesselkit/group.h"
#include "tesselkit/keys.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/polish.h"
#include "tesselkit/profile.h"
#include "tesselkit/terminal.h"
#include "tesselkit/typed_key.h"

namespace {

// Keys waiting after a failed search are thrown away, at most this many.
constexpr int kDroppedKeys = 20;

void Flush(const TView* view) {
  if (gScreen != nullptr && view != nullptr) gScreen->FlushView(view);
}

}  // namespace

// ---------------------------------------------------------------- viewer

TListViewer::TListViewer(TRectangle rect, std::uint16_t columns, TScrollBar* hBar, TScrollBar* vBar)
    : TView(rect), vScrollBar(vBar), hScrollBar(hBar), numCols(columns) {
  // Both edge rows belong to the list: rows 5 to 14 give 9, for ten rows shown.
  pageSize = static_cast<unsigned char>(rect.b.y - rect.a.y);
  if (vBar != nullptr) vBar->listViewer = this;
  if (hBar != nullptr) hBar->listViewer = this;
}

void TListViewer::DrawView() {
  const bool viewerFocused = (state & sf::kFocused) != 0;
  const int width = bounds.b.x - bounds.a.x;
  char text[256];
  for (int row = 0; bounds.a.y + row <= bounds.b.y; ++row) {
    const int y = bounds.a.y + row;
    const int index = topItem + row;
    unsigned char attr = 44;
    // The range test matters for a new empty list, where focused is 0 and the first blank row
    // would otherwise be highlighted.
    if (index < range && index == focused) attr = viewerFocused ? 46 : 45;
    // The whole row is blanked first, so a shorter text leaves nothing of the longer one before
    // it.
    PutChars(bounds.a.x, y, ' ', attr, width);
    if (index >= range) continue;
    // "~" marks are not shown in a list.
    int length = 0;
    // Text starts one column in, so a width of 20 shows at most 19 characters; the 255 limit
    // leaves room for the terminator.
    for (const char* s = ItemText(index, width); s && *s && length < width - 1 && length < 255; ++s) {
      if (*s != '~') text[length++] = *s;
    }
    text[length] = '\0';
    PutText(bounds.a.x + 1, y, text, attr);
  }
  if (viewerFocused && focused >= topItem && focused - topItem <= pageSize) {
    SetCursor(bounds.a.x, bounds.a.y + focused - topItem);
    ShowCursor();
  } else {
    HideCursor();
  }
}

// Scrolls no further than needed: with pageSize 9 and topItem 0, index 12 makes topItem 3, and
// going back to index 2 makes it 2. The index is not checked here, so callers must keep it within
// the list.
void TListViewer::SetFocusedItem(int index) {
  focused = static_cast<std::uint16_t>(index);
  if (vScrollBar != nullptr) vScrollBar->SetValue(index);
  if (index > topItem + pageSize) {
    topItem = static_cast<std::uint16_t>(index - pageSize);
  } else if (index < topItem) {
    topItem = static_cast<std::uint16_t>(index);
  }
}

const char* TListViewer::ItemText(int, int) { return nullptr; }

bool TListViewer::IsItemFocused(int index) { return index == focused; }

// The index is not sent on; the broadcast carries only the viewer, and a receiver can read focused
// from it.
void TListViewer::ChooseItem(int) {
  SendEvent(owner, evkind::kBroadcast, cm::kListItemSelected, this);
  MarkEventHandled(&gEvent);
}

void TListViewer::ShowMove() {
  if (vScrollBar != nullptr) {
    vScrollBar->DrawView();
    Flush(vScrollBar);
  }
  DrawView();
  Flush(this);
}

void TListViewer::HandleEvent(TEventRecord* event) {
  TView::HandleEvent(event);
  if (event->kind != evkind::kKey || !(state & sf::kFocused)) return;
  const unsigned code = event->KeyCode();
  if (code == key::kSpace) {
    MarkEventHandled(event);
    ChooseItem(focused);
    return;
  }
  // A page step is the full number of rows: with pageSize 9, PgUp from item 12 goes to 2 and PgDn
  // to 22, or to the last item when there are fewer.
  int target = -1;
  switch (code) {
    case key::kHome: target = 0; break;
    case key::kEnd: target = range - 1; break;
    case key::kUp: target = focused > 0 ? focused - 1 : 0; break;
    case key::kDown: target = focused + 1 < range ? focused + 1 : focused; break;
    case key::kPgUp: target = pageSize < focused ? focused - pageSize - 1 : 0; break;
    case key::kPgDn:
      target = focused + pageSize + 1;
      if (target > range - 1) target = range - 1;
      break;
    default: return;
  }
  // The scroll bar's broadcast reuses the event record, so the key is
  // marked handled once the move is made.
  if (range != 0) {
    SetFocusedItem(target);
    ShowMove();
  }
  // An empty list uses up the key as well, without a move: End would have given the target -1.
  MarkEventHandled(event);
}

// ---------------------------------------------------------------- list box

TListBox::TListBox(TRectangle rect, std::uint16_t columns, TScrollBar* vBar)
    : TListViewer(rect, columns, nullptr, vBar) {}

void TListBox::ReleaseParts() {
  items = nullptr;
  TListViewer::ReleaseParts();
}

unsigned TListBox::DataLength() { return sizeof(TListBoxRec); }

// The collection is handed out by pointer, not copied. The memcpy makes no demand on the alignment
// of buffer.
void TListBox::GetData(void* buffer) {
  TListBoxRec record{items, focused};
  std::memcpy(buffer, &record, sizeof record);
}

void TListBox::SetData(void* buffer, const char*, int) {
  TListBoxRec record;
  std::memcpy(&record, buffer, sizeof record);
  // The list goes in before the selection, so that the scroll bar has its new range when
  // SetFocusedItem sets its value. With a null collection only the selection changes.
  ReplaceList(record.items);
  SetFocusedItem(record.selection);
}

const char* TListBox::ItemText(int index, int) {
  if (items == nullptr || index < 0 || index >= range) return nullptr;
  return static_cast<const char*>(items->ItemAt(index));
}

void TListBox::ReplaceList(TCollection* list) {
  if (list == nullptr) return;
  // A record filled by GetData brings the same collection back; disposing of it then would leave
  // items dangling. It is still counted anew below.
  if (items != nullptr && items != list) items->DisposeObject(items);
  items = list;
  SetItemCount(list->Count());
}

void TListBox::SetItemCount(int n) {
  if (vScrollBar != nullptr) vScrollBar->SetRange(0, n);
  // An empty list turns focused into 65535, which is at or above any later count, so the next
  // filling first puts the focus on its last item.
  if (focused >= n) focused = static_cast<std::uint16_t>(n - 1);
  range = static_cast<std::uint16_t>(n);
  // A shorter list must not leave the focused row above the rows shown.
  if (n != 0 && topItem > focused) topItem = focused;
  if (n != 0) {
    options |= of::kSelectable;
  } else {
    options &= static_cast<std::uint16_t>(~of::kSelectable);
  }
}

// ---------------------------------------------------------------- indexed

TIdxListBox::TIdxListBox(TRectangle rect, std::uint16_t columns, TScrollBar* vBar)
    : TListBox(rect, columns, vBar) {}

const char* TIdxListBox::ItemText(int index, int) {
  if (items == nullptr || index < 0 || index >= range) return nullptr;
  const TLBItem* item = static_cast<const TLBItem*>(items->ItemAt(index));
  return item ? item->text : nullptr;
}

void TIdxListBox::DrawView() {
  TListViewer::DrawView();
  if ((state & sf::kFocused) && focused >= topItem && focused - topItem <= pageSize) {
    // The viewer left the cursor in the row's first column; three typed characters move it three
    // columns right.
    SetCursor(bounds.a.x + searchLength, bounds.a.y + focused - topItem);
  }
}

void TIdxListBox::ClearSearch() {
  searchLength = 0;
  searchText[0] = '\0';
  DrawView();
}

// Each search starts from the top with the whole prefix, so typing "k" and then "o" looks for the
// first item starting with "KO". Once 80 characters are held, another one is dropped and the same
// prefix is searched again.
bool TIdxListBox::Search(unsigned char ch) {
  if (searchLength < kMaxSearch) {
    searchText[searchLength++] = static_cast<char>(UpperChar(ch));
    searchText[searchLength] = '\0';
  }
  if (items != nullptr) {
    items->Rewind();
    for (int index = 0; index < items->Count(); ++index) {
      const TLBItem* item = static_cast<const TLBItem*>(items->Next());
      // A null entry is skipped but still counted, which keeps index equal to the position in the
      // collection.
      if (item == nullptr) continue;
      if (std::strncmp(UpperString(item->text), searchText, searchLength) != 0) continue;
      SetFocusedItem(index);
      return true;
    }
  }
  // The limit ends the loop even while a key is held down and keeps repeating.
  for (int i = 0; i < kDroppedKeys && ReadKey(nullptr) != 0; ++i) {
  }
  BeepTerminal();
  ClearSearch();
  // The message keeps its old spelling: users and their scripts know it.
  MessageBox("^cnie ma takej pozycji.", mf::kInformation | mf::kOKButton);
  return false;
}

void TIdxListBox::HandleEvent(TEventRecord* event) {
  // Ctrl with a letter carries the plain letter as its character; the flag keeps it out of the
  // search.
  if (event->kind == evkind::kKey && (state & sf::kFocused) && !gCtrlFlag) {
    const unsigned code = event->KeyCode();
    switch (code) {
      case key::kShiftTab: case key::kTab: case key::kEnter: case key::kHome: case key::kUp:
      case key::kPgUp: case key::kEnd: case key::kDown: case key::kPgDn:
      case key::kF1: case key::kF2: case key::kF3: case key::kF4: case key::kF5: case key::kF6:
      case key::kF7: case key::kF8: case key::kF9: case key::kF10: case key::kF11: case key::kF12:
        // The key is not marked handled, so the viewer below still makes the move.
        ClearSearch();
        break;
      default: {
        // The ledger program's lists take the arrows into the search too.
        const bool arrows = (code == key::kLeft || code == key::kRight) &&
                            CurrentLibraryProfile() == LibraryProfile::kLedger;
        // Once a prefix has begun, Space extends it, so names of two words can be typed.
        const bool typed = (IsTypedCharacter(event) && event->charCode >= 0x20) ||
                           (code == key::kSpace && searchLength != 0);
        const bool searchable = typed || arrows;
        if (code == key::kSpace && searchLength == 0) ClearSearch();
        if (searchable && Search(event->charCode)) {
          // Marked before the viewer's handler runs, or a Space that extended the prefix would
          // also choose the item.
          MarkEventHandled(event);
          ShowMove();
        }
      }
    }
  }
  TListViewer::HandleEvent(event);
}
