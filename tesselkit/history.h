#pragma once
// The drop-down list beside an input line: a marker, and on Down a framed
// list of prepared values over the dialog from which the user picks one.
// The list keeps its items {text, id} in Polish alphabetical order, so a
// picked text can be turned back into the id of the record it stands for.
// The application's pick lists derive from it and replace the list steps.

#include <cstdint>
#include <vector>

#include "tesselkit/collection.h"
#include "tesselkit/inputline.h"
#include "tesselkit/view.h"

// Sent to the owner with the linked line as info whenever the list closed,
// picked or not.
inline constexpr std::uint16_t kCmHistoryClosed = 263;

class THistory : public TView {
 public:
  // Where the open list is drawn, in the owner's coordinates.
  TRectangle listRect;
  TInputLine* link = nullptr;  // not owned
  // Duplicates allowed; among equal texts the newest comes first. Read it
  // through Items(), which first puts the texts added since in place.
  TLBCollection* items = nullptr;  // owned
  std::uint16_t top = 0;
  // The focused item is top + row.
  unsigned char row = 0;
  // How far the focus moves down before the list scrolls.
  unsigned char page = 0;
  // 1 + the characters typed for the incremental search.
  unsigned char searchLength = 1;

  // rect is the marker's place, normally just right of the line.
  THistory(TRectangle rect, TInputLine* line);

  void ReleaseParts() override;
  // " v" in ISO-8859-2, else the bytes 221 'v' 222.
  void DrawView() override;
  // Down while the line has the focus opens the list; an empty list only
  // says so.
  void HandleEvent(TEventRecord* event) override;

  // Slot 20: adds the text, cut to the line's maximum length; an id of 0
  // becomes the number of items plus one.
  virtual void AddText(const char* text, std::int32_t id);
  // The name later callers know for AddText.
  void AddItem(const char* text, std::int32_t id) { AddText(text, id); }
  // Slot 21: the records in use of the record table "name" (each a 32-bit
  // in-use word and a text), with their record numbers as ids; nothing
  // when the table does not exist.
  virtual void LoadFile(const char* name);
  // Slot 22: runs the open list until Esc or Enter; Enter copies the
  // focused item into the line.
  virtual void RunList();
  // Slot 23.
  virtual void DrawList();
  // Slot 24: 1 when an item has the typed prefix plus ch; it comes to the
  // top of the list.
  virtual int SearchChar(unsigned char ch);
  // Slot 25: the id of the first item with exactly this text, 0 for none.
  virtual std::int32_t IndexOfText(const char* text);
  // Slot 26: broadcast 263 to the owner.
  virtual void AnnouncePick();

  // Moves the focus for a list key; false for any other key.
  bool MoveFocus(unsigned keyCode) { return MoveFocusOver(keyCode, ItemCount()); }
  // The same over a list of `count` rows kept elsewhere (a subclass's own).
  bool MoveFocusOver(unsigned keyCode, int count);
  // The items in order, with every text added so far.
  TLBCollection* Items();
  int ItemCount() const { return (items != nullptr ? items->Count() : 0) + static_cast<int>(pending_.size()); }

 protected:
  // The list rectangle on the screen.
  TRectangle ScreenListRect() const;
  // The pieces of a modal list loop, shared by the subclasses' own loops.
  // Sets the page from the owner's height, draws the list and returns the
  // cursor to put back when nothing is picked.
  TPoint OpenList();
  // The next key of the open list; any other event is dropped.
  unsigned NextListKey(unsigned char* ch);
  // The line takes the text, marked whole.
  void PickText(const char* text);
  // Redrawing the dialog removes the list, which lies inside it; the line
  // shows a pick, or else the cursor goes back where it was.
  void CloseList(bool picked, TPoint cursor);

 private:
  // A text added since the items were last read, with the collation
  // weights of its first eight characters packed into two words.
  struct Pending {
    std::uint64_t head[2];
    std::uint32_t sequence;
    std::uint32_t length;
    TLBItem* item;
  };
  static Pending MakePending(TLBItem* item, std::uint32_t sequence);
  // Negative, 0 or positive as a's text collates before, equal to or
  // after b's.
  static int Collate(const Pending& a, const Pending& b);
  // Pick lists are filled with thousands of rows one by one: sorting the
  // new texts in at the next read keeps the fill from moving the whole
  // list once per row.
  std::vector<Pending> pending_;
};
