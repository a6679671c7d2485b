// The toolkit's dialogs and views on a headless desktop: the first number
// of a document series, the company header's chain of settings, and the
// list box that reports its focused row.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/registers/info_views.h"
#include "app/registers/sql_listbox.h"
#include "app/toolkit/company_header.h"
#include "app/toolkit/first_number.h"
#include "app/toolkit/toolkit_display.h"
#include "tesselkit/control_seams.h"
#include "tesselkit/desktop.h"
#include "tesselkit/literal.h"
#include "tesselkit/prnmgr.h"
#include "tesselkit/window.h"
#include "tests/support/scratch.h"
#include "tests/tesselkit/frame_fixture.h"

namespace {

using Texts = std::vector<std::string>;

// The 80 by 25 screen as bytes of the display charset. The line break after each row keeps a
// search from matching a text that runs from one row into the next.
std::string Screen() {
  std::string text;
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 80; ++x) text += static_cast<char>(gScreen->GetChar(x, y));
    text += '\n';
  }
  return text;
}

bool Shows(const std::string& screen, const std::string& text) { return screen.find(text) != std::string::npos; }

// Global because gControlMessage is a plain function pointer, which cannot carry a list of its
// own.
Texts gMessages;
// Answers OK at once instead of showing a box, so a refused number needs no extra key in the rows
// below.
std::uint16_t RecordMessage(const char* text, std::uint16_t) {
  gMessages.emplace_back(text);
  return cm::kOK;
}

class ToolkitViewsTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    gMessages.clear();
    // Taken after the base fixture has set up, and put back before the base is torn down, so the
    // two undo their work in reverse order.
    saved_message_ = gControlMessage;
  }
  void TearDown() override {
    gControlMessage = saved_message_;
    FrameTest::TearDown();
  }

 private:
  std::uint16_t (*saved_message_)(const char*, std::uint16_t) = nullptr;
};

// Leaving with Esc gives 1 whatever was typed. A refused number shows one message and keeps the
// dialog open, so the keys that follow still go to it: in the last row 12 is accepted after the
// refusal.
TEST_F(ToolkitViewsTest, FirstNumberFromOneToNineThousandNineHundredNinetyNine) {
  gControlMessage = RecordMessage;
  struct Case {
    const char* name;
    // The first typed character replaces the offered 1, so 2, 5, 0 gives 250. Code 8 is backspace,
    // with which the last row empties the field before its first Enter.
    std::vector<int> keys;
    long expected;
    std::size_t messages;
  } const cases[] = {
      {"the offered 1", {rd::kEnter}, 1, 0},
      {"typed over the offer", {'2', '5', '0', rd::kEnter}, 250, 0},
      {"the highest", {'9', '9', '9', '9', rd::kEnter}, 9999, 0},
      {"four digits at most", {'1', '2', '3', '4', '5', rd::kEnter}, 1234, 0},
      {"cancelled after typing", {'7', '7', rd::kEsc}, 1, 0},
      {"zero refused, then cancelled", {'0', rd::kEnter, rd::kEsc}, 1, 1},
      {"emptied refused, then 12", {' ', 8, rd::kEnter, '1', '2', rd::kEnter}, 12, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gMessages.clear();
    keys.reads.assign(c.keys.begin(), c.keys.end());
    EXPECT_EQ(krx::AskFirstNumber("Faktura VAT"), c.expected);
    EXPECT_EQ(gMessages.size(), c.messages);
  }
  // The loop clears the list before each row, so this sees the messages of the last row alone.
  ASSERT_FALSE(gMessages.empty());
}

TEST_F(ToolkitViewsTest, FirstNumberDialogNamesTheSeries) {
  std::string shown;
  // The step runs when the dialog waits for a key and is therefore already drawn; after
  // AskFirstNumber returns it would be too late to read the screen. The Esc added here ends the
  // dialog.
  keys.Then([&] {
    shown = Screen();
    keys.Add({rd::kEsc});
  });
  EXPECT_EQ(krx::AskFirstNumber("Paragon"), 1);
  // The expected texts are CP852, while the screen holds the display charset, so they are
  // converted before the search.
  for (const char* text : {" Numeracja początkowa "_cp852, "Wystawiasz pierwszy dokument typu:", "Paragon",
                           "Możesz teraz nadać początkowy numer"_cp852, "Numer początkowy:"_cp852})
    EXPECT_TRUE(Shows(shown, krx::ToDisplayCharset(text))) << text << "\n" << shown;
}

// The company settings of a test, the keys read in order, the boxes shown
// and the report's lines.
struct HeaderRun {
  Texts read;
  Texts boxes;
  // Starts with a wrong value, so an empty place afterwards proves that PrintCompanyHeader cleared
  // it and did not just leave it alone.
  std::string place = "stale";
  Texts lines;
};

class CompanyHeaderTest : public ToolkitViewsTest {
 protected:
  HeaderRun Run(const std::map<std::string, std::string>& settings) {
    HeaderRun run;
    // Every box waits for a key: note it and close it.
    keys.steps.clear();
    // The five keys can bring one box each; the sixth step leaves room to note a box too many.
    for (int i = 0; i < 6; ++i) {
      keys.Then([this, &run] {
        const std::string screen = Screen();
        const std::size_t at = screen.find("Brak parametru ");
        // 15 is the length of "Brak parametru ", so the cut ends at the first blank after the key,
        // as in "Brak parametru F_NIP". A box with another text is noted as "?" and fails the
        // comparison.
        run.boxes.push_back(at == std::string::npos ? "?" : screen.substr(at, screen.find(' ', at + 15) - at));
        keys.Add({rd::kEnter});
      });
    }
    auto* report = new TPrnMgr("./cfg", dir.path().c_str());
    // Readable marks in place of the printer's bold codes, so the file shows where bold begins and
    // ends.
    report->Settings().codes[0] = {'<', 'B', '>'};
    report->Settings().codes[1] = {'<', '/', 'B', '>'};
    // This lookup stands in for the database. It notes each key before answering, so a test can
    // also see which keys were not asked for; nullopt means that the key is missing.
    krx::PrintCompanyHeader(report, &run.place, [&](const char* key) -> std::optional<std::string> {
      run.read.emplace_back(key);
      auto it = settings.find(key);
      if (it == settings.end()) return std::nullopt;
      return it->second;
    });
    const std::string file = (dir.path() / "report.txt").string();
    EXPECT_TRUE(report->WriteFile(file.c_str()));
    report->DisposeObject(report);
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) run.lines.push_back(line);
    // Steps that were not used hold a reference to the local run and must not outlive this call.
    keys.steps.clear();
    return run;
  }

  krx::TempDir dir;
};

