#pragma once
// The menu bar on row 0 and its drop-down boxes. A menu is a tree of
// items built inside out with the New* helpers; choosing an item turns the
// pending event into the item's command for the application to dispatch.

#include <cstdint>

#include "tesselkit/view.h"

struct TMenuList;

// One item. A command item has a command and may have a key text shown at
// the right; a submenu item has command 0 and a submenu; a separator has
// no name. Names and key texts are owned copies with "~" around the hot
// letter.
struct TMenuEntry {
  TMenuEntry* next = nullptr;
  char* name = nullptr;
  std::uint16_t command = 0;
  // A key that chooses the item directly; 0xFFFF for none.
  std::uint16_t keyCode = 0;
  std::uint16_t helpCtx = 0;
  char* keyText = nullptr;
  TMenuList* subMenu = nullptr;
};

// The selection stays in the menu between openings.
struct TMenuList {
  TMenuEntry* items = nullptr;
  TMenuEntry* selected = nullptr;
};

// A menu whose first and selected item is first.
TMenuList* NewMenu(TMenuEntry* first);
// A command item in front of next; an empty name or command 0 gives next
// unchanged, so menus can be written with conditional items.
TMenuEntry* NewMenuItem(const char* name, const char* keyText, std::uint16_t keyCode,
                        std::uint16_t command, std::uint16_t helpCtx, TMenuEntry* next);
// A submenu item; an empty name or a null submenu gives next unchanged.
TMenuEntry* MakeSubMenu(const char* name, std::uint16_t helpCtx, TMenuList* subMenu, TMenuEntry* next);
TMenuEntry* NewMenuLine(TMenuEntry* next);
// Frees the whole tree; null allowed.
void FreeMenu(TMenuList* menu);

class TMenuBar : public TView {
 public:
  TMenuList* menu = nullptr;  // owned
  TRectangle barRect;
  // The column where the selected item starts: its box opens there.
  unsigned char selectedColumn = 0;
  // Set when a box was left sideways: moving along the bar then keeps
  // opening the neighbours' submenus.
  unsigned char follow = 0;
  // Set when Ctrl with a hot letter activated the bar: the next pass
  // opens the item.
  unsigned char letterFlag = 0;

  TMenuBar(TRectangle rect, TMenuList* menu);

  void ReleaseParts() override;
  void DrawView() override;
  void HandleEvent(TEventRecord* event) override;
  // Slot 20: draws the bar as DrawView does.
  virtual void DrawBar();

  // Frees the old tree, takes menu, draws the bar and the desktop and
  // copies the screen to the terminal.
  void SetMenu(TMenuList* newMenu);
  bool IsActive() const { return (state & sf::kModal) != 0; }

 private:
  void SetActive(bool on);
  void Move(int step);
  // Opens the selected item; true when the event became a command.
  bool OpenSelected(TEventRecord* event);
  bool HandleDirectKey(TEventRecord* event);
  bool HandleLetter(TEventRecord* event);
  void HandleActiveKey(TEventRecord* event);
};

class TMenuBox : public TView {
 public:
  TMenuBox* parentBox = nullptr;
  TMenuList* menu = nullptr;  // not owned
  std::uint16_t chosen = 0;
  unsigned char selectedRow = 0;

  // Draws the box with its shadow and copies the screen.
  TMenuBox(TRectangle rect, TMenuBox* parent, TMenuList* menu);

  // Redraws the desktop, which erases the box.
  void ReleaseParts() override;
  void DrawView() override;
  void HandleEvent(TEventRecord* event) override;
  // Slot 20: the parents first, then this box's shadow and face.
  virtual void RedrawChain();

 private:
  void DrawShadow();
  void Step(int direction);
  void OpenChild(TEventRecord* event);
};

// The rectangle of the box for menu: from the bar at column left (parent
// null), or below the parent's selected row; moved left until it ends at
// column 79 or before.
TRectangle MenuBoxRect(const TMenuList* menu, int left, const TMenuBox* parent);
// Runs box's own loop until it is closed (57) or left sideways (261, 262
// stay pending for the bar).
void ExecMenuBox(TMenuBox* box);
