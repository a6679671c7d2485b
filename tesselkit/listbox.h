#pragma once
// Lists: a viewer that draws one text line per item and moves a focused
// item with the arrow and page keys, the list box over a collection, and
// the indexed list box that finds an item by its typed prefix.

#include <cstdint>

#include "tesselkit/collection.h"
#include "tesselkit/scrollbar.h"
#include "tesselkit/view.h"

class TListViewer : public TView {
 public:
  TScrollBar* vScrollBar = nullptr;
  TScrollBar* hScrollBar = nullptr;
  std::uint16_t numCols = 1;
  std::uint16_t topItem = 0;
  std::uint16_t focused = 0;
  std::uint16_t range = 0;
  // One less than the number of rows shown.
  unsigned char pageSize = 0;

  TListViewer(TRectangle rect, std::uint16_t columns, TScrollBar* hBar, TScrollBar* vBar);

  // Rows in 44, the focused one in 46 (45 while the viewer is not focused).
  void DrawView() override;
  // Home, End, Up, Down, PgUp, PgDn and Space while focused.
  void HandleEvent(TEventRecord* event) override;
  // Slot 20: focuses index, moves the scroll bar and scrolls it into view.
  virtual void SetFocusedItem(int index);
  // Slot 21: the text of an item, owned by the list; null for none.
  virtual const char* ItemText(int index, int width);
  // Slot 22.
  virtual bool IsItemFocused(int index);
  // Slot 23: broadcast 256 to the owner; the event is then handled.
  virtual void ChooseItem(int index);

 protected:
  // Draws and copies the scroll bar, then the viewer.
  void ShowMove();
};

// The data record a list box gives and takes in a dialog's record.
#pragma pack(push, 1)
struct TListBoxRec {
  TCollection* items;
  std::uint16_t selection;
};
#pragma pack(pop)

class TListBox : public TListViewer {
 public:
  TCollection* items = nullptr;

  TListBox(TRectangle rect, std::uint16_t columns, TScrollBar* vBar);

  // The collection stays its owner's: the box does not free it.
  void ReleaseParts() override;
  unsigned DataLength() override;
  void GetData(void* buffer) override;
  // ReplaceList with the record's collection, then focuses its index.
  void SetData(void* buffer, const char* file, int line) override;
  // The string at index.
  const char* ItemText(int index, int width) override;
  // Slot 24: disposes of the previous collection and takes list (null
  // changes nothing).
  virtual void ReplaceList(TCollection* list);

  // The scroll bar's range becomes 0 to n, the focus stays below n (65535
  // for an empty list), and an empty box cannot take the focus.
  void SetItemCount(int n);
};

class TIdxListBox : public TListBox {
 public:
  static constexpr int kMaxSearch = 80;
  unsigned char searchLength = 0;
  char searchText[kMaxSearch + 1] = {};

  TIdxListBox(TRectangle rect, std::uint16_t columns, TScrollBar* vBar);

  // The viewer's rows; the cursor stands behind the typed prefix.
  void DrawView() override;
  // Typed characters search; navigation keys clear the search.
  void HandleEvent(TEventRecord* event) override;
  // The TLBItem's text.
  const char* ItemText(int index, int width) override;

  void ClearSearch();
  // Appends ch (upper-cased) to the search text and focuses the first item
  // starting with it. When none does, pending keys are dropped, the bell
  // rings, the search starts anew and the user is told; the answer is
  // false.
  bool Search(unsigned char ch);
};
