/*
 * Shows the key items that belong to the current help context and turns their keys into commands.
 * The definitions form a linked list of context ranges, each with its own list of items; SelectFor
 * points items into that list, and both drawing and key handling walk items. A window can claim
 * one key, which then passes through as a key while that window is the desktop's current view.
 */
#include "tesselkit/statusline.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "tesselkit/application.h"
#include "tesselkit/frame.h"
#include "tesselkit/keys.h"

namespace {

void PutMarked(int x, int y, const char* text) {
  if (gScreen == nullptr || text == nullptr) return;
  TCell cells[256];
  // At most 255 characters pass, leaving one spare cell in the buffer; a longer text is not drawn
  // at all.
  if (std::strlen(text) >= sizeof(cells) / sizeof(cells[0])) return;
  BuildAttrText(text, 41, 42, cells);
  gScreen->PutCells(x, y, cells);
}

void FreeKeys(TStatusKey* item) {
  while (item != nullptr) {
    TStatusKey* next = item->next;
    DeleteStr(item->text);
    std::free(item);
    item = next;
  }
}

}  // namespace

TStatusRange* MakeStatusRange(std::uint16_t lowest, std::uint16_t highest, TStatusKey* items,
                              TStatusRange* next) {
  // The element is built in raw memory and later released with std::free, without a destructor
  // call, so it must not gain members that need one.
  TStatusRange* range = new (AllocMemory(sizeof(TStatusRange))) TStatusRange{};
  range->next = next;
  range->lowest = lowest;
  range->highest = highest;
  range->items = items;
  return range;
}

TStatusKey* MakeStatusKey(const char* text, std::uint16_t keyCode, std::uint16_t command,
                          TStatusKey* next) {
  TStatusKey* item = new (AllocMemory(sizeof(TStatusKey))) TStatusKey{};
  item->next = next;
  item->text = DupString(text);
  item->keyCode = keyCode;
  item->command = command;
  return item;
}

TStatusKey* StdStatusKeys(TStatusKey* next) {
  return MakeStatusKey("~F10~ Menu", key::kF10, cm::kMenu,
                       MakeStatusKey("~F5~ Refresh", key::kF5, cm::kRefresh,
                                     MakeStatusKey("", key::kF10, cm::kMenu, next)));
}

void FreeStatusRanges(TStatusRange* ranges) {
  while (ranges != nullptr) {
    TStatusRange* next = ranges->next;
    FreeKeys(ranges->items);
    std::free(ranges);
    ranges = next;
  }
}

TStatusLine::TStatusLine(TRectangle rect, TStatusRange* definitions) : TView(rect), ranges(definitions) {
  // The event loops offer every event to the one status line.
  gStatusLineView = this;
  SelectFor(0);
  // During construction the virtual call stays in this class, so a derived class's DrawView does
  // not run here.
  DrawView();
}

void TStatusLine::ReleaseParts() {
  // A newer status line may have taken over the global pointer, which then must stay.
  if (gStatusLineView == this) gStatusLineView = nullptr;
  FreeStatusRanges(ranges);
  ranges = nullptr;
  items = nullptr;
  TView::ReleaseParts();
}

void TStatusLine::SelectFor(std::uint16_t context) {
  helpCtx = context;
  items = nullptr;
  // The first matching range wins, so a narrow range must stand in front of a wider one that
  // includes it.
  for (TStatusRange* range = ranges; range; range = range->next) {
    if (context >= range->lowest && context <= range->highest) {
      items = range->items;
      return;
    }
  }
}

void TStatusLine::DrawView() {
  if (gScreen == nullptr) return;
  const int y = bounds.b.y;
  int x = bounds.a.x;
  for (TStatusKey* item = items; item; item = item->next) {
    if (item->text == nullptr) continue;
    gScreen->PutChars(x, y, ' ', 41, 1);
    PutMarked(x + 1, y, item->text);
    // An item takes its visible length plus a blank on each side: 8 visible characters move x by
    // 10.
    x += static_cast<int>(VisibleLength(item->text)) + 1;
    gScreen->PutChars(x, y, ' ', 41, 1);
    ++x;
  }
  if (helpCtx != 0) {
    gScreen->PutChars(x, y, FrameChars[frame::kVLine], 41, 1);
    gScreen->PutChars(x + 1, y, ' ', 41, 1);
    x += 2;
    if (char* hint = HintText(helpCtx)) {
      PutMarked(x, y, hint);
      x += static_cast<int>(VisibleLength(hint));
      DeleteStr(hint);
    }
  }
  if (x <= bounds.b.x) gScreen->PutChars(x, y, ' ', 41, bounds.b.x - x + 1);
}

namespace {

const TView* gKeyClaimer = nullptr;
std::uint16_t gClaimedKey = 0;

bool ClaimedByActiveWindow(unsigned keyCode) {
  return gKeyClaimer != nullptr && keyCode == gClaimedKey && gDeskTop != nullptr &&
         gDeskTop->current == gKeyClaimer;
}

}  // namespace

void ClaimStatusKey(const TView* window, std::uint16_t keyCode) {
  gKeyClaimer = window;
  gClaimedKey = keyCode;
}

void ReleaseStatusKey(const TView* window) {
  // A window whose claim was replaced by a later one cannot end the newer claim.
  if (gKeyClaimer == window) gKeyClaimer = nullptr;
}

void TStatusLine::HandleEvent(TEventRecord* event) {
  TView::HandleEvent(event);
  if (event->kind != evkind::kKey) return;
  if (ClaimedByActiveWindow(event->KeyCode())) return;
  for (TStatusKey* item = items; item; item = item->next) {
    if (item->keyCode != event->KeyCode()) continue;
    // The kind and command are set after this call, so they stand whatever it changes in the
    // event. The event then travels on as a command.
    MarkEventHandled(event);
    event->kind = evkind::kCommand;
    event->command = item->command;
    return;
  }
}

char* TStatusLine::HintText(std::uint16_t) { return nullptr; }

void TStatusLine::ShowForContext(std::uint16_t context) {
  SelectFor(context);
  // Without a matching definition the row keeps its previous picture, though its keys no longer
  // work.
  if (items != nullptr) DrawView();
}

void TStatusLine::ShowForContextAndFlush(std::uint16_t context) {
  SelectFor(context);
  DrawView();
  if (gScreen != nullptr) gScreen->FlushRectAndMark(TRectangle(0, 24, 78, 24));
}
