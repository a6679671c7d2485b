/*
 * Keeps item pointers in a vector and frees them through the virtual FreeOneItem, so each derived
 * class decides how its items are released. Insertions of every kind end in TCollection::InsertAt;
 * the sorted classes first get the position from Search, which relies on Compare. Insertions and
 * removals also shift the cursor that Rewind, Seek and Next use.
 */
#include "tesselkit/collection.h"

#include <cstring>

#include "tesselkit/polish.h"

void TCollection::ReleaseParts() {
  // FreeOneItem is virtual, so this must run while the object still has its full type; from a base
  // destructor the derived version would not be reached.
  if (Count() != 0) FreeAllItems();
  TObject::ReleaseParts();
}

void TCollection::Insert(void* item) { InsertAt(Count(), item); }

void TCollection::FreeOneItem(void* item) {
  if (item == nullptr) return;
  TObject* object = static_cast<TObject*>(item);
  object->DisposeObject(object);
}

void TCollection::RemoveAndFreeAt(int index) {
  if (index < 0 || index >= Count()) {
    Error(1);
    return;
  }
  void* item = items_[static_cast<std::size_t>(index)];
  // The item is unlinked before it is freed. With three items and the cursor on 2, removing item 0
  // or item 2 leaves the cursor on 1; removing the only item leaves -1.
  items_.erase(items_.begin() + index);
  // Keep the cursor on a live item: the one after the removed item takes
  // its place.
  if (cursor_ > index || cursor_ >= Count()) --cursor_;
  FreeOneItem(item);
}

void TCollection::InsertAt(int index, void* item) {
  if (index < 0 || index > Count() || Count() >= kMaxCount) {
    Error(1);
    return;
  }
  items_.insert(items_.begin() + index, item);
  // The cursor moves along with its item; -1 is below every index and stays.
  if (cursor_ >= index) ++cursor_;
}

void TCollection::FreeAllItems() {
  std::vector<void*> items;
  // The list is emptied first, so code run by an item's disposal finds no freed pointers in it.
  items.swap(items_);
  cursor_ = -1;
  for (void* item : items) FreeOneItem(item);
}

void* TCollection::ItemAt(int index) {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)];
}

int TCollection::PositionOf(void* item) {
  for (int i = 0; i < Count(); ++i) {
    if (items_[static_cast<std::size_t>(i)] == item) return i;
  }
  // 0 is also the first item's index, so the result alone does not tell a miss.
  Error(1);
  return 0;
}

int TCollection::Error(int code) { return code; }

void TCollection::Rewind() { cursor_ = Count() > 0 ? 0 : -1; }

void TCollection::Seek(int n) {
  Rewind();
  if (cursor_ < 0) return;
  cursor_ = n < 0 ? 0 : (n >= Count() ? Count() - 1 : n);
}

void* TCollection::Next() {
  // Null comes only without a cursor, and inserting does not set one, so call Rewind or Seek
  // first. Loops must stop by Count(), since the last item repeats.
  if (cursor_ < 0 || cursor_ >= Count()) return nullptr;
  void* item = items_[static_cast<std::size_t>(cursor_)];
  if (cursor_ < Count() - 1) ++cursor_;
  return item;
}

void TSortedCollection::Insert(void* item) {
  int position = 0;
  if (Search(item, &position) && !duplicates) return;
  // Tells InsertAt that the position came from Search; otherwise each Insert would clear ordered_
  // and end the halving.
  placing_ = true;
  InsertAt(position, item);
  placing_ = false;
}

void TSortedCollection::InsertAt(int index, void* item) {
  // Nothing sets ordered_ back to true, not even emptying the collection.
  if (!placing_) ordered_ = false;
  TCollection::InsertAt(index, item);
}

int TSortedCollection::Compare(void*, void*) { return 0; }

namespace {

// The walk stops at an item that compares equal (found) or sorts after the
// key (1); any other answer moves on.
bool StopsAt(int comparison) { return comparison == 0 || comparison == 1; }

}  // namespace

int TSortedCollection::Search(void* key, int* position) {
  int found = Count();
  if (ordered_) {
    // The first item whose Compare against the key is 0 or 1.
    int low = 0;
    int high = Count();
    while (low < high) {
      // With "a", "c", "e" and the key "d", mid 1 sorts before the key, so low becomes 2; "e" then
      // stops the search at 2.
      const int mid = low + (high - low) / 2;
      if (StopsAt(Compare(ItemAt(mid), key))) {
        high = mid;
      } else {
        low = mid + 1;
      }
    }
    found = low;
  } else {
    for (int i = 0; i < Count(); ++i) {
      if (StopsAt(Compare(ItemAt(i), key))) {
        found = i;
        break;
      }
    }
  }
  if (position != nullptr) *position = found;
  // The stop may be at a larger item, so a second Compare tells a match from a mere insertion
  // point.
  return found < Count() && Compare(ItemAt(found), key) == 0 ? 1 : 0;
}

void TStringCollection::FreeOneItem(void* item) { DeleteStr(static_cast<char*>(item)); }

int TStringCollection::Compare(void* a, void* b) {
  const int result = SafeStrCmp(static_cast<const char*>(a), static_cast<const char*>(b));
  // StopsAt accepts only 0 and 1, so a larger positive result has to be reduced to 1.
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

void TNoSortStringCollection::FreeOneItem(void* item) { DeleteStr(static_cast<char*>(item)); }

void TLBItem::ReleaseParts() {
  DeleteStr(text);
  text = nullptr;
  TObject::ReleaseParts();
}

// Goes past TStringCollection's version, which would free the TLBItem as if it were a plain
// string.
void TLBCollection::FreeOneItem(void* item) { TCollection::FreeOneItem(item); }

int TLBCollection::Compare(void* a, void* b) {
  const char* ta = a ? static_cast<TLBItem*>(a)->text : nullptr;
  const char* tb = b ? static_cast<TLBItem*>(b)->text : nullptr;
  return PolishCompare(ta ? ta : "", tb ? tb : "");
}
