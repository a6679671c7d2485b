/*
 * Builds menu trees and runs them: the bar turns keys into a selection, and a submenu opens in a
 * box with a nested event loop of its own. Those loops work on gEvent. A box ends its loop by
 * writing cm::kClose there, with the choice left in `chosen`, or by leaving a left or right
 * command pending, which unwinds nested boxes back to the bar. The bar then opens the neighbouring
 * menu or puts the chosen command into the event. Drawing also records selectedColumn and
 * selectedRow, which place the next box, so a menu has to be drawn before its submenu opens.
 */
#include "tesselkit/menu.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "tesselkit/application.h"
#include "tesselkit/frame.h"
#include "tesselkit/keys.h"
#include "tesselkit/polish.h"
#include "tesselkit/statusline.h"
#include "tesselkit/typed_key.h"

namespace {

// FreeMenu gives nodes back with std::free and runs no destructor, so AllocMemory has to return
// memory that free accepts, and T must own nothing that needs a destructor.
template <typename T>
T* AllocNode() {
  // The empty braces apply the default member values, so a new node starts with null pointers and
  // zero codes.
  return new (AllocMemory(sizeof(T))) T{};
}

bool Empty(const char* text) { return text == nullptr || *text == '\0'; }

// A separator gives 0, and the letter searches compare with a nonzero letter, so they cannot land
// on one.
unsigned char ItemHotLetter(const TMenuEntry* item) { return item->name ? HotLetter(item->name) : 0; }

// Cells of "~"-marked text in normal and hot attributes; the caller's
// buffer must hold the text's length + 1.
void PutMarked(int x, int y, const char* text, unsigned char normal, unsigned char hot) {
  if (gScreen == nullptr || text == nullptr) return;
  TCell cells[256];
  // The strict limit keeps room for the one extra cell: a text of 255 bytes still fits, one of 256
  // is not drawn at all.
  if (std::strlen(text) >= sizeof(cells) / sizeof(cells[0])) return;
  BuildAttrText(text, normal, hot, cells);
  gScreen->PutCells(x, y, cells);
}

void MakeCommand(TEventRecord* event, std::uint16_t command) {
  event->kind = evkind::kCommand;
  event->command = command;
}

void MakeEnterKey(TEventRecord* event) {
  event->kind = evkind::kKey;
  event->info = key::kEnter;
  event->charCode = 13;
}

bool IsSideways(const TEventRecord* event) {
  return event->kind == evkind::kCommand &&
         (event->command == cm::kMenuLeft || event->command == cm::kMenuRight);
}

void ShowStatusFor(std::uint16_t context) {
  if (gStatusLine != nullptr) gStatusLine->ShowForContext(context);
}

void FlushScreen() {
  if (gScreen != nullptr) gScreen->FlushAll();
}

int ItemCount(const TMenuList* menu) {
  // Separators count too, since each takes a row in a box.
  int count = 0;
  for (const TMenuEntry* item = menu ? menu->items : nullptr; item; item = item->next) ++count;
  return count;
}

TMenuEntry* LastItem(TMenuList* menu) {
  TMenuEntry* item = menu->items;
  while (item != nullptr && item->next != nullptr) item = item->next;
  return item;
}

// Null means that `of` is the first item; callers then wrap round to LastItem.
TMenuEntry* PreviousItem(TMenuList* menu, TMenuEntry* of) {
  TMenuEntry* prev = nullptr;
  for (TMenuEntry* item = menu->items; item && item != of; item = item->next) prev = item;
  return prev;
}

// A depth-first search of the submenus for a command item with keyCode.
TMenuEntry* FindDirectKey(TMenuList* menu, unsigned keyCode) {
  for (TMenuEntry* item = menu ? menu->items : nullptr; item; item = item->next) {
    // Separators also have command 0, so the name is tested first to keep them from being taken
    // for submenus.
    if (item->name == nullptr) continue;
    if (item->command == 0) {
      // The first match in menu order wins, even when its command is disabled; the caller decides
      // what to do with a disabled one.
      if (TMenuEntry* found = FindDirectKey(item->subMenu, keyCode)) return found;
    } else if (item->keyCode == keyCode) {
      return item;
    }
  }
  return nullptr;
}

}  // namespace

