/*
 * Runs the application's event loop on scripted keys and checks what its handler sees, what
 * reaches the terminal sink and how the run ends. A script closes with Ctrl-Q or a menu key, since
 * the quit command is what makes Run return. The tests without the fixture cover the command set,
 * event sending, the banner and the terminal size message.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frame_fixture.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"

namespace {

// Records what the application's handler sees; Ctrl-Q ends the run.
class RecordingApp : public TApplication {
 public:
  std::vector<unsigned> seen;
  void HandleEvent(TEventRecord* event) override {
    // The base handler goes first, so a key it takes or turns into another kind of event isn't
    // recorded.
    TApplication::HandleEvent(event);
    if (event->kind == evkind::kKey) {
      seen.push_back(event->KeyCode());
      if (event->KeyCode() == key::Ctrl('q')) {
        // Rewriting the event in place hands the quit command on to the loop.
        event->kind = evkind::kCommand;
        event->command = cm::kQuit;
      }
    }
  }
};

class AppTest : public FrameTest {
 protected:
  TApplication* MakeApplication() override { return new RecordingApp; }
  // The cast holds because MakeApplication above creates this type.
  RecordingApp& App() { return *static_cast<RecordingApp*>(app); }
};

TEST_F(AppTest, UntakenKeyIsOfferedTwiceThenDropped) {
  keys.AddText("ab");
  keys.Add({rd::Ctrl('q')});
  app->Run();
  // The second pass reads no key: each key is seen twice in a row.
  EXPECT_EQ(App().seen, (std::vector<unsigned>{'a', 'a', 'b', 'b', key::Ctrl('q')}));
  EXPECT_EQ(gEvent.kind, evkind::kNothing) << "the ending command is marked handled";
  EXPECT_TRUE(keys.reads.empty());
}

TEST_F(AppTest, CommandFromMenuDirectKeyEndsRun) {
  gMenuBar->SetMenu(NewMenu(MakeSubMenu(
      "~P~lik", 0, NewMenu(NewMenuItem("Ko~n~iec", "Alt+X", key::kF3, cm::kQuit, 0, nullptr)), nullptr)));
  // F3 is the item's direct key; Alt+X is just the text given for it.
  keys.Add({rd::F(3)});
  app->Run();
  EXPECT_EQ(gEvent.kind, evkind::kNothing);
  // Handling clears the kind but leaves the command number readable.
  EXPECT_EQ(gEvent.command, cm::kQuit);
}

TEST_F(AppTest, RefreshRingsAndCopiesWholeScreen) {
  keys.Add({rd::F(5), rd::Ctrl('q')});
  app->Run();
  EXPECT_EQ(sink.Count(SinkOp::kBeep), 1);
  // Another move follows the byte at (0, 1), so a single byte belongs to that cell.
  EXPECT_EQ(sink.TextAt(0, 1).size(), 1u) << "every cell is copied";
  // 24 full rows and 79 cells of the last make 1999 bytes, one less than the 2000 cells of 80 by
  // 25.
  EXPECT_EQ(sink.Count(SinkOp::kByte), 80 * 24 + 79);
  EXPECT_EQ(App().seen, (std::vector<unsigned>{key::Ctrl('q')})) << "F5 became 257 before the handler";
}

TEST_F(AppTest, F12SwitchesColourOnlyOnTheConsole) {
  struct Case {
    int keyMode;
    int answer;
    int colourAfter;
    bool asked;
  } cases[] = {
      {kKeyModeConsole, rd::Ctrl('t'), 0, true},
      {kKeyModeConsole, rd::kEsc, 1, true},
      {kKeyModeConsole, rd::kEnter, 1, true},  // No is focused
      {kKeyModeWyse, rd::Ctrl('t'), 1, false},
  };
  for (const Case& c : cases) {
    gKeyMode = c.keyMode;
    gColourFlag = 1;
    bool asked = false;
    keys.Add({rd::F(12)});
    if (c.keyMode == kKeyModeConsole) {
      // The callback runs in the middle of Run, while the dialog is on the screen, which is when
      // its rows can be read. The answer is queued from there, and the next callback adds the
      // Ctrl-Q that ends the run.
      keys.Then([&] {
        asked = Row(9).find("Zmieni"_cp852) != std::string::npos;
        EXPECT_NE(Row(7).find(" Potwierdzenie "_cp852), std::string::npos);
        keys.Add({c.answer});
      });
      keys.Then([&] { keys.Add({rd::Ctrl('q')}); });
    } else {
      // No dialog opens in this key mode, so the answer is an ordinary key and Ctrl-Q can follow
      // at once.
      keys.Add({c.answer, rd::Ctrl('q')});
    }
    App().seen.clear();
    app->Run();
    EXPECT_EQ(asked, c.asked) << c.keyMode;
    EXPECT_EQ(gColourFlag, c.colourAfter) << c.keyMode << " " << c.answer;
  }
}

TEST(CommandSet, EnableDisableAndHighNumbers) {
  TCommandMask set;
  // Preset by hand, to 1 here and 0 below, to show that neither call writes it.
  set.flags[255] = 1;
  DisableAllCommands(&set);
  EXPECT_EQ(set.flags[255], 1) << "255 is left alone";
  EXPECT_TRUE(IsCommandDisabled(&set, 254));
  set.flags[255] = 0;
  EnableAllCommands(&set);
  EXPECT_EQ(set.flags[255], 0);
  // 300 lies past flag 255, so blocking it has no effect and it still counts as allowed.
  BlockCommand(&set, 300);
  AllowCommand(&set, 70000);
  EXPECT_TRUE(IsCommandAllowed(&set, 300));
  EXPECT_FALSE(IsCommandDisabled(&set, 300));
  BlockCommand(&set, 12);
  EXPECT_TRUE(IsCommandDisabled(&set, 12));
  EXPECT_FALSE(IsCommandAllowed(&set, 12));
}

class Taker : public TView {
 public:
  Taker() : TView(TRectangle(0, 0, 1, 1)) {}
  void HandleEvent(TEventRecord* event) override {
    // Looks at the command number alone, so it would take 600 under a different kind too.
    if (event->command == 600) MarkEventHandled(event);
  }
};

TEST(SendEventTest, AnswersTheHandlingViewOrTheValueSent) {
  Taker taker;
  // A made-up address: the test compares it and Taker doesn't read through it.
  const TView* sender = reinterpret_cast<const TView*>(0x1234);
  EXPECT_EQ(SendEvent(&taker, evkind::kBroadcast, 600, sender), &taker);
  EXPECT_EQ(SendEvent(&taker, evkind::kCommand, 601, sender), sender);
  // A key event gives null even though its number is the one Taker handles, so the kind decides
  // here.
  EXPECT_EQ(SendEvent(&taker, evkind::kKey, 600, sender), nullptr);
  EXPECT_EQ(SendEvent(nullptr, evkind::kCommand, 600, sender), nullptr);
}

TEST_F(FrameTest, ConstructionLeavesErrorZeroCommandsEnabledNoScreenSize) {
  EXPECT_EQ(gErrorNumber, 0);
  EXPECT_EQ(gApplication, app);
  EXPECT_TRUE(IsCommandAllowed(&gCommands, 0));
  EXPECT_TRUE(IsCommandAllowed(&gCommands, 254));
  EXPECT_EQ(app->columns, -1);
  EXPECT_EQ(app->lines, -1);
  // The desktop's background fills rows 1-23 in 52, the status line row 24.
  EXPECT_EQ(gScreen->GetChar(0, 1), FrameChars[frame::kFill]);
  EXPECT_EQ(Attr(79, 23), 52);
  EXPECT_EQ(Row(24, 0, 22), " F10 Menu  F5 Refresh ");
}

std::string Banner(unsigned char encoding, LibraryProfile profile) {
  gEncoding = encoding;
  SetLibraryProfile(profile);
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  PrintBanner(out);
  // Text and size can be relied on after the close, and the buffer then belongs to the caller,
  // hence the free.
  std::fclose(out);
  std::string banner(text, size);
  std::free(text);
  // Profile and encoding are globals, put back so that they don't carry over into later tests.
  SetLibraryProfile(LibraryProfile::kStandard);
  gEncoding = 0;
  return banner;
}

TEST(BannerTest, VersionLinesAndEncodingName) {
  const std::string rule(58, '-');
  const std::string standard = Banner(encoding::kLatin2, LibraryProfile::kStandard);
  EXPECT_EQ(standard.substr(0, 59), rule + "\n");
  EXPECT_NE(standard.find("\n      Tesselkit VERSION 3.4          \n"), std::string::npos);
  EXPECT_NE(standard.find("\n                   Last modify date Jan 31 2005           \n"), std::string::npos);
  EXPECT_NE(standard.find("\n                    on LINUX Aurox system                 \n"), std::string::npos);
  EXPECT_NE(standard.find("\nKodowanie: Latin-2\n" + rule + "\n"), std::string::npos);

  const std::string ledger = Banner(encoding::kIso88592, LibraryProfile::kLedger);
  EXPECT_NE(ledger.find("VERSION 3.3 "), std::string::npos);
  EXPECT_NE(ledger.find("Last modify date Jul 13 2004 "), std::string::npos);
  EXPECT_NE(ledger.find("\n            on LINUX Aurox system                         \n"), std::string::npos);
  EXPECT_NE(ledger.find("Kodowanie: ISO8859-2\n"), std::string::npos);

  EXPECT_NE(Banner(encoding::kMazovia, LibraryProfile::kStandard).find("Kodowanie: Mazovia\n"), std::string::npos);
  EXPECT_NE(Banner(encoding::kEnglish, LibraryProfile::kStandard).find("Kodowanie: Bez polskich znakow\n"),
            std::string::npos);
}

}  // namespace

TEST(WrongTerminalTest, SizeIsToldWhenTheTypeIsKnown) {
  // One case has the width wrong and the other the height; the text gives both numbers, columns
  // first.
  EXPECT_EQ(WrongTerminalSizeMessage(81, 25),
            "Wymagane ustawienie terminala 80 kolumn i 25 linii.\nTeraz jest 81 kolum i 25 linii\n");
  EXPECT_EQ(WrongTerminalSizeMessage(80, 24),
            "Wymagane ustawienie terminala 80 kolumn i 25 linii.\nTeraz jest 80 kolum i 24 linii\n");
}
