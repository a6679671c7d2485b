// The register list box and windows without a server: kind names and the
// chooser, the per-user kind, prefix search, and the button row.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/registers/sql_listbox.h"
#include "app/registers/std_dial.h"
#include "frame_fixture.h"
#include "tesselkit/button.h"
#include "tesselkit/literal.h"
#include "tesselkit/window.h"
#include "tests/support/scratch.h"

namespace krx {
namespace {

// The width is the longest name plus 7, but at least 24: 18 characters give 25, 29 give 36, and 5
// stay at 24. Names split at blanks only, never at commas, and those after the tenth are dropped,
// as K10 shows.
TEST(ListKinds, NamesAndChooserWidth) {
  struct Case {
    const char* names;
    std::vector<std::string> kinds;
    int width;
  } cases[] = {
      {"", {}, 24},
      {"Nazwa", {"Nazwa"}, 24},
      {"Nazwa,NIP,Widoczny KOD,Nazwa,NIP NIP,Nazwa,Upust",
       {"Nazwa,NIP,Widoczny", "KOD,Nazwa,NIP", "NIP,Nazwa,Upust"},
       25},
      {"A  B", {"A", "B"}, 24},  // a doubled blank names no kind
      {"K0 K1 K2 K3 K4 K5 K6 K7 K8 K9 K10", {"K0", "K1", "K2", "K3", "K4", "K5", "K6", "K7", "K8", "K9"}, 24},
      {"Nazwa,Kod_kreskowy,Cena_netto", {"Nazwa,Kod_kreskowy,Cena_netto"}, 36},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> kinds = SplitListKinds(c.names);
    EXPECT_EQ(kinds, c.kinds) << c.names;
    EXPECT_EQ(ListKindDialogWidth(kinds), c.width) << c.names;
  }
}

// A TSQLListBox focused in a dialog on the desktop, over rows kept here,
// with the run state's per-user file in a scratch directory.
class SqlListBoxTest : public FrameTest {
 protected:
  TempDir dir;
  std::string kinds_file;
  // The list box gets pointers into these strings, so they must not change while it may still draw
  // or search.
  std::vector<std::string> rows;
  // Stays null in tests that never call Open, which TearDown checks for.
  TDialog* dialog = nullptr;
  TSQLListBox* box = nullptr;
  std::vector<std::uint16_t> broadcasts;

  // Records the broadcasts the list box sends its owner.
  class Owner : public TDialog {
   public:
    Owner(SqlListBoxTest* test) : TDialog(TRectangle(0, 0, 60, 18), nullptr), test_(test) {}
    // Records the command before the base class handles the event, so nothing done to the event
    // there can hide it. Other broadcasts pass through unrecorded.
    void HandleEvent(TEventRecord* event) override {
      if (event->kind == evkind::kBroadcast &&
          (event->command == kCmFocusedRowChanged || event->command == kCmListKindChanged)) {
        test_->broadcasts.push_back(event->command);
      }
      TDialog::HandleEvent(event);
    }

   private:
    SqlListBoxTest* test_;
  };

  void SetUp() override {
    FrameTest::SetUp();
    kinds_file = (dir.path() / "jan.cfg").string();
    SetListKindsFile(kinds_file);
  }
  void TearDown() override {
    if (dialog != nullptr) {
      // Taken off the desktop before it is disposed of, so the desktop keeps no pointer to a
      // deleted view. The list box goes with the dialog that holds it.
      gDeskTop->Remove(dialog);
      dialog->DisposeObject(dialog);
    }
    SetListKindsFile("");
    FrameTest::TearDown();
  }

