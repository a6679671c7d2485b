/*
 * Checks what the busy box, its progress bar, the big digits and the clock window put into text
 * buffers, stroke masks and screen cells. The bar and the digits are driven directly as objects,
 * while the two windows are opened on the fixture's desktop and read back cell by cell. The busy
 * box opens and returns at once, so the test can look at it between calls. The clock runs a modal
 * loop, so its checks run inside a key script step.
 */
#include <gtest/gtest.h>

#include <string>

#include "frame_fixture.h"
#include "tesselkit/busybox.h"
#include "tesselkit/clock.h"
#include "tesselkit/literal.h"

namespace {

TEST_F(FrameTest, ProgressTextsAndBlanks) {
  struct Case {
    long total;
    long done;
    const char* percent;
    int blanks;
  } cases[] = {
      {200, 50, "  25%", 5}, {3, 1, "  33%", 6}, {0, 0, " 101%", 20},
      {1, 1, " 101%", 20},   {10, 20, " 100%", 20}, {100, 0, "   0%", 0},
  };
  TWidokProcent bar(TRectangle(2, 4, 29, 5));
  for (const Case& c : cases) {
    bar.Update(c.total, c.done);
    const std::string text = bar.text;
    // An assertion, because text[5] and substr(6) below need the full length: 5 characters of
    // percent, one edge character and 20 cells. 50 of 200 gives 25% and 20 * 50 / 200 = 5 blank
    // cells; 1 of 3 gives 6.67, cut to 6.
    ASSERT_EQ(text.size(), 26u);
    EXPECT_EQ(text.substr(0, 5), c.percent) << c.total << "/" << c.done;
    EXPECT_EQ(text[5], '\xDE');
    const std::string cells = text.substr(6);
    EXPECT_EQ(cells, std::string(c.blanks, ' ') + std::string(20 - c.blanks, '\xB1')) << c.total << "/" << c.done;
  }
  // The same bar picks up the new encoding on its next Update, which swaps the edge for a space
  // and the shaded cells for dashes.
  gEncoding = encoding::kIso88592;
  bar.Update(200, 50);
  EXPECT_EQ(std::string(bar.text), "  25% " + std::string(5, ' ') + std::string(15, '-'));
}

TEST_F(FrameTest, BusyBoxOnTheDesktop) {
  CloseBusyBox();  // nothing open: nothing happens
  // A cursor position away from the origin, so that closing the box can be seen to put it back.
  gScreen->SetCursor(7, 3);
  OpenBusyBox(1, nullptr);
  // (0,0)-(30,6) centred on the desktop: columns 24-54, rows 9-15.
  EXPECT_EQ(Row(9, 34, 12), " Informacja ");
  EXPECT_EQ(Row(11, 26, 26), " Trwa wewnętrzna operacja."_cp852);
  EXPECT_EQ(Row(14, 31, 16), "Proszę czekać..."_cp852);
  SetBusyProgress(200, 50);
  EXPECT_EQ(Row(13, 26, 6), "  25%\xDE");
  EXPECT_EQ(Row(13, 32, 6), "     \xB1");
  OpenBusyBox(0, "drugi");  // already open: nothing happens
  EXPECT_EQ(Row(11, 26, 26), " Trwa wewnętrzna operacja."_cp852);
  CloseBusyBox();
  EXPECT_EQ(gScreen->GetChar(30, 13), FrameChars[frame::kFill]);
  EXPECT_EQ(gScreen->GetCursor(), (TPoint{7, 3}));
  CloseBusyBox();
  SetBusyProgress(1, 1);  // no box: nothing happens

  // A text of 32 characters fits whole; a longer one is cut to 31, not 32.
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {std::string(40, 'a'), std::string(31, 'a')},
      {std::string(32, 'b'), std::string(32, 'b')},
      {std::string(33, 'c'), std::string(31, 'c')},
  };
  for (const Case& c : cases) {
    OpenBusyBox(0, c.text.c_str());
    EXPECT_NE(Row(11).find(c.shown), std::string::npos) << c.text;
    // One more of the same letter must be missing, which proves the cut falls exactly there.
    EXPECT_EQ(Row(11).find(c.shown + c.text[0]), std::string::npos) << c.text;
    CloseBusyBox();
  }
}

