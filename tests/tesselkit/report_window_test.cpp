// The preview viewer and the " Raport " menu on a headless application:
// what the screen shows and which keys end them.

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "frame_fixture.h"
#include "tesselkit/printdialog.h"
#include "tesselkit/prncfgdial.h"
#include "tesselkit/reportmenu.h"
#include "tesselkit/viewer.h"
#include "tests/tesselkit/print_fakes.h"

// Drives modal windows that block until a key ends them, so each test queues its input in keys
// before it opens the window. Steps given to keys.Then run while the window is open: they read the
// screen through Row and usually queue the keys that lead on. The last queued key has to close the
// window, or the call would not return. An empty keys.steps afterwards shows that no check was
// skipped.
class ReportWindowTest : public FrameTest {};

TEST_F(ReportWindowTest, ViewerShowsLinesAndPositionAndEndsOnEnter) {
  TempDir dir;
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "linia " + std::to_string(i) + "\n";
  WriteAll(dir / "f", text);
  // Two steps down move the first visible line from 1 to 3. The text area spans screen rows 2 to
  // 22, which is 21 lines, so the last visible line is 3 + 20 = 23 and the position reads
  // (3/23)/30.
  keys.Add({rd::kDown, rd::kDown});
  keys.Then([&] {
    // Desktop row 1 is screen row 2: the viewer's first text row.
    EXPECT_EQ(Row(2, 1, 9), "linia 3  ");
    EXPECT_EQ(Row(23, 2, 16), " (3/23)/30 [0]" + std::string(2, static_cast<char>(FrameChars[frame::kDHLine])));
    EXPECT_NE(Row(1).find(" Podglad "), std::string::npos);
    keys.Add({rd::kEnd});
  });
  keys.Then([&] {
    EXPECT_EQ(Row(22, 1, 8), "linia 30");
    keys.Add({rd::kEnter});
  });
  ShowFile((dir / "f").c_str(), " Podglad ");
  EXPECT_TRUE(keys.steps.empty());
}

TEST_F(ReportWindowTest, UnreadableFileShowsOnlyTheErrorBox) {
  // One Enter is the only input, so closing the box must also end ShowFile; a viewer opened after
  // it would wait for another key.
  keys.Then([&] {
    bool found = false;
    for (int y = 0; y < 25; ++y) found |= Row(y).find("FileView2") != std::string::npos;
    EXPECT_TRUE(found);
    keys.Add({rd::kEnter});
  });
  ShowFile("/nonexistent/file", "x");
  EXPECT_TRUE(keys.steps.empty());
}

TEST_F(ReportWindowTest, ReportMenuShowsTheCutTitleAndEndsWithTheChosenButton) {
  // The title is 50 letters and 45 are shown: a run of 45 must be found and a run of 46 must not.
  const std::string title(50, 'T');
  keys.Then([&] {
    bool found = false;
    for (int y = 0; y < 25; ++y) {
      const std::string row = Row(y);
      if (row.find(std::string(45, 'T')) != std::string::npos) {
        found = true;
        EXPECT_EQ(row.find(std::string(46, 'T')), std::string::npos);
        // The rule under the title runs from frame to frame.
        const std::string side(1, static_cast<char>(FrameChars[frame::kDVLine]));
        const std::string rule = side + std::string(50, static_cast<char>(FrameChars[frame::kHLine])) + side;
        EXPECT_NE(Row(y + 1).find(rule), std::string::npos) << Row(y + 1);
      }
    }
    EXPECT_TRUE(found);
    keys.Add({rd::kEnter});
  });
  // Enter alone takes the button focused at the start (52), one Tab earlier leads to 51, and Esc
  // gives 53.
  EXPECT_EQ(RunReportMenuDialog(title.c_str()), 52);
  keys.Add({rd::kTab, rd::kEnter});
  EXPECT_EQ(RunReportMenuDialog("x"), 51);
  keys.Add({rd::kEsc});
  EXPECT_EQ(RunReportMenuDialog("x"), 53);
}