// With a null first the menu is empty and has no selection; Move and Step return early for such a
// menu.
TMenuList* NewMenu(TMenuEntry* first) {
  TMenuList* menu = AllocNode<TMenuList>();
  menu->items = first;
  menu->selected = first;
  return menu;
}

TMenuEntry* NewMenuItem(const char* name, const char* keyText, std::uint16_t keyCode,
                        std::uint16_t command, std::uint16_t helpCtx, TMenuEntry* next) {
  // Command 0 is refused because the rest of the code takes it to mean a submenu, and this item
  // would have none to open.
  if (Empty(name) || command == 0) return next;
  TMenuEntry* item = AllocNode<TMenuEntry>();
  item->next = next;
  item->name = DupString(name);
  item->command = command;
  item->keyCode = keyCode;
  item->helpCtx = helpCtx;
  item->keyText = DupString(keyText);
  return item;
}

TMenuEntry* MakeSubMenu(const char* name, std::uint16_t helpCtx, TMenuList* subMenu, TMenuEntry* next) {
  if (Empty(name) || subMenu == nullptr) return next;
  TMenuEntry* item = AllocNode<TMenuEntry>();
  item->next = next;
  item->name = DupString(name);
  item->helpCtx = helpCtx;
  item->subMenu = subMenu;
  return item;
}

// The null name is the whole mark of a separator, which is why loops over items test the name
// before anything else.
TMenuEntry* NewMenuLine(TMenuEntry* next) {
  TMenuEntry* item = AllocNode<TMenuEntry>();
  item->next = next;
  return item;
}

void FreeMenu(TMenuList* menu) {
  if (menu == nullptr) return;
  TMenuEntry* item = menu->items;
  while (item != nullptr) {
    // The link is read before the node is freed. The recursive call below ends at once for items
    // without a submenu.
    TMenuEntry* next = item->next;
    DeleteStr(item->name);
    DeleteStr(item->keyText);
    FreeMenu(item->subMenu);
    std::free(item);
    item = next;
  }
  std::free(menu);
}

// For a box, b.x is the column of the right frame and b.y the row of the last item; the bottom
// frame lies on b.y + 1. Three items under the bar give top 1 and bottom 4: items on rows 2 to 4,
// frame on row 5.
TRectangle MenuBoxRect(const TMenuList* menu, int left, const TMenuBox* parent) {
  int width = 0;
  for (const TMenuEntry* item = menu ? menu->items : nullptr; item; item = item->next) {
    if (item->name == nullptr) continue;
    const int name = static_cast<int>(std::strlen(item->name));
    // strlen counts the two "~" marks as well, and that surplus becomes the gap before the key
    // text. "~O~pen" with "F3" gives 6 + 2 + 2 = 10: the name fills columns 2 to 5 of the box, the
    // key text columns 8 and 9.
    const int w = item->command != 0 && item->keyText != nullptr
                      ? name + static_cast<int>(std::strlen(item->keyText)) + 2
                      : name + 4;
    if (w > width) width = w;
  }
  const int count = ItemCount(menu);
  int top = 1;
  int bottom = count + 1;
  if (parent != nullptr) {
    left = parent->bounds.a.x + 1;
    // This is the row of the parent's selected item, so the child's top frame covers it. It relies
    // on selectedRow from the parent's last drawing.
    top = parent->bounds.a.y + parent->selectedRow + 1;
    bottom = top + count;
  }
  int right = left + width;
  // Shifts the box without narrowing it: left 75 and width 10 would end at 85, so it moves to 69
  // and ends at 79.
  while (right >= 80) {
    --left;
    --right;
  }
  return TRectangle(left, top, right, bottom);
}

