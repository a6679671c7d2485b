/*
 * Drives the text input line and its digit and date variants without a terminal: a test adds a
 * line to the harness's group, sends keys or data, and compares the text, cursor, first shown
 * character and mark, and in places the screen cells. Focus comes before typing, as it marks the
 * existing text and puts the cursor at 0. The two ways SetData ends the program run as death
 * tests, in a child process.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>

#include "controls_fixture.h"
#include "tesselkit/encoding.h"
#include "tesselkit/inputline.h"

namespace {

struct LineState {
  std::string text;
  int cursor;
  int first;
};

void ExpectState(const TInputLine* line, const LineState& want) {
  EXPECT_EQ(line->text, want.text);
  EXPECT_EQ(line->curPos, want.cursor);
  EXPECT_EQ(line->firstPos, want.first);
}

}  // namespace

TEST(InputLine, FocusMarksTheTextAndTheFirstKeyReplacesIt) {
  ControlsHarness h;
  auto* line = h.Add(new TInputLine(TRectangle(1, 1, 12, 1), 10));
  h.Add(new TInputLine(TRectangle(1, 2, 12, 2), 10));
  std::strcpy(line->text, "abc");
  h.Focus(line);
  EXPECT_EQ(line->marked, 3);
  // Text starts one column right of the line's left edge, since column 1 is kept for the scroll
  // mark. So "abc" fills columns 2 to 4, and column 5 shows the unmarked colour.
  EXPECT_EQ(gScreen->GetAttr(2, 1), 54);
  EXPECT_EQ(gScreen->GetAttr(5, 1), 53);

  EXPECT_TRUE(h.Key('x', 'x'));
  ExpectState(line, {"x", 1, 0});
  EXPECT_EQ(line->marked, 0);

  // Focusing again marks the text and returns the cursor to 0, so Right moves it from 0 to 1, the
  // end of "x".
  h.Focus(line);
  EXPECT_TRUE(h.Key(key::kRight));
  ExpectState(line, {"x", 1, 0});
  EXPECT_EQ(line->marked, 0) << "Right only clears the mark";
  EXPECT_EQ(gScreen->GetAttr(2, 1), 53);

  h.Focus(line);
  EXPECT_TRUE(h.Key(key::kBackspace)) << "Backspace at position 0 is taken";
  ExpectState(line, {"x", 0, 0});
  EXPECT_EQ(line->marked, 1) << "and, deleting nothing, keeps the mark";
}

// An editing key clears the mark only when it moved the cursor or changed
// the text: one that does nothing at the start or the end of a freshly
// marked line leaves it marked, and the next character still replaces the
// whole text (Backspace then "2" on a marked "1" gives "2", not "21").
TEST(InputLine, OnlyAKeyThatChangesSomethingClearsTheMark) {
  const struct {
    const char* where;
    bool atEnd;
    unsigned key;
    LineState after;
    bool keepsMark;
  } cases[] = {
      {"start", false, key::kRight, {"abc", 1, 0}, false},
      {"start", false, key::kLeft, {"abc", 0, 0}, true},
      {"start", false, key::kHome, {"abc", 0, 0}, true},
      {"start", false, key::kEnd, {"abc", 3, 0}, false},
      {"start", false, key::kDel, {"bc", 0, 0}, false},
      {"start", false, key::kBackspace, {"abc", 0, 0}, true},
      {"end", true, key::kRight, {"abc", 3, 0}, true},
      {"end", true, key::kLeft, {"abc", 2, 0}, false},
      {"end", true, key::kHome, {"abc", 0, 0}, false},
      {"end", true, key::kEnd, {"abc", 3, 0}, true},
      {"end", true, key::kDel, {"abc", 3, 0}, true},
      {"end", true, key::kBackspace, {"ab", 2, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.where) + " key " + std::to_string(c.key));
    ControlsHarness h;
    auto* line = h.Add(new TInputLine(TRectangle(1, 1, 12, 1), 10));
    h.Add(new TInputLine(TRectangle(1, 2, 12, 2), 10));
    std::strcpy(line->text, "abc");
    h.Focus(line);
    // The cursor is written straight to the field, because going there with End would clear the
    // mark this case needs.
    if (c.atEnd) line->curPos = 3;
    EXPECT_TRUE(h.Key(c.key));
    ExpectState(line, c.after);
    EXPECT_EQ(line->marked, c.keepsMark ? 3 : 0);
    EXPECT_EQ(gScreen->GetAttr(2, 1), c.keepsMark ? 54 : 53) << "the line shows what the mark is";
    // With the mark cleared x is inserted: Del at the start leaves "bc", and x then gives "xbc".
    h.Type("x");
    EXPECT_EQ(line->text == std::string("x"), c.keepsMark) << "typing replaces the text only while it is marked";
  }
}

TEST(InputLine, TypingLimitsCtrlAndHighBytes) {
  ControlsHarness h;
  auto* line = h.Add(new TInputLine(TRectangle(1, 1, 12, 1), 4));
  h.Focus(line);
  EXPECT_FALSE(h.Key(key::Ctrl('b'), 'b', true)) << "Ctrl letters are left for the dialog";
  EXPECT_TRUE(h.Key(0xA5, 0xA5));  // ą in code page 852
  // The high byte takes one of the four places, so b, c and d still fit and e is dropped.
  h.Type("bcde");
  // The literal is in two parts because the hex escape would otherwise swallow b, c and d as
  // further hex digits.
  ExpectState(line, {"\xA5" "bcd", 4, 0});
  EXPECT_FALSE(h.Key(key::kEnter, 13));
  EXPECT_FALSE(h.Key(key::kF10, 0x12));
  EXPECT_TRUE(h.Key(key::kIns));
  // The four characters of the limit plus the closing zero byte.
  EXPECT_EQ(line->DataLength(), 5u);
}

// A line of width 5 (columns 0-6) with eight characters: the cursor may
// stand on the right scroll mark after typing, Right and End keep it in
// the text columns, and Del and Backspace pull the view back.
TEST(InputLine, ScrollIndexAtWidthFive) {
  ControlsHarness h;
  auto* line = h.Add(new TInputLine(TRectangle(0, 3, 6, 3), 20));
  h.Focus(line);
  h.Type("abcde");
  ExpectState(line, {"abcde", 5, 0});
  // Left edge 0, plus 1 for the mark column, plus cursor 5 less first 0, makes 6.
  EXPECT_EQ(gScreen->GetCursor().x, 6) << "the cursor on the right mark column";
  h.Type("fgh");
  ExpectState(line, {"abcdefgh", 8, 3});
  EXPECT_EQ(ControlsHarness::ScreenText(0, 3, 7), "\xAE" "defgh ");

  // Each step starts from the result of the one before, so the rows can't be reordered. Right from
  // 4 to 5 would put the cursor on the mark column, so the view moves to 1 and the distance stays
  // 4. Left moves the view once the cursor passes its first character, here from 3 to 2. Deleting
  // pulls the view back by one: Del takes h and first goes from 4 to 3.
  const struct {
    unsigned key;
    LineState after;
  } steps[] = {
      {key::kHome, {"abcdefgh", 0, 0}},
      {key::kRight, {"abcdefgh", 1, 0}},
      {key::kRight, {"abcdefgh", 2, 0}},
      {key::kRight, {"abcdefgh", 3, 0}},
      {key::kRight, {"abcdefgh", 4, 0}},
      {key::kRight, {"abcdefgh", 5, 1}},
      {key::kEnd, {"abcdefgh", 8, 4}},
      {key::kLeft, {"abcdefgh", 7, 4}},
      {key::kDel, {"abcdefg", 7, 3}},
      {key::kLeft, {"abcdefg", 6, 3}},
      {key::kLeft, {"abcdefg", 5, 3}},
      {key::kLeft, {"abcdefg", 4, 3}},
      {key::kLeft, {"abcdefg", 3, 3}},
      {key::kLeft, {"abcdefg", 2, 2}},
      {key::kBackspace, {"acdefg", 1, 1}},
      {key::kDel, {"adefg", 1, 0}},
      {key::kEnd, {"adefg", 5, 1}},
      {key::kRight, {"adefg", 5, 1}},
  };
  for (const auto& step : steps) {
    h.Key(step.key);
    ExpectState(line, step.after);
  }
  EXPECT_EQ(ControlsHarness::ScreenText(0, 3, 7), "\xAE" "defg  ");
  gEncoding = encoding::kIso88592;
  h.Key(key::kHome);
  h.Type("xyz");
  EXPECT_EQ(ControlsHarness::ScreenText(0, 3, 7), " xyzad>") << "ISO-8859-2 shows plain scroll marks";
}

TEST(InputLine, DataRoundTripAndUnterminatedSourceEndsTheProgram) {
  ControlsHarness h;
  auto* line = h.Add(new TInputLine(TRectangle(1, 1, 12, 1), 5));
  char in[6] = "abc";
  line->SetData(in, nullptr, 0);
  // Filled with z so that comparing six bytes shows GetData zeroing the rest of the buffer, not
  // just writing one terminator.
  char out[6] = "zzzzz";
  line->GetData(out);
  EXPECT_EQ(std::string(out, 6), std::string("abc\0\0\0", 6));
  line->SetData(nullptr, nullptr, 0);
  EXPECT_STREQ(line->text, "");

  const auto setUnterminated = [line] {
    char bad[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
    line->SetData(bad, "u_test.cpp", 42);
  };
  EXPECT_EXIT(setUnterminated(), testing::ExitedWithCode(1), "");
  // The message a caller sees before the exit.
  char bad[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
  // Throwing leaves SetData before it ends the program, which lets the test read the message in
  // this process. The messages list is static, so the lambda needs no capture.
  gControlMessage = [](const char* text, std::uint16_t) -> std::uint16_t {
    ControlsHarness::messages.emplace_back(text);
    throw std::runtime_error("stop before exit");
  };
  EXPECT_THROW(line->SetData(bad, "u_test.cpp", 42), std::runtime_error);
  EXPECT_EQ(h.messages.back(), "^cMemory Protected Error^n^cTInputLine::SetData^n ^n^cFILE:u_test.cpp(42)");
}

TEST(DigitInputLine, SeparatorsShownCountedAndLeftOutOfTheData) {
  ControlsHarness h;
  auto* line = h.Add(new TDigitInputLine(TRectangle(1, 1, 20, 1), 15));
  line->SetValidator(new TMinMaxValidator(1, 9999999.99, 0));
  // Groups of three count from the point to the left, and the digits after it get no separator.
  char in[16] = "1234567.50";
  line->SetData(in, nullptr, 0);
  EXPECT_STREQ(line->text, "1`234`567.50");
  char out[16] = {};
  line->GetData(out);
  EXPECT_STREQ(out, "1234567.50");
  EXPECT_EQ(line->CanClose(cm::kOK), 1) << "the range check ignores separators";

  h.Focus(line);
  h.Type("1234");
  EXPECT_STREQ(line->text, "1`234");
  EXPECT_EQ(line->curPos, 5) << "the cursor moves past the new separator";
  h.Key(key::kBackspace);
  // Three digits need no separator, so it goes with the deleted 4 and the cursor steps back by
  // two.
  EXPECT_STREQ(line->text, "123");
  EXPECT_EQ(line->curPos, 3);

  // Five characters fill a line of four digits' room once separated.
  auto* small = h.Add(new TDigitInputLine(TRectangle(1, 2, 10, 2), 5));
  h.Focus(small);
  // A fifth digit would make "12`345", six characters for a limit of 5, so 5 and 6 are dropped.
  h.Type("123456");
  EXPECT_STREQ(small->text, "1`234");
  EXPECT_EQ(h.ScreenText(1, 2, 1), " ");

  gEncoding = encoding::kIso88592;
  // Columns 1 to 4 leave two for text, so "12`345" runs on to the right and the mark in column 4
  // must show.
  auto* narrow = h.Add(new TDigitInputLine(TRectangle(1, 3, 4, 3), 10));
  char big[11] = "12345";
  narrow->SetData(big, nullptr, 0);
  narrow->DrawView();
  EXPECT_EQ(static_cast<unsigned char>(gScreen->GetChar(4, 3)), 175) << "the digit line keeps its marks";
}

TEST(DigitInputLine, OverflowingSetDataGoesThroughTheCrashPath) {
  ControlsHarness h;
  auto* line = h.Add(new TDigitInputLine(TRectangle(1, 1, 14, 1), 10));
  // The digits themselves are terminated and fit the limit of 10; it is the three separators that
  // overflow.
  const auto setTooLong = [line] {
    char in[11] = "1234567890";  // "1`234`567`890" is 13 > 12
    line->SetData(in, nullptr, 0);
  };
  EXPECT_EXIT(setTooLong(), testing::KilledBySignal(SIGQUIT), "");
}

TEST(DataInputLine, CompletesFromToday) {
  ControlsHarness h;
  auto* line = h.Add(new TDataInputLine(TRectangle(1, 1, 12, 1), 10));
  line->SetValidator(new TDataValidator(1));
  h.Add(new TInputLine(TRectangle(1, 2, 12, 2), 10));
  // Today is 2024.05.17 here. A lone day gets today's year and month, an empty or barely begun
  // text becomes today on d or D, and a full date stays. Tab and Shift-Tab complete the text but
  // are reported as not taken, so they remain free for moving the focus.
  const struct {
    const char* typed;
    unsigned key;
    unsigned char ch;
    const char* after;
    bool handled;
  } cases[] = {
      {"7", key::kTab, 9, "2024.05.07", false},
      {"23", key::kShiftTab, 27, "2024.05.23", false},
      {"", unsigned('d'), 'd', "2024.05.17", true},
      {"2024.", unsigned('D'), 'D', "2024.05.17", true},
      {"2023.01.02", key::kTab, 9, "2023.01.02", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    std::strcpy(line->text, c.typed);
    h.group->FocusSubview(line);
    line->state |= sf::kFocused;
    line->curPos = 0;
    EXPECT_EQ(h.Key(c.key, c.ch), c.handled);
    EXPECT_STREQ(line->text, c.after);
  }

  // A date needs ten characters, so a line limited to 8 is left empty.
  auto* shortLine = h.Add(new TDataInputLine(TRectangle(1, 3, 12, 3), 8));
  h.Focus(shortLine);
  shortLine->CompleteDate();
  EXPECT_STREQ(shortLine->text, "");
}

TEST(DataInputLine2, EntriesAndMonthSteps) {
  ControlsHarness h;
  auto* line = h.Add(new TDataInputLine2(TRectangle(1, 1, 12, 1), 10));
  h.Focus(line);
  // The [ key steps back a month from a first day but not past January, and from the 15th it goes
  // to the first of today's month. The ] key steps forward keeping the day, but a date in 2023 or
  // in July 2024 becomes today.
  const struct {
    const char* before;
    unsigned char ch;
    const char* after;
  } cases[] = {
      {"", 'z', "2024.Zamkn"},
      {"", 'S', "2024.Specj"},
      {"2024.03.15", '[', "2024.05.01"},
      {"2024.03.01", '[', "2024.02.01"},
      {"2024.01.01", '[', "2024.01.01"},
      {"2024.03.15", ']', "2024.04.15"},
      {"2023.05.15", ']', "2024.05.17"},
      {"2024.07.15", ']', "2024.05.17"},
      {"5", 'd', "2024.05.05"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " " + char(c.ch));
    std::strcpy(line->text, c.before);
    EXPECT_TRUE(h.Key(c.ch, c.ch));
    EXPECT_STREQ(line->text, c.after);
    EXPECT_EQ(line->curPos, 0);
  }

  // The two named entries leave the line as months 13 and 14, which keeps the date form and,
  // compared as text, puts them after December of the same year.
  const struct {
    const char* text;
    const char* data;
  } pseudo[] = {{"2024.Zamkn", "2024.13.01"}, {"2024.Specj", "2024.14.01"}, {"2024.03.15", "2024.03.15"}};
  for (const auto& p : pseudo) {
    std::strcpy(line->text, p.text);
    char out[11] = {};
    line->GetData(out);
    EXPECT_STREQ(out, p.data);
  }
}
