// The ledger book printout without a server: the fixed frame lines of the
// five column sets in both display encodings, the composed entry,
// continuation and sum lines, and the folios.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ledger/book_layouts.h"
#include "ledger/book_lines.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/literal.h"
#include "tesselkit/money.h"

namespace krx::ledger {
namespace {

constexpr unsigned char kEncodings[] = {encoding::kLatin2, encoding::kIso88592};

TEST(BookLayouts, EveryLineHasItsSetsWidthInBothEncodings) {
  // A width is the sum of the columns plus their borders. Set 4 is 1 + (5+1) + (12+1) + (20+1) =
  // 41, and set 0 is the 127 of set 1 plus ten amounts of 12+1 and the remarks of 20+1, 278.
  const std::size_t widths[] = {278, 127, 158, 124, 41};
  // Where a set ends with the remarks, the closing line stops 21 characters short of the full
  // width: 278 - 21 = 257, 158 - 21 = 137 and 41 - 21 = 20. Set 3 ends with an amount, so its
  // closing line has the full 124.
  const std::size_t sums_end[] = {257, 1, 137, 124, 20};  // to the last summed column
  for (int set = 0; set < kColumnSetCount; ++set) {
    EXPECT_EQ(BookLineWidth(set), widths[set]);
    for (unsigned char enc : kEncodings) {
      SCOPED_TRACE(::testing::Message() << "set " << set << " encoding " << int(enc));
      const BookLayout& layout = BookLayoutFor(set, enc);
      for (const std::string& line : layout.heading) EXPECT_EQ(line.size(), widths[set]);
      EXPECT_EQ(layout.table_end.size(), widths[set]);
      EXPECT_EQ(layout.sums_end.size(), sums_end[set]);
    }
  }
  // Set 1 has no amount columns, so there is no frame to close under the sums and a single blank
  // stands in for it.
  EXPECT_EQ(BookLayoutFor(1, encoding::kLatin2).sums_end, " ");
}

// The two versions differ only in the box characters and the Polish letters.
TEST(BookLayouts, IsoVersionMapsOnlyBoxCharactersAndPolishLetters) {
  // Maps each 852 byte that may differ to the one ISO byte it must become. The keys are unsigned
  // because char may be signed, and a byte such as 0xC4 would otherwise be negative.
  std::map<unsigned char, unsigned char> allowed;
  const std::string box852 = "─│┌┐└┘├┤┬┴┼"_cp852;
  // The order must follow box852 character by character, since the loop below pairs the two by
  // index.
  const unsigned char boxIso[] = {0x8A, 0x85, 0x86, 0x8C, 0x83, 0x89, 0x87, 0x8D, 0x8E, 0x8B, 0x8F};
  for (std::size_t i = 0; i < box852.size(); ++i) allowed[box852[i]] = boxIso[i];
  const std::string letters852 = "ąćęłńóśźżĄĆĘŁŃÓŚŹŻ"_cp852;
  const std::string lettersIso = "ąćęłńóśźżĄĆĘŁŃÓŚŹŻ"_iso88592;
  for (std::size_t i = 0; i < letters852.size(); ++i) allowed[letters852[i]] = lettersIso[i];
  for (int set = 0; set < kColumnSetCount; ++set) {
    const BookLayout& cp = BookLayoutFor(set, encoding::kLatin2);
    const BookLayout& iso = BookLayoutFor(set, encoding::kIso88592);
    std::vector<std::pair<std::string, std::string>> pairs = {{cp.table_end, iso.table_end},
                                                              {cp.sums_end, iso.sums_end}};
    for (std::size_t i = 0; i < kHeadingLineCount; ++i) pairs.emplace_back(cp.heading[i], iso.heading[i]);
    for (const auto& [a, b] : pairs) {
      // Stops the test before the loop, which indexes b with positions taken from a.
      ASSERT_EQ(a.size(), b.size());
      for (std::size_t i = 0; i < a.size(); ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (ca < 0x80) {
          EXPECT_EQ(ca, cb) << "set " << set << " column " << i;
        } else {
          // An assertion rather than an expectation, because allowed[ca] on a missing key would
          // insert a 0 and compare against that.
          ASSERT_TRUE(allowed.count(ca)) << "set " << set << " byte " << int(ca);
          EXPECT_EQ(allowed[ca], cb) << "set " << set << " column " << i;
        }
      }
    }
  }
  const BookLayout& set0 = BookLayoutFor(0, encoding::kIso88592);
  // The comparison above only shows that the two versions agree with each other. These lookups tie
  // the ISO version to real words containing ó and ę, and the next check to a corner (86) followed
  // by a horizontal line (8A).
  EXPECT_NE(set0.heading[1].find("Przychód"_iso88592), std::string::npos);
  EXPECT_NE(set0.heading[4].find("księgowego"_iso88592), std::string::npos);
  EXPECT_EQ(set0.heading[0].substr(0, 2), "\x86\x8A");
}

// The sample entry behind the expected lines. The firm is split 25 + 15 and the remarks 20 + 9, so
// both run on into the continuation line, while the address and description fit in their 30. Eight
// amounts are stored but ten are printed: the third column, 100.00, and the ninth, 15.00 = 10 + 5,
// are totals worked out for the line.
BookEntry Entry() {
  BookEntry e;
  e.date = "2026-01-05";
  e.number = "FV/1/2026";
  e.firm = "Hurtownia Papiernicza Kowalski i Synowie";  // 40
  e.address = "ul. Dluga 1";
  e.description = "Sprzedaz towarow";
  e.remarks = "Uwagi do wpisu w ksiedze, dwa";  // 29
  e.amounts = {100, 0, 0, 0, 10, 5, 0, -12.5};
  return e;
}

// Set 0 is the whole book on one line. Sets 1 and 2 divide it in two, and sets 3 and 4 divide set
// 2 again before its last amount. Each set begins with the ordinal column, so separately printed
// parts can be matched up; the continuation line leaves that column blank. A zero amount prints as
// blanks in an entry, but as 0.00 in a sum line.
TEST(BookLines, EntryContinuationAndSumLinesPerSet) {
  const BookEntry e = Entry();
  const std::string b12(12, ' ');
  struct Case {
    int set;
    std::string entry, continuation;
    // Sum lines stop where the closing line does, except in set 1, where the label reaches column
    // 126 while the closing line is one blank.
    std::size_t sum_width;
  } const cases[] = {
      {0,
       "|    7|2026-01-05|FV/1/2026           |Hurtownia Papiernicza Kow|ul. Dluga 1                   |"
       "Sprzedaz towarow              |      100.00|" + b12 + "|      100.00|" + b12 + "|" + b12 +
           "|       10.00|        5.00|" + b12 + "|       15.00|      -12.50|Uwagi do wpisu w ksi|",
       "|     |          |                    |alski i Synowie          |" + std::string(30, ' ') + "|" +
           std::string(30, ' ') + "|" + b12 + "|" + b12 + "|" + b12 + "|" + b12 + "|" + b12 + "|" + b12 + "|" +
           b12 + "|" + b12 + "|" + b12 + "|" + b12 + "|edze, dwa           |",
       257},
      {1,
       "|    7|2026-01-05|FV/1/2026           |Hurtownia Papiernicza Kow|ul. Dluga 1                   |"
       "Sprzedaz towarow              |",
       "|     |          |                    |alski i Synowie          |" + std::string(30, ' ') + "|" +
           std::string(30, ' ') + "|",
       126},
      {2,
       "|    7|      100.00|" + b12 + "|      100.00|" + b12 + "|" + b12 + "|       10.00|        5.00|" + b12 +
           "|       15.00|      -12.50|Uwagi do wpisu w ksi|",
       "|     |" + b12 + "|" + b12 + "|" + b12 + "|" + b12 + "|" + b12 + "|" + b12 + "|" + b12 + "|" + b12 + "|" +
           b12 + "|" + b12 + "|edze, dwa           |",
       137},
      {3,
       "|    7|      100.00|" + b12 + "|      100.00|" + b12 + "|" + b12 + "|       10.00|        5.00|" + b12 +
           "|       15.00|",
       "|     |" + b12 + "|" + b12 + "|" + b12 + "|" + b12 + "|" + b12 + "|" + b12 + "|" + b12 + "|" + b12 + "|" +
           b12 + "|",
       124},
      {4, "|    7|      -12.50|Uwagi do wpisu w ksi|", "|     |" + b12 + "|edze, dwa           |", 20},
  };
  BookAmounts zeros{};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "set " << c.set);
    const std::string entry = EntryLine(c.set, 7, e, '|');
    const std::string continuation = ContinuationLine(c.set, e, '|');
    EXPECT_EQ(entry, c.entry);
    EXPECT_EQ(continuation, c.continuation);
    EXPECT_EQ(entry.size(), BookLineWidth(c.set));
    EXPECT_EQ(continuation.size(), BookLineWidth(c.set));
    const std::string sums = SumLine(c.set, "Suma folio", zeros, '|');
    EXPECT_EQ(sums.size(), c.sum_width);
    if (c.set == 1) {
      // The label is right-aligned so that it ends just before the border at offset 126: 116
      // blanks + 10 letters. RAZEM, with 5 letters, gets 121 blanks below.
      EXPECT_EQ(sums, std::string(116, ' ') + "Suma folio");
    }
    if (c.set == 4) {
      // Only 6 characters precede the amount in set 4, too few for the 10 of "Suma folio", and the
      // label is left out instead of being cut or pushing the amount to the right.
      EXPECT_EQ(sums, "      |        0.00|");
    }
  }
  BookAmounts some{};
  // The first and the last of the ten summed columns get values, so a shifted index would show at
  // either end; the eight between them must print as 0.00.
  some[0] = 1100;
  some[9] = -3.5;
  std::string razem = std::string(121, ' ') + "RAZEM|     1100.00";
  for (int i = 0; i < 8; ++i) razem += "|        0.00";
  EXPECT_EQ(SumLine(0, "RAZEM", some, '|'), razem + "|       -3.50|");
}

