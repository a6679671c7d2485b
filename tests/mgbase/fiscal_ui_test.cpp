// The fiscal printer's menu commands and windows on a headless desktop,
// against a live fiscal-standin on a private socket path.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "app/toolkit/toolkit_display.h"
#include "mgbase/fiscal_commands.h"
#include "mgbase/fiscal_window.h"
#include "tesselkit/literal.h"
#include "tests/support/fiscal_standin_fixture.h"
#include "tests/tesselkit/frame_fixture.h"

namespace {

using Texts = std::vector<std::string>;

// Screen cells hold text in the display's encoding, so an expected code page 852 text is recoded
// the same way before it is searched for.
std::string Shown(const char* cp852) { return krx::ToDisplayCharset(cp852); }

class FiscalUiTest : public FrameTest {
 protected:
  void Begin(const std::string& rules = "") {
    ASSERT_TRUE(server.Start(rules));
    // The register number comes from the start-up probe.
    ASSERT_TRUE(printer.Connect());
    ASSERT_TRUE(printer.ReadRegisterNumber());
    ASSERT_TRUE(printer.ReadVatRates());
    // Marks the end of the start-up requests, so that NewRequests leaves them out.
    before = server.Requests().size();
  }
  Texts NewRequests() const {
    Texts all = server.Requests();
    // The min keeps the start of the range inside the list should it be shorter than the mark.
    return Texts(all.begin() + static_cast<long>(std::min(before, all.size())), all.end());
  }
  static std::string Screen() {
    std::string text;
    for (int y = 0; y < 25; ++y) text += Row(y) + "\n";
    return text;
  }
  // At the next wait for keys: keeps the screen, then presses `pressed`.
  void ThenRecord(std::string& screen, std::vector<int> pressed = {rd::kEnter}) {
    // The step runs later, inside the window's key loop: screen is held by reference and must
    // outlive that loop, while pressed is copied because the parameter is gone by then.
    keys.Then([this, &screen, pressed] {
      screen = Screen();
      keys.reads.insert(keys.reads.end(), pressed.begin(), pressed.end());
    });
  }

  StandIn server;
  TFiscalWindows windows;
  // Needs the server's socket path while it is being built, so server must stay declared above it.
  TFiskalnaDrukarka printer{server.SocketPath(), &windows};
  std::size_t before = 0;
};

TEST_F(FiscalUiTest, MenuCommandsSendTheirSequencesWithTheUsersCashier) {
  Begin();
  // The request of 31003 carries the date 05;1;31; with the real clock it would change with the
  // day of the run.
  printer.SetTimeSource([] { return January2005(); });
  struct Case {
    std::uint16_t command;
    const char* cashier;
    Texts requests;
  } const cases[] = {
      {31000, "Anna Nowak", {"0#t0001\rAnna Nowak\r", "5#l", "/DISCON"}},
      {31000, "", {"0#t0001\r\r", "5#l", "/DISCON"}},
      {31001, "Anna", {"0#kzmiana1\rAnna\r0001\r", "5#l", "/DISCON"}},
      {31002, "Anna", {"23#kzmiana1\rAnna\r0001\r", "5#l", "/DISCON"}},
      {31003, "Anna", {"1;05;1;31#r", "/DISCON"}},
      {31005, "Anna", {"0$e0001\rAnna", "\x18", "/DISCON"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + " '" + c.cashier + "'");
    // A new mark for each command. Every sequence ends in /DISCON, and the next command runs
    // without the test connecting again.
    before = server.Requests().size();
    EXPECT_TRUE(RunFiscalCommand(&printer, c.command, c.cashier));
    EXPECT_EQ(NewRequests(), c.requests);
  }
}

TEST_F(FiscalUiTest, ClockQuestionSendsOnlyOnYes) {
  Begin();
  std::string question;
  bool boxAfterNo = false;
  // The focus starts on "Nie".
  ThenRecord(question);
  // Runs only if another window waits for keys after "Nie"; its Enter closes that window, so the
  // test fails on the flag instead of waiting.
  keys.Then([&] {
    boxAfterNo = true;
    keys.Add({rd::kEnter});
  });
  EXPECT_TRUE(RunFiscalCommand(&printer, 31004, "Anna"));
  EXPECT_NE(question.find(Shown("zgodny z zegarem w komputerze?"_cp852)), std::string::npos) << question;
  EXPECT_TRUE(NewRequests().empty());
  EXPECT_FALSE(boxAfterNo);

  // The step above is still queued when no second box came; left there, it would fire during the
  // next round.
  keys.steps.clear();
  // Tab moves from "Nie" to the yes button. The request holds the current time, so only its ending
  // is compared.
  keys.Add({rd::kTab, rd::kEnter});
  EXPECT_TRUE(RunFiscalCommand(&printer, 31004, "Anna"));
  const Texts sent = NewRequests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].substr(sent[0].size() - 2), "$c");
  EXPECT_EQ(sent[1], "/DISCON");
}