// ---------------------------------------------------------------- bar

TMenuBar::TMenuBar(TRectangle rect, TMenuList* newMenu) : TView(rect), menu(newMenu), barRect(rect) {
  // Unlike in a box, b.x is exclusive here: the bar covers the columns from a.x up to b.x - 1.
  if (gScreen != nullptr) gScreen->PutChars(rect.a.x, rect.a.y, ' ', 1, rect.b.x - rect.a.x);
  DrawView();
}

void TMenuBar::ReleaseParts() {
  FreeMenu(menu);
  // Cleared so that a later FreeMenu or drawing finds no tree instead of a freed one.
  menu = nullptr;
  TView::ReleaseParts();
}

void TMenuBar::DrawView() { DrawBar(); }

// An item takes its visible length plus a blank on either side. With four visible letters at
// column 0, the blanks are at 0 and 5 and the next item starts at 6. The selection is highlighted
// only while the bar is active, so callers change the state first and draw after.
void TMenuBar::DrawBar() {
  HideCursor();
  int x = barRect.a.x;
  const int y = barRect.a.y;
  const bool active = IsActive();
  for (TMenuEntry* item = menu ? menu->items : nullptr; item; item = item->next) {
    if (item->name == nullptr) continue;
    if (active && item == menu->selected) {
      selectedColumn = static_cast<unsigned char>(x);
      if (gScreen) gScreen->PutChars(x, y, ' ', 43, 1);
      PutMarked(x + 1, y, item->name, 43, 43);
    } else {
      // A disabled command loses its hot letter colour and is drawn wholly in the normal
      // attribute.
      const unsigned char hot = IsCommandDisabled(&gCommands, item->command) ? 41 : 42;
      if (gScreen) gScreen->PutChars(x, y, ' ', 41, 1);
      PutMarked(x + 1, y, item->name, 41, hot);
    }
    const int length = static_cast<int>(VisibleLength(item->name));
    if (gScreen) gScreen->PutChars(x + 1 + length, y, ' ', active && item == menu->selected ? 43 : 41, 1);
    x += length + 2;
  }
  if (barRect.b.x - x >= 2 && gScreen) gScreen->PutChars(x, y, ' ', 41, barRect.b.x - x);
  helpCtx = active && menu && menu->selected ? menu->selected->helpCtx : 0;
  ShowStatusFor(helpCtx);
}

void TMenuBar::SetMenu(TMenuList* newMenu) {
  // The old tree goes first, so newMenu must not be that tree or share nodes with it.
  FreeMenu(menu);
  menu = newMenu;
  DrawView();
  if (gDeskTop != nullptr) gDeskTop->DrawAll();
  FlushScreen();
}

void TMenuBar::SetActive(bool on) { ChangeStateBits(sf::kModal, on ? 1 : 0); }

// Wraps at both ends: from the first of three items, a step of -1 selects the third. Nothing is
// drawn here; callers do that.
void TMenuBar::Move(int step) {
  if (menu == nullptr || menu->items == nullptr) return;
  TMenuEntry* item = menu->selected ? menu->selected : menu->items;
  if (step > 0) {
    item = item->next ? item->next : menu->items;
  } else {
    TMenuEntry* prev = PreviousItem(menu, item);
    item = prev ? prev : LastItem(menu);
  }
  menu->selected = item;
}

