/*
 * Lets the user fill an input line from a pop-up list of prepared texts, added one by one or
 * loaded from a flat file. New texts wait in pending_ until Items sorts and merges them, so code
 * that needs the ordered list must go through Items, not the items field. Down, while the linked
 * line has the focus, opens the list in its own key loop, which ends at Enter or Esc; Enter copies
 * the focused text into the line. The focused item is top + row, and searchLength is one more than
 * the number of characters matched so far.
 */
#include "tesselkit/history.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tesselkit/control_seams.h"
#include "tesselkit/encoding.h"
#include "tesselkit/flatfile.h"
#include "tesselkit/frame.h"
#include "tesselkit/group.h"
#include "tesselkit/keys.h"
#include "tesselkit/literal.h"
#include "tesselkit/polish.h"

namespace {

constexpr unsigned char kAttrList = 1;
constexpr unsigned char kAttrFocused = 2;

const char* EmptyListMessage() {
  switch (gEncoding) {
    case encoding::kMazovia:
      return "^cBrak wcześniej przygotowanych^n^cdanych."_mazovia;
    case encoding::kLatin2:
      return "^cBrak wcześniej przygotowanych^n^cdanych."_cp852;
    case encoding::kIso88592:
      return "^cBrak wcześniej przygotowanych^n^cdanych."_iso88592;
    case encoding::kEnglish:
    case encoding::kEnglish2:
    case encoding::kGerman:
      return "^cData missing for list";
    default:
      return "";
  }
}

// The history's items: while they are put in a new order they move and
// are not freed.
class THistoryItems : public TLBCollection {
 public:
  bool moving = false;
  // Items empties the collection and refills it with the same objects; with moving set, the
  // emptying leaves them alive.
  void FreeOneItem(void* item) override {
    if (!moving) TLBCollection::FreeOneItem(item);
  }
};

const char* ItemText(void* item) {
  const char* text = static_cast<TLBItem*>(item)->text;
  return text != nullptr ? text : "";
}

}  // namespace

THistory::THistory(TRectangle rect, TInputLine* line) : TView(rect), link(line) {
  items = new THistoryItems;
  items->duplicates = 1;
  if (line != nullptr) {
    // One column wider than the line on each side, for the borders; the rows stay 0 until DrawList
    // takes them from the owner's height.
    listRect = TRectangle(line->bounds.a.x - 1, 0, line->bounds.b.x + 1, 0);
  }
}

void THistory::ReleaseParts() {
  // Pending items are not in the collection yet, so disposing of items would not reach them.
  for (const Pending& added : pending_) added.item->DisposeObject(added.item);
  pending_.clear();
  if (items != nullptr) items->DisposeObject(items);
  items = nullptr;
  TView::ReleaseParts();
}

void THistory::DrawView() {
  if (gEncoding == encoding::kIso88592) {
    PutText(bounds.a.x, bounds.a.y, " v", kAttrList);
  } else {
    PutText(bounds.a.x, bounds.a.y, "\xDDv\xDE", kAttrList);
  }
}

void THistory::HandleEvent(TEventRecord* event) {
  TView::HandleEvent(event);
  if (event->kind != evkind::kKey || event->KeyCode() != key::kDown) return;
  // The key arrives here while the line is current because a group passes each event round all its
  // subviews.
  if (link == nullptr || !(link->state & sf::kFocused)) return;
  // Done before the list opens, so that the group does not also take this Down as a move of the
  // focus.
  MarkEventHandled(event);
  if (ItemCount() > 0) {
    RunList();
    AnnouncePick();
    return;
  }
  const TPoint cursor = gScreen != nullptr ? gScreen->GetCursor() : TPoint{};
  ControlMessage(EmptyListMessage(), kControlInfoBox);
  if (gScreen != nullptr) gScreen->SetCursor(cursor.x, cursor.y);
}

void THistory::AddText(const char* text, std::int32_t id) {
  std::string cut = text != nullptr ? text : "";
  // Cut to what the line can hold, so a picked text fits it whole.
  if (link != nullptr && cut.size() > link->maxLen) cut.resize(link->maxLen);
  auto* item = new TLBItem;
  item->text = DupString(cut.c_str());
  item->index = id != 0 ? id : ItemCount() + 1;
  pending_.push_back(MakePending(item, static_cast<std::uint32_t>(pending_.size())));
}

