/*
 * Checks the helpers that turn text into bytes, columns, dates and file names. The encoding tables
 * are compared during compilation, so a wrong byte stops the build. Most other tests walk a table
 * of inputs and expected results, with the boundary cases next to each other: exact fit, one over,
 * far over. The column helpers share one rule, that a row keeps its total width whatever it holds,
 * and the temporary name helpers create the file they name, so the tests must remove it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "tesselkit/column.h"
#include "tesselkit/literal.h"
#include "tesselkit/object.h"
#include "tesselkit/packed_date.h"

// The binary must hold the code page bytes, decided while compiling.
static_assert(std::string_view("ąćęłńóśżźĄĆĘŁŃÓŚŻŹ"_cp852) ==
              "\xA5\x86\xA9\x88\xE4\xA2\x98\xBE\xAB\xA4\x8F\xA8\x9D\xE3\xE0\x97\xBD\x8D");
static_assert(std::string_view("ąćęłńóśżźĄĆĘŁŃÓŚŻŹ"_iso88592) ==
              "\xB1\xE6\xEA\xB3\xF1\xF3\xB6\xBF\xBC\xA1\xC6\xCA\xA3\xD1\xD3\xA6\xAF\xAC");
static_assert(std::string_view("ąćęłńóśżźĄĆĘŁŃÓŚŻŹ"_mazovia) ==
              "\x86\x8D\x91\x92\xA4\xA2\x9E\xA7\xA6\x8F\x95\x90\x9C\xA5\xA3\x98\xA1\xA0");
static_assert(std::string_view("─│┌┐└┘├┤┬┴┼═║╔╗╚╝»«▒"_cp852) ==
              "\xC4\xB3\xDA\xBF\xC0\xD9\xC3\xB4\xC2\xC1\xC5\xCD\xBA\xC9\xBB\xC8\xBC\xAF\xAE\xB1");

TEST(Literal, GivesStaticTerminatedBytes) {
  const char* text = "Zakończ program"_cp852;
  // In UTF-8 the text takes 16 bytes, because "ń" needs two; 15 shows that it became the single
  // byte E4.
  EXPECT_EQ(std::strlen(text), 15u);
  EXPECT_EQ(static_cast<unsigned char>(text[4]), 0xE4);
  // The same literal twice is the same storage.
  EXPECT_EQ(text, "Zakończ program"_cp852);
}

TEST(SafeStrings, NullRules) {
  // Null sorts after any string, and two nulls are equal. Callers that sort will find null entries
  // at the end.
  EXPECT_EQ(SafeStrCmp(nullptr, "x"), 1);
  EXPECT_EQ(SafeStrCmp("x", nullptr), -1);
  EXPECT_EQ(SafeStrCmp(nullptr, nullptr), 0);
  EXPECT_LT(SafeStrCmp("a", "b"), 0);
  EXPECT_EQ(SafeStrNCmp("abc", "abd", 2), 0);
  EXPECT_EQ(SafeStrNCmp(nullptr, "x", 1), 1);
  EXPECT_EQ(SafeStrLen(nullptr), 0u);

  char buffer[16] = "old";
  EXPECT_EQ(SafeStrCpy(nullptr, "x"), nullptr);
  // A null source empties the destination here, and the next call relies on that: "ab" is appended
  // to "", not to "old". For appending, a null source changes nothing.
  EXPECT_STREQ(SafeStrCpy(buffer, nullptr), "");
  EXPECT_STREQ(SafeStrCat(buffer, "ab"), "ab");
  EXPECT_STREQ(SafeStrCat(buffer, nullptr), "ab");
  EXPECT_EQ(SafeStrCat(nullptr, "x"), nullptr);
}

TEST(SafeStrings, DupStringOfEmptyIsNull) {
  // An empty string has no copy, so null must be read as empty. A real copy belongs to the caller
  // and goes back through DeleteStr, which also takes null.
  EXPECT_EQ(DupString(""), nullptr);
  EXPECT_EQ(DupString(nullptr), nullptr);
  char* copy = DupString("abc");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "abc");
  DeleteStr(copy);
  DeleteStr(nullptr);
}

TEST(SafeStrings, PadVisibleAndHotLetter) {
  char buffer[16] = "ab";
  // The work is done in place: width 5 needs room for five cells, the bar and the terminator, 7
  // bytes in all. Longer text is cut to the width first.
  EXPECT_STREQ(PadString(buffer, 5, '|'), "ab   |");
  std::strcpy(buffer, "abcdefg");
  EXPECT_STREQ(PadString(buffer, 5, '|'), "abcde|");
  // The tildes only mark the hot letter and take no cell, so four bytes count as 2. HotLetter
  // returns the marked letter in upper case, or 0 when there is no mark.
  EXPECT_EQ(VisibleLength("~O~K"), 2u);
  EXPECT_EQ(VisibleLength(nullptr), 0u);
  EXPECT_EQ(HotLetter("~N~ie"), 'N');
  EXPECT_EQ(HotLetter("~t~ak"), 'T');
  EXPECT_EQ(HotLetter("Nie"), 0);
  EXPECT_EQ(HotLetter(nullptr), 0);
}

TEST(Columns, EveryTextTakesExactlyItsWidth) {
  struct Case {
    std::string text;
    std::size_t width;
    ColumnAlign align;
    std::string column;
  };
  const Case cases[] = {
      {"ab", 5, ColumnAlign::kLeft, "ab   "},
      {"ab", 5, ColumnAlign::kRight, "   ab"},
      {"abcde", 5, ColumnAlign::kLeft, "abcde"},
      {"abcdefg", 5, ColumnAlign::kLeft, "abcde"},
      {"abcdefg", 5, ColumnAlign::kRight, "abcde"},  // cut at the end whichever side it is padded
      {"", 3, ColumnAlign::kLeft, "   "},
      {"abc", 0, ColumnAlign::kLeft, ""},
      // A code page byte is one character and one cell.
      {"Materiały budowlane"_cp852, 10, ColumnAlign::kLeft, "Materiały "_cp852},
      {"żółć"_cp852, 6, ColumnAlign::kRight, "  żółć"_cp852},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitColumn(c.text, c.width, c.align), c.column) << c.text << " in " << c.width;
    // The row already holds a bar, so this also checks that AppendColumn adds to the row and does
    // not replace it.
    std::string row = "|";
    AppendColumn(row, c.text, c.width, c.align);
    EXPECT_EQ(row, "|" + c.column) << c.text << " in " << c.width;
  }
}

// A figure shows whole or as "*"s, never cut to another number; the row
// keeps its width either way.
TEST(Columns, FigureTakesItsCellsFromTheTextBeside) {
  struct Case {
    const char* why;
    std::size_t text_width;
    std::initializer_list<FigureColumn> figures;
    std::string row;
  };
  // 999999.99 has 9 characters for 8 cells, so the text gives up one and "Cement" becomes "Cemen".
  // Lending is all or nothing: in the last case two figures lack 2 cells each, 4 together, but the
  // text has only 3. Both are starred and the text keeps its cells, although one figure alone
  // could have been helped.
  const Case cases[] = {
      {"fits", 6, {{"12.50", 8}}, "Cement|   12.50"},
      {"exactly fills", 6, {{"99999.99", 8}}, "Cement|99999.99"},
      {"one over", 6, {{"999999.99", 8}}, "Cemen|999999.99"},
      {"negative", 6, {{"-9999999.99", 8}}, "Cem|-9999999.99"},
      {"the text's every cell", 6, {{"99999999999.99", 8}}, "|99999999999.99"},
      {"one cell too few", 5, {{"99999999999.99", 8}}, "Cemen|********"},
      {"a sum past a later column", 6, {{"10000000012.49", 10}, {"1.00", 6}}, "Ce|10000000012.49|  1.00"},
      {"both over", 6, {{"100.00", 4}, {"1000.00", 5}}, "Ce|100.00|1000.00"},
      {"only the one too wide starred", 3, {{"100.00", 4}, {"1.00", 4}, {"1000.00", 5}}, "Cem|****|1.00|*****"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextAndFigureColumns("Cement", c.text_width, '|', c.figures), c.row) << c.why;
    std::size_t width = c.text_width;
    // Each figure adds its width and one bar.
    for (const FigureColumn& f : c.figures) width += 1 + f.width;
    EXPECT_EQ(c.row.size(), width) << c.why;
  }
}

// A document number keeps its cells; what they cannot hold ends in the mark,
// never as a shorter number.
TEST(Columns, ANumberShowsWholeOrEndsInTheMark) {
  struct Case {
    std::string number;
    std::size_t width, spare;
    std::string cells;
  };
  // The cells used are always width plus spare. With 15 + 1 = 16 cells, a number of 16 characters
  // is shown whole, and one of 22 keeps its first 15 followed by the mark.
  const Case cases[] = {
      {"1/M1/2026", 13, 1, "1/M1/2026     "},
      {"123/MAG1/2026", 13, 0, "123/MAG1/2026"},              // exactly its column
      {"123/MAG1/IDX2026", 15, 1, "123/MAG1/IDX2026"},        // one over: takes the blank before the bar
      {"123/MAG1/IDX2026", 14, 0, "123/MAG1/IDX2>"},          // one over, nothing beside
      {"123456/MAG1/ABCDEFGHIJ", 15, 1, "123456/MAG1/ABC>"},  // far over
      {"123456", 5, 1, "123456"},
      {"1234567", 5, 1, "12345>"},
  };
  for (const Case& c : cases) {
    std::string row = "|";
    AppendNumberColumn(row, c.number, c.width, c.spare);
    EXPECT_EQ(row, "|" + c.cells) << c.number << " in " << c.width << "+" << c.spare;
  }
}

// With a name beside it the number takes the cells it lacks from the name;
// the row ends where it did.
TEST(Columns, ANumberTakesTheCellsItLacksFromTheNameBesideIt) {
  struct Case {
    std::string number, name;
    std::string row;
    std::size_t name_cells;
  };
  const Case cases[] = {
      {"1/M1/IDX", "Alfa", "|1/M1/IDX    |Alfa      |", 10},
      {"123/MAG1/202", "Hurtownia Alfa", "|123/MAG1/202|Hurtownia |", 10},  // exactly its column
      {"123/MAG1/2026", "Hurtownia Alfa", "|123/MAG1/2026|Hurtownia|", 9},  // one over
      {"123/MAG1/2026", "Alfa", "|123/MAG1/2026|Alfa     |", 9},
      {"1234567/MAG1/IDX2026AB", "Alfa", "|1234567/MAG1/IDX2026AB||", 0},   // the whole name
      {"12345678/MAG1/IDX2026AB", "Alfa", "|12345678/MAG1/IDX2026>||", 0},  // more than both
  };
  for (const Case& c : cases) {
    std::string row = "|";
    // The return value is the number of cells left for the name. 123/MAG1/2026 has 13 characters
    // for 12 cells, so the name drops from 10 to 9. A number of 22 takes all 12 + 10 cells and
    // returns 0, yet the bar between the two is still written.
    EXPECT_EQ(AppendNumberAndText(row, c.number, 12, "|", c.name, 10), c.name_cells) << c.number;
    EXPECT_EQ(row + "|", c.row) << c.number;
  }
}

TEST(PackedDate, ParseAndFormat) {
  struct Case {
    const char* text;
    int result;
    int year, month, day;
  };
  // Length is what decides: exactly 10 characters are accepted. Letters in place of digits still
  // give 1, with zeros for the fields, so a result of 1 does not prove that the date exists.
  const Case cases[] = {
      {"2005.01.31", 1, 2005, 1, 31},
      {"2005-12-01", 1, 2005, 12, 1},  // separators are not checked
      {"2005.1.31", 0, 0, 0, 0},
      {"2005.01.311", 0, 0, 0, 0},
      {"", 0, 0, 0, 0},
      {nullptr, 0, 0, 0, 0},
      {"abcd.ef.gh", 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The fields start as nonzero values to show that a refused text clears the date instead of
    // leaving the old one.
    TPackedDate date{1, 2, 3};
    EXPECT_EQ(ParsePackedDate(c.text, &date), c.result) << (c.text ? c.text : "null");
    EXPECT_EQ(date.year, c.year);
    EXPECT_EQ(date.month, c.month);
    EXPECT_EQ(date.day, c.day);
  }
  // Ten characters and the terminator. The year is padded to four digits, so 5 becomes 0005.
  char buffer[11];
  EXPECT_EQ(FormatPackedDate({5, 1, 2}, buffer), 1);
  EXPECT_STREQ(buffer, "0005.01.02");
  EXPECT_EQ(FormatPackedDate({2005, 1, 31}, nullptr), 0);
}

TEST(TempNames, ReservedExclusivelyInTheGivenDirectory) {
  // mkdtemp replaces the six X characters in place, so this must be a writable array.
  char dir[] = "/tmp/tkcoreXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string first = MakeTempName(dir);
  ASSERT_EQ(first.rfind(std::string(dir) + "/tslk", 0), 0u) << first;
  // A slash, the 4 letters of "tslk", 6 varying characters and the 4 of ".tmp".
  EXPECT_EQ(first.size(), std::strlen(dir) + 1 + 4 + 6 + 4);
  EXPECT_EQ(first.substr(first.size() - 4), ".tmp");
  struct stat info {};
  // lstat does not follow links, so the type and the owner-only mode belong to the reserved entry
  // itself.
  ASSERT_EQ(lstat(first.c_str(), &info), 0) << "the name is reserved by its file";
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const std::string second = MakeTempName(dir);
  EXPECT_NE(first, second);
  // rmdir removes only an empty directory, so both files go first.
  unlink(first.c_str());
  unlink(second.c_str());
  rmdir(dir);

  // Failure is an empty string, not null, so callers have to test the first character.
  EXPECT_STREQ(MakeTempName("/nonexistent-directory"), "");
}

TEST(TempNames, TtyNameWithoutTerminal) {
  // Under the test runner standard input is not a terminal.
  if (isatty(STDIN_FILENO)) GTEST_SKIP() << "standard input is a terminal";
  const std::string name = MakeTtyTempName("1");
  ASSERT_EQ(name.rfind("/tmp/notty", 0), 0u) << name;
  EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
  // This name is reserved by a real file too, which is why it is unlinked afterwards.
  EXPECT_EQ(access(name.c_str(), F_OK), 0);
  unlink(name.c_str());
}
