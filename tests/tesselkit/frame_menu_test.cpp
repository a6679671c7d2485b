/*
 * Runs a small menu through scripted key reads and checks the commands it yields, the cells it
 * draws and the help contexts it sets. A MenuTest case queues reads in keys, and app->Run()
 * consumes them until the Koniec item ends the loop. MenuApp gets an event after TApplication has
 * dealt with it and records what is left. The screen, the command mask and the menu bar are
 * globals, so key sequences depend on SetUp building the menu and on Play resetting the remembered
 * selections. The builders and the status line are called directly, without a run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_fixture.h"
#include "tesselkit/literal.h"
#include "tesselkit/statusline.h"

namespace {

// Collects the commands the menu gives; 55 ends the run.
class MenuApp : public TApplication {
 public:
  std::vector<unsigned> commands;
  // Holds keys that are still key events after the base class has run; a key the menu swallowed or
  // turned into a command is missing here.
  std::vector<unsigned> keys;
  void HandleEvent(TEventRecord* event) override {
    // The base class goes first because it may rewrite the record, and both tests below must see
    // the result.
    TApplication::HandleEvent(event);
    if (event->kind == evkind::kCommand && event->command >= 1000) {
      commands.push_back(event->command);
      MarkEventHandled(event);
    }
    if (event->kind == evkind::kKey) keys.push_back(event->KeyCode());
  }
};

// Menus keep their selection between openings; each case starts afresh.
void ResetSelections(TMenuList* menu) {
  // Recursion is needed because a nested box remembers its row too, and a leftover row would shift
  // the meaning of the next case's arrow keys.
  menu->selected = menu->items;
  for (TMenuEntry* item = menu->items; item; item = item->next) {
    if (item->subMenu) ResetSelections(item->subMenu);
  }
}

class MenuTest : public FrameTest {
 protected:
  TApplication* MakeApplication() override { return new MenuApp; }
  // The cast holds because MakeApplication creates a MenuApp.
  MenuApp& App() { return *static_cast<MenuApp*>(app); }

  void SetUp() override {
    FrameTest::SetUp();
    // Command 250 belongs to the Wyłączona item, so this block is what makes that item the
    // disabled one.
    BlockCommand(&gCommands, 250);
    // Builders take the following entry as their last argument, so the list reads in screen order
    // but is built from the end. The bar holds Plik, X Skok, Okna and Awaria; X Skok is a plain
    // command among submenus, which the sideways moves rely on. Deep has a direct key but no key
    // text.
    gMenuBar->SetMenu(NewMenu(
        MakeSubMenu("~P~lik", 10,
                    NewMenu(NewMenuItem("~K~omunikat...", "F3", key::kF3, 1001, 11,
                            NewMenuItem("~P~ytanie...", nullptr, 0xFFFF, 1002, 12,
                            NewMenuLine(
                            NewMenuItem("~W~yłączona"_cp852, "F4", key::kF4, 250, 13,
                            NewMenuItem("Ko~n~iec", "Alt+X", 0x2D00, cm::kQuit, 14, nullptr)))))),
        NewMenuItem("~X~ Skok", nullptr, 0xFFFF, 1030, 20,
        MakeSubMenu("~O~kna", 30,
                    NewMenu(NewMenuItem("~L~ista...", nullptr, 0xFFFF, 1003, 31,
                            MakeSubMenu("~M~ore", 32, NewMenu(NewMenuItem("~D~eep", nullptr, key::kF6, 1020, 33, nullptr)),
                            nullptr))),
        MakeSubMenu("~A~waria", 40,
                    NewMenu(NewMenuItem("SIG~S~EGV", nullptr, 0xFFFF, 1009, 41,
                            NewMenuItem("SIG~F~PE", nullptr, 0xFFFF, 1010, 42, nullptr))),
                    nullptr))))));
    // Drops the output of the setup, so that counts such as the single beep cover the test's own
    // run.
    sink.ops.clear();
  }

  // Plays the reads, then ends the run through the menu's direct keys.
  std::vector<unsigned> Play(std::initializer_list<int> reads) {
    // Three Esc reads are enough for the deepest state, a child box over a box over the bar. Then
    // F10 and Ctrl+P open Plik, and 'n' picks Koniec by its hot letter.
    keys.Add(reads);
    keys.Then([this] {
      // Whatever the sequence left open, Esc closes it and Koniec ends.
      keys.Add({rd::kEsc, rd::kEsc, rd::kEsc, rd::F(10), rd::Ctrl('p')});
      keys.Then([this] { keys.Add({'n'}); });
    });
    // One application serves all cases of a test, so the results of the previous run must go
    // before this one starts.
    App().commands.clear();
    ResetSelections(gMenuBar->menu);
    app->Run();
    // A sequence that ended the run itself leaves the cleanup unused.
    keys.reads.clear();
    // Steps left behind would feed this case's closing keys into the next run.
    keys.steps.clear();
    return App().commands;
  }
};

using Commands = std::vector<unsigned>;

TEST_F(MenuTest, KeySequencesThroughBarAndBoxes) {
  struct Case {
    const char* what;
    std::initializer_list<int> reads;
    // Empty when the keys must choose nothing. For the three Ups after opening Plik the selection
    // goes from Komunikat to Koniec, Wyłączona and, past the separator, Pytanie, hence 1002.
    Commands expected;
  } cases[] = {
      {"F10 Enter Enter chooses the first item", {rd::F(10), rd::kEnter, rd::kEnter}, {1001}},
      {"Down moves in the box", {rd::F(10), rd::kEnter, rd::kDown, rd::kEnter}, {1002}},
      {"Up wraps to the last item", {rd::F(10), rd::kDown, rd::kUp, rd::kUp, rd::kUp, rd::kEnter}, {1002}},
      {"Down skips the separator; a disabled item is inert",
       {rd::F(10), rd::kEnter, rd::kDown, rd::kDown, rd::kEnter, rd::kUp, rd::kEnter}, {1002}},
      {"Right on the bar reaches a command item", {rd::F(10), rd::kRight, rd::kEnter}, {1030}},
      {"Tab and Shift-Tab wrap along the bar", {rd::F(10), rd::kBackTab, rd::kEnter, rd::kEnter}, {1009}},
      {"Right in a box opens the neighbour's submenu",
       {rd::F(10), rd::kEnter, rd::kRight, rd::kTab, rd::kEnter}, {1003}},
      {"Left in a box wraps to the last submenu", {rd::F(10), rd::kEnter, rd::kLeft, rd::kEnter}, {1009}},
      {"after a sideways exit Tab keeps opening submenus",
       {rd::F(10), rd::kDown, rd::kRight, rd::kTab, rd::kEnter}, {1003}},
      {"without follow Tab only moves", {rd::F(10), rd::kTab, rd::kTab, rd::kEnter, rd::kEnter}, {1003}},
      {"a hot letter in a box chooses", {rd::F(10), rd::kEnter, 'p'}, {1002}},
      {"Ctrl with a bar letter opens the item", {rd::Ctrl('o'), rd::kEnter}, {1003}},
      {"a child box chooses for its parents", {rd::Ctrl('o'), 'm', rd::kEnter}, {1020}},
      {"Left in a child box goes to the bar's left neighbour",
       {rd::Ctrl('o'), 'm', rd::kLeft, rd::kEnter}, {1030}},
      {"direct keys are searched depth first in submenus", {rd::F(3), rd::F(6)}, {1001, 1020}},
      {"a disabled item's direct key is swallowed", {rd::F(4)}, {}},
      {"Esc leaves the bar", {rd::F(10), rd::kEsc, rd::kEnter, rd::F(3)}, {1001}},
  };
  for (const Case& c : cases) {
    App().keys.clear();
    EXPECT_EQ(Play(c.reads), c.expected) << c.what;
    EXPECT_FALSE(gMenuBar->IsActive()) << c.what;
  }
  App().keys.clear();
  Play({rd::F(4)});
  // The closing keys of Play may be recorded as well, so the check looks for F4 itself instead of
  // expecting an empty list.
  for (unsigned k : App().keys) EXPECT_NE(k, key::kF4) << "the swallowed key reaches nobody";
}

TEST_F(MenuTest, F5InBoxClosesItAndRepaints) {
  keys.Add({rd::F(10), rd::kEnter});
  keys.Then([this] {
    EXPECT_EQ(Row(1, 0, 20).substr(0, 1), std::string(1, static_cast<char>(FrameChars[frame::kTopLeft])));
    keys.Add({rd::F(5)});
  });
  keys.Then([this] {
    // The cell that held the box corner must show the desktop fill again, which proves a repaint
    // and not just a closed box.
    EXPECT_EQ(gScreen->GetChar(0, 1), FrameChars[frame::kFill]) << "the box is gone";
    EXPECT_EQ(sink.Count(SinkOp::kBeep), 1);
    keys.Add({rd::F(10), rd::Ctrl('p')});
    keys.Then([this] { keys.Add({'n'}); });
  });
  app->Run();
  // F5 must close the box without choosing its selected item, Komunikat, which would have left
  // 1001 here.
  EXPECT_TRUE(App().commands.empty());
}

TEST_F(MenuTest, BoxRectanglesWidthMoveAndBottomBorder) {
  TMenuList* plik = gMenuBar->menu->items->subMenu;
  // "~K~omunikat..." (14) + "F3" + 2 is the widest; 5 rows of items.
  EXPECT_EQ(MenuBoxRect(plik, 1, nullptr), TRectangle(1, 1, 19, 6));
  // The width stays 18, so a box asked for at column 70 starts at 79 - 18 = 61.
  EXPECT_EQ(MenuBoxRect(plik, 70, nullptr), TRectangle(61, 1, 79, 6)) << "moved left to end at 79";
  TMenuList* okna = gMenuBar->menu->items->next->next->subMenu;
  // No key text: name + 4.
  EXPECT_EQ(MenuBoxRect(okna, 20, nullptr), TRectangle(20, 1, 34, 3));
  TMenuBox parent(MenuBoxRect(okna, 20, nullptr), nullptr, okna);
  parent.selectedRow = 1;
  // With a parent box the column argument, 0 here, is not used: x is the parent's 20 + 1, and y is
  // 1 + selectedRow 1 + 1 = 3, the screen row of the selected item.
  EXPECT_EQ(MenuBoxRect(okna->items->next->subMenu, 0, &parent), TRectangle(21, 3, 31, 4));

  // Constructing the box is enough to draw it; the checks below read the screen without a draw
  // call.
  TMenuBox box(MenuBoxRect(plik, 1, nullptr), nullptr, plik);
  const unsigned char border = FrameChars[frame::kBottomLeft];
  EXPECT_EQ(gScreen->GetChar(1, 7), border) << "bottom border on row b.y + 1";
  EXPECT_EQ(gScreen->GetChar(1, 4), FrameChars[frame::kLeftTee]) << "separator row";
  EXPECT_EQ(Row(2, 3, 16), "Komunikat...  F3") << "the key text ends at b.x - 1";
  EXPECT_EQ(Attr(4, 2), 43) << "the selected item";
  EXPECT_EQ(Attr(3, 3), 42) << "hot letter";
  EXPECT_EQ(Attr(3, 5), 41) << "a disabled item's hot letter";
  EXPECT_EQ(Attr(20, 2), 1) << "shadow, right";
  EXPECT_EQ(Attr(21, 8), 1) << "shadow, right, last row";
  EXPECT_EQ(Attr(3, 8), 1) << "shadow, below";
  EXPECT_NE(Attr(2, 8), 1);
  TMenuBox sub(MenuBoxRect(okna, 20, nullptr), nullptr, okna);
  EXPECT_EQ(gScreen->GetChar(32, 3), FrameChars[frame::kRightMarker]) << "submenu marker at b.x - 2";
}

TEST_F(MenuTest, BarDrawing) {
  // Setting the bit by hand makes the bar draw as active without entering its event loop.
  gMenuBar->ChangeStateBits(sf::kModal, 1);
  gMenuBar->menu->selected = gMenuBar->menu->items->next;
  gMenuBar->DrawView();
  EXPECT_EQ(Row(0, 0, 30), " Plik  X Skok  Okna  Awaria   ");
  EXPECT_EQ(Attr(1, 0), 42);
  EXPECT_EQ(Attr(2, 0), 41);
  // A name is drawn with a blank on either side, so Plik takes columns 0 to 5 and X Skok 6 to 13;
  // the highlight covers both blanks.
  EXPECT_EQ(Attr(6, 0), 43);
  EXPECT_EQ(Attr(7, 0), 43) << "the selected item's hot letter too";
  EXPECT_EQ(Attr(13, 0), 43);
  EXPECT_EQ(Attr(40, 0), 41);
  EXPECT_EQ(gMenuBar->selectedColumn, 6);
  EXPECT_EQ(gMenuBar->helpCtx, 20);
  BlockCommand(&gCommands, 230);
  // The item's own command 1030 lies beyond the mask and cannot be blocked, so it gets one that
  // can.
  gMenuBar->menu->items->next->command = 230;
  gMenuBar->ChangeStateBits(sf::kModal, 0);
  gMenuBar->DrawView();
  EXPECT_EQ(Attr(7, 0), 41) << "a disabled command's hot letter";
  EXPECT_EQ(gMenuBar->helpCtx, 0);
}

TEST(MenuBuilders, SkipItemsWithoutNameCommandOrSubmenu) {
  TMenuEntry* tail = NewMenuItem("~A~", nullptr, 0xFFFF, 300, 0, nullptr);
  // A refused entry returns the next argument unchanged, so a chain of nested builder calls stays
  // linked around it.
  EXPECT_EQ(NewMenuItem("", nullptr, 0, 301, 0, tail), tail);
  EXPECT_EQ(NewMenuItem("~B~", nullptr, 0, 0, 0, tail), tail);
  EXPECT_EQ(MakeSubMenu("~C~", 0, nullptr, tail), tail);
  TMenuList* orphan = NewMenu(nullptr);
  EXPECT_EQ(MakeSubMenu(nullptr, 0, orphan, tail), tail);
  FreeMenu(orphan);  // a refused submenu stays the caller's
  TMenuList* menu = NewMenu(NewMenuLine(tail));
  // The initial selection is the first entry even when that is a separator, which is recognised by
  // its null name.
  EXPECT_EQ(menu->selected, menu->items);
  EXPECT_EQ(menu->items->name, nullptr);
  FreeMenu(menu);
}

class HintLine : public TStatusLine {
 public:
  using TStatusLine::TStatusLine;
  // Answers a single context, so the test can compare the line with and without a hint.
  char* HintText(std::uint16_t context) override { return context == 7 ? DupString("~P~omoc") : nullptr; }
};

TEST_F(FrameTest, StatusLineMapsKeysByContext) {
  // The ranges leave 10 to 19 uncovered on purpose: context 15 has no definition at all.
  HintLine& line = *new HintLine(TRectangle(0, 23, 79, 24),
                MakeStatusRange(0, 9, StdStatusKeys(nullptr),
                                MakeStatusRange(20, 29, MakeStatusKey("~Esc~ Koniec", key::kEsc, cm::kCancel, nullptr),
                                                nullptr)));
  struct Case {
    std::uint16_t context;
    unsigned keyCode;
    std::uint16_t kind;
    std::uint16_t command;
  } cases[] = {
      {0, key::kF10, evkind::kCommand, cm::kMenu},   {0, key::kF5, evkind::kCommand, cm::kRefresh},
      {9, key::kEsc, evkind::kKey, 0},               {25, key::kEsc, evkind::kCommand, cm::kCancel},
      {25, key::kF10, evkind::kKey, 0},              {15, key::kF10, evkind::kKey, 0},
  };
  for (const Case& c : cases) {
    // Selects the range the key is looked up in. Context 9 still belongs to 0-9, as the limits are
    // inclusive, but Esc has no entry there and stays a key.
    line.ShowForContext(c.context);
    TEventRecord event;
    event.kind = evkind::kKey;
    event.info = c.keyCode;
    line.HandleEvent(&event);
    EXPECT_EQ(event.kind, c.kind) << c.context << " " << c.keyCode;
    if (c.kind == evkind::kCommand) {
      EXPECT_EQ(event.command, c.command);
    }
  }
  // The unshown F10 item alone still gives 56.
  TStatusLine& hidden = *new TStatusLine(TRectangle(0, 23, 79, 24),
                     MakeStatusRange(0, 0, MakeStatusKey(nullptr, key::kF10, cm::kMenu, nullptr), nullptr));
  TEventRecord f10;
  f10.kind = evkind::kKey;
  f10.info = key::kF10;
  hidden.HandleEvent(&f10);
  EXPECT_EQ(f10.command, cm::kMenu);
  hidden.DisposeObject(&hidden);
  EXPECT_EQ(Row(24, 0, 4), "    ");

  line.ShowForContext(0);
  EXPECT_EQ(Row(24, 0, 23), " F10 Menu  F5 Refresh  ");
  EXPECT_EQ(Attr(1, 24), 42);
  EXPECT_EQ(Attr(4, 24), 41);
  line.ShowForContext(15);
  EXPECT_EQ(Row(24, 0, 12), " F10 Menu  F") << "a context without a definition does not redraw";
  sink.ops.clear();
  line.ShowForContextAndFlush(7);
  // The two items fill columns 0 to 21, the line stands at 22 and a blank at 23, so the hint's hot
  // letter lands on column 24.
  EXPECT_EQ(Row(24, 0, 26), " F10 Menu  F5 Refresh " + std::string(1, static_cast<char>(FrameChars[frame::kVLine])) + " Po");
  EXPECT_EQ(Attr(24, 24), 42) << "the hint's hot letter";
  EXPECT_EQ(sink.TextAt(0, 24).size(), 1u);
  EXPECT_EQ(sink.TextAt(78, 24).size(), 1u);
  // The flush stops before b.x, so column 79 is never sent.
  EXPECT_EQ(sink.TextAt(79, 24).size(), 0u);
  line.DisposeObject(&line);
}

}  // namespace