// Collation compares weights position by position, so the weights of the
// first eight characters, packed, decide most comparisons at once; with
// the length beside them, equal short texts are told apart without
// reading the texts again.
THistory::Pending THistory::MakePending(TLBItem* item, std::uint32_t sequence) {
  const char* text = ItemText(item);
  Pending p{{0, 0}, sequence, static_cast<std::uint32_t>(std::strlen(text)), item};
  for (int i = 0; i < 8 && text[i] != '\0'; ++i) {
    // Above 0, so a shorter text's empty places sort first.
    const auto weight = static_cast<std::uint64_t>(CollationWeight(static_cast<unsigned char>(text[i])) + 512);
    // Four weights share each word, 16 bits apiece with the earliest highest, so one integer
    // comparison respects the order of the characters: i = 0 shifts by 48, i = 3 by 0, and i = 4
    // starts head[1] at 48 again.
    p.head[i / 4] |= weight << (48 - 16 * (i % 4));
  }
  return p;
}

int THistory::Collate(const Pending& a, const Pending& b) {
  if (a.head[0] != b.head[0]) return a.head[0] < b.head[0] ? -1 : 1;
  if (a.head[1] != b.head[1]) return a.head[1] < b.head[1] ? -1 : 1;
  // With equal heads the lengths can differ here only when one text has exactly eight characters
  // and the other has more; the shorter sorts first.
  if (a.length <= 8 || b.length <= 8) return a.length < b.length ? -1 : (a.length > b.length ? 1 : 0);
  return PolishCompare(ItemText(a.item) + 8, ItemText(b.item) + 8);
}

// The order one insert at a time would give: by Polish collation, and a
// text equal to earlier ones in front of them. One three-way comparison
// decides each step of the sort; asking "before?" both ways doubled the
// sort's share of the fill.
TLBCollection* THistory::Items() {
  if (pending_.empty()) return items;
  std::sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
    const int order = Collate(a, b);
    return order != 0 ? order < 0 : a.sequence > b.sequence;
  });
  std::vector<TLBItem*> merged;
  merged.reserve(pending_.size() + static_cast<std::size_t>(items->Count()));
  std::size_t next = 0;
  for (int i = 0; i < items->Count(); ++i) {
    // Packed only for Collate, which does not read the sequence. The >= below puts equal new texts
    // in front: with an old "A", adding "B" and then "A" gives new "A", old "A", "B".
    const Pending old = MakePending(static_cast<TLBItem*>(items->ItemAt(i)), 0);
    while (next < pending_.size() && Collate(old, pending_[next]) >= 0) merged.push_back(pending_[next++].item);
    merged.push_back(old.item);
  }
  for (; next < pending_.size(); ++next) merged.push_back(pending_[next].item);
  pending_.clear();
  auto* list = static_cast<THistoryItems*>(items);
  // merged holds the same pointers the collection is about to drop. The flag must be cleared again
  // afterwards, or ReleaseParts would not free the items.
  list->moving = true;
  list->FreeAllItems();
  list->moving = false;
  // Appended in order past the sorted insert, the list stays searchable
  // by halving.
  for (TLBItem* item : merged) list->TCollection::InsertAt(list->Count(), item);
  return items;
}

void THistory::LoadFile(const char* name) {
  auto* table = new TBaza;
  if (table->Exists(name)) {
    table->Open(name, TBaza::kRead);
    // A record is a 32-bit in-use word and a zero-terminated text; the
    // buffer follows the table's record length, whatever it is.
    std::vector<char> record(static_cast<std::size_t>(table->RecordLength()) + 1, '\0');
    // number counts unused records too, so an item's index is its record number in the table: with
    // record 2 unused, records 1 and 3 give indexes 1 and 3.
    for (int number = 1; table->ReadNext(record.data()); ++number) {
      std::int32_t inUse = 0;
      if (record.size() > sizeof inUse) std::memcpy(&inUse, record.data(), sizeof inUse);
      if (inUse != 0 && record.size() > sizeof inUse) AddText(std::string(record.data() + sizeof inUse).c_str(), number);
      // A partial last record fills in only its own bytes, so without this it would end in the
      // tail of the record before. The spare byte past the record length stays zero and ends a
      // text that fills its record.
      std::fill(record.begin(), record.end(), '\0');
    }
    table->CloseUnlock();
  }
  table->DisposeObject(table);
}