// Amounts print as "%12.2lf" would print them rounded to grosze: the
// sign of a negative that rounds to zero, a wider amount whole.
TEST(BookLines, AmountsPrintAsPrintfWould) {
  const double values[] = {0.005, 0.015, 2.675, 1.005, -0.004, -0.0, 0.125, -12.345, 99999999.995, 1e12, -1e13};
  for (double value : values) {
    BookAmounts amounts{};
    amounts[9] = value;
    // The widest value here, -1e13, prints as 18 characters, so with the 7 before it and the
    // border after it the line fits the buffer easily.
    char expected[64];
    // The value goes through Round2 before printf sees it, so halves such as 2.675, which binary
    // cannot hold exactly, are settled by Round2 and not by printf. Set 4 is used because its sum
    // line holds a single amount, the one at index 9.
    std::snprintf(expected, sizeof expected, "      |%12.2lf|", Round2(value));
    EXPECT_EQ(SumLine(4, "", amounts, '|'), expected) << value;
  }
}

// A text beyond two rows of its column loses the rest; a long number goes
// on in the second row, so no line grows wider than the book.
TEST(BookLines, TextsBeyondTwoRowsAreCutAndTheNumberGoesOn) {
  // Each text is built from one letter per row, so a find shows which row a piece landed in. The
  // firm's 54 characters fill two rows of 25 and leave "lost" over; the number's 24 split into 20
  // + 4.
  BookEntry e = Entry();
  e.firm = std::string(25, 'a') + std::string(25, 'b') + "lost";
  e.remarks = std::string(20, 'r') + std::string(20, 's') + "lost";
  e.number = std::string(24, 'n');
  const std::string entry = EntryLine(0, 1, e, '|');
  const std::string continuation = ContinuationLine(0, e, '|');
  EXPECT_EQ(entry.size(), BookLineWidth(0));
  EXPECT_NE(entry.find("|" + std::string(20, 'n') + "|" + std::string(25, 'a') + "|"), std::string::npos);
  EXPECT_NE(continuation.find("|" + std::string(4, 'n') + std::string(16, ' ') + "|" + std::string(25, 'b') + "|"),
            std::string::npos);
  // 22 is the remarks column of 20 with its two borders, the very end of the line.
  EXPECT_EQ(continuation.substr(continuation.size() - 22), "|" + std::string(20, 's') + "|");
  EXPECT_EQ(continuation.find("lost"), std::string::npos);
  EXPECT_EQ(continuation.size(), BookLineWidth(0));
}

