/*
 * Follows a character cell from the shadow buffer to the terminal, and a key or letter back to its
 * byte. HeadlessTerminal supplies a sink that records each output operation, so the tests compare
 * what was sent, and in which order, with what the buffer holds. Drawing changes only the buffer
 * until a flush. The encoding, the colour flag and FrameChars are globals that steer the output,
 * so a test sets the ones it depends on before it writes. The last test covers starting without a
 * terminal, where only the locale matters.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fakes.h"
#include "tesselkit/bridge.h"
#include "tesselkit/literal.h"
#include "tesselkit/group.h"

TEST(ShadowScreen, ColumnMajorLayoutAndClipping) {
  HeadlessTerminal term;
  TScreenAdm& s = *gScreen;
  s.PutText(3, 4, "ab", 7);
  // A cell's index is x * 25 + y, so (3,4) is 79 and its right neighbour is 104. Attributes use
  // the same index after the 80 * 25 = 2000 characters, which puts this one at 2079.
  EXPECT_EQ(s.Buffer()[3 * 25 + 4], 'a');
  EXPECT_EQ(s.Buffer()[4 * 25 + 4], 'b');
  EXPECT_EQ(s.Buffer()[2000 + 3 * 25 + 4], 7);
  EXPECT_EQ(s.GetChar(4, 4), 'b');
  EXPECT_EQ(s.GetAttr(4, 4), 7);

  s.PutText(78, 0, "xyz", 2);
  EXPECT_EQ(s.GetChar(78, 0), 'x');
  EXPECT_EQ(s.GetChar(79, 0), 'y');
  EXPECT_EQ(s.Buffer()[1 * 25 + 1], 0) << "z must not wrap to the next row";
  // Row 25 is just below the screen. Text starting at column -1 loses its first character only, so
  // "q" lands in column 0.
  s.PutChars(0, 25, '#', 1, 5);
  s.PutText(-1, 3, "pq", 1);
  EXPECT_EQ(s.GetChar(0, 3), 'q');
  s.PutText(0, 0, nullptr, 1);
  s.SetAttr(79, 24, 9);
  EXPECT_EQ(s.GetAttr(79, 24), 9);
  // Column 80 would give index 2000 + 80 * 25 = 4000, past the last attribute, so the call must
  // leave the buffer alone.
  s.SetAttr(80, 0, 9);

  s.SetCursor(5, 6);
  // A position outside the screen is ignored, not clamped: the cursor stays at (5,6).
  s.SetCursor(80, 1);
  s.SetCursor(1, 25);
  EXPECT_EQ(s.GetCursor(), (TPoint{5, 6}));
  s.ParkCursor();
  EXPECT_EQ(s.GetCursor(), (TPoint{0, 0}));

  EXPECT_TRUE(term.sink.ops.empty()) << "nothing reaches the terminal before a flush";
  EXPECT_EQ(s.flushed, 0);
}

TEST(ShadowScreen, FlushRectOrderAndRow24) {
  HeadlessTerminal term;
  TScreenAdm& s = *gScreen;
  s.PutText(0, 3, "AB", 41);
  s.PutText(0, 4, "CD", 42);
  s.SetCursor(7, 8);
  // Both corners belong to the rectangle, so this is 2 x 2 = 4 cells. With three operations per
  // cell, operation 6 is the move to the third cell, (0,4), and operation 12 is the cursor's
  // return.
  s.FlushRect(TRectangle(0, 3, 1, 4));
  // Row by row, and per cell: move, attribute, character.
  std::vector<SinkOp::Kind> kinds;
  for (const SinkOp& op : term.sink.ops) kinds.push_back(op.kind);
  std::vector<SinkOp::Kind> expected;
  for (int i = 0; i < 4; ++i) {
    expected.insert(expected.end(), {SinkOp::kMove, SinkOp::kAttr, SinkOp::kByte});
  }
  expected.insert(expected.end(), {SinkOp::kMove, SinkOp::kRefresh});
  EXPECT_EQ(kinds, expected);
  EXPECT_EQ(term.sink.ops[0].x, 0);
  EXPECT_EQ(term.sink.ops[0].y, 3);
  EXPECT_EQ(term.sink.ops[2].byte, 'A');
  EXPECT_EQ(term.sink.ops[3].x, 1);
  EXPECT_EQ(term.sink.ops[6].y, 4);
  EXPECT_EQ(term.sink.ops[8].byte, 'C');
  EXPECT_EQ(term.sink.ops[12].x, 7) << "the cursor goes back to the stored place";
  EXPECT_EQ(s.flushed, 1);

  term.sink.ops.clear();
  // Any request touching row 24 sends that row in full, although only columns 10 to 20 were asked
  // for. The closing cursor move goes to (7,8), so it is not counted here.
  s.FlushRect(TRectangle(10, 24, 20, 24));
  std::vector<int> columns;
  for (const SinkOp& op : term.sink.ops) {
    if (op.kind == SinkOp::kMove && op.y == 24) columns.push_back(op.x);
  }
  ASSERT_EQ(columns.size(), 79u) << "row 24 goes from column 0 to 78";
  EXPECT_EQ(columns.front(), 0);
  EXPECT_EQ(columns.back(), 78);

  term.sink.ops.clear();
  s.FlushAll();
  int cells = 0;
  for (const SinkOp& op : term.sink.ops) {
    if (op.kind == SinkOp::kMove) {
      EXPECT_FALSE(op.x == 79 && op.y == 24) << "the last cell is never written";
    }
    cells += op.kind == SinkOp::kByte;
  }
  // The bottom right cell is left out, since on many terminals writing there scrolls the screen.
  EXPECT_EQ(cells, 80 * 25 - 1);
}

TEST(ShadowScreen, FlushViewAddsOwnerOriginAndLimits) {
  HeadlessTerminal term;
  // The view's corners are relative to the group: columns 65 to 75 become 75 to 85 and are cut at
  // 79, and rows 18 to 22 become 23 to 27 and are cut at the last row.
  TGroup group(TRectangle(10, 5, 79, 24));
  auto* view = new TView(TRectangle(65, 18, 75, 22));
  group.Insert(view);
  gScreen->FlushView(view);
  int minX = 99, maxX = 0, minY = 99, maxY = 0;
  term.sink.ops.pop_back();  // refresh
  term.sink.ops.pop_back();  // the cursor's move back
  for (const SinkOp& op : term.sink.ops) {
    // Row 24 is sent from column 0 whatever the view covers, and would pull minX down to 0.
    if (op.kind != SinkOp::kMove || op.y == 24) continue;
    minX = std::min(minX, op.x), maxX = std::max(maxX, op.x);
    minY = std::min(minY, op.y), maxY = std::max(maxY, op.y);
  }
  EXPECT_EQ(minX, 75);
  EXPECT_EQ(maxX, 79);
  EXPECT_EQ(minY, 23);
  EXPECT_EQ(maxY, 23);
  group.ReleaseParts();
}

TEST(Palette, DefinitionOrderAndColours) {
  std::vector<int> order;
  for (const PaletteEntry& e : kPalette) order.push_back(e.pair);
  std::vector<int> expected;
  for (int p = 41; p <= 62; ++p) expected.push_back(p);
  expected.insert(expected.end(), {1, 4, 2, 16, 32, 40});
  EXPECT_EQ(order, expected);
  // A few colours of the table (ncurses: 0 black, 1 red, 4 blue, 6 cyan, 7 white).
  auto find = [](int pair) {
    for (const PaletteEntry& e : kPalette) {
      if (e.pair == pair) return e;
    }
    return PaletteEntry{};
  };
  EXPECT_EQ(find(1).foreground, 6);
  EXPECT_EQ(find(1).background, 0);
  EXPECT_EQ(find(52).foreground, 4);
  EXPECT_EQ(find(61).foreground, 1);
  EXPECT_EQ(find(61).background, 6);
}

TEST(Palette, ColourAndMonochromeAttributes) {
  // In colour every byte value is accepted and used directly as the pair number; seven of them are
  // bold as well.
  for (int index = 0; index < 256; ++index) {
    TerminalAttr attr;
    ASSERT_TRUE(AttrForIndex(static_cast<unsigned char>(index), 1, &attr));
    EXPECT_EQ(attr.pair, index);
    const bool bold = index == 44 || index == 48 || index == 49 || index == 54 || index == 56 ||
                      index == 58 || index == 60;
    EXPECT_EQ(attr.style, bold ? TermStyle::kBold : TermStyle::kNormal) << index;
  }
  struct Mono {
    TermStyle style;
    std::vector<int> indexes;
  };
  // The 28 indexes listed here are the same 28 pairs the palette defines. In monochrome the style
  // alone tells them apart, because the pair is 0 for each.
  const Mono table[] = {
      {TermStyle::kDim, {1, 16, 32, 40, 41, 44, 47, 49, 52, 53, 55, 57, 58, 62}},
      {TermStyle::kReverse, {2, 43, 46, 51, 59, 60}},
      {TermStyle::kNormal, {4, 45, 54, 56}},
      {TermStyle::kBold, {42, 48, 50, 61}},
  };
  int listed = 0;
  for (const Mono& row : table) {
    for (int index : row.indexes) {
      // The pair starts at 99 so that the 0 expected below proves the function wrote it.
      TerminalAttr attr{99, TermStyle::kBold};
      ASSERT_TRUE(AttrForIndex(static_cast<unsigned char>(index), 0, &attr));
      EXPECT_EQ(attr.style, row.style) << index;
      EXPECT_EQ(attr.pair, 0);
      ++listed;
    }
  }
  int accepted = 0;
  for (int index = 0; index < 256; ++index) {
    TerminalAttr attr;
    accepted += AttrForIndex(static_cast<unsigned char>(index), 0, &attr);
  }
  EXPECT_EQ(accepted, listed) << "an unlisted index leaves the attribute as it was";

  HeadlessTerminal term;
  gColourFlag = 0;
  // Index 3 is not in the monochrome table, so nothing at all is sent, not even a normal
  // attribute.
  SetTerminalAttr(3);
  EXPECT_EQ(term.sink.Count(SinkOp::kAttr), 0);
  SetTerminalAttr(46);
  ASSERT_EQ(term.sink.Count(SinkOp::kAttr), 1);
  EXPECT_EQ(term.sink.ops[0].attr.style, TermStyle::kReverse);
}

TEST(FrameMap, PerEncoding) {
  const std::vector<int> iso = {138, 133, 134, 140, 131, 137, 135, 141, 142, 139,
                                143, 154, 149, 150, 156, 147, 153, 62,  60,  32};
  const std::vector<int> other = {196, 179, 218, 191, 192, 217, 195, 180, 194, 193,
                                  197, 205, 186, 201, 187, 200, 188, 175, 174, 177};
  for (unsigned char e : {0, 1, 2, 4, 10, 12}) {
    FillFrameChars(e, e == 4);
    // Slot 0 holds the line drawing flag, so the twenty characters start at slot 1.
    std::vector<int> got(FrameChars + 1, FrameChars + 21);
    EXPECT_EQ(got, e == 4 ? iso : other) << int(e);
    EXPECT_EQ(FrameChars[0], e == 4 ? 1 : 0);
  }
  // FrameChars outlives the test, so it is left with the flag off.
  FillFrameChars(0, false);
}

TEST(FrameMap, LineDrawingTranslation) {
  HeadlessTerminal term;
  // Positions 12 to 17 are the double lines. They map to the same glyphs as the single ones, so
  // position 12 gives kHLine just like position 1.
  const LineGlyph expected[17] = {
      LineGlyph::kHLine,    LineGlyph::kVLine,      LineGlyph::kTopLeft,     LineGlyph::kTopRight,
      LineGlyph::kBottomLeft, LineGlyph::kBottomRight, LineGlyph::kLeftTee,   LineGlyph::kRightTee,
      LineGlyph::kTopTee,   LineGlyph::kBottomTee,  LineGlyph::kCross,       LineGlyph::kHLine,
      LineGlyph::kVLine,    LineGlyph::kTopLeft,    LineGlyph::kTopRight,    LineGlyph::kBottomLeft,
      LineGlyph::kBottomRight};
  for (unsigned char e : {2, 4}) {
    gEncoding = e;
    FillFrameChars(e, true);
    for (int pos = 1; pos <= 17; ++pos) EXPECT_EQ(FrameGlyphOf(FrameChars[pos]), expected[pos - 1]) << pos;
    for (int pos = 18; pos <= 20; ++pos) EXPECT_EQ(FrameGlyphOf(FrameChars[pos]), LineGlyph::kNone) << pos;
    EXPECT_EQ(FrameGlyphOf('a'), LineGlyph::kNone);
  }
  // Encoding 4's double top-left corner goes out as the terminal's corner
  // with the flag, and as the byte 150 without it.
  gEncoding = 4;
  FillFrameChars(4, true);
  term.sink.ops.clear();
  PutCell(150);
  ASSERT_EQ(term.sink.ops.size(), 1u);
  EXPECT_EQ(term.sink.ops[0].glyph, LineGlyph::kTopLeft);
  FillFrameChars(4, false);
  term.sink.ops.clear();
  PutCell(150);
  EXPECT_EQ(term.sink.ops[0].kind, SinkOp::kByte);
  EXPECT_EQ(term.sink.ops[0].byte, 150);

  // Written straight to the terminal, lines become "-" and "I".
  FillFrameChars(4, true);
  term.sink.ops.clear();
  // 138 and 154 are the single and double horizontal lines, 133 and 149 the vertical ones. The
  // corner 134 passes through unchanged, even with the flag on.
  const char text[] = {char(138), char(154), char(133), char(149), char(134), 'x', 0};
  PutTerminalString(2, 3, text);
  EXPECT_EQ(term.sink.TextAt(2, 3), std::string("--II") + char(134) + "x");
  PutTerminalString(0, 0, nullptr);
}

TEST(Utf8Bridge, PolishLettersAndFramesRoundTrip) {
  // Each literal holds one byte per letter, so index i means the same letter in both byte strings
  // and in the UTF-32 one.
  const char* letters852 = "ąćęłńóśżźĄĆĘŁŃÓŚŻŹ"_cp852;
  const char* lettersIso = "ąćęłńóśżźĄĆĘŁŃÓŚŻŹ"_iso88592;
  const char32_t unicode[] = U"ąćęłńóśżźĄĆĘŁŃÓŚŻŹ";
  for (int i = 0; i < 18; ++i) {
    const auto b852 = static_cast<unsigned char>(letters852[i]);
    const auto bIso = static_cast<unsigned char>(lettersIso[i]);
    EXPECT_EQ(CellGlyph(2, b852), unicode[i]) << i;
    EXPECT_EQ(CellGlyph(4, bIso), unicode[i]) << i;
    EXPECT_EQ(TypedByte(2, unicode[i]), b852) << i;
    EXPECT_EQ(TypedByte(4, unicode[i]), bIso) << i;
  }
  const char32_t lines[] = U"─│┌┐└┘├┤┬┴┼═║╔╗╚╝";
  for (int pos = 1; pos <= 17; ++pos) {
    // FrameSetFor counts from 0, while the positions follow FrameChars and count from 1.
    EXPECT_EQ(CellGlyph(2, FrameSetFor(2)[pos - 1]), lines[pos - 1]) << pos;
    EXPECT_EQ(CellGlyph(4, FrameSetFor(4)[pos - 1]), lines[pos - 1]) << pos;
    EXPECT_EQ(TypedByte(2, lines[pos - 1]), FrameSetFor(2)[pos - 1]) << pos;
  }
  EXPECT_EQ(CellGlyph(2, 'a'), U'a');
  EXPECT_EQ(CellGlyph(2, 0), U' ');
  // The marker's and the bar's bytes are half blocks in code page 852 and
  // keep their letters in ISO-8859-2.
  EXPECT_EQ(CellGlyph(2, 221), U'▌');
  EXPECT_EQ(CellGlyph(2, 222), U'▐');
  EXPECT_EQ(CellGlyph(4, 221), U'Ý');
  EXPECT_EQ(CellGlyph(4, 222), U'Ţ');
  // -1 tells the caller that the encoding has no byte for the character; 0 to 255 are left for
  // real bytes.
  EXPECT_EQ(TypedByte(2, U'€'), -1);
  EXPECT_EQ(TypedByte(4, U'─'), -1) << "ISO-8859-2 has no box lines to type";
  EXPECT_EQ(TypedByte(2, U'x'), 'x');
}

TEST(TerminalStart, WithoutTerminalOnlyTakesCharacterType) {
  // Under the test runner standard input and output are not a terminal.
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) GTEST_SKIP() << "running on a terminal";
  if (std::setlocale(LC_ALL, "pl_PL.UTF-8") == nullptr) GTEST_SKIP() << "no pl_PL.UTF-8 locale";
  // The probe above changed the locale of the whole process. Back in "C", the check below can only
  // pass if StartTerminal sets the character type itself.
  std::setlocale(LC_ALL, "C");
  struct SavedVariable {
    const char* name;
    std::string value;
    bool set;
  };
  std::vector<SavedVariable> saved;
  // LC_ALL and the LC_ variables take precedence over LANG, so they are cleared to let LANG decide
  // alone. The set flag keeps an empty variable apart from an absent one for the restoring loop.
  for (const char* name : {"LANG", "LC_ALL", "LC_CTYPE", "LC_NUMERIC"}) {
    const char* value = getenv(name);
    saved.push_back({name, value ? value : "", value != nullptr});
    unsetenv(name);
  }
  setenv("LANG", "pl_PL.UTF-8", 1);

  StartTerminal();
  EXPECT_FALSE(TerminalIsOpen());
  EXPECT_EQ(TerminalColumns(), -1);
  EXPECT_EQ(TerminalLines(), -1);
  EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "pl_PL.UTF-8");
  char text[32];
  // With the Polish numeric locale this would print 1234,50, so only the character type may be
  // taken from the environment.
  std::snprintf(text, sizeof text, "%.2lf", 1234.5);
  EXPECT_STREQ(text, "1234.50") << "numbers keep the decimal point";
  RestoreTerminal();

  std::setlocale(LC_ALL, "C");
  for (const SavedVariable& variable : saved) {
    if (variable.set) {
      setenv(variable.name, variable.value.c_str(), 1);
    } else {
      unsetenv(variable.name);
    }
  }
}