TRectangle THistory::ScreenListRect() const {
  const TPoint origin = Origin();
  // The drawing calls take listRect as it is, but FlushRect needs screen coordinates.
  return TRectangle(listRect.a.x + origin.x, listRect.a.y + origin.y, listRect.b.x + origin.x,
                    listRect.b.y + origin.y);
}

void THistory::DrawList() {
  const int height = owner != nullptr ? owner->bounds.b.y - owner->bounds.a.y : 0;
  listRect.a.y = 0;
  listRect.b.y = static_cast<short>(height);
  const int x1 = listRect.a.x;
  const int x2 = listRect.b.x;
  // The columns between the borders: x1 = 4 and x2 = 15 leave 10, one blank and up to 9 characters
  // of text.
  const int inner = x2 - x1 - 1;
  PutChars(x1, 0, FrameChars[3], kAttrList, 1);
  PutChars(x1 + 1, 0, FrameChars[1], kAttrList, inner);
  PutChars(x2, 0, FrameChars[4], kAttrList, 1);
  TLBCollection* list = Items();
  const int count = list->Count();
  const int focused = top + row;
  for (int y = 1; y < height; ++y) {
    PutChars(x1, y, FrameChars[2], kAttrList, 1);
    PutChars(x2, y, FrameChars[2], kAttrList, 1);
    const int index = top + y - 1;
    const unsigned char attr = index == focused ? kAttrFocused : kAttrList;
    std::string line(static_cast<std::size_t>(inner > 0 ? inner : 0), ' ');
    if (index < count && inner > 1) {
      const std::string text = ItemText(list->ItemAt(index));
      // Replaces as many characters as it copies, so the line stays exactly inner wide and blanks
      // out the rest of the row.
      line.replace(1, std::min(text.size(), static_cast<std::size_t>(inner - 1)), text, 0, inner - 1);
    }
    PutText(x1 + 1, y, line.c_str(), index < count ? attr : kAttrList);
  }
  PutChars(x1, height, FrameChars[5], kAttrList, 1);
  PutChars(x1 + 1, height, FrameChars[1], kAttrList, inner);
  PutChars(x2, height, FrameChars[6], kAttrList, 1);
  char position[32];
  std::snprintf(position, sizeof position, "%d/%d", focused + 1, count);
  PutText(x1 + 2, height, position, kAttrList);
  // searchLength starts at 1, which puts the cursor on the first character of the text, after the
  // border and the blank; each match moves it one to the right.
  SetCursor(x1 + 1 + searchLength, row + 1);
  if (gScreen != nullptr) gScreen->FlushRect(ScreenListRect());
}

bool THistory::MoveFocusOver(unsigned keyCode, int count) {
  const auto focusLast = [&] {
    // Leaves the last item on the second row with its predecessor above it; a single item goes to
    // the first row.
    top = static_cast<std::uint16_t>(count >= 2 ? count - 2 : 0);
    row = count >= 2 ? 1 : 0;
  };
  switch (keyCode) {
    case key::kHome:
      top = 0;
      row = 0;
      break;
    case key::kUp:
      if (top + row > 0) {
        if (row > 0) {
          --row;
        } else {
          --top;
        }
      }
      break;
    case key::kPgUp:
      // Worked out as a signed value, so it may fall below zero; passing the test also keeps top -
      // page - 1 from going negative.
      if (top - row - page <= 0) {
        top = 0;
        row = 0;
      } else {
        // The focus lands on index top - page: top 20, row 3 and page 8 give top 11, row 1, index
        // 12.
        row = 1;
        top = static_cast<std::uint16_t>(top - page - 1);
      }
      break;
    case key::kEnd:
      focusLast();
      break;
    case key::kDown:
      if (top + row < count - 1) {
        // row goes no further than page; from there on the list scrolls under the focus.
        if (row < page) {
          ++row;
        } else {
          ++top;
        }
      }
      break;
    case key::kPgDn:
      if (top + row + page < count - 1) {
        // The focus lands on index top + page: top 0, row 0 and page 8 give top 7, row 1, index 8.
        row = 1;
        top = static_cast<std::uint16_t>(top + page - 1);
      } else {
        focusLast();
      }
      break;
    default:
      return false;
  }
  return true;
}

TPoint THistory::OpenList() {
  const int height = owner != nullptr ? owner->bounds.b.y - owner->bounds.a.y : 0;
  page = static_cast<unsigned char>(height > 4 ? height - 4 : 0);
  // Read before DrawList moves the cursor; CloseList puts it back after Esc.
  const TPoint cursor = gScreen != nullptr ? gScreen->GetCursor() : TPoint{};
  DrawList();
  return cursor;
}