// False covers a disabled command, a box closed without a choice and a box left sideways. In the
// last case the sideways command is still in the event, and the loop in HandleEvent acts on it.
bool TMenuBar::OpenSelected(TEventRecord* event) {
  TMenuEntry* item = menu ? menu->selected : nullptr;
  if (item == nullptr || item->name == nullptr) return false;
  std::uint16_t command = 0;
  if (item->command != 0) {
    if (IsCommandDisabled(&gCommands, item->command)) return false;
    command = item->command;
  } else {
    // The bar keeps its selection drawn, but the box runs its own loop.
    DrawBar();
    // Comes after DrawBar on purpose: drawing an inactive bar would drop the highlight, and
    // selectedColumn would not be refreshed for the box.
    SetActive(false);
    TMenuBox* box = new TMenuBox(MenuBoxRect(item->subMenu, selectedColumn, nullptr), nullptr, item->subMenu);
    ExecMenuBox(box);
    // Read before the box is disposed of, as the choice lives in the box.
    command = box->chosen;
    DisposeObject(box);
    SetActive(true);
    // ExecMenuBox works on gEvent, so the way the box was left shows here only when event is that
    // same record.
    follow = IsSideways(event) ? 1 : 0;
    if (command == 0) return false;
  }
  // Deactivated before the drawing, so that the bar loses its highlight and its help context
  // returns to 0 before the command goes out.
  SetActive(false);
  DrawBar();
  MakeCommand(event, command);
  FlushScreen();
  return true;
}

// Works whether or not the bar is active, and looks only inside submenus: command items placed
// directly on the bar are passed over.
bool TMenuBar::HandleDirectKey(TEventRecord* event) {
  const unsigned keyCode = event->KeyCode();
  for (TMenuEntry* item = menu ? menu->items : nullptr; item; item = item->next) {
    if (item->name == nullptr || item->command != 0) continue;
    TMenuEntry* found = FindDirectKey(item->subMenu, keyCode);
    if (found == nullptr) continue;
    MarkEventHandled(event);
    // The key of a disabled item is used up without effect and goes no further.
    if (IsCommandDisabled(&gCommands, found->command)) return true;
    MakeCommand(event, found->command);
    SetActive(false);
    DrawBar();
    return true;
  }
  return false;
}

bool TMenuBar::HandleLetter(TEventRecord* event) {
  if (const unsigned char alt = AltLetter(event->KeyCode()); alt != 0) {
    for (TMenuEntry* item = menu ? menu->items : nullptr; item; item = item->next) {
      if (item->name == nullptr || ItemHotLetter(item) != alt) continue;
      MarkEventHandled(event);
      menu->selected = item;
      SetActive(true);
      DrawBar();
      // The letter becomes Enter, and HandleEvent passes it on to HandleActiveKey in the same
      // pass, which opens the item.
      MakeEnterKey(event);
      return true;
    }
  }
  const unsigned char typed = IsTypedCharacter(event) ? PolishUpper(event->charCode) : 0;
  if (typed == 0) return false;
  for (TMenuEntry* item = menu ? menu->items : nullptr; item; item = item->next) {
    if (item->name == nullptr || ItemHotLetter(item) != typed) continue;
    menu->selected = item;
    MarkEventHandled(event);
    if (IsActive() || !gCtrlFlag) {
      DrawBar();
      MakeEnterKey(event);
    } else {
      // Takes two passes: the command activates the bar when it comes back through HandleEvent,
      // and letterFlag then makes that pass open the item selected here.
      MakeCommand(event, cm::kMenu);
      letterFlag = 1;
    }
    return true;
  }
  return false;
}

void TMenuBar::HandleActiveKey(TEventRecord* event) {
  switch (event->KeyCode()) {
    case key::kEsc:
      MarkEventHandled(event);
      SetActive(false);
      DrawBar();
      FlushScreen();
      return;
    case key::kBackspace:
    case key::kShiftTab:
    case key::kLeft:
    case key::kTab:
    case key::kRight: {
      // The key is read before the event is marked handled, because the direction is still needed
      // afterwards.
      const unsigned code = event->KeyCode();
      MarkEventHandled(event);
      Move(code == key::kTab || code == key::kRight ? 1 : -1);
      DrawBar();
      // After a box was left sideways, arrows keep opening submenus. A box closed with Esc clears
      // follow, and arrows then only move the highlight.
      if (follow && menu->selected && menu->selected->command == 0) OpenSelected(event);
      FlushScreen();
      return;
    }
    case key::kEnter:
      MarkEventHandled(event);
      if (OpenSelected(event)) return;
      DrawBar();
      FlushScreen();
      return;
    case key::kDown:
      MarkEventHandled(event);
      // Down opens submenus but does not run a command item; that takes Enter.
      if (menu->selected && menu->selected->command == 0) OpenSelected(event);
      // When a real command is pending, OpenSelected has already drawn the bar inactive.
      if (event->kind != evkind::kCommand || IsSideways(event)) DrawBar();
      FlushScreen();
      return;
    default:
      return;
  }
}