// What BookFolios added: per folio the entries' ordinals and the three sum
// lines' column 7.
struct Folio {
  std::vector<long> ordinals;
  std::vector<std::string> sums;
};

// Prints the given number of equal entries through BookFolios, collects the lines from its
// callback and reads them back into folios. Each entry is worth 10 in the first amount, so sums
// are easy to foretell. A line that fits no expected place is reported as a failure, which makes
// this a check of the line order too.
std::vector<Folio> Lay(unsigned rows_per_page, int entries, long first, double carried) {
  std::vector<std::string> lines;
  BookAmounts carries{};
  carries[0] = carried;
  BookFolios folios(0, rows_per_page, first, carries, {"H1", "H2", "H3"},
                    [&](const std::string& line) { lines.push_back(line); });
  BookEntry e = Entry();
  e.amounts = {10, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < entries; ++i) folios.Add(e);
  // The last folio's sums are due only now, since Add cannot know that no more entries follow.
  folios.Finish();
  std::vector<Folio> out;
  const BookLayout& layout = BookLayoutFor(0, gEncoding);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == "H1") {
      EXPECT_EQ(lines[i + 1], "H2");
      EXPECT_EQ(lines[i + 2], "H3");
      for (std::size_t h = 0; h < kHeadingLineCount; ++h) EXPECT_EQ(lines[i + 3 + h], layout.heading[h]);
      out.emplace_back();
      // Skips H2, H3 and the heading; the loop's own increment accounts for H1. Skipping matters
      // because the heading contains the row separator line itself, which would otherwise be read
      // as the start of an entry.
      i += 2 + kHeadingLineCount;
    } else if (lines[i] == layout.heading[kRowSeparatorLine]) {
      // An entry takes three lines: the separator, the entry line and its continuation. The
      // ordinal fills the 5 characters after the first border, and stol passes over its leading
      // blanks.
      out.back().ordinals.push_back(std::stol(lines[i + 1].substr(1, 5)));
      i += 2;
    } else if (lines[i] == layout.table_end) {
      // Offset 127 lies just past the border that ends the description column, so these 12
      // characters are the first amount.
      for (int s = 1; s <= 3; ++s) out.back().sums.push_back(lines[i + s].substr(127, 12));
      EXPECT_EQ(lines[i + 4], layout.sums_end);
      i += 4;
    } else {
      ADD_FAILURE() << "line " << i << ": " << lines[i];
    }
  }
  return out;
}