unsigned THistory::NextListKey(unsigned char* ch) {
  for (;;) {
    TEventRecord event;
    NextEvent(&event);
    // Events other than keys are marked handled and dropped, so no other view gets them while the
    // list is open.
    const bool isKey = event.kind == evkind::kKey;
    const unsigned code = event.KeyCode();
    *ch = event.charCode;
    MarkEventHandled(&event);
    if (isKey) return code;
  }
}

void THistory::PickText(const char* text) {
  // strncpy adds no zero when the text fills maxLen, hence the next line; link->text must have
  // room for maxLen + 1 bytes.
  std::strncpy(link->text, text, link->maxLen);
  link->text[link->maxLen] = '\0';
  link->curPos = 0;
  link->firstPos = 0;
  link->marked = static_cast<unsigned char>(std::strlen(link->text));
}

void THistory::CloseList(bool picked, TPoint cursor) {
  // Only the search starts afresh: top and row are kept, so the list reopens at the same item.
  searchLength = 1;
  // Repaints what the list covered. It has to come before the line is drawn or the cursor
  // restored, since drawing the subviews can move the cursor.
  if (owner != nullptr) owner->Redraw();
  if (picked) {
    link->DrawView();
  } else if (gScreen != nullptr) {
    gScreen->SetCursor(cursor.x, cursor.y);
  }
  if (gScreen != nullptr) gScreen->FlushRect(ScreenListRect());
}

void THistory::RunList() {
  const TPoint cursor = OpenList();
  for (;;) {
    unsigned char ch = 0;
    const unsigned code = NextListKey(&ch);
    if (code == key::kEsc || code == key::kEnter) {
      // Needs a list that is not empty, which HandleEvent checks before calling RunList.
      if (code == key::kEnter) PickText(ItemText(Items()->ItemAt(top + row)));
      CloseList(code == key::kEnter, cursor);
      return;
    }
    if (ch >= 32 && code < 256 && gCtrlFlag == 0) {
      // A character without a match changes nothing: the focus and the matched length stay, and
      // the next one is tried at the same position.
      if (SearchChar(ch)) DrawList();
      continue;
    }
    if (MoveFocus(code)) {
      // After a focus key, typing searches from the start of the list again.
      searchLength = 1;
      DrawList();
    }
  }
}

// The walk stops at the first item whose character sorts after the typed
// one. The items are in collation order, so the stop compares collation
// weights: by raw bytes a Polish letter would stop the walk too early or
// never be found.
int THistory::SearchChar(unsigned char ch) {
  const unsigned char wanted = PolishUpper(ch);
  const int position = searchLength - 1;
  TLBCollection* list = Items();
  const int count = list->Count();
  // The first character searches the whole list, later ones from the focused item on. With Adam,
  // Anna and Ewa, "a" stops at Adam; "n" then passes the D of Adam and stops at Anna.
  for (int i = searchLength == 1 ? 0 : top + row; i < count; ++i) {
    const char* text = ItemText(list->ItemAt(i));
    const unsigned char have =
        std::strlen(text) > static_cast<std::size_t>(position) ? PolishUpper(static_cast<unsigned char>(text[position])) : 0;
    if (have == wanted) {
      top = static_cast<std::uint16_t>(i);
      row = 0;
      ++searchLength;
      return 1;
    }
    // A text too short to have this character is passed over and does not end the walk: at the
    // fourth character, Jan must not hide Janina behind it.
    if (have != 0 && CollationWeight(have) > CollationWeight(wanted)) return 0;
  }
  return 0;
}

std::int32_t THistory::IndexOfText(const char* text) {
  if (text == nullptr) return 0;
  TLBCollection* list = Items();
  for (int i = 0; i < list->Count(); ++i) {
    auto* item = static_cast<TLBItem*>(list->ItemAt(i));
    // Compares bytes, so case matters here, unlike in SearchChar. Of identical texts the one added
    // last stands first and gives its index; 0 means not found.
    if (std::strcmp(ItemText(item), text) == 0) return item->index;
  }
  return 0;
}

// HandleEvent calls this after Esc as well as Enter, so the broadcast says that the list has
// closed, not that the text has changed.
void THistory::AnnouncePick() {
  if (owner != nullptr) SendEvent(owner, evkind::kBroadcast, kCmHistoryClosed, link);
  MarkEventHandled(&gEvent);
}