void TMenuBar::HandleEvent(TEventRecord* event) {
  if (letterFlag && IsActive()) {
    letterFlag = 0;
    MakeEnterKey(event);
  }
  TView::HandleEvent(event);
  if (event->kind == evkind::kNothing || menu == nullptr) return;
  if (event->kind == evkind::kCommand && event->command == cm::kMenu) {
    MarkEventHandled(event);
    if (!IsActive()) {
      SetActive(true);
      DrawBar();
      FlushScreen();
    }
    if (!letterFlag) return;
    // Opened by Ctrl and a hot letter: the item opens at once, so a key
    // typed right after the letter reaches the box instead of being
    // replaced by the Enter that opens it.
    letterFlag = 0;
    MakeEnterKey(event);
  }
  // One turn handles one step along the bar. If Right is pressed in the second menu's box, the box
  // ends with cm::kMenuRight pending, the next turn selects the third item and opens its box, and
  // so on until an event is not sideways.
  do {
    if (IsSideways(event)) {
      const int step = event->command == cm::kMenuLeft ? -1 : 1;
      MarkEventHandled(event);
      Move(step);
      DrawBar();
      if (menu->selected && menu->selected->command == 0) OpenSelected(event);
      if (event->kind != evkind::kCommand || IsSideways(event)) DrawBar();
      FlushScreen();
      // In a do-while loop, continue goes to the condition, so the loop repeats only if the box
      // just opened was left sideways too.
      continue;
    }
    if (event->kind != evkind::kKey) return;
    if (HandleDirectKey(event)) return;
    HandleLetter(event);
    if (IsActive() && event->kind == evkind::kKey) HandleActiveKey(event);
  } while (IsSideways(event));
}

// ---------------------------------------------------------------- boxes

TMenuBox::TMenuBox(TRectangle rect, TMenuBox* parent, TMenuList* list)
    : TView(rect), parentBox(parent), menu(list) {
  // The shadow and face are drawn during construction, which also sets selectedRow before a child
  // box can ask for it.
  DrawShadow();
  DrawView();
  FlushScreen();
}

void TMenuBox::ReleaseParts() {
  // The desktop is drawn over the parent boxes as well, so OpenChild has to restore them with
  // RedrawChain.
  if (gDeskTop != nullptr) gDeskTop->DrawAll();
  TView::ReleaseParts();
}

// The shadow is two columns right of the frame and one row below it, set in by one row and two
// columns. It is cut at column 79, and the lower strip is left out when it would fall below row
// 24.
void TMenuBox::DrawShadow() {
  if (gScreen == nullptr) return;
  const TRectangle& r = bounds;
  for (int y = r.a.y + 1; y <= r.b.y + 2; ++y) {
    if (r.b.x + 1 <= 79) gScreen->SetAttr(r.b.x + 1, y, 1);
    if (r.b.x + 2 <= 79) gScreen->SetAttr(r.b.x + 2, y, 1);
  }
  if (r.b.y <= 22) {
    for (int x = r.a.x + 2; x <= r.b.x; ++x) gScreen->SetAttr(x, r.b.y + 2, 1);
  }
}