  // The rows are stored before the count is set, because display indexes them without a range
  // check. The list box reads its kept kind while being built, so a test that needs a certain file
  // or path must set it before this call.
  void Open(std::int32_t listId, std::vector<std::string> texts) {
    rows = std::move(texts);
    dialog = new Owner(this);
    box = new TSQLListBox(TRectangle(1, 1, 50, 12), 1, nullptr, listId);
    box->display = [this](int i) { return rows[static_cast<std::size_t>(i)].c_str(); };
    box->search = box->display;
    dialog->Insert(box);
    gDeskTop->Insert(dialog);
    box->SetItemCount(static_cast<int>(rows.size()));
    box->state |= sf::kFocused;
    // Drops whatever opening the list sent, so a test sees only the broadcasts of its own keys.
    broadcasts.clear();
  }

  // Hands the key straight to the list box, past the desktop and dialog. The event is the global
  // one, so a test can look afterwards at what the handler left in it.
  void Press(unsigned keyCode, unsigned char ch = 0) {
    gEvent = TEventRecord{};
    gEvent.kind = evkind::kKey;
    gEvent.info = keyCode;
    gEvent.charCode = ch;
    box->HandleEvent(&gEvent);
  }
  void Type(unsigned char ch) { Press(ch, ch); }

  // Counts from the start of the test, not from the last key.
  int Beeps() const {
    int n = 0;
    for (const SinkOp& op : sink.ops) n += op.kind == SinkOp::kBeep;
    return n;
  }
  // A missing file reads as an empty string, the same as an empty one.
  std::string File() const {
    std::ifstream in(kinds_file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

// The steps run on one list box, so each depends on the focus and prefix left by those before it.
// Plain z finds Zenon and not Żabka: the search ignores case but keeps Polish letters apart.
TEST_F(SqlListBoxTest, PrefixSearch) {
  // Code page 852 rows, as the registers keep them.
  Open(listid::kCustomers, {"Alfa", "Abecadło"_cp852, "Żabka"_cp852, "żuraw"_cp852, "Zenon", "Z Beta"});
  struct Step {
    unsigned key;
    unsigned char ch;
    int focused;
    const char* prefix;
  } steps[] = {
      {'a', 'a', 0, "A"},
      {'b', 'b', 1, "AB"},                     // the second letter moves on
      {key::kRight, 0, 1, "AB"},               // Left and Right keep the prefix
      {key::kLeft, 0, 1, "AB"},
      {key::kDown, 0, 2, ""},                  // Up and Down clear it
      {0xBE, 0xBE, 2, "\xBD"},                 // ż upper-cased to Ż finds Żabka
      {'u', 'u', 3, "\xBDU"},                  // and żuraw in either case
      {key::kUp, 0, 2, ""},
      {'z', 'z', 4, "Z"},
      {key::kSpace, ' ', 5, "Z "},             // Space extends a prefix
  };
  for (const Step& s : steps) {
    Press(s.key, s.ch);
    EXPECT_EQ(box->focused, s.focused) << s.key;
    EXPECT_EQ(box->SearchText(), s.prefix) << s.key;
  }
  // A beep marks a failed search, and each letter above found a row.
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(SqlListBoxTest, MissRingsTellsAndStartsAfresh) {
  Open(listid::kCustomers, {"Alfa", "Beta"});
  Type('b');
  ASSERT_EQ(box->focused, 1);
  bool shown = false;
  // Queued before the search, since the message waits for its key inside SearchPrefix. The step
  // notes the text while it is on the screen, then queues the Enter that closes it.
  keys.Then([&] {
    for (int y = 0; y < 25; ++y) shown = shown || Row(y).find("nie ma takej pozycji.") != std::string::npos;
    keys.Add({rd::kEnter});
  });
  broadcasts.clear();
  // Called directly to see the result: false for a miss, which leaves the focus where it was and
  // sends no broadcast.
  EXPECT_FALSE(box->SearchPrefix('x'));
  EXPECT_TRUE(shown);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(box->focused, 1);
  EXPECT_TRUE(broadcasts.empty());
  Type('a');  // afresh: "A", not "BXA"
  EXPECT_EQ(box->focused, 0);
  EXPECT_EQ(broadcasts, std::vector<std::uint16_t>{kCmFocusedRowChanged});
}

// A Space extends a prefix already begun, as in "Z " above, but cannot begin one, so there is no
// search to miss and no beep.
TEST_F(SqlListBoxTest, SpaceChoosesOnlyWithoutPrefix) {
  Open(listid::kCustomers, {"Alfa", "Beta"});
  Press(key::kSpace, ' ');
  EXPECT_EQ(box->SearchText(), "");
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(SqlListBoxTest, KindChosenWithF11IsKeptPerList) {
  Open(listid::kCustomers, {"Alfa"});
  box->SetListKinds("Nazwa,NIP KOD,Nazwa NIP,Nazwa");
  // 24 wide at the desktop's corner; the choices leave its right frame whole.
  std::string chooser;
  keys.Then([&] {
    // Copied while the chooser is open, because the Enter queued below closes it before Press
    // returns.
    chooser = Row(1, 0, 25) + "|" + Row(2, 0, 25);
    EXPECT_EQ(gScreen->GetChar(24, 2), gScreen->GetChar(0, 2)) << chooser;
    keys.Add({rd::kDown, rd::kDown, rd::kEnter});
  });
  Press(key::kF11);
  EXPECT_NE(chooser.find("Wybierz rodzaj listy"), std::string::npos) << chooser;
  // The mark stands at the kind in use, here the first, so two Downs lead to kind 2.
  EXPECT_NE(chooser.find("(*) Nazwa,NIP"), std::string::npos) << chooser;
  EXPECT_EQ(box->GetListKind(), 2);
  EXPECT_EQ(broadcasts, std::vector<std::uint16_t>{kCmListKindChanged});
  EXPECT_NE(File().find("[SQLLISTBOX]"), std::string::npos);
  // The key is the list's ID and the value the kind's position, counted from 0.
  EXPECT_NE(File().find("3=2"), std::string::npos);

  // Another list of the same user keeps its own kind; the same list reads 2.
  TSQLListBox other(TRectangle(1, 1, 50, 12), 1, nullptr, listid::kSuppliers);
  EXPECT_EQ(other.GetListKind(), 0);
  TSQLListBox same(TRectangle(1, 1, 50, 12), 1, nullptr, listid::kCustomers);
  EXPECT_EQ(same.GetListKind(), 2);

  // A cancelled chooser changes nothing.
  broadcasts.clear();
  // Up moves the mark to kind 1, but Esc drops the move, so kind 2 stays and no broadcast goes
  // out.
  keys.Add({rd::kUp, rd::kEsc});
  Press(key::kF11);
  EXPECT_EQ(box->GetListKind(), 2);
  EXPECT_TRUE(broadcasts.empty());
}

TEST_F(SqlListBoxTest, F11WithoutKindNamesDoesNothing) {
  Open(listid::kCustomers, {"Alfa"});
  Press(key::kF11);
  // The key is used up even with nothing to choose from. No chooser opens, so no answer had to be
  // queued.
  EXPECT_EQ(gEvent.kind, evkind::kNothing);
  EXPECT_TRUE(broadcasts.empty());
  EXPECT_EQ(File(), "");
}

// A kept kind counts from 0 to 9; a value outside that reads as 0. Each case builds a new list
// box, because the kind is read during construction.
TEST_F(SqlListBoxTest, StoredKindsReadBack) {
  struct Case {
    const char* file;
    int kind;
  } cases[] = {
      {"[SQLListBox]\n3=4\n", 4},  // either case of the section
      {"[SQLLISTBOX]\n3=9\n", 9},
      {"[SQLLISTBOX]\n3=10\n", 0},  // above 9: the first kind
      {"[SQLLISTBOX]\n3=-1\n", 0},
      {"[SQLLISTBOX]\n4=5\n", 0},  // another list's key
      {"[INNE]\n3=5\n", 0},
  };
  for (const Case& c : cases) {
    // The temporary stream replaces the old contents and closes at the end of this statement,
    // before the list box reads the file.
    std::ofstream(kinds_file) << c.file;
    TSQLListBox box(TRectangle(1, 1, 50, 12), 1, nullptr, listid::kCustomers);
    EXPECT_EQ(box.GetListKind(), c.kind) << c.file;
  }
  // A kept kind beyond the list's own kinds means the first one.
  std::ofstream(kinds_file) << "[SQLLISTBOX]\n3=5\n";
  TSQLListBox box(TRectangle(1, 1, 50, 12), 1, nullptr, listid::kCustomers);
  // The 5 was accepted while the list had no names. Three names allow 0 to 2, so naming the kinds
  // is what brings it back to 0.
  box.SetListKinds("A B C");
  EXPECT_EQ(box.GetListKind(), 0);
}

TEST_F(SqlListBoxTest, UnsafeLoginKeepsTheKindOnlyWhileOpen) {
  // An empty path means there is no file to keep kinds in. The choice then lives in the open list
  // box alone, and a new one starts at 0.
  SetListKindsFile("");
  Open(listid::kCustomers, {"Alfa"});
  box->SetListKinds("A B");
  keys.Add({rd::kDown, rd::kEnter});
  Press(key::kF11);
  EXPECT_EQ(box->GetListKind(), 1);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  TSQLListBox again(TRectangle(1, 1, 50, 12), 1, nullptr, listid::kCustomers);
  EXPECT_EQ(again.GetListKind(), 0);
}

// Button columns of the register windows by flags.
using RegisterButtonsTest = FrameTest;

// The views form a ring, so the walk ends on coming back to the first one. The group must hold at
// least one view, because the first is used before the test. Ring order need not be screen order,
// hence the sort by column.
std::vector<std::pair<std::string, int>> Buttons(TGroup* dialog) {
  std::vector<std::pair<std::string, int>> found;
  TView* first = dialog->First();
  TView* view = first;
  do {
    if (auto* button = dynamic_cast<TButton*>(view)) found.emplace_back(button->title, button->bounds.a.x);
    view = view->next;
  } while (view != first);
  std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.second < b.second; });
  return found;
}

// Buttons fill columns 2, 14, 26 and 38 without gaps: Filtr stands at 26 without Usuń and at 38
// with it. Zamknij is there even with no flags, fixed at 63. The custom title is passed each time
// but shows only with kCustom.
TEST_F(RegisterButtonsTest, ButtonsStandInFlagOrder) {
  using P = std::vector<std::pair<std::string, int>>;
  struct Case {
    std::uint16_t flags;
    P buttons;
  } cases[] = {
      {regbtn::kAdd | regbtn::kChange | regbtn::kFilter,
       {{"~D~odaj", 2}, {"Zmi~e~ń"_cp852, 14}, {"~F~iltr", 26}, {"Zamknij", 63}}},
      {regbtn::kAdd | regbtn::kDelete | regbtn::kChange | regbtn::kFilter,
       {{"~D~odaj", 2}, {"Zmi~e~ń"_cp852, 14}, {"~U~suń"_cp852, 26}, {"~F~iltr", 38}, {"Zamknij", 63}}},
      {regbtn::kExport | regbtn::kCustom | regbtn::kPrint,
       {{"Własny"_cp852, 2}, {"D~r~ukuj", 14}, {"Do ~p~liku", 26}, {"Zamknij", 63}}},
      {0, {{"Zamknij", 63}}},
  };
  for (const Case& c : cases) {
    auto* two = new TStdDial2(TRectangle(0, 0, 76, 20), "", c.flags, listid::kCustomers, "Własny"_cp852);
    auto* one = new TStdDial(TRectangle(0, 0, 76, 20), "", c.flags, "Własny"_cp852);
    EXPECT_EQ(Buttons(two), c.buttons) << c.flags;
    EXPECT_EQ(Buttons(one), c.buttons) << c.flags;
    // Before a first Reload the window already answers with no rows and ID 0, without needing a
    // server.
    EXPECT_EQ(two->FocusedId(), 0);
    EXPECT_EQ(two->RowCount(), 0);
    two->DisposeObject(two);
    one->DisposeObject(one);
  }
}

}  // namespace
}  // namespace krx
