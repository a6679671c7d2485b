#pragma once
// The status line on row 24: the key items of the definition whose help
// context range holds the focused view's context. A key of the current
// definition becomes that item's command before any window sees it.

#include <cstdint>

#include "tesselkit/view.h"

// One item: text with "~" around the hot keys (an owned copy, null when
// the text was empty: such an item binds its key without being shown),
// the key and the command it gives.
struct TStatusKey {
  TStatusKey* next = nullptr;
  char* text = nullptr;
  std::uint16_t keyCode = 0;
  std::uint16_t command = 0;
};

// One definition: the items shown for help contexts lowest to highest.
struct TStatusRange {
  TStatusRange* next = nullptr;
  std::uint16_t lowest = 0;
  std::uint16_t highest = 0;
  TStatusKey* items = nullptr;
};

// Builders written inside out, each returning the new element to be the
// next argument; texts are copied.
TStatusRange* MakeStatusRange(std::uint16_t lowest, std::uint16_t highest, TStatusKey* items,
                              TStatusRange* next);
TStatusKey* MakeStatusKey(const char* text, std::uint16_t keyCode, std::uint16_t command,
                          TStatusKey* next);
// The library's own items in front of next: "~F10~ Menu" (F10, 56),
// "~F5~ Refresh" (F5, 257) and an unshown F10 giving 56.
TStatusKey* StdStatusKeys(TStatusKey* next);
void FreeStatusRanges(TStatusRange* ranges);

// The active window may keep one key of the status line for itself: while
// `window` is the desktop's current view, `keyCode` reaches it as a key
// instead of the item's command. One claim at a time; a later claim
// replaces it, and ReleaseStatusKey(window) ends it.
void ClaimStatusKey(const TView* window, std::uint16_t keyCode);
void ReleaseStatusKey(const TView* window);

class TStatusLine : public TView {
 public:
  // The current definition's first item, null when none matches.
  TStatusKey* items = nullptr;
  // Owned.
  TStatusRange* ranges = nullptr;

  // Takes the definitions, selects the one for context 0 and draws.
  TStatusLine(TRectangle rect, TStatusRange* definitions);

  void ReleaseParts() override;
  void DrawView() override;
  // A key of the current definition becomes its command.
  void HandleEvent(TEventRecord* event) override;
  // Slot 20: a text shown after the items for a context other than 0, in
  // a heap copy the caller frees with DeleteStr; null for none.
  virtual char* HintText(std::uint16_t context);
  // Slot 21: stores the context and selects its definition; draws (without
  // copying) only when the definition has items.
  virtual void ShowForContext(std::uint16_t context);
  // Slot 22: the same, then draws and copies row 24 to the terminal.
  virtual void ShowForContextAndFlush(std::uint16_t context);

 private:
  void SelectFor(std::uint16_t context);
};