void TMenuBox::DrawView() {
  if (gScreen == nullptr || menu == nullptr) return;
  const TRectangle& r = bounds;
  const int inner = r.b.x - r.a.x - 1;
  gScreen->PutChars(r.a.x, r.a.y, FrameChars[frame::kTopLeft], 41, 1);
  gScreen->PutChars(r.a.x + 1, r.a.y, FrameChars[frame::kHLine], 41, inner);
  gScreen->PutChars(r.b.x, r.a.y, FrameChars[frame::kTopRight], 41, 1);
  int y = r.a.y + 1;
  int row = 0;
  for (TMenuEntry* item = menu->items; item; item = item->next, ++y, ++row) {
    if (item->name == nullptr) {
      gScreen->PutChars(r.a.x, y, FrameChars[frame::kLeftTee], 41, 1);
      gScreen->PutChars(r.a.x + 1, y, FrameChars[frame::kHLine], 41, inner);
      gScreen->PutChars(r.b.x, y, FrameChars[frame::kRightTee], 41, 1);
      continue;
    }
    const bool selected = item == menu->selected;
    const unsigned char normal = selected ? 43 : 41;
    const unsigned char hot =
        selected ? 43 : (IsCommandDisabled(&gCommands, item->command) ? 41 : 42);
    // Counts separators too, so the number is a true row offset for MenuBoxRect.
    if (selected) selectedRow = static_cast<unsigned char>(row);
    gScreen->PutChars(r.a.x, y, FrameChars[frame::kVLine], 41, 1);
    gScreen->PutChars(r.a.x + 1, y, ' ', normal, inner);
    PutMarked(r.a.x + 2, y, item->name, normal, hot);
    if (item->command != 0 && item->keyText != nullptr) {
      const int length = static_cast<int>(std::strlen(item->keyText));
      gScreen->PutText(r.b.x - length, y, item->keyText, normal);
    }
    if (item->command == 0) gScreen->PutChars(r.b.x - 2, y, FrameChars[frame::kRightMarker], normal, 1);
    gScreen->PutChars(r.b.x, y, FrameChars[frame::kVLine], 41, 1);
    if (selected) ShowStatusFor(item->helpCtx);
  }
  gScreen->PutChars(r.a.x, y, FrameChars[frame::kBottomLeft], 41, 1);
  gScreen->PutChars(r.a.x + 1, y, FrameChars[frame::kHLine], 41, inner);
  gScreen->PutChars(r.b.x, y, FrameChars[frame::kBottomRight], 41, 1);
}

void TMenuBox::RedrawChain() {
  // The outermost box is drawn first, so that each child covers its parent where they overlap.
  if (parentBox != nullptr) parentBox->RedrawChain();
  DrawShadow();
  DrawView();
}

// Separators are stepped over: with A, a separator and B, a step down from A ends on B. Both ends
// wrap.
void TMenuBox::Step(int direction) {
  if (menu->items == nullptr) return;
  TMenuEntry* item = menu->selected ? menu->selected : menu->items;
  // At most one full round: a menu of separators only keeps its selection.
  for (int guard = ItemCount(menu); guard > 0; --guard) {
    if (direction > 0) {
      item = item->next ? item->next : menu->items;
    } else {
      TMenuEntry* prev = PreviousItem(menu, item);
      item = prev ? prev : LastItem(menu);
    }
    if (item->name != nullptr) break;
  }
  if (item->name != nullptr) menu->selected = item;
  DrawView();
  FlushScreen();
}

// The caller has checked that a named submenu item is selected. A closed child leaves this box
// running; a choice closes it as well, level by level up to the bar.
void TMenuBox::OpenChild(TEventRecord* event) {
  TMenuEntry* item = menu->selected;
  ChangeStateBits(sf::kModal, 0);
  // The column 0 is not used, since MenuBoxRect takes the position from the parent.
  TMenuBox* child = new TMenuBox(MenuBoxRect(item->subMenu, 0, this), this, item->subMenu);
  ExecMenuBox(child);
  // Stays 0 when the child was left sideways. The sideways command is then still in gEvent and
  // ends this box's loop too.
  chosen = child->chosen;
  DisposeObject(child);
  ChangeStateBits(sf::kModal, 1);
  RedrawChain();
  FlushScreen();
  if (chosen != 0) {
    ChangeStateBits(sf::kModal, 0);
    // The command itself travels in chosen; the event only tells this box's own loop to stop.
    MakeCommand(event, cm::kClose);
  }
}

