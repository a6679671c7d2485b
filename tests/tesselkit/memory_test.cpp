/*
 * Makes raw allocation fail a set number of times and checks what AllocMemory does about it: the
 * waiting, the error page, and the retry or exit chosen by a key. The hooks gRawAlloc and
 * gSleepSeconds are replaced for the scope of a FailingMemory, and the page is read back from the
 * operations logged by the headless terminal.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "fakes.h"
#include "tesselkit/object.h"
#include "tesselkit/view.h"

namespace {

// Failures still to come; FailingAlloc counts it down and then hands out real memory.
int gFailures = 0;
int gSlept = 0;

void* FailingAlloc(std::size_t size) {
  if (gFailures > 0) {
    --gFailures;
    return nullptr;
  }
  return std::malloc(size);
}

void CountSleep(unsigned seconds) { gSlept += static_cast<int>(seconds); }

struct FailingMemory {
  explicit FailingMemory(int failures) {
    gFailures = failures;
    gSlept = 0;
    gRawAlloc = FailingAlloc;
    gSleepSeconds = CountSleep;
  }
  // Puts in malloc and a sleep that does nothing, not whatever hooks were there before.
  ~FailingMemory() {
    gRawAlloc = std::malloc;
    gSleepSeconds = [](unsigned s) { (void)s; };
  }
};

}  // namespace

TEST(OutOfMemory, WaitsShowsThePageAndRetriesOnP) {
  HeadlessTerminal term;
  gScreen->PutText(0, 0, "keep", 1);
  FailingMemory memory(1);
  term.keys.AddText("xQp");
  void* block = AllocMemory(32);
  ASSERT_NE(block, nullptr);
  std::free(block);

  // Two bells, the 30 one-second rounds of blanks at (78,24).
  EXPECT_GE(gSlept, 30 + 2);
  int blanks = 0;
  for (const SinkOp& op : term.sink.ops) blanks += op.kind == SinkOp::kMove && op.x == 78 && op.y == 24;
  EXPECT_GE(blanks, 30);
  EXPECT_EQ(term.sink.TextAt(78, 24), "   ");

  struct Line {
    int x, y;
    const char* text;
    int index;
  };
  const Line page[] = {
      {1, 16, "KRYTYCZNY BLAD PRZYDZIALU PAMIECI !", 12},
      {19, 19, " [ E ] ", 2},
      {5, 20, " [ P ] ", 2},
      {1, 20, "LUB ", 1},
      {12, 20, " ABY PONOWIC PROBE PRZYDZIALU PAMIECI DLA PROCESU !!!", 1},
      {1, 22, "UWAGA : Prosze zanotowac okolicznosci towarzyszace wystapieniu bledu", 4},
      {9, 23, "i powiadomic administratora systemu !", 4},
  };
  for (const Line& line : page) {
    EXPECT_EQ(term.sink.TextAt(line.x, line.y), line.text);
    // The attribute in force when the line was written.
    short pair = -1;
    bool found = false;
    for (const SinkOp& op : term.sink.ops) {
      // Remembers the latest attribute until the first move to the line's position, so later
      // repaints do not count.
      if (op.kind == SinkOp::kAttr) pair = op.attr.pair;
      if (op.kind == SinkOp::kMove && op.x == line.x && op.y == line.y) {
        EXPECT_EQ(pair, line.index) << line.text;
        found = true;
        break;
      }
    }
    EXPECT_TRUE(found) << line.text;
  }
  // P repaints the whole shadow screen after a bell.
  EXPECT_TRUE(term.keys.reads.empty());
  EXPECT_EQ(term.sink.TextAt(0, 0), "k");
  EXPECT_GE(term.sink.Count(SinkOp::kBeep), 5);
}

TEST(OutOfMemoryDeathTest, EEndsWithStatusOne) {
  // Runs the death test in a freshly started copy of the test program.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        HeadlessTerminal term;
        FailingMemory memory(1000);
        term.keys.AddText("aE");
        AllocMemory(8);
      },
      testing::ExitedWithCode(1), "");
}

TEST(OutOfMemory, ObjectsComeFromAllocMemory) {
  HeadlessTerminal term;
  FailingMemory memory(1);
  term.keys.AddText("P");
  auto* object = new TView(TRectangle(0, 0, 1, 1));
  object->DisposeObject(object);
  // The one failure was used up by the first new, which shows that creating a view goes through
  // AllocMemory.
  EXPECT_EQ(gFailures, 0);
  TObject* none = nullptr;
  object = new TView(TRectangle(0, 0, 1, 1));
  object->DisposeObject(none);  // a null object frees nothing
  object->DisposeObject(object);
}
