#pragma once
// Owning lists of items: list-box lines, report rows, document lines. A
// collection frees its items when they are removed and when it is
// disposed of. Bad indexes call Error(1) and change nothing.

#include <cstdint>
#include <vector>

#include "tesselkit/object.h"

class TCollection : public TObject {
 public:
  // The count is 16 bits wide: the 65,536th item is refused with Error(1).
  static constexpr int kMaxCount = 65535;

  TCollection() = default;

  void ReleaseParts() override;
  // Slot 2: appends at the end.
  virtual void Insert(void* item);
  // Slot 3: disposes of the item as a TObject.
  virtual void FreeOneItem(void* item);
  // Slot 4: unlinks and frees the item at index.
  virtual void RemoveAndFreeAt(int index);
  // Slot 5: inserts so that the item gets index; index == count appends.
  virtual void InsertAt(int index, void* item);
  // Slot 6: frees every item; count 0.
  virtual void FreeAllItems();
  // Slot 7: the item at index, or null.
  virtual void* ItemAt(int index);
  // Slot 8: the index of this very item (pointer comparison); Error(1) and
  // 0 when no node holds it.
  virtual int PositionOf(void* item);
  // Slot 9: called with 1 on a bad index or a missing item; does nothing.
  virtual int Error(int code);
  // Slot 10: the cursor goes to the first item.
  virtual void Rewind();
  // Slot 11: Rewind, then n items on, stopping at the last.
  virtual void Seek(int n);
  // Slot 12: the cursor's item; the cursor moves on except from the last
  // item, which is returned again on every further call.
  virtual void* Next();

  int Count() const { return static_cast<int>(items_.size()); }

 private:
  std::vector<void*> items_;
  int cursor_ = -1;  // -1: no cursor
};

class TSortedCollection : public TCollection {
 public:
  // Duplicates flag: 0 (the default) refuses an item equal to one already
  // there; the refused item stays the caller's.
  std::int32_t duplicates = 0;

  // Slot 2: places the item in Compare order; an equal item goes in front
  // of the equal ones when duplicates are on and is refused when off.
  void Insert(void* item) override;
  void InsertAt(int index, void* item) override;
  // Slot 13: -1, 0 or 1; the base answers 0 for every pair.
  virtual int Compare(void* a, void* b);
  // Slot 14: the first item comparing 0 (found: 1) or 1 (the key goes in
  // front of it: 0) against key, position set to its index; position =
  // count and 0 when every item sorts before the key.
  virtual int Search(void* key, int* position);

 private:
  // Items placed only through Insert are in Compare order, so the first
  // item comparing 0 or 1 can be found by halving. An item placed by hand
  // with InsertAt may break the order: the search then walks from the
  // first item as a plain list would.
  bool ordered_ = true;
  bool placing_ = false;
};

// Sorted strings (DupString copies, owned), byte order.
class TStringCollection : public TSortedCollection {
 public:
  void FreeOneItem(void* item) override;
  int Compare(void* a, void* b) override;
};

// Strings (DupString copies, owned) in insertion order.
class TNoSortStringCollection : public TCollection {
 public:
  void FreeOneItem(void* item) override;
};

// A list-box line: its text (a DupString copy, owned) and the row's id.
class TLBItem : public TObject {
 public:
  char* text = nullptr;
  std::int32_t index = 0;

  void ReleaseParts() override;
};

// TLBItem lines in Polish alphabetical order of their texts; of two texts
// that collate equal only the first is kept. An item without text sorts
// as an empty text, before every other.
class TLBCollection : public TStringCollection {
 public:
  void FreeOneItem(void* item) override;
  int Compare(void* a, void* b) override;
};
