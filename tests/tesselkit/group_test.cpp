/*
 * Checks how a group keeps its views in a ring, moves the focus, runs modally and passes events,
 * then the drawing, command mask and event reading beneath it. Probe views record what is done to
 * them, and Abc holds three of them in a group. Tests that draw or read keys create a
 * HeadlessTerminal first; it supplies scripted reads and collects the output. Events travel in a
 * record that handlers rewrite in place, often the global gEvent, so results are read from it
 * after the call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes.h"
#include "tesselkit/group.h"
#include "tesselkit/profile.h"

namespace {

// Shared by all probes and tests, so it is cleared right before the redraw being checked.
std::string gLog;

// A one-letter control: logs its draws, holds one data byte, turns Enter
// into OK (as a default button would), and can refuse to close once.
class Probe : public TView {
 public:
  char name;
  char data;
  // Counts the closings still to be refused; CanClose uses one up per refusal, so a later attempt
  // succeeds.
  int refusals = 0;
  int draws = 0;
  // The owner's bounds at the last draw. RunModal restores the dialog's bounds before it returns,
  // so its placement can be checked only through this copy.
  TRectangle seenOwner;

  Probe(char n, TRectangle r, bool selectable = true) : TView(r), name(n), data(n) {
    if (selectable) options |= of::kSelectable;
  }
  // Logs here and not in DrawView, so a focus change that calls DrawView directly counts in draws
  // but leaves the redraw order in gLog alone.
  void DrawAll() override {
    gLog += name;
    DrawView();
  }
  void DrawView() override {
    ++draws;
    if (owner) seenOwner = owner->bounds;
    PutText(bounds.a.x, bounds.a.y, std::string(1, name).c_str(), 2);
  }
  // With one byte per probe, a view's place in the group's data buffer equals its place in the
  // data order.
  unsigned DataLength() override { return 1; }
  void GetData(void* buffer) override { *static_cast<char*>(buffer) = data; }
  void SetData(void* buffer, const char*, int) override { data = *static_cast<char*>(buffer); }
  void HandleEvent(TEventRecord* event) override {
    TView::HandleEvent(event);
    // The current view alone converts Enter, so the command comes from the view that has the
    // focus.
    if (event->kind == evkind::kKey && event->KeyCode() == key::kEnter && owner && owner->current == this) {
      event->kind = evkind::kCommand;
      event->command = cm::kOK;
    }
  }
  int CanClose(std::uint16_t) override {
    if (refusals == 0) return 1;
    --refusals;
    return 0;
  }
};

struct Abc {
  TGroup group{TRectangle(0, 0, 40, 10)};
  Probe* a = new Probe('A', TRectangle(1, 1, 5, 1));
  Probe* b = new Probe('B', TRectangle(1, 2, 5, 2));
  Probe* c = new Probe('C', TRectangle(1, 3, 5, 3));
  Abc() {
    group.Insert(a);
    group.Insert(b);
    group.Insert(c);
  }
  // Frees the views still in the group; a test that removes one has to dispose of it itself.
  ~Abc() { group.ReleaseParts(); }
  std::string Ring() {
    std::string names;
    // The loop looks at head before testing it, so the group must hold at least one view, and all
    // of them must be probes.
    TView* v = group.head;
    do {
      names += static_cast<Probe*>(v)->name;
      v = v->next;
    } while (v != group.head);
    return names;
  }
  char Current() { return group.current ? static_cast<Probe*>(group.current)->name : '-'; }
};

void PressInModal(TGroup& group, unsigned keyCode) {
  group.ChangeStateBits(sf::kModal, 1);
  // The record is cleared first so that no field of an earlier event survives. The group stays
  // modal afterwards, and a test that needs the other state must clear the bit.
  gEvent = {};
  gEvent.kind = evkind::kKey;
  gEvent.info = keyCode;
  group.HandleEvent(&gEvent);
}

}  // namespace

TEST(Group, RingDrawAndDataOrder) {
  HeadlessTerminal term;
  Abc abc;
  EXPECT_EQ(abc.group.head, abc.a);
  // A new view goes in right after head, so head stays the oldest, A, and head->next is the
  // newest, C. Drawing and data run from oldest to newest, while ForEach and NextView run the
  // other way.
  EXPECT_EQ(abc.Ring(), "ACB");
  EXPECT_EQ(abc.group.First(), abc.c);
  EXPECT_EQ(abc.Current(), 'C') << "the last selectable view inserted is current";

  gLog.clear();
  abc.group.Redraw();
  EXPECT_EQ(gLog, "ABC");

  EXPECT_EQ(abc.group.DataLength(), 3u);
  // The fourth byte stays zero and ends the string, as the three views write one byte each.
  char data[4] = {};
  abc.group.GetData(data);
  EXPECT_STREQ(data, "ABC");
  char in[] = "xyz";
  abc.group.SetData(in, nullptr, 0);
  EXPECT_EQ(abc.a->data, 'x');
  EXPECT_EQ(abc.c->data, 'z');

  std::string order;
  abc.group.ForEach([](TView* v, void* out) { *static_cast<std::string*>(out) += static_cast<Probe*>(v)->name; },
                    &order);
  EXPECT_EQ(order, "CBA");
  EXPECT_EQ(abc.c->NextView(), abc.b);
  // Unlike the raw next pointer, NextView and PrevView do not wrap: they give null at the oldest
  // and the newest view.
  EXPECT_EQ(abc.a->NextView(), nullptr);
  EXPECT_EQ(abc.c->PrevView(), nullptr);
  EXPECT_EQ(abc.b->PrevView(), abc.c);

  abc.b->Hide();
  gLog.clear();
  abc.group.Redraw();
  EXPECT_EQ(gLog, "AC") << "a hidden view is skipped";
}

TEST(Group, RemoveKeepsRingAndFocus) {
  HeadlessTerminal term;
  Abc abc;
  abc.group.Remove(abc.a);
  // In the ring A C B the view before A is B, so B takes over as head.
  EXPECT_EQ(abc.group.head, abc.b);
  EXPECT_EQ(abc.a->owner, nullptr);
  EXPECT_EQ(abc.a->next, nullptr);
  abc.a->DisposeObject(abc.a);
  // Current C is removed: the search starts at its predecessor, B.
  abc.group.Remove(abc.c);
  EXPECT_EQ(abc.Current(), 'B');
  abc.c->DisposeObject(abc.c);
  abc.group.Remove(abc.b);
  EXPECT_EQ(abc.group.head, nullptr);
  EXPECT_EQ(abc.group.current, nullptr);
  abc.b->DisposeObject(abc.b);
  // Null is accepted by both calls and changes nothing, even in a group that is now empty.
  abc.group.Remove(nullptr);
  abc.group.Insert(nullptr);
}

TEST(Group, RemovingCurrentSkipsUnselectable) {
  HeadlessTerminal term;
  TGroup group(TRectangle(0, 0, 10, 10));
  auto* a = new Probe('A', TRectangle(0, 0, 1, 0));
  auto* b = new Probe('B', TRectangle(0, 1, 1, 1), false);
  auto* c = new Probe('C', TRectangle(0, 2, 1, 2));
  group.Insert(a);
  group.Insert(b);
  group.Insert(c);  // ring A C B; predecessor of C is A
  group.Remove(c);
  EXPECT_EQ(group.current, a);
  c->DisposeObject(c);
  // A refused focus returns null and leaves current where it was, as the check on A below
  // confirms.
  EXPECT_EQ(group.FocusSubview(b), nullptr) << "an unselectable view cannot be focused";
  EXPECT_EQ(group.FocusSubview(nullptr), nullptr);
  EXPECT_EQ(group.current, a);
  group.ReleaseParts();
}

TEST(Group, FocusKeysInModalState) {
  HeadlessTerminal term;
  struct Step {
    unsigned key;
    char current;
  };
  // From C (the newest): insertion order is A, B, C and wraps.
  const Step steps[] = {
      {key::kTab, 'A'},   {key::kTab, 'B'},  {key::kRight, 'C'}, {key::kDown, 'A'},
      {key::kShiftTab, 'C'}, {key::kUp, 'B'}, {key::kLeft, 'A'},
  };
  Abc abc;
  for (const Step& step : steps) {
    PressInModal(abc.group, step.key);
    EXPECT_EQ(abc.Current(), step.current) << std::hex << step.key;
    EXPECT_EQ(gEvent.kind, evkind::kNothing) << "the focus key is consumed";
    EXPECT_TRUE(abc.group.current->state & sf::kFocused);
  }
  // B was current one step before the end, so a bit left behind by the last move would show here.
  EXPECT_FALSE(abc.b->state & sf::kFocused) << "only one view keeps the focused bit";

  // The ledger profile leaves the arrows to the controls.
  SetLibraryProfile(LibraryProfile::kLedger);
  // Down must neither move the focus nor be consumed under this profile, while Tab below still
  // goes from A to B.
  PressInModal(abc.group, key::kDown);
  EXPECT_EQ(abc.Current(), 'A');
  EXPECT_EQ(gEvent.kind, evkind::kKey);
  PressInModal(abc.group, key::kTab);
  EXPECT_EQ(abc.Current(), 'B');
  // The profile is global, so later tests would run with the wrong arrow keys if it were not put
  // back.
  SetLibraryProfile(LibraryProfile::kStandard);

  // Outside the modal state nothing moves.
  abc.group.ChangeStateBits(sf::kModal, 0);
  gEvent = {};
  gEvent.kind = evkind::kKey;
  gEvent.info = key::kTab;
  abc.group.HandleEvent(&gEvent);
  EXPECT_EQ(abc.Current(), 'B');
}

TEST(Group, FocusKeyConsumedWithNothingSelectable) {
  HeadlessTerminal term;
  TGroup group(TRectangle(0, 0, 10, 10));
  group.Insert(new Probe('A', TRectangle(0, 0, 1, 0), false));
  PressInModal(group, key::kTab);
  EXPECT_EQ(gEvent.kind, evkind::kNothing);
  EXPECT_EQ(group.current, nullptr);
  // With no views there is no ring to walk, yet the key has to be consumed all the same.
  TGroup empty(TRectangle(0, 0, 10, 10));
  PressInModal(empty, key::kShiftTab);
  EXPECT_EQ(gEvent.kind, evkind::kNothing);
  group.ReleaseParts();
}

TEST(Group, BroadcastFocusesEvenUnselectableView) {
  HeadlessTerminal term;
  Abc abc;
  abc.a->options = 0;
  const TView* handler = SendEvent(&abc.group, evkind::kBroadcast, cm::kReceivedFocus, abc.a);
  EXPECT_EQ(abc.group.current, abc.a);
  EXPECT_TRUE(abc.a->state & sf::kFocused);
  EXPECT_EQ(handler, abc.a) << "a broadcast nobody marks handled returns what was sent";
  EXPECT_GT(term.sink.Count(SinkOp::kRefresh), 0) << "258 copies the view to the terminal";
  // Without this the refresh of the first broadcast would be counted against the second.
  term.sink.ops.clear();
  SendEvent(&abc.group, evkind::kBroadcast, cm::kReleasedFocus, abc.b);
  // The broadcast names B, but the bit is taken from A, the view that holds it.
  EXPECT_FALSE(abc.a->state & sf::kFocused);
  EXPECT_EQ(term.sink.Count(SinkOp::kRefresh), 0) << "259 does not";
  EXPECT_EQ(SendEvent(&abc.group, evkind::kKey, 1, abc.a), nullptr);
  EXPECT_EQ(SendEvent(nullptr, evkind::kCommand, 1, abc.a), nullptr);
}

// A form's hidden default button still takes Tab, as every selectable view
// does, but it must not draw itself over the fields it hides behind.
TEST(Group, AHiddenViewTakesTheFocusWithoutDrawing) {
  HeadlessTerminal term;
  Abc abc;
  // C is current, so the first Tab wraps to A, the hidden view, and the second moves on to B.
  abc.a->Hide();
  PressInModal(abc.group, key::kTab);
  EXPECT_EQ(abc.Current(), 'A');
  EXPECT_TRUE(abc.a->state & sf::kFocused);
  PressInModal(abc.group, key::kTab);
  EXPECT_EQ(abc.Current(), 'B');
  EXPECT_FALSE(abc.a->state & sf::kFocused);
  EXPECT_EQ(abc.a->draws, 0) << "neither taking nor losing the focus draws a hidden view";
  EXPECT_GT(abc.b->draws, 0);
}

// Draws as buttons and lists do: the focused view puts the cursor on
// itself, any other parks it.
struct CursorProbe : Probe {
  using Probe::Probe;
  void DrawView() override {
    Probe::DrawView();
    // There is one cursor, so the view drawn last decides where it ends. The view losing the focus
    // must therefore draw before the one gaining it.
    if (state & sf::kFocused) {
      SetCursor(bounds.a.x, bounds.a.y);
    } else {
      HideCursor();
    }
  }
};

// A window that moves the focus itself (its reload after a dialog it
// opened closed) shows the move as Tab does: what is drawn focused is
// what takes the keys, and the cursor ends there.
TEST(Group, FocusSubviewNowShowsTheMoveOnTheScreen) {
  HeadlessTerminal term;
  TGroup desktop(TRectangle(0, 1, 79, 23));
  auto* window = new TGroup(TRectangle(10, 5, 50, 15));
  auto* a = new CursorProbe('A', TRectangle(1, 1, 5, 1));
  auto* b = new CursorProbe('B', TRectangle(1, 2, 5, 2));
  window->Insert(a);
  window->Insert(b);
  // Not on the screen yet: the modal loop shows the focus when it starts.
  FocusSubviewNow(window, a);
  EXPECT_EQ(window->current, a);
  EXPECT_FALSE(a->state & sf::kFocused);
  EXPECT_EQ(a->draws, 0);

  desktop.Insert(window);
  // Stands in for the start of the modal loop: it gives A the focused bit that the call above
  // withheld.
  SendEvent(window, evkind::kBroadcast, cm::kReceivedFocus, a);
  gEvent = {};
  gEvent.kind = evkind::kCommand;
  gEvent.command = 1000;  // the command whose handler moves the focus
  FocusSubviewNow(window, b);
  EXPECT_EQ(window->current, b);
  EXPECT_TRUE(b->state & sf::kFocused);
  EXPECT_FALSE(a->state & sf::kFocused) << "the view that lost the focus is drawn without it";
  // The window's origin 10, 5 plus B's 1, 2 gives 11, 7.
  EXPECT_EQ(gScreen->GetCursor(), (TPoint{11, 7})) << "the cursor is on the view that takes the keys";
  EXPECT_EQ(gEvent.kind, evkind::kNothing) << "the broadcast in the one event record is marked handled";

  // Baseline for the three calls below, none of which may draw.
  const int draws = a->draws + b->draws;
  FocusSubviewNow(window, b);
  a->options = 0;
  FocusSubviewNow(window, a);
  FocusSubviewNow(window, nullptr);
  EXPECT_EQ(window->current, b) << "an unselectable or null view changes nothing";
  EXPECT_EQ(a->draws + b->draws, draws) << "nor does the focused current view";
  desktop.Remove(window);
  window->DisposeObject(window);
}

TEST(Group, ExecuteEndsOnCommandsAndAsksCanClose) {
  HeadlessTerminal term;
  Abc abc;
  abc.b->refusals = 1;
  // Enter on C asks to close; B refuses and takes the focus; Enter on B
  // closes.
  term.keys.Add({13, 13});
  EXPECT_EQ(abc.group.Execute(), cm::kOK);
  EXPECT_EQ(abc.Current(), 'B');
  // Execute must clear both its modal bit and the focused bit of the current view when it ends.
  EXPECT_FALSE(abc.group.state & sf::kModal);
  EXPECT_FALSE(abc.b->state & sf::kFocused);

  // A command 50-53 from anywhere ends the loop, and unhandled keys are
  // dropped at once.
  struct Closer : TView {
    std::uint16_t command;
    Closer(std::uint16_t c) : TView(TRectangle(0, 0, 1, 1)), command(c) {}
    void HandleEvent(TEventRecord* event) override {
      if (event->kind == evkind::kKey && event->KeyCode() == 'q') {
        event->kind = evkind::kCommand;
        event->command = command;
      }
    }
  };
  for (std::uint16_t command : {cm::kNo, cm::kYes, cm::kCancel}) {
    auto* closer = new Closer(command);
    abc.group.Insert(closer);
    // Nobody handles 'z', so the loop has to drop it before it can read 'q'; a kept key would be
    // offered again forever.
    term.keys.Add({'z', 'q'});
    EXPECT_EQ(abc.group.Execute(), command);
    EXPECT_TRUE(term.keys.reads.empty());
    abc.group.Remove(closer);
    closer->DisposeObject(closer);
  }
}

TEST(Group, RunModalPlacesCentredDialogAndGivesItBack) {
  HeadlessTerminal term;
  TGroup desktop(TRectangle(0, 1, 79, 23));
  auto* dialog = new TGroup(TRectangle(0, 0, 43, 9));
  dialog->options |= of::kCentreX | of::kCentreY;
  auto* control = new Probe('K', TRectangle(2, 7, 10, 7));
  dialog->Insert(control);
  gScreen->SetCursor(3, 4);
  // The second run would start from moved bounds if the first had not restored them.
  for (int run = 0; run < 2; ++run) {
    term.keys.Add({13});
    EXPECT_EQ(desktop.RunModal(dialog), cm::kOK);
    // The desktop is 79 by 22 and the dialog 43 by 9, so x is (79 - 43) / 2 = 18 and y is (22 - 9)
    // / 2 = 6 plus the desktop's top row 1. The control at 2, 7 then appears at 20, 14.
    EXPECT_EQ(control->seenOwner, TRectangle(18, 7, 61, 16)) << "run " << run;
    EXPECT_EQ(gScreen->GetChar(20, 14), 'K') << "run " << run;
    EXPECT_EQ(dialog->bounds, TRectangle(0, 0, 43, 9));
    EXPECT_EQ(dialog->owner, nullptr);
    // The desktop keeps no hold on the dialog after the run, which is why the test can run it
    // again and disposes of it at the end.
    EXPECT_EQ(desktop.head, nullptr);
    EXPECT_EQ(gScreen->GetCursor(), (TPoint{3, 4}));
  }
  EXPECT_EQ(desktop.RunModal(nullptr), cm::kCancel);
  dialog->DisposeObject(dialog);
}

TEST(View, DrawViewAndCentringWithoutClamp) {
  HeadlessTerminal term;
  TGroup group(TRectangle(10, 5, 30, 15));
  auto* view = new TView(TRectangle(1, 1, 4, 2));
  group.Insert(view);
  // Fills the surroundings with a known character, so a cell the view must not touch can be told
  // from one it cleared.
  gScreen->PutChars(0, 6, 'x', 9, 80);
  gScreen->PutChars(0, 7, 'x', 9, 80);
  gScreen->PutChars(0, 8, 'x', 9, 80);
  view->DrawView();
  // Rows 1-2 and columns 1-3 of the group, moved by the owner's origin.
  EXPECT_EQ(gScreen->GetChar(11, 6), ' ');
  EXPECT_EQ(gScreen->GetAttr(13, 7), 1);
  EXPECT_EQ(gScreen->GetChar(14, 6), 'x') << "the last column is not filled";
  // The bounds are uneven: b.x is left out, but row b.y is filled, so the first untouched row is
  // 8.
  EXPECT_EQ(gScreen->GetChar(11, 8), 'x');

  auto* wide = new TView(TRectangle(0, 0, 31, 0));
  wide->options = of::kCentreX;
  group.Insert(wide);
  EXPECT_EQ(wide->bounds.a.x, -5) << "(20 - 31) / 2 rounds toward zero";
  EXPECT_EQ(wide->bounds.b.x, 26);
  wide->PutText(-12, 0, "abcdef", 3);  // screen columns -2 and -1 are skipped
  // The column counts from the group's origin and not from the view's: -12 + 10 = -2, so 'a' and
  // 'b' fall off the screen and 'c' lands at column 0.
  EXPECT_EQ(gScreen->GetChar(0, 5), 'c');
  EXPECT_EQ(gScreen->GetChar(3, 5), 'f');

  TView* nothing = new TView(TRectangle(0, 0, 5, 0));
  group.Insert(nothing);
  nothing->PutText(0, 0, DupString(""), 1);  // null text draws nothing
  group.ReleaseParts();
}

TEST(View, BuildAttrText) {
  TCell cells[16];
  // A tilde switches between the two attributes and takes no cell, so five characters give three
  // cells, followed by a zero cell as the end mark.
  EXPECT_EQ(BuildAttrText("~N~ie", 1, 2, cells), 3);
  EXPECT_EQ(cells[0].ch, 'N');
  EXPECT_EQ(cells[0].attr, 2);
  EXPECT_EQ(cells[1].ch, 'i');
  EXPECT_EQ(cells[1].attr, 1);
  EXPECT_EQ(cells[3].ch, 0);
  EXPECT_EQ(BuildAttrText("a~b~c", 5, 6, cells), 3);
  EXPECT_EQ(cells[0].attr, 5);
  EXPECT_EQ(cells[1].attr, 6);
  EXPECT_EQ(cells[2].attr, 5);
  EXPECT_EQ(BuildAttrText(nullptr, 1, 2, cells), 0);
  EXPECT_EQ(cells[0].ch, 0);
  // MakeCells gives the tilde no special meaning and stores it as a character.
  EXPECT_EQ(MakeCells(cells, "x~y", 4), 3);
  EXPECT_EQ(cells[1].ch, '~');
}

TEST(Commands, MaskRules) {
  TCommandMask set;
  set.flags[255] = 7;
  EnableAllCommands(&set);
  EXPECT_EQ(set.flags[255], 7) << "flag 255 is left as it was";
  EXPECT_TRUE(IsCommandAllowed(&set, 52));
  BlockCommand(&set, 52);
  EXPECT_TRUE(IsCommandDisabled(&set, 52));
  // The mask has no flag for 300: blocking it has no effect, and such a command counts as allowed.
  BlockCommand(&set, 300);
  EXPECT_TRUE(IsCommandAllowed(&set, 300));
  EXPECT_FALSE(IsCommandDisabled(&set, 300));
  DisableAllCommands(&set);
  EXPECT_FALSE(IsCommandAllowed(&set, 1));
  AllowCommand(&set, 1);
  EXPECT_TRUE(IsCommandAllowed(&set, 1));

  TEventRecord event;
  event.command = 77;
  event.kind = evkind::kKey;
  event.charCode = 'a';
  TView view(TRectangle(0, 0, 1, 1));
  // Handling clears the kind and the key but keeps the command, and info then names the view that
  // handled the event.
  EXPECT_EQ(MarkEventHandled(&view, &event), &view);
  EXPECT_EQ(event.kind, evkind::kNothing);
  EXPECT_EQ(event.charCode, 0);
  EXPECT_EQ(event.command, 77);
  EXPECT_EQ(event.InfoView(), &view);
  // The field carries either a key code or a view pointer, so it must be as wide as a pointer.
  static_assert(sizeof(TEventRecord::info) == sizeof(void*));
}

TEST(EventLoop, NextEventOffersThePendingEventAndIdles) {
  HeadlessTerminal term;
  // The status line turns F10 into command 56; the application counts.
  struct StatusLine : TView {
    StatusLine() : TView(TRectangle(0, 24, 79, 24)) {}
    void HandleEvent(TEventRecord* event) override {
      if (event->kind == evkind::kKey && event->KeyCode() == key::kF10) {
        event->kind = evkind::kCommand;
        event->command = cm::kMenu;
      }
    }
  };
  struct Application : TView {
    int offered = 0;
    int idles = 0;
    Application() : TView(TRectangle(0, 0, 79, 24)) {}
    void HandleEvent(TEventRecord*) override { ++offered; }
    void Idle() override { ++idles; }
  };
  StatusLine status;
  Application app;
  gStatusLineView = &status;
  gApplicationView = &app;
  TView dialog(TRectangle(0, 0, 1, 1));

  term.keys.Add({ncode::F(10), 'a'});
  TEventRecord event;
  dialog.NextEvent(&event);
  EXPECT_EQ(event.kind, evkind::kCommand);
  EXPECT_EQ(event.command, cm::kMenu);
  EXPECT_EQ(app.offered, 1) << "a key that became a command goes to the application too";

  // Clearing the record is what lets NextEvent read again; a record with a kind still set counts
  // as pending.
  event = {};
  dialog.NextEvent(&event);
  EXPECT_EQ(event.KeyCode(), unsigned('a'));
  // The status line left 'a' a key, so the application is not offered it here and the count stays
  // at 1.
  EXPECT_EQ(app.offered, 1);

  // A pending event is offered again instead of reading a new key.
  term.keys.Add({'b'});
  dialog.NextEvent(&event);
  EXPECT_EQ(event.KeyCode(), unsigned('a'));
  EXPECT_EQ(term.keys.reads.size(), 1u);

  event = {};
  term.keys.reads.clear();
  dialog.NextEvent(&event);
  EXPECT_EQ(event.kind, evkind::kNothing);
  // With no pending event and no key to read, NextEvent returns an empty record after one call to
  // Idle.
  EXPECT_EQ(app.idles, 1);

  // Both globals point at locals of this test and would dangle once it returns.
  gStatusLineView = nullptr;
  gApplicationView = nullptr;
}