TEST_F(FiscalUiTest, ClockAndVatRatesShowTheirBoxes) {
  Begin();
  std::string clock;
  ThenRecord(clock);
  EXPECT_TRUE(RunFiscalCommand(&printer, 31006, "Anna"));
  EXPECT_NE(clock.find("Aktualny czas ustawiony w drukarce:"), std::string::npos) << clock;

  before = server.Requests().size();
  std::string rates;
  ThenRecord(rates);
  ShowFiscalVatRates(&printer);
  for (const char* line : {" A = 22%   B = 7%   C = 3%", " D = 0%   E = ZW   F = brak", " G = brak"})
    EXPECT_NE(rates.find(line), std::string::npos) << line << "\n" << rates;
  // The rates shown are the ones Begin read, so the box costs no request.
  EXPECT_TRUE(NewRequests().empty());
}

TEST_F(FiscalUiTest, FailureEndsInTheFailureBoxAfterAnyErrorWindow) {
  Begin("# faults come below");
  struct Case {
    const char* rule;
    const char* window;  // null: no error window, only the box
  } const cases[] = {
      {"kind=1 text^=0#t -> reply 1 13", "013: Inny/nierozpoznany błąd."_cp852},
      {"kind=1 text^=0#t -> offline", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    // The fault is loaded only now, after the start-up probe in Begin has gone through
    // undisturbed.
    ASSERT_TRUE(server.Reload(c.rule));
    std::string first, second;
    ThenRecord(first);
    if (c.window != nullptr) ThenRecord(second);
    EXPECT_FALSE(RunFiscalCommand(&printer, 31000, "Anna"));
    // An error reply from the printer opens two windows in turn, the error's own and then the
    // failure box; an offline printer opens the box alone, which is then the first screen
    // recorded.
    const std::string& box = c.window != nullptr ? second : first;
    if (c.window != nullptr) {
      EXPECT_NE(first.find(Shown(" Błąd drukarki fiskalnej "_cp852)), std::string::npos) << first;
      EXPECT_NE(first.find(Shown(c.window)), std::string::npos) << first;
    }
    EXPECT_NE(box.find(Shown("Błąd drukarki fiskalnej."_cp852)), std::string::npos) << box;
    // A step left over means that an expected window never opened; it is then dropped so that it
    // can't answer the next case's windows.
    EXPECT_TRUE(keys.steps.empty());
    keys.steps.clear();
  }
}

TEST_F(FiscalUiTest, PeriodicReportDialog) {
  Begin();
  // The report takes no cashier argument, so the name in its request comes from the printer
  // object.
  printer.SetCashier("Anna");
  struct Case {
    const char* name;
    const char* first;
    const char* last;
    int downs;
    bool cancel;
    // Tab fills an empty date line with today, so a date is emptied by
    // going back to it and deleting it.
    bool emptyFirst;
    Texts requests;
  } const cases[] = {
      {"both dates, full", "2004.12.01", "2005.01.31", 0, false, false, {"04;12;1;05;1;31;0#o0001\rAnna\r", "/DISCON"}},
      {"empty first date, summary", "", "2005.01.31", 1, false, true, {"00;0;0;05;1;31;1#o0001\rAnna\r", "/DISCON"}},
      {"monthly summary", "2005.01.01", "2005.01.31", 3, false, false, {"05;1;1;05;1;31;7#o0001\rAnna\r", "/DISCON"}},
      {"Porzuć", "2004.12.01", "2005.01.31", 0, true, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    before = server.Requests().size();
    keys.AddText(c.first);
    keys.Add({rd::kTab});
    keys.AddText(c.last);
    keys.Add({rd::kTab});
    // The number before #o is not the row's index: no Down gives 0, one gives 1, but three give 7.
    for (int i = 0; i < c.downs; ++i) keys.Add({rd::kDown});
    if (c.cancel) keys.Add({rd::kTab, rd::kTab});
    if (c.emptyFirst) {
      // Two steps back lead from the report kinds to the first date, and ten backspaces from its
      // end delete a whole yyyy.mm.dd. The empty date is sent as 00;0;0.
      keys.Add({rd::kBackTab, rd::kBackTab, rd::kEnd});
      for (int i = 0; i < 10; ++i) keys.Add({ncode::kBackspace});
    }
    keys.Add({rd::kEnter});
    PrintFiscalPeriodReport(&printer);
    EXPECT_EQ(NewRequests(), c.requests);
    // Keys left over would mean that the dialog closed before the whole sequence was typed.
    EXPECT_TRUE(keys.reads.empty());
  }
}

TEST_F(FiscalUiTest, FiscalPrintingOffDoesNothing) {
  EXPECT_TRUE(RunFiscalCommand(nullptr, 31000, "Anna"));
  PrintFiscalPeriodReport(nullptr);
  ShowFiscalVatRates(nullptr);
  EXPECT_TRUE(sink.ops.empty());
}

}  // namespace