// Each row is a 3-bit mask with 4 as the left column, so 5 is a stroke, a gap and a stroke. Values
// past the table, such as 200, give empty rows.
TEST(BigDigits, MasksAndValues) {
  struct Case {
    unsigned char value;
    unsigned char rows[5];
  } cases[] = {{0, {7, 5, 5, 5, 7}}, {1, {1, 3, 5, 1, 1}}, {4, {5, 5, 7, 1, 1}},
               {9, {7, 5, 7, 1, 7}}, {10, {0, 2, 0, 2, 0}}, {11, {0, 0, 0, 0, 2}},
               {12, {0, 0, 0, 0, 0}}, {200, {0, 0, 0, 0, 0}}};
  for (const Case& c : cases) {
    const unsigned char* rows = DigitMasks(c.value);
    for (int r = 0; r < 5; ++r) EXPECT_EQ(rows[r], c.rows[r]) << int(c.value) << " row " << r;
  }
  TDigit digit(TRectangle(0, 0, 3, 5));
  digit.SetDigitChar(':', false);
  EXPECT_EQ(digit.value, TDigit::kColon);
  digit.SetDigitChar('x', false);
  EXPECT_EQ(digit.value, TDigit::kEmpty);
  digit.SetDigit(7, false);
  EXPECT_EQ(digit.value, 7);
  digit.SetDigit(13, false);
  EXPECT_EQ(digit.value, TDigit::kEmpty);
}

TEST_F(FrameTest, DigitDrawsStrokesAsBlanks) {
  TDigit digit(TRectangle(10, 5, 13, 10));
  digit.SetDigit(4, false);
  digit.DrawView();
  // 4 is 5 5 7 1 1: "X X"-style strokes on full blocks.
  EXPECT_EQ(Row(5, 10, 3), " \xDB ");
  EXPECT_EQ(Row(7, 10, 3), "   ");
  // Mask 1 sets the right column only, so two full blocks come before the blank.
  EXPECT_EQ(Row(8, 10, 3), "\xDB\xDB ");
  EXPECT_EQ(Attr(11, 5), 1);
}

TEST(ClockTexts, DateAndTimeShapes) {
  const std::string today = TodayText();
  ASSERT_EQ(today.size(), 10u);
  EXPECT_EQ(today[4], '.');
  EXPECT_EQ(today[7], '.');
  const std::string now = TimeText();
  ASSERT_EQ(now.size(), 8u);
  EXPECT_EQ(now[2], ':');
  EXPECT_EQ(now[5], ':');
  EXPECT_GE(CurrentHour(), 0);
  EXPECT_LT(CurrentMinute(), 60);
}

}  // namespace

namespace {

TEST_F(FrameTest, ClockShowsTodayInBigDigitsAndAnyKeyCloses) {
  const std::string today = TodayText();
  // The step runs once the clock's loop waits with no keys left, when the window is fully drawn.
  keys.Then([&] {
    // The 45x17 window centred on the desktop: columns 17-61, rows 4-20;
    // the date's digits from (20, 6), four columns apart.
    for (int p : {0, 3, 4, 9}) {
      const unsigned char value = today[p] == '.' ? TDigit::kPoint : static_cast<unsigned char>(today[p] - '0');
      const unsigned char* masks = DigitMasks(value);
      for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 3; ++column) {
          const unsigned char expected = (masks[row] & (4 >> column)) ? ' ' : 219;
          EXPECT_EQ(gScreen->GetChar(20 + 4 * p + column, 6 + row), expected) << p << " " << row << " " << column;
        }
      }
    }
    EXPECT_EQ(gScreen->GetChar(18, 12), 205) << "the double line between date and time";
    // Without this key the loop would go on waiting until the script aborts the run.
    keys.Add({'x'});
  });
  ShowClock();
  EXPECT_EQ(gScreen->GetChar(20, 6), FrameChars[frame::kFill]) << "closed by an ordinary key";
  // An empty queue proves that the checks in the step really ran.
  EXPECT_TRUE(keys.steps.empty());
}

}  // namespace
