/*
 * Checks list boxes: how keys move the focus and the first visible row, how rows, scroll bar and
 * cursor are drawn, who frees the item list, and how typing searches an indexed list. Most tests
 * use a small dialog fixture and hand events straight to the box, so no modal loop runs. The
 * search test feeds real reads through the key script, because a failed search also consumes
 * waiting keys and opens a message. Item 65535 stands for no focused item. The box does not free
 * its current list, so a test must do that before disposing of the dialog.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame_fixture.h"
#include "tesselkit/button.h"
#include "tesselkit/listbox.h"
#include "tesselkit/literal.h"
#include "tesselkit/window.h"

namespace {

TNoSortStringCollection* Numbered(int count) {
  auto* list = new TNoSortStringCollection;
  // Adding 1000 and dropping the first digit pads to three places: item 7 becomes "1007", then
  // "007". This holds for up to 1000 items.
  for (int i = 0; i < count; ++i) list->Insert(DupString(("Pozycja " + std::to_string(1000 + i).substr(1)).c_str()));
  return list;
}

// A list box of n items in rows 2-11 (page size 9) with its scroll bar,
// focused inside a dialog that is not on the screen.
struct ListFixture {
  TDialog* dialog = new TDialog(TRectangle(0, 0, 40, 14), nullptr);
  TScrollBar* bar = new TScrollBar(TRectangle(31, 2, 32, 11));
  TListBox* box;

  // A box passed in replaces the default one and is owned by the dialog from then on. It is not
  // tied to `bar` here, as only the default box is built with it.
  ListFixture(int n, TListBox* made = nullptr) {
    box = made ? made : new TListBox(TRectangle(1, 2, 31, 11), 1, bar);
    dialog->Insert(box);
    dialog->Insert(bar);
    box->ReplaceList(Numbered(n));
    box->state |= sf::kFocused;
  }
  ~ListFixture() {
    // The list goes first: it is reached through the box, which the dialog frees along with its
    // other views.
    box->items->DisposeObject(box->items);
    dialog->DisposeObject(dialog);
  }
  // Bypasses the key script and leaves the event in gEvent, where the caller can see whether the
  // box consumed it.
  void Press(unsigned keyCode) {
    gEvent = TEventRecord{};
    gEvent.kind = evkind::kKey;
    gEvent.info = keyCode;
    box->HandleEvent(&gEvent);
  }
};

// Ten rows are visible, one more than the page size, and a page key moves by ten. From 0, PgDn
// focuses 10, and the top becomes 10 - 9 = 1 to keep it on the last row. From 95 the target 105 is
// held at 99, with top 90.
TEST_F(FrameTest, ListKeyMoves) {
  struct Case {
    const char* what;
    int count;
    int start;
    unsigned keyCode;
    int focused;
    int top;
  } cases[] = {
      {"PgDn from 0 focuses 10, top 1", 100, 0, key::kPgDn, 10, 1},
      {"PgDn stops on the last", 100, 95, key::kPgDn, 99, 90},
      {"PgUp goes back a page and one", 100, 50, key::kPgUp, 40, 40},
      {"PgUp near the top goes to 0", 100, 9, key::kPgUp, 0, 0},
      {"End", 100, 3, key::kEnd, 99, 90},
      {"Home", 100, 57, key::kHome, 0, 0},
      {"Down on the last stays", 100, 99, key::kDown, 99, 90},
      {"Up on the first stays", 100, 0, key::kUp, 0, 0},
      {"Down scrolls one row", 100, 9, key::kDown, 10, 1},
      {"End in a short list does not scroll", 3, 0, key::kEnd, 2, 0},
      {"PgDn in a short list", 3, 0, key::kPgDn, 2, 0},
      {"moves in an empty list do nothing", 0, 0, key::kEnd, 65535, 0},
  };
  for (const Case& c : cases) {
    ListFixture list(c.count);
    // Also scrolls, so a case starts with the top that belongs to its start item. An empty list
    // has no item to focus.
    if (c.count > 0) list.box->SetFocusedItem(c.start);
    list.Press(c.keyCode);
    EXPECT_EQ(list.box->focused, c.focused) << c.what;
    EXPECT_EQ(list.box->topItem, c.top) << c.what;
    // A move key is consumed even when the focus cannot move.
    EXPECT_EQ(gEvent.kind, evkind::kNothing) << c.what;
  }
}

TEST_F(FrameTest, ListDrawingAndThumb) {
  ListFixture list(100);
  list.dialog->bounds = TRectangle(0, 0, 40, 14);
  // Item 10 brings the top to 1, so the rows run from item 1 to item 10.
  list.box->SetFocusedItem(10);
  list.box->DrawView();
  list.bar->DrawView();
  // The dialog is at the screen's origin: rows 2-11 are the list.
  EXPECT_EQ(Row(2, 1, 31), " Pozycja 001                  ^");
  EXPECT_EQ(Attr(1, 2), 44);
  EXPECT_EQ(Row(11, 1, 13), " Pozycja 010 ");
  EXPECT_EQ(Attr(20, 11), 46) << "the focused row, focused box";
  list.box->state &= static_cast<std::uint16_t>(~sf::kFocused);
  list.box->DrawView();
  EXPECT_EQ(Attr(20, 11), 45);
  EXPECT_EQ(gScreen->GetChar(31, 11), 'v');

  // Thumb rows for a bar over rows 2-11: value / (max - 1) of 9 rows.
  struct Case {
    int value;
    int maximum;
    int row;
  } cases[] = {{0, 100, 3}, {10, 100, 3}, {50, 100, 7}, {99, 100, 10}, {0, 1, 3}, {0, 0, 3}, {2, 3, 10}};
  for (const Case& c : cases) {
    TScrollBar bar(TRectangle(31, 2, 32, 11));
    bar.SetParams(c.value, 0, c.maximum, 9, 1);
    EXPECT_EQ(bar.ThumbRow(), c.row) << c.value << "/" << c.maximum;
  }
  TScrollBar clamped(TRectangle(0, 0, 1, 5));
  // A maximum of 5 below the minimum of 10 is raised to 10, and the value 500 is then held to that
  // single position.
  clamped.SetParams(500, 10, 5, 2, 1);
  EXPECT_EQ(clamped.maximum, 10);
  EXPECT_EQ(clamped.value, 10);
  EXPECT_EQ(clamped.ScrollStep(3), 2);
  EXPECT_EQ(clamped.ScrollStep(0), -1);
}

TEST_F(FrameTest, RedrawLeavesTheCursorOnTheFocusedView) {
  // A register drawn again after a reload: the scroll bar and the buttons
  // drawn after the focused view hide the cursor as they draw.
  ListFixture list(5);
  // The buttons are inserted after the list, so they are drawn after it and would be the last to
  // touch the cursor.
  auto* add = new TButton(TRectangle(2, 12, 14, 14), "~D~odaj", 300, 0);
  list.dialog->Insert(add);
  list.dialog->Insert(new TButton(TRectangle(16, 12, 28, 14), "Zamknij", cm::kCancel, 0));
  list.dialog->current = list.box;
  list.box->SetFocusedItem(3);
  list.dialog->DrawAll();
  EXPECT_EQ(gScreen->GetCursor().x, 1);
  EXPECT_EQ(gScreen->GetCursor().y, 2 + 3) << "on the focused row";

  // Focus is moved by hand, so both state bits and the dialog's `current` must change together.
  list.box->state &= static_cast<std::uint16_t>(~sf::kFocused);
  add->state |= sf::kFocused;
  list.dialog->current = add;
  list.dialog->DrawAll();
  EXPECT_EQ(gScreen->GetCursor().x, 3);
  EXPECT_EQ(gScreen->GetCursor().y, 12) << "on the focused button's marker";

  // A focused view without a cursor leaves it hidden.
  add->state &= static_cast<std::uint16_t>(~sf::kFocused);
  list.dialog->current = list.bar;
  list.bar->state |= sf::kFocused;
  list.dialog->DrawAll();
  // A hidden cursor reads back as (0, 0).
  EXPECT_EQ(gScreen->GetCursor().x, 0);
  EXPECT_EQ(gScreen->GetCursor().y, 0);
}

TEST_F(FrameTest, ListCountDataAndOwnership) {
  ListFixture list(5);
  list.box->SetFocusedItem(4);
  TListBoxRec record{};
  // The record is a pointer and a two-byte selection. Its length is their sum and not sizeof the
  // struct, which may include padding.
  ASSERT_EQ(list.box->DataLength(), sizeof(void*) + 2);
  list.box->GetData(&record);
  EXPECT_EQ(record.items, list.box->items);
  EXPECT_EQ(record.selection, 4);

  // With no items the box also stops being selectable; a list that has items makes it selectable
  // again below.
  list.box->SetItemCount(0);
  EXPECT_EQ(list.box->focused, 65535);
  EXPECT_EQ(list.box->options & of::kSelectable, 0);
  list.box->GetData(&record);
  EXPECT_EQ(record.selection, 65535);

  // A second list frees the first (the sanitizer build sees a leak or a
  // double free otherwise); the box never frees the current one.
  TListBoxRec replacement{Numbered(3), 1};
  list.box->SetData(&replacement, nullptr, 0);
  EXPECT_EQ(list.box->items, replacement.items);
  EXPECT_EQ(list.box->range, 3);
  EXPECT_EQ(list.box->focused, 1);
  EXPECT_NE(list.box->options & of::kSelectable, 0);
  // A null list is ignored and the current one stays in place.
  list.box->ReplaceList(nullptr);
  EXPECT_EQ(list.box->items, replacement.items);
}

TEST_F(FrameTest, SpaceChoosesTheFocusedItem) {
  struct Owner : TDialog {
    TView* chosen = nullptr;
    Owner() : TDialog(TRectangle(0, 0, 40, 14), nullptr) {}
    void HandleEvent(TEventRecord* event) override {
      // Notes the sender before the base class handles the event, which could change the record.
      if (event->kind == evkind::kBroadcast && event->command == cm::kListItemSelected) chosen = event->InfoView();
      TDialog::HandleEvent(event);
    }
  };
  ListFixture list(5);
  Owner* owner = new Owner;
  // The box must belong to the owner for its broadcast to arrive there.
  list.dialog->Remove(list.box);
  owner->Insert(list.box);
  list.Press(key::kSpace);
  EXPECT_EQ(owner->chosen, list.box);
  EXPECT_EQ(gEvent.kind, evkind::kNothing);
  // Moved back before the owner is disposed of; otherwise the box would be freed with it and again
  // by the fixture.
  owner->Remove(list.box);
  list.dialog->Insert(list.box);
  owner->DisposeObject(owner);
}

TLBCollection* Places() {
  auto* list = new TLBCollection;
  int id = 1;
  for (const char* name : {"Żak"_cp852, "Lublin", "Kowalski", "Źródło"_cp852, "Łódź"_cp852, "Zając"_cp852,
                           "Łomża"_cp852, "Kowalczyk"}) {
    auto* item = new TLBItem;
    item->text = DupString(name);
    // Numbers follow insertion order, so they differ from the sorted positions that the search
    // test expects.
    item->index = id++;
    list->Insert(item);
  }
  return list;
}

TEST_F(FrameTest, IndexedSearch) {
  TDialog* dialog = new TDialog(TRectangle(0, 0, 40, 14), nullptr);
  TIdxListBox* box = new TIdxListBox(TRectangle(1, 2, 31, 9), 1, nullptr);
  dialog->Insert(box);
  box->ReplaceList(Places());
  box->state |= sf::kFocused;
  // Sorted: Kowalczyk, Kowalski, Lublin, Łomża, Łódź, Zając, Żak, Źródło.
  auto type = [&](std::initializer_list<int> reads) {
    keys.Add(reads);
    // One event may take several reads, so the loop runs until the script is empty and not once
    // per code.
    while (!keys.reads.empty()) {
      gEvent = TEventRecord{};
      box->NextKeyEvent(&gEvent);
      box->HandleEvent(&gEvent);
    }
  };
  struct Case {
    const char* what;
    std::vector<int> reads;
    int focused;
    std::string search;
  } cases[] = {
      {"a prefix in another case", {'k', 'o'}, 0, "KO"},
      {"a longer prefix", {'k', 'o', 'w', 'a', 'l', 's'}, 1, "KOWALS"},
      {"a Polish letter upper-cased", {0x88, 'o'}, 3, "\x9DO"},
      {"Home clears", {'z', rd::kHome}, 0, ""},
      {"Space without a prefix only chooses", {' '}, 7, ""},
  };
  for (const Case& c : cases) {
    box->ClearSearch();
    // Starts on the last item, so that a match at 0 is a real move and a Space that only chooses
    // is seen to stay.
    box->SetFocusedItem(7);
    for (int read : c.reads) type({read});
    EXPECT_EQ(box->focused, c.focused) << c.what;
    EXPECT_EQ(std::string(box->searchText), c.search) << c.what;
  }

  // A failed search drops up to 20 waiting keys, rings, starts anew and
  // tells the user. The Esc after those 20 closes the message; had it
  // been dropped too, the box would wait for the script's fallback Enter.
  box->ClearSearch();
  box->SetFocusedItem(2);
  keys.Add({'k', 'q'});
  gEvent = TEventRecord{};
  box->NextKeyEvent(&gEvent);
  box->HandleEvent(&gEvent);
  EXPECT_EQ(box->focused, 0);
  gEvent = TEventRecord{};
  // Takes the q but does not handle it yet, so the keys queued next are already waiting when the
  // search for "KQ" fails.
  box->NextKeyEvent(&gEvent);
  for (int i = 0; i < 20; ++i) keys.Add({'a'});
  keys.Add({rd::kEsc});
  keys.Then([&] { keys.Add({rd::kEnter}); });
  box->HandleEvent(&gEvent);
  EXPECT_EQ(keys.steps.size(), 1u) << "the message was closed by the Esc after the dropped keys";
  // The message is gone from the screen by now, so its text is looked up in the recorded output.
  // Its 21 characters start at 18 + 22 - 10 = 30 and end with the full stop at 50.
  EXPECT_NE(WrittenAt(sink, 30, 9).find('n'), std::string::npos) << "nie ma takej pozycji.";
  EXPECT_NE(WrittenAt(sink, 50, 9).find('.'), std::string::npos);
  EXPECT_EQ(sink.Count(SinkOp::kBeep), 1);
  EXPECT_EQ(box->searchLength, 0);
  EXPECT_EQ(box->focused, 0);
  // Drops the unused fallback, so no later wait can run it.
  keys.steps.clear();
  box->items->DisposeObject(box->items);
  dialog->DisposeObject(dialog);
}

}  // namespace