void TMenuBox::HandleEvent(TEventRecord* event) {
  // A key is fetched only when nothing is pending, so an Enter put in the event by a letter is
  // handled on the next pass without waiting.
  if (event->kind == evkind::kNothing) {
    if (gApplication != nullptr) gApplication->Idle();
    NextKeyEvent(event);
    if (event->kind != evkind::kNothing && gStatusLineView != nullptr) gStatusLineView->HandleEvent(event);
  }
  if (event->kind == evkind::kCommand) {
    // A command found here did not come from the box's own keys; it becomes the choice, as if an
    // item with it had been picked.
    chosen = event->command;
    MakeCommand(event, cm::kClose);
    return;
  }
  if (event->kind != evkind::kKey || !HasStateBits(sf::kModal) || menu == nullptr) {
    // Nothing else is meant for a box; left pending it would keep the
    // box's loop from reading keys.
    if (event->kind != evkind::kNothing) MarkEventHandled(event);
    return;
  }
  switch (event->KeyCode()) {
    case key::kEsc:
      chosen = 0;
      MakeCommand(event, cm::kClose);
      return;
    case key::kBackspace:
    case key::kLeft:
      MakeCommand(event, cm::kMenuLeft);
      return;
    case key::kRight:
      MakeCommand(event, cm::kMenuRight);
      return;
    case key::kShiftTab:
    case key::kUp:
      MarkEventHandled(event);
      Step(-1);
      return;
    case key::kTab:
    case key::kDown:
      MarkEventHandled(event);
      Step(1);
      return;
    case key::kEnter: {
      MarkEventHandled(event);
      TMenuEntry* item = menu->selected;
      if (item == nullptr || item->name == nullptr) return;
      if (item->command != 0) {
        // The Enter is already used up, so a disabled item leaves the box open and unchanged.
        if (IsCommandDisabled(&gCommands, item->command)) return;
        chosen = item->command;
        MakeCommand(event, cm::kClose);
        return;
      }
      OpenChild(event);
      return;
    }
    default:
      break;
  }
  const unsigned keyCode = event->KeyCode();
  unsigned char typed = IsTypedCharacter(event) ? event->charCode : 0;
  if (typed >= 'a' && typed <= 'z') typed = static_cast<unsigned char>(typed - 'a' + 'A');
  MarkEventHandled(event);
  for (TMenuEntry* item = menu->items; item; item = item->next) {
    if (item->name == nullptr) continue;
    // Submenu items are left out because their keyCode stays 0 and means nothing.
    const bool byKey = item->command != 0 && item->keyCode == keyCode;
    const bool byLetter = typed != 0 && ItemHotLetter(item) == typed;
    if (!byKey && !byLetter) continue;
    menu->selected = item;
    // Drawing before the Enter updates selectedRow, so a submenu opened by its letter appears at
    // its own row.
    DrawView();
    MakeEnterKey(event);
    return;
  }
}

// Callers mark their event handled before coming here: a key still in gEvent would act on the new
// box, and a pending command would be taken as its choice.
void ExecMenuBox(TMenuBox* box) {
  if (box == nullptr) return;
  box->ChangeStateBits(sf::kModal, 1);
  for (;;) {
    box->HandleEvent(&gEvent);
    if (gEvent.kind == evkind::kCommand && gEvent.command == cm::kClose) {
      // The close is consumed here, so it ends one box only; OpenChild writes a new one when the
      // parent must close as well.
      MarkEventHandled(box, &gEvent);
      break;
    }
    if (IsSideways(&gEvent)) break;
  }
  box->ChangeStateBits(sf::kModal, 0);
}