// The address needs the postal code, the city and the street in this order, and the first one
// missing ends the reading: without F_A_Kod neither the city nor the street is asked for, and
// neither gets a box. The place is set once the city is read, so a missing street drops the
// address line but keeps "Warszawa". The name and the NIP do not depend on the chain.
TEST_F(CompanyHeaderTest, EachMissingKeyHasItsBoxAndTheAddressChainStops) {
  const std::map<std::string, std::string> all = {{"F_Nazwa_k", "Hurtownia Kramix"},
                                                  {"F_A_Kod", "00-950"},
                                                  {"F_A_Miasto", "Warszawa"},
                                                  {"F_A_Ulica", "Prosta 1"},
                                                  {"F_NIP", "526-000-00-00"}};
  const Texts every_key = {"F_Nazwa_k", "F_A_Kod", "F_A_Miasto", "F_A_Ulica", "F_NIP"};
  const std::string name = "<B>Hurtownia Kramix</B>", address = "Adres: 00-950 Warszawa ul. Prosta 1",
                    nip = "  NIP: 526-000-00-00";
  struct Case {
    const char* missing;  // blank-separated keys left out
    Texts read;
    Texts boxes;
    std::string place;
    Texts lines;
  } const cases[] = {
      {"", every_key, {}, "Warszawa", {name, address, nip}},
      {"F_A_Kod", {"F_Nazwa_k", "F_A_Kod", "F_NIP"}, {"Brak parametru F_A_Kod"}, "", {name, nip}},
      {"F_A_Miasto", {"F_Nazwa_k", "F_A_Kod", "F_A_Miasto", "F_NIP"}, {"Brak parametru F_A_Miasto"}, "",
       {name, nip}},
      {"F_A_Ulica", every_key, {"Brak parametru F_A_Ulica"}, "Warszawa", {name, nip}},
      {"F_Nazwa_k F_NIP", every_key, {"Brak parametru F_Nazwa_k", "Brak parametru F_NIP"}, "Warszawa", {address}},
      {"F_Nazwa_k F_A_Kod F_A_Miasto F_A_Ulica F_NIP",
       {"F_Nazwa_k", "F_A_Kod", "F_NIP"},
       {"Brak parametru F_Nazwa_k", "Brak parametru F_A_Kod", "Brak parametru F_NIP"},
       "",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("missing: ") + c.missing);
    auto settings = all;
    std::istringstream missing(c.missing);
    // An empty list gives no key, so the first row runs with the complete settings.
    for (std::string key; missing >> key;) settings.erase(key);
    const HeaderRun run = Run(settings);
    EXPECT_EQ(run.read, c.read);
    EXPECT_EQ(run.boxes, c.boxes);
    EXPECT_EQ(run.place, c.place);
    EXPECT_EQ(run.lines, c.lines);
  }
}