TEST(BookFolios, FoliosOfTheEntriesPerPage) {
  FillFrameChars(encoding::kLatin2, false);
  struct Case {
    unsigned rows_per_page;
    int entries;
    std::vector<std::size_t> folios;  // entries on each
  } const cases[] = {{0, 5, {5}}, {3, 7, {3, 3, 1}}, {3, 6, {3, 3}}, {1, 1, {1}}, {3, 0, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rows_per_page << " per page, " << c.entries << " entries");
    const std::vector<Folio> folios = Lay(c.rows_per_page, c.entries, 3, 0);
    ASSERT_EQ(folios.size(), c.folios.size());
    // Numbering starts at the ordinal handed to Lay and runs on across folios; it does not restart
    // on a new one.
    long ordinal = 3;
    for (std::size_t f = 0; f < folios.size(); ++f) {
      ASSERT_EQ(folios[f].ordinals.size(), c.folios[f]);
      for (long o : folios[f].ordinals) EXPECT_EQ(o, ordinal++);
      EXPECT_EQ(folios[f].sums.size(), 3u);
    }
  }
}

TEST(BookFolios, CarriesContinueFromFolioToFolio) {
  FillFrameChars(encoding::kLatin2, false);
  const std::vector<Folio> folios = Lay(2, 3, 1, 1000);
  // The first folio has two entries of 10, so 20 + 1000 carried = 1020. That total becomes the
  // amount carried into the second folio, where 10 + 1020 = 1030.
  ASSERT_EQ(folios.size(), 2u);
  // "Suma folio", "Przeniesienie folio", "RAZEM"
  EXPECT_EQ(folios[0].sums, (std::vector<std::string>{"       20.00", "     1000.00", "     1020.00"}));
  EXPECT_EQ(folios[1].sums, (std::vector<std::string>{"       10.00", "     1020.00", "     1030.00"}));
}

}  // namespace
}  // namespace krx::ledger
