/*
 * Exercises the history list attached to an input line: opening it with Down, choosing or leaving,
 * drawing, moving, type-ahead, numbering and loading from a file. Opening is tested through the
 * dialog with scripted keys, while most other tests call the list's methods directly and read its
 * top and row. The focused item is always top plus row in the sorted items, which is not the same
 * as the number an item gets when it is added.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "controls_fixture.h"
#include "tesselkit/encoding.h"
#include "tesselkit/flatfile.h"
#include "tesselkit/history.h"
#include "tesselkit/literal.h"

namespace {

// A dialog-sized group that records the broadcasts 263 it hears.
class Dialog : public TGroup {
 public:
  std::vector<TView*> closed;
  using TGroup::TGroup;
  void HandleEvent(TEventRecord* event) override {
    if (event->kind == evkind::kBroadcast && event->command == kCmHistoryClosed) closed.push_back(event->InfoView());
    TGroup::HandleEvent(event);
  }
};

// The base is constructed first, so the headless terminal and the message hooks are in place
// before any view exists. The line is focused last, because Down opens the list only while the
// line has the focus.
struct HistoryHarness : ControlsHarness {
  Dialog* dialog = new Dialog(TRectangle(5, 3, 45, 15));
  TInputLine* line = new TInputLine(TRectangle(3, 2, 14, 2), 20);
  THistory* history = new THistory(TRectangle(15, 2, 17, 2), line);

  HistoryHarness() {
    dialog->Insert(line);
    dialog->Insert(history);
    Add(dialog);
    SendEvent(dialog, evkind::kBroadcast, cm::kReceivedFocus, line);
  }
  // Sends the key straight to the inner dialog, not through the outer group; true means that it
  // was consumed.
  bool Down() {
    gEvent = {};
    gEvent.kind = evkind::kKey;
    gEvent.info = key::kDown;
    dialog->HandleEvent(&gEvent);
    return gEvent.kind == evkind::kNothing;
  }
};

}  // namespace

TEST(History, EmptyListOnlySaysSoAndAnnouncesNothing) {
  HistoryHarness h;
  std::strcpy(h.line->text, "abc");
  EXPECT_TRUE(h.Down());
  ASSERT_EQ(h.messages.size(), 1u);
  EXPECT_EQ(h.messages[0], "^cBrak wcześniej przygotowanych^n^cdanych."_cp852);
  EXPECT_TRUE(h.dialog->closed.empty());
  EXPECT_STREQ(h.line->text, "abc");

  SendEvent(h.dialog, evkind::kBroadcast, cm::kReceivedFocus, h.history);
  h.messages.clear();
  h.Down();
  EXPECT_TRUE(h.messages.empty()) << "Down opens nothing while the line lacks the focus";
}

TEST(History, EnterCopiesTheWholeItemAndEscLeavesTheLine) {
  HistoryHarness h;
  h.history->AddText("Alfa", 0);
  h.history->AddText("Bala", 0);
  h.history->AddText("Bardzo długa nazwa firmy"_cp852, 7);
  std::strcpy(h.line->text, "abc");

  // The keys must be queued before Down is sent, because the list is opened and closed again
  // within that one call. 27 is Esc and 13 is Enter.
  h.term.keys.Add({ncode::kDown, ncode::kDown, 27});
  EXPECT_TRUE(h.Down());
  EXPECT_STREQ(h.line->text, "abc");
  // Leaving with Esc is announced as well, and the broadcast names the line, not the history view.
  ASSERT_EQ(h.dialog->closed.size(), 1u);
  EXPECT_EQ(h.dialog->closed[0], h.line);

  // The sorted order is Alfa, Bala, Bardzo, so two Downs from the top reach the long text.
  h.term.keys.Add({ncode::kDown, ncode::kDown, 13});
  h.Down();
  EXPECT_STREQ(h.line->text, "Bardzo długa nazwa f"_cp852) << "cut to the line's maximum only";
  EXPECT_EQ(h.line->marked, 20);
  EXPECT_EQ(h.line->firstPos, 0);
  EXPECT_EQ(h.dialog->closed.size(), 2u);
  // The line holds 20 characters of a 24-character text, and the lookup still gives the number 7
  // set when it was added.
  EXPECT_EQ(h.history->IndexOfText(h.line->text), 7);
}

TEST(History, ListFrameItemsAndPosition) {
  HistoryHarness h;
  h.history->AddText("Alfa", 0);
  h.history->AddText("Bala", 0);
  // Page and row are set by hand so that the list can be drawn without opening it and waiting for
  // keys.
  h.history->page = 8;
  h.history->row = 1;
  h.history->DrawList();
  // The list runs from column 2 to 15 of the dialog, rows 0 to 12.
  EXPECT_EQ(gScreen->GetChar(7, 3), FrameChars[3]);
  // The dialog starts at column 5, row 3, so the list's frame is at screen column 7 and its first
  // item on row 4. Row 1 puts the focus on screen row 5.
  EXPECT_EQ(h.ScreenText(8, 4, 12), " Alfa       ");
  EXPECT_EQ(gScreen->GetAttr(9, 5), 2) << "the focused item";
  EXPECT_EQ(gScreen->GetAttr(9, 4), 1);
  EXPECT_EQ(h.ScreenText(9, 15, 3), "2/2");

  h.history->DrawView();
  EXPECT_EQ(h.ScreenText(20, 5, 3), "\xDDv\xDE");
  gEncoding = encoding::kIso88592;
  h.history->DrawView();
  EXPECT_EQ(h.ScreenText(20, 5, 3), " v\xDE");
}

TEST(History, ListKeysMoveTheFocus) {
  HistoryHarness h;
  for (int i = 0; i < 30; ++i) h.history->AddText(("item" + std::to_string(100 + i)).c_str(), 0);
  THistory& list = *h.history;
  list.page = 8;
  const struct {
    unsigned key;
    int top;
    int row;
  } steps[] = {
      {key::kDown, 0, 1}, {key::kEnd, 28, 1},  {key::kUp, 28, 0},   {key::kUp, 27, 0},   {key::kHome, 0, 0},
      {key::kPgDn, 7, 1}, {key::kPgDn, 14, 1}, {key::kPgUp, 5, 1},  {key::kPgUp, 0, 0},
  };
  // The steps build on one another. End gives top 28 and row 1, index 29, the last of 30 items; Up
  // first moves the row and, once that is 0, scrolls the top to 27. The final PgUp stops at 0
  // rather than going below it.
  for (const auto& s : steps) {
    EXPECT_TRUE(list.MoveFocus(s.key));
    EXPECT_EQ(list.top, s.top);
    EXPECT_EQ(list.row, s.row);
  }
  list.top = 0;
  list.row = 8;
  list.MoveFocus(key::kDown);
  EXPECT_EQ(list.top, 1) << "past the page the list scrolls";
  EXPECT_EQ(list.row, 8);
}

TEST(History, TypeAheadByCollationIncludingPolishLetters) {
  HistoryHarness h;
  THistory& list = *h.history;
  for (const char* name : {"Bank", "Alfa", "Bala"}) list.AddText(name, 0);
  const struct {
    unsigned char typed;
    int found;
    int top;
  } steps[] = {{'b', 1, 1}, {'a', 1, 1}, {'n', 1, 2}, {'x', 0, 2}};
  // Each letter extends the search over Alfa, Bala, Bank: "b" and "ba" find Bala, "ban" finds
  // Bank. No text starts with "banx", so x gives 0 and the focus stays on Bank.
  for (const auto& s : steps) {
    EXPECT_EQ(list.SearchChar(s.typed), s.found) << s.typed;
    EXPECT_EQ(list.top + list.row, s.top) << s.typed;
  }

  auto* townLine = new TInputLine(TRectangle(3, 4, 14, 4), 20);
  auto* townList = new THistory(TRectangle(15, 4, 17, 4), townLine);
  h.dialog->Insert(townLine);
  h.dialog->Insert(townList);
  THistory& towns = *townList;
  for (const char* name : {"Malbork", "Łódź"_cp852, "Lublin", "Zabrze"}) towns.AddText(name, 0);
  EXPECT_EQ(towns.SearchChar('m'), 1) << "Ł sorts before M and must not stop the walk";
  EXPECT_EQ(towns.top, 2);
  // Setting the length back makes the next letter start a new search; no town begins with an m
  // followed by ł.
  towns.searchLength = 1;
  EXPECT_EQ(towns.SearchChar(static_cast<unsigned char>("ł"_cp852[0])), 1);
  EXPECT_EQ(towns.top, 1);
}

TEST(History, IdsOrderAndDuplicates) {
  HistoryHarness h;
  THistory& list = *h.history;
  for (const char* name : {"e", "d", "c", "b", "a"}) list.AddText(name, 0);
  // Passing 0 lets the list number the item itself: the five texts above got 1 to 5 in the order
  // added, so this second "c" is 6.
  list.AddItem("c", 0);
  EXPECT_EQ(list.IndexOfText("c"), 6) << "equal texts: the newest comes first";
  // 0 means not found, which works because the numbers start at 1.
  EXPECT_EQ(list.IndexOfText("zz"), 0);
  EXPECT_EQ(list.IndexOfText("C"), 0) << "exact text only";
  EXPECT_EQ(list.Items()->Count(), 6);
  EXPECT_STREQ(static_cast<TLBItem*>(list.Items()->ItemAt(0))->text, "a");

  // Texts added after a read join the sorted items in the same order.
  list.AddText("c", 0);
  list.AddText("aa", 0);
  list.AddText("a", 0);
  EXPECT_EQ(list.IndexOfText("c"), 7);
  std::string order;
  for (int i = 0; i < list.Items()->Count(); ++i) {
    order += std::to_string(static_cast<TLBItem*>(list.Items()->ItemAt(i))->index) + " ";
  }
  // In text order these are a (9, 5), aa (8), b (4), c (7, 6, 3), d (2) and e (1): equal texts run
  // from the newest to the oldest.
  EXPECT_EQ(order, "9 5 8 4 7 6 3 2 1 ");
}

TEST(History, LoadFileTakesRecordsInUse) {
  HistoryHarness h;
  // A writable array is needed, since mkdtemp replaces the X's in place.
  char dir[] = "/tmp/krx_histXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string name = std::string(dir) + "/firmy";
  auto* table = new TBaza;
  table->Create(name.c_str(), 16, nullptr);
  table->Open(name.c_str(), TBaza::kWrite);
  const auto record = [](std::int32_t inUse, const char* text) {
    // A record is 16 bytes: a 4-byte in-use number, then the text. The zero fill ends the text, so
    // it may have at most 11 characters.
    std::string r(16, '\0');
    std::memcpy(r.data(), &inUse, 4);
    std::memcpy(r.data() + 4, text, std::strlen(text));
    return r;
  };
  table->Append(record(1, "Beta").data());
  table->Append(record(0, "Skasowana").data());
  table->Append(record(1, "Alfa").data());
  table->CloseUnlock();
  table->DisposeObject(table);

  h.history->LoadFile(name.c_str());
  // A file that does not exist adds nothing, so the count below stays at 2.
  h.history->LoadFile((std::string(dir) + "/brak").c_str());
  EXPECT_EQ(h.history->Items()->Count(), 2);
  // The number is the record's place in the file, counting the skipped one: Alfa is the second
  // item loaded but the third record.
  EXPECT_EQ(h.history->IndexOfText("Alfa"), 3);
  EXPECT_EQ(h.history->IndexOfText("Beta"), 1);
  std::system(("rm -rf " + std::string(dir)).c_str());
}
