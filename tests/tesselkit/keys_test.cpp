/*
 * Feeds scripted terminal reads through key decoding and checks the codes that come out, then
 * checks how long an idle loop waits. Decoding is entered at three depths: DecodeKey with the
 * reads handed over directly, ReadKey on a queue of reads, and the view's NextKeyEvent, which
 * fills an event. gKeyMode and gEncoding are globals to set before a read; gCtrlFlag and
 * gPolishFlag are globals to look at after it. The idle test swaps in a key source that only logs
 * the waits asked of it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fakes.h"
#include "tesselkit/view.h"

namespace {

// Fills the places of DecodeKey's reads that a key does not use.
constexpr int N = ncode::kNoRead;

struct KeyCase {
  const char* name;
  int mode;
  unsigned char encoding;
  std::vector<int> reads;
  // 0 means that no event is expected; the fields after it are then not compared.
  unsigned key;
  int ch;
  int ctrl;
  int polish;
};

// One key through the view's key reading, as a modal loop would get it.
TEventRecord ReadOneKey(HeadlessTerminal& term, const KeyCase& c) {
  gKeyMode = c.mode;
  gEncoding = c.encoding;
  term.keys.reads.assign(c.reads.begin(), c.reads.end());
  TView view(TRectangle(0, 0, 1, 1));
  TEventRecord event;
  view.NextKeyEvent(&event);
  return event;
}

}  // namespace

TEST(KeyDecoding, Table) {
  const KeyCase cases[] = {
      // Console and other terminals.
      {"F2", 0, 2, {ncode::F(2)}, 0x3BF6, 0x0A, 0, 0},
      {"F1", 0, 2, {ncode::F(1)}, 0x3B00, 0x09, 0, 0},
      {"F10", 0, 2, {ncode::F(10)}, 0x4400, 0x12, 0, 0},
      {"F11", 0, 2, {ncode::F(11)}, 0x445C, 0x13, 0, 0},
      {"F12", 0, 2, {ncode::F(12)}, 0x445F, 0x14, 0, 0},
      {"Home", 0, 2, {ncode::kHome}, 0x4700, 0x06, 0, 0},
      {"End", 0, 2, {ncode::kEnd}, 0x4F00, 0x68, 0, 0},
      {"Ins", 0, 2, {ncode::kInsertChar}, 0x5200, 0x4B, 0, 0},
      {"Del", 0, 2, {ncode::kDeleteChar}, 0x5300, 0x4A, 0, 0},
      {"Left", 0, 2, {ncode::kLeft}, 0x4B00, 0x04, 0, 0},
      {"Backspace", 0, 2, {ncode::kBackspace}, 0x0E08, 0x07, 0, 0},
      {"PgDn", 0, 2, {ncode::kNextPage}, 0x5100, 0x52, 0, 0},
      {"space", 0, 2, {32}, 0x3920, ' ', 0, 0},
      {"Ctrl-A", 0, 2, {1}, 2000, 'a', 1, 0},
      {"Ctrl-H", 0, 2, {8}, 2007, 'h', 1, 0},
      {"Ctrl-C", 0, 2, {3}, 2002, 'c', 1, 0},
      {"Ctrl-Z", 0, 2, {26}, 2025, 'z', 1, 0},
      {"Tab", 0, 2, {9}, 0x0F09, 9, 0, 0},
      {"Enter", 0, 2, {13}, 0x1C0D, 13, 0, 0},
      {"Ctrl-V", 0, 2, {22}, 22, 22, 0, 0},
      {"Ctrl-backslash", 0, 2, {28}, 28, 28, 0, 0},
      {"Esc Tab", 0, 2, {27, 9}, 0x0F00, 27, 0, 0},
      {"back-tab key", 0, 2, {ncode::kBackTab}, 0x0F00, 0x61, 0, 0},
      {"lone Esc", 0, 2, {27}, 0x011B, 27, 0, 0},
      {"letter", 0, 2, {'a'}, 'a', 'a', 0, 0},
      {"ISO-8859-2 letter", 0, 4, {0xB1}, 0xB1, 0xB1, 0, 0},
      {"unknown ncurses code", 0, 2, {0777}, 0777, 0xFF, 0, 0},
      {"nothing", 0, 2, {}, 0, 0, 0, 0},
      // Wyse 120.
      {"Wyse left arrow", 1, 2, {ncode::kLeft}, 0x0E08, 0x04, 0, 0},
      {"Wyse backspace", 1, 2, {ncode::kBackspace}, 0x0E08, 0x07, 0, 0},
      {"Wyse 127", 1, 2, {127}, 0x5300, 127, 0, 0},
      {"Wyse clear to end of line", 1, 2, {ncode::kClearToEol}, 0x4F00, 0x4F, 0, 0},
      {"Wyse Esc", 1, 2, {27}, 0x011B, 27, 0, 0},
      {"Wyse Esc with tail", 1, 2, {27, 'x', 'y'}, 0x011B, 27, 0, 0},
      {"Wyse F1", 1, 2, {ncode::F(1)}, 0x3B00, 0x09, 0, 0},
      {"Wyse Ctrl-B", 1, 2, {2}, 2001, 'b', 1, 0},
      {"Wyse F2 in 852", 1, 2, {ncode::F(2)}, 0xA4, 0xA4, 0, 1},
      {"Wyse F2 in ISO-8859-2", 1, 4, {ncode::F(2)}, 0xA1, 0xA1, 0, 1},
      {"Wyse F2 without Polish letters", 1, 10, {ncode::F(2)}, 'A', 'A', 0, 1},
      {"Wyse F13", 1, 2, {ncode::F(13)}, 0x9D, 0x9D, 0, 1},
      {"Wyse F16", 1, 4, {ncode::F(16)}, 0xD3, 0xD3, 0, 1},
      {"Wyse ^A Z CR", 1, 2, {1, 'Z', 13}, 'Y', 'Y', 0, 1},
      {"Wyse ^A k CR", 1, 2, {1, 'k', 13}, 0x88, 0x88, 0, 1},
      {"Wyse ^A k CR in ISO-8859-2", 1, 4, {1, 'k', 13}, 0xB3, 0xB3, 0, 1},
      {"Wyse ^A S CR", 1, 2, {1, 'S', 13}, 0x97, 0x97, 0, 1},
      {"Wyse ^A x CR", 1, 2, {1, 'x', 13}, 0xAB, 0xAB, 0, 1},
      {"Wyse ^A z CR", 1, 2, {1, 'z', 13}, 0xBE, 0xBE, 0, 1},
      {"Wyse ^A y CR", 1, 2, {1, 'y', 13}, 'y', 'y', 0, 1},
      {"Wyse ^A q CR", 1, 2, {1, 'q', 13}, 'q', 'q', 0, 1},
  };
  HeadlessTerminal term;
  for (const KeyCase& c : cases) {
    // Reads pushed back by one case would otherwise be decoded as the start of the next.
    DiscardPushedBackReads();
    const TEventRecord event = ReadOneKey(term, c);
    if (c.key == 0) {
      EXPECT_EQ(event.kind, evkind::kNothing) << c.name;
      continue;
    }
    EXPECT_EQ(event.kind, evkind::kKey) << c.name;
    // Most control bytes give 1999 plus the byte, so 3 gives 2002 with 'c' as the character. Tab,
    // Enter, Ctrl-V and Ctrl-backslash have rows of their own that break this pattern.
    EXPECT_EQ(event.KeyCode(), c.key) << c.name;
    EXPECT_EQ(event.charCode, c.ch) << c.name;
    EXPECT_EQ(gCtrlFlag, c.ctrl) << c.name;
    EXPECT_EQ(gPolishFlag, c.polish) << c.name;
    // Together with the next check this shows that a sequence is one key: {1, 'k', 13} must leave
    // nothing queued and nothing pushed back.
    EXPECT_TRUE(term.keys.reads.empty()) << c.name << ": every read belongs to the key";
    EXPECT_FALSE(HasPushedBackReads()) << c.name;
  }
}

// One level below the table: here F(2) is 0x1E00 with 'A' in ch, where the view's reading under
// encoding 2 makes 0xA4 of it.
TEST(KeyDecoding, WysePolishKeyGivesAltCodeBeforeTheLetter) {
  gKeyMode = kKeyModeWyse;
  unsigned char ch = 0;
  EXPECT_EQ(DecodeKey(&ch, ncode::F(2), N, N), 0x1E00u);
  EXPECT_EQ(ch, 'A');
  EXPECT_EQ(DecodeKey(&ch, 1, 'Z', 13), 0x1500u);
  EXPECT_EQ(ch, 'Y');
  // For 'L' the returned code is just the first read, 1, so the letter has to be taken from ch;
  // the Polish flag is set all the same.
  EXPECT_EQ(DecodeKey(&ch, 1, 'L', 13), 1u);
  EXPECT_EQ(ch, 'L');
  EXPECT_EQ(gPolishFlag, 1);
  // The mode is global and outlives the test.
  gKeyMode = kKeyModeConsole;
}

TEST(KeyDecoding, BurstLosesNoKey) {
  HeadlessTerminal term;
  for (int mode : {kKeyModeConsole, kKeyModeWyse}) {
    gKeyMode = mode;
    term.keys.AddText("abc");
    term.keys.Add({9, ncode::F(5)});
    std::vector<unsigned> got;
    // ReadKey returns 0 once the queue is empty, which ends the loop. Decoding looks at up to
    // three reads, so those that belong to later keys must come back in their order.
    for (unsigned k; (k = ReadKey(nullptr)) != 0;) got.push_back(k);
    EXPECT_EQ(got, (std::vector<unsigned>{'a', 'b', 'c', 0x0F09, 0x3F00})) << "mode " << mode;
  }
}

TEST(KeyDecoding, EscRules) {
  HeadlessTerminal term;
  // The read after a lone Esc is dropped with it.
  term.keys.Add({27, 'x', 'y'});
  // This part needs console rules: there only 'x' goes with the Esc, while the table's Wyse row
  // loses both 'x' and 'y'.
  EXPECT_EQ(ReadKey(nullptr), 0x011Bu);
  EXPECT_EQ(ReadKey(nullptr), unsigned('y'));
  EXPECT_EQ(ReadKey(nullptr), 0u);
  // A key after an empty read is not taken as part of the one before.
  term.keys.Add({'a'});
  EXPECT_EQ(ReadKey(nullptr), unsigned('a'));
  // On the Wyse a key typed before an Esc in one burst is kept.
  gKeyMode = kKeyModeWyse;
  term.keys.Add({'q', 27, 'z'});
  // 'q' comes out alone although an Esc follows it; the 'z' after the Esc is then dropped with it,
  // so the third read finds nothing.
  EXPECT_EQ(ReadKey(nullptr), unsigned('q'));
  EXPECT_EQ(ReadKey(nullptr), 0x011Bu);
  EXPECT_EQ(ReadKey(nullptr), 0u);
}

// ncurses' word of a new terminal size is no key: not the lone key of a
// read, not the tail of Esc (which would drop it with the Esc), not a key
// in a burst. It is noted once for the view's key reading to act on.
TEST(KeyDecoding, ResizeIsNotedAndNeverAKey) {
  HeadlessTerminal term;
  for (int mode : {kKeyModeConsole, kKeyModeWyse}) {
    gKeyMode = mode;
    // Clears a notice left from before, which would otherwise satisfy the checks below.
    TakeTerminalResize();
    term.keys.Add({ncode::kResize});
    EXPECT_EQ(ReadKey(nullptr), 0u) << "mode " << mode;
    EXPECT_TRUE(TakeTerminalResize());
    EXPECT_FALSE(TakeTerminalResize()) << "noted once";
    term.keys.Add({'a', ncode::kResize, 'b', 27, ncode::kResize, 9});
    std::vector<unsigned> got;
    for (unsigned k; (k = ReadKey(nullptr)) != 0;) got.push_back(k);
    // With the resize taken out, 27 and 9 are neighbours: the console reads them as the one key
    // 0x0F00, the Wyse as Esc with a dropped tail.
    const unsigned escTab = mode == kKeyModeConsole ? 0x0F00u : 0x011Bu;
    EXPECT_EQ(got[0], unsigned('a')) << "mode " << mode;
    EXPECT_EQ(got[1], unsigned('b'));
    EXPECT_EQ(got[2], escTab);
    EXPECT_TRUE(TakeTerminalResize());
  }
  gKeyMode = kKeyModeConsole;
}

namespace {

// The waits an idle loop asks of the terminal.
class WaitLog : public KeySource {
 public:
  std::vector<int> waits;
  int Read() override { return kNoRead; }
  // Returns at once, so the test records the time asked for without spending it.
  bool Wait(int ms) override {
    waits.push_back(ms);
    return false;
  }
};

}  // namespace

TEST(IdleWait, LooksAfterAnEventThenWaitsForAKeyUntilTheEarliestWakeAskedFor) {
  WaitLog log;
  SetKeySource(&log);
  NoteEventTaken();
  IdleWait();
  IdleWait();
  // The shortest request is neither first nor last, so keeping just the first or the latest one
  // would fail.
  WakeIdleWithin(900);
  WakeIdleWithin(300);
  WakeIdleWithin(600);
  IdleWait();
  IdleWait();
  // A moment already past must become 0, as a negative wait means no time limit.
  WakeIdleWithin(-5);
  IdleWait();
  // Done before the ASSERT, which can leave the test early, and before the local log goes out of
  // scope.
  SetKeySource(nullptr);
  ASSERT_EQ(log.waits.size(), 5u);
  EXPECT_EQ(log.waits[0], 0) << "right after an event: only a look";
  EXPECT_EQ(log.waits[1], -1) << "nothing due: until a key comes";
  // Time runs on between the request and the wait, so the value may fall below 300; the lower
  // bound leaves a slow machine 200 ms.
  EXPECT_LE(log.waits[2], 300) << "the earliest moment asked for";
  EXPECT_GT(log.waits[2], 100);
  EXPECT_EQ(log.waits[3], -1) << "a wake is asked for one wait only";
  EXPECT_EQ(log.waits[4], 0) << "a moment already past";
}