// The street as the company typed it: " ul. " only before a street that
// does not name its kind already, nothing for a village without streets.
TEST(CityAndStreetTest, StreetKindIsAddedOnlyWhereItIsMissing) {
  const std::string city = "Łódź"_cp852;
  // A kind counts only with its dot, in capitals or not, and needs no blank after it:
  // "Ul.Piotrkowska 104" stays as it is, while "Plac 1" and a bare "os" get " ul. ". Leading
  // blanks are dropped, so a street of blanks counts as empty.
  const struct {
    std::string street, line;
  } cases[] = {
      {"Piotrkowska 104", "Łódź ul. Piotrkowska 104"_cp852},
      {"ul. Piotrkowska 104", "Łódź ul. Piotrkowska 104"_cp852},
      {"UL. Piotrkowska 104", "Łódź UL. Piotrkowska 104"_cp852},
      {"Ul.Piotrkowska 104", "Łódź Ul.Piotrkowska 104"_cp852},
      {"al. Kościuszki 5"_cp852, "Łódź al. Kościuszki 5"_cp852},
      {"Pl. Wolności 1"_cp852, "Łódź Pl. Wolności 1"_cp852},
      {"os. Tysiąclecia 3"_cp852, "Łódź os. Tysiąclecia 3"_cp852},
      {"  al. Kościuszki 5"_cp852, "Łódź al. Kościuszki 5"_cp852},
      // A street that only begins with the letters of a kind is a bare name.
      {"Ulańska 3"_cp852, "Łódź ul. Ulańska 3"_cp852},
      {"Plac 1", "Łódź ul. Plac 1"_cp852},
      {"os", "Łódź ul. os"_cp852},
      {"", "Łódź"_cp852},
      {"   ", "Łódź"_cp852},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("street: " + c.street);
    EXPECT_EQ(krx::CityAndStreet(city, c.street), c.line);
  }
  // An empty city gets no special treatment: the blank before "ul." stays at the start of the
  // line.
  EXPECT_EQ(krx::CityAndStreet("", "Prosta 1"), " ul. Prosta 1");
}

// An owner that counts the broadcasts of its list box.
class CountingDialog : public TDialog {
 public:
  using TDialog::TDialog;
  void HandleEvent(TEventRecord* event) override {
    if (event->kind == evkind::kBroadcast && event->command == krx::kCmFocusedRowChanged) {
      infos.push_back(event->InfoView());
      // Read during the broadcast, so the list has to move its focus before it tells its owner.
      focusedAt.push_back(static_cast<TListViewer*>(event->InfoView())->focused);
    }
    TDialog::HandleEvent(event);
  }
  std::vector<TView*> infos;
  std::vector<int> focusedAt;
};

TEST_F(ToolkitViewsTest, ListBoxTellsItsOwnerOfEveryFocusedRow) {
  auto* dialog = new CountingDialog(TRectangle(0, 0, 40, 12), "Lista");
  auto* list = new krx::TMyIdxListBox(TRectangle(2, 2, 38, 8), 1, nullptr);
  // The list joins the dialog before SetData, because SetData already sends the first broadcast
  // and needs an owner to receive it.
  krx::InsertIntoGroup(dialog, list);
  auto* items = new TLBCollection;
  for (const char* text : {"ALFA", "BETA", "GAMMA"}) {
    auto* item = new TLBItem;
    item->text = DupString(text);
    item->index = 0;
    items->InsertAt(items->Count(), item);
  }
  TListBoxRec data{items, 1};
  list->SetData(&data, __FILE__, __LINE__);
  ASSERT_EQ(dialog->focusedAt, std::vector<int>({1}));
  // The broadcast sent by SetData must leave nothing behind in the global event record.
  EXPECT_EQ(gEvent.kind, evkind::kNothing);

  dialog->FocusSubview(list);
  // From row 1, Down leads to 2, Home to 0 and "G" to GAMMA in row 2; Esc then ends the modal run
  // without a further broadcast.
  keys.Add({rd::kDown, rd::kHome, 'G', rd::kEsc});
  gDeskTop->RunModal(dialog);
  // Down, Home and the typed "G" each moved the focus.
  EXPECT_EQ(dialog->focusedAt, std::vector<int>({1, 2, 0, 2}));
  for (TView* info : dialog->infos) EXPECT_EQ(info, list);
  // The rows are disposed apart from the dialog and after it, since the list box inside may refer
  // to them until it is gone.
  dialog->DisposeObject(dialog);
  items->DisposeObject(items);
}

}  // namespace