TEST_F(ReportWindowTest, InsSavesTheSpreadsheetCopyUnderHome) {
  TempDir dir;
  // The literal is split because a hex escape takes in all hex digits after it, and both "1" and
  // "a" would count as such.
  WriteAll(dir / "f", "\xB3" "1.5\xB3" "a,b\xB3\n");
  const char* savedHome = std::getenv("HOME");
  // Copied at once, because setenv may invalidate the pointer that getenv returned.
  const std::string keepHome = savedHome ? savedHome : "";
  for (const bool homeExists : {true, false}) {
    SCOPED_TRACE(homeExists);
    // The second round points HOME at a directory that does not exist, so the save must be refused
    // and one more box has to be closed.
    const std::string home = homeExists ? dir.path() : dir / "missing";
    setenv("HOME", home.c_str(), 1);
    keys.Add({ncode::kInsertChar});
    keys.Then([&] {
      bool asked = false;
      for (int y = 0; y < 25; ++y) asked |= Row(y).find("na dysk ?") != std::string::npos;
      EXPECT_TRUE(asked);
      keys.Add({rd::kTab, rd::kEnter});  // from No to Yes
    });
    keys.Then([&] {
      bool named = false;
      for (int y = 0; y < 25; ++y) named |= Row(y).find(" Podaj ustawienia ") != std::string::npos;
      EXPECT_TRUE(named);
      keys.Add({rd::kEnter});
    });
    if (!homeExists) {
      keys.Then([&] {
        bool refused = false;
        for (int y = 0; y < 25; ++y) refused |= Row(y).find("takiego pliku !") != std::string::npos;
        EXPECT_TRUE(refused);
        keys.Add({rd::kEnter});
      });
    }
    keys.Then([&] { keys.Add({rd::kEsc}); });
    ShowFile((dir / "f").c_str(), "Stan 1/2");
    EXPECT_TRUE(keys.steps.empty());
  }
  // The first bar becomes a space and later bars become tabs, 1.5 turns into 1,5, the comma inside
  // the text turns into a semicolon, and the line ends in CR LF. The slash of the title becomes an
  // underscore in the file name.
  EXPECT_EQ(ReadAll(dir / "Stan 1_2.txt"), " 1,5\ta;b\t\r\n");
  EXPECT_TRUE(FilesStartingWith(dir.path(), "missing").empty());
  setenv("HOME", keepHome.c_str(), 1);
}

TEST_F(ReportWindowTest, PrintDialogShowsThePrintersAndGivesItsValuesBack) {
  const std::array<std::string, 5> names = {"Biuro", "Magazyn", "", "", ""};
  TPrintChoice choice{1, "1", 2};
  keys.Then([&] {
    bool shown = false;
    for (int y = 0; y < 25; ++y) shown |= Row(y).find("Magazyn") != std::string::npos;
    EXPECT_TRUE(shown);
    keys.Add({rd::kEnter});  // OK has the focus
  });
  EXPECT_EQ(RunPrintDialog(names, choice), 52);
  EXPECT_EQ(choice.printer, 1);
  EXPECT_EQ(choice.copies, "1");
  EXPECT_EQ(choice.options, 2u);

  // Esc cancels; the values are still taken back.
  keys.Add({rd::kEsc});
  choice.copies = "5";
  EXPECT_EQ(RunPrintDialog(names, choice), 53);
  EXPECT_EQ(choice.copies, "5");
}

TEST_F(ReportWindowTest, PrinterConfigurationStartsWithDefaultsAndSavesOnSwitchAndClose) {
  TempDir dir;
  const std::string cfg = dir / "cfg";
  auto* dialog = new TPrnCfgDial(TRectangle(0, 0, 59, 16), " Konfiguracja ", cfg.c_str());
  struct stat info;
  // Checked before the dialog runs, so the constructor itself must have created this file.
  ASSERT_EQ(stat((cfg + "_def").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  keys.Then([&] {
    bool shown = false;
    for (int y = 0; y < 25; ++y) shown |= Row(y).find("DeskJet") != std::string::npos;
    EXPECT_TRUE(shown);
    // The switch comes before the typing, so the text lands in section 2 and section 1 keeps its
    // defaults.
    SendEvent(dialog, evkind::kCommand, 10002, static_cast<std::uintptr_t>(0));
    EXPECT_EQ(dialog->CurrentPrinter(), 2);
    keys.AddText("druga");
    keys.Add({rd::kEsc});
  });
  gDeskTop->RunModal(dialog);
  // RunModal leaves the dialog alive; the test disposes of it and then reads the file.
  dialog->DisposeObject(dialog);
  const std::string text = ReadAll(cfg);
  EXPECT_NE(text.find("[1]\nsystemname=default\nusername=default\nlpp=65\nprofilename=DeskJet\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("[2]\nsystemname=druga\n"), std::string::npos) << text;
}
