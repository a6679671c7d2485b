// The report layout: control words, the page model of the preview file and
// of the page files, tables with their rules, kinds, sums and page breaks,
// and the character map.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/tesselkit/print_fakes.h"
#include "tesselkit/encoding.h"
#include "tesselkit/literal.h"
#include "tesselkit/prnmgr.h"
#include "tesselkit/table.h"

namespace {

// Composes small reports, writes them into a temporary directory and compares the resulting bytes
// or lines; one test checks a table on its own. A report comes from NewReport or GoldenReport,
// gets its page size, codes and frames, takes texts and tables in order, and is then written by
// WritePages as numbered page files or by WriteFile as one continuous preview. The same report can
// be written both ways. The deleter ends a report through its own DisposeObject instead of delete,
// and tables handed to AddTable are not disposed by the tests.
struct Disposer {
  void operator()(TObject* object) const { object->DisposeObject(object); }
};
using Report = std::unique_ptr<TPrnMgr, Disposer>;

// The tests declare the TempDir before the report, so the report is disposed first, while the
// directory it was given still exists.
Report NewReport(const TempDir& dir) {
  return Report(new TPrnMgr((dir / "cfg").c_str(), dir.path().c_str()));
}

// Lp. (kind 1), Nazwa (kind 4), Kwota (kind 2, summed) with `rows` rows of
// "Poz <i>" and i * 1.25.
TTable* AmountsTable(int rows, const char* header = nullptr, const char* footer = nullptr) {
  // Columns are chained from right to left: each call takes the column that follows it as its last
  // argument, so the rightmost is created first and the last result is the head of the chain.
  TTableColumn* c = NewTableColumn("Kwota", kCellDouble, 10, kAlignRight, nullptr);
  c = NewTableColumn("Nazwa", kCellText, 8, kAlignLeft, c);
  c = NewTableColumn("Lp.", kCellLong, 4, kAlignRight, c);
  auto* table = new TTable(c, header, footer);
  for (int i = 1; i <= rows; ++i) {
    table->AddRow({i, "Poz " + std::to_string(i), i * 1.25});
  }
  // Column indexes count from 0 on the left, so 2 is "Kwota" although it was created first.
  table->SetSumColumns({2});
  return table;
}

// The report of the golden files: 12 lines per page, report and page
// headers and footers, a summed table with its own header and footer
// texts, and a line of control words after it.
Report GoldenReport(const TempDir& dir) {
  Report report = NewReport(dir);
  report->SetLinesPerPage(12);
  report->SetReportHeader("%BOLD_ONRAPORT TESTOWY%BOLD_OFF\n\n");
  report->SetPageHeader("Strona %CURRPAGE z %TOTALPAGE (%USERPAGE)");
  report->SetPageFooter("-- koniec strony --");
  report->SetReportFooter("Koniec raportu ą"_cp852);
  report->AddTable(AmountsTable(5, "Tabela kwot", "Koniec tabeli"));
  // "%%" stands for one percent sign, so the printed text is "100% " followed by the word between
  // the bytes 15 and 18.
  report->AddText("100%% %CONDENSED_ONwykonane%CONDENSED_OFF");
  TPrinterSettings& s = report->Settings();
  s.codes[0] = {27, 69};
  s.codes[1] = {27, 70};
  s.codes[4] = {15};
  s.codes[5] = {18};
  s.initCode = {27, 64};
  s.endCode = {12};
  s.lineFeed = {13, 10};
  s.charMap = {{0xA5, 0x86}};  // ą as the printer's own byte
  return report;
}

const std::string kGolden = KRX_REPORT_GOLDEN_DIR;

// The golden file's contents; with KRX_UPDATE_GOLDEN set, the file is
// rewritten from `actual` first (review the difference before committing).
std::string Golden(const std::string& name, const std::string& actual) {
  // The mere presence of the variable counts, even with an empty value. The file is then read back
  // right after it was written from `actual`, so such a run does not check the layout.
  if (std::getenv("KRX_UPDATE_GOLDEN")) WriteAll(kGolden + "/" + name, actual);
  return ReadAll(kGolden + "/" + name);
}

// What a one-line report looks like in the preview file.
std::string PreviewOf(const TempDir& dir, const std::string& line, bool codes) {
  Report report = NewReport(dir);
  report->Settings().codes[0] = {27, 69};
  report->Settings().codes[1] = {27, 70};
  report->Settings().lineFeed = {13, 10};
  // With codes on, control words turn into their bytes and a line ends with the line feed 13, 10.
  // With codes off, the words vanish and a line ends with a plain newline.
  report->SetPrinterCodes(codes);
  report->AddText(line.c_str());
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not compile
  // in a function that returns a string.
  EXPECT_TRUE(report->WriteFile((dir / "preview").c_str()));
  return ReadAll(dir / "preview");
}

}  // namespace

TEST(ReportGolden, PageFilesMatchByteForByte) {
  TempDir dir;
  Report report = GoldenReport(dir);
  ASSERT_TRUE(report->WritePages((dir / "page").c_str(), true));
  EXPECT_EQ(report->PageTotal(), 4);
  ASSERT_EQ(report->PageFiles().size(), 4u);
  for (int page = 1; page <= 4; ++page) {
    SCOPED_TRACE(page);
    const std::string actual = ReadAll(dir / ("page." + std::to_string(page)));
    EXPECT_EQ(actual, Golden("pages." + std::to_string(page), actual));
  }
  // Page numbers start at 1, so neither the counting of pages nor the printing may leave a file
  // for page 0.
  EXPECT_TRUE(FilesStartingWith(dir.path(), "page.0").empty());
}

TEST(ReportGolden, PreviewFileWithPlainFramesMatchesByteForByte) {
  TempDir dir;
  Report report = GoldenReport(dir);
  report->SetFrameMode(1);
  report->SetPrinterCodes(false);
  ASSERT_TRUE(report->WriteFile((dir / "preview").c_str()));
  const std::string actual = ReadAll(dir / "preview");
  EXPECT_EQ(actual, Golden("preview.txt", actual));
}

TEST(ReportControlWords, ReplacedInTableOrderByFullMatchOnly) {
  struct Case {
    const char* line;
    bool codes;
    const char* expected;
  };
  // A word needs no boundary after it: "%BOLD_OFFICE" gives the bytes 27, 70 of BOLD_OFF and then
  // "ICE". "%%" is consumed first, so the BOLD_ON after it stays text. Words without codes, such
  // as ITALIC_ON here, are removed but still leave their line. The literals are split after \x1b
  // because E and F would be read as further hex digits.
  const Case cases[] = {
      {"%BOLD_ONx%BOLD_OFF", true, "\x1b" "Ex\x1b" "F\r\n"},
      {"%BOLD_ONx%BOLD_OFF", false, "x\n"},
      {"%%BOLD_ON", true, "%BOLD_ON\r\n"},
      {"%BOLD_OFFICE", true, "\x1b" "FICE\r\n"},
      {"%BOLD", true, "%BOLD\r\n"},
      {"50%1 i 5%", false, "50%1 i 5%\n"},
      {"%ITALIC_ON%FONT2_OFF", true, "\r\n"},
      {"%USERPAGE/%CURRPAGE/%TOTALPAGE", false, "1/1/1\n"},
      {"%NEXTMODULE-", false, "-\n"},
      {"%%%%", false, "%%\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TempDir dir;
    EXPECT_EQ(PreviewOf(dir, c.line, c.codes), c.expected);
  }
}

TEST(ReportPageModel, NextModuleBreaksWhenFewerLinesRemain) {
  for (int before : {55, 56}) {
    SCOPED_TRACE(before);
    TempDir dir;
    Report report = NewReport(dir);
    report->SetNextModuleLines(8);
    for (int i = 0; i < before; ++i) report->AddText("x");
    // %CURRPAGE in the same text must show the page after the break, so the break has to happen
    // before the number is filled in.
    report->AddText("%NEXTMODULEmodul na stronie %CURRPAGE");
    ASSERT_TRUE(report->WritePages((dir / "p").c_str(), true));
    const long pages = before == 56 ? 2 : 1;
    EXPECT_EQ(report->PageTotal(), pages);
    const std::vector<std::string> last = SplitLines(ReadAll(dir / ("p." + std::to_string(pages))));
    const std::string expected = "modul na stronie " + std::to_string(pages);
    // On a new page the module's line is the first; otherwise it follows the 55 lines, at index
    // 55.
    EXPECT_EQ(last[pages == 2 ? 0 : before], expected);
  }
}

TEST(ReportPageModel, HeadersCountOnlyTheirNonEmptyPieces) {
  TempDir dir;
  Report report = NewReport(dir);
  report->SetPrinterCodes(false);
  report->SetLinesPerPage(6);
  report->SetPageHeader("A\n\nB\n");
  report->SetReportFooter("KONIEC");
  // An empty text adds no line, while the single space below adds one. That is why the expected
  // page goes from "B" straight to the line with a space.
  report->AddText("");
  report->AddText(" ");
  ASSERT_TRUE(report->WritePages((dir / "p").c_str(), true));
  // A, B, " ", filling up to 6 - 0 - 1 lines, then the report footer.
  EXPECT_EQ(ReadAll(dir / "p.1"), "A\nB\n \n\n\nKONIEC\n");
}

TEST(ReportPageModel, EmptyReportStillGivesOneFilledPage) {
  TempDir dir;
  Report report = NewReport(dir);
  report->SetPrinterCodes(false);
  report->SetLinesPerPage(5);
  report->SetPageFooter("stopka");
  report->SetReportFooter("raport");
  ASSERT_TRUE(report->WritePages((dir / "p").c_str(), true));
  EXPECT_EQ(report->PageTotal(), 1);
  // Of the 5 lines, one goes to each footer, which leaves 3 to fill. WriteFile does no filling, so
  // the preview holds the two footers alone.
  EXPECT_EQ(ReadAll(dir / "p.1"), "\n\n\nstopka\nraport\n");
  ASSERT_TRUE(report->WriteFile((dir / "f").c_str()));
  EXPECT_EQ(ReadAll(dir / "f"), "stopka\nraport\n");
}

TEST(ReportPageModel, TotalPageOfThePrintingPassEqualsTheFilesWritten) {
  TempDir dir;
  Report report = NewReport(dir);
  report->SetPrinterCodes(false);
  report->SetLinesPerPage(20);
  // The footer of page 1 already shows the final total, so the pages have to be counted before the
  // first one is written. If the count broke pages differently from the printing, the footers and
  // the number of files would disagree.
  report->SetPageFooter("%CURRPAGE/%TOTALPAGE");
  report->AddTable(AmountsTable(60));
  ASSERT_TRUE(report->WritePages((dir / "p").c_str(), true));
  const long total = report->PageTotal();
  ASSERT_GE(total, 3);
  EXPECT_EQ(static_cast<long>(FilesStartingWith(dir.path(), "p.").size()), total);
  for (long page = 1; page <= total; ++page) {
    const std::vector<std::string> lines = SplitLines(ReadAll(dir / ("p." + std::to_string(page))));
    const std::string footer = std::to_string(page) + "/" + std::to_string(total);
    EXPECT_NE(std::find(lines.begin(), lines.end(), footer), lines.end()) << page;
  }
}

TEST(ReportPageModel, UnwritableDirectoryIsReportedAndWritesNothing) {
  ScriptedPrintUi ui;
  // While the scope lives, message boxes go to `ui`, where the test can count them: one for each
  // failed call.
  UiScope scope(&ui);
  TempDir dir;
  Report report = NewReport(dir);
  EXPECT_FALSE(report->WritePages((dir / "missing/p").c_str(), true));
  EXPECT_FALSE(report->WriteFile((dir / "missing/f").c_str()));
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[0].text, "^cBLAD modulu TPrnMgr^n^cnumer 100 !");
  EXPECT_TRUE(report->PageFiles().empty());
}

TEST(ReportCharacterMap, MapsEachByteOnceBeforeControlWordsOnlyWhenPrinting) {
  TempDir dir;
  Report report = NewReport(dir);
  // With one line per page no filling lines get into the expected text.
  report->SetLinesPerPage(1);
  report->Settings().lineFeed = {10};
  // 'a' -> 'b' and 'b' -> 'c': a replaced byte is not looked up again. The
  // second item for 'a' is never reached. '#' -> '%' makes a control word.
  report->Settings().charMap = {{'#', '%'}, {'a', 'b'}, {'a', 'x'}, {'b', 'c'}};
  const std::string text = "ab #CURRPAGE";
  report->AddText(text.c_str());
  ASSERT_TRUE(report->WritePages((dir / "p").c_str(), true));
  // The map turns the text into "bc %CURRPAGE" and the control word then becomes 1. The preview
  // written next shows the text unmapped, so printing leaves the stored text as it was.
  EXPECT_EQ(ReadAll(dir / "p.1"), "bc 1\n");
  ASSERT_TRUE(report->WriteFile((dir / "f").c_str()));
  EXPECT_EQ(ReadAll(dir / "f"), "ab #CURRPAGE\n");
}

// Tables ---------------------------------------------------------------------

TEST(ReportTable, CellsShowEachKind) {
  TTableColumn* c = NewTableColumn("k9", kCellMoney, 6, kAlignRight, nullptr);
  c = NewTableColumn("k8", kCellSeparatedOrBlank, 10, kAlignRight, c);
  c = NewTableColumn("k7", kCellSeparated, 10, kAlignRight, c);
  c = NewTableColumn("k6", kCellDoubleOrBlank, 5, kAlignRight, c);
  c = NewTableColumn("k5", kCellLongOrBlank, 2, kAlignRight, c);
  c = NewTableColumn("k4", kCellText, 3, kAlignLeft, c);
  c = NewTableColumn("k3", kCellDate, 10, kAlignLeft, c);
  c = NewTableColumn("k1", kCellLong, 2, kAlignRight, c);
  auto* table = new TTable(c, nullptr, nullptr);
  TKwota money;
  money.Set(2.5);
  // Zero prints as 0 in k1 and as 0.00 in k7 but leaves k5, k6, k8 and k9 blank. The money column
  // takes a TKwota as well as a plain double.
  EXPECT_TRUE(table->AddRow({0, TPackedDate{2026, 3, 7}, "", 0, 0.0, 1234.5, 0.0, money}));
  EXPECT_TRUE(table->AddRow({-3, TPackedDate{0, 0, 0}, "abcd", 7, 1.5, 0.0, 1234567.0, 0.0}));
  // Months 13 and 14 are accepted and print as fixed labels of ten characters, the width of a
  // date. The all-zero date in the row above prints blank.
  EXPECT_TRUE(table->AddRow({1, TPackedDate{2026, 13, 1}, "x", 0, 0.0, 0.0, 0.0, 0.0}));
  EXPECT_TRUE(table->AddRow({1, TPackedDate{2026, 14, 1}, "x", 0, 0.0, 0.0, 0.0, 0.0}));
  // Index 6 is k8 and 7 is k9. k7 also holds amounts but is not summed, so its cell stays blank in
  // the sum lines.
  table->SetSumColumns({6, 7});

  TempDir dir;
  Report report = NewReport(dir);
  report->SetPrinterCodes(false);
  report->SetFrameMode(1);
  report->AddTable(table);
  ASSERT_TRUE(report->WriteFile((dir / "f").c_str()));
  const std::vector<std::string> lines = SplitLines(ReadAll(dir / "f"));
  // Three lines of column header, four rows, and five closing lines: a rule, three sum lines and a
  // rule. The closing starts at index 7, which puts "Na stronie" at 9.
  ASSERT_EQ(lines.size(), 3u + 4u + 5u);
  EXPECT_EQ(lines[3], "| 0|2026.03.07|   |  |     |  1`234.50|          |  2.50|");
  // A long text is cut to its column; a long number is not: the rules
  // after it move right rather than show a wrong amount.
  EXPECT_EQ(lines[4], "|-3|          |abc| 7| 1.50|      0.00|1`234`567.00|      |");
  EXPECT_EQ(lines[5], "| 1|Zamkn.Roku|x  |  |     |      0.00|          |      |");
  EXPECT_EQ(lines[6], "| 1|Specjalne.|x  |  |     |      0.00|          |      |");
  // Sums are plain "%.2lf", without separators.
  EXPECT_EQ(lines[9], "|Na stronie       |  |     |          |1234567.00|  2.50|");
}

TEST(ReportTable, RowsAndSumColumnsAreChecked) {
  TTableColumn* c = nullptr;
  for (int i = 4; i >= 0; --i) c = NewTableColumn("c", i == 1 ? kCellText : kCellDouble, 5, 1, c);
  auto* table = new TTable(c, "", nullptr);
  EXPECT_FALSE(table->AddRow({1.0, "a", 2.0, 3.0}));           // too few values
  EXPECT_FALSE(table->AddRow({1.0, "a", 2.0, 3.0, 4.0, 5.0}));  // too many
  EXPECT_FALSE(table->AddRow({1.0, 2.0, 2.0, 3.0, 4.0}));       // a number for a text
  EXPECT_FALSE(table->AddRow({"a", "a", 2.0, 3.0, 4.0}));       // a text for a number
  // An integer is accepted for a double column. The count below is 1 because the refused rows were
  // not stored.
  EXPECT_TRUE(table->AddRow({1, "a", 2.0, 3.0, 4.0}));
  EXPECT_EQ(table->RowCount(), 1);

  // Indexes outside the five columns are ignored and do not spoil the valid one in the same list.
  table->SetSumColumns({4, 9, -1});
  for (int i = 0; i < 5; ++i) EXPECT_EQ(table->IsSumColumn(i), i == 4) << i;
  EXPECT_TRUE(table->HasSumColumns());
  table->SetMargin(120);
  EXPECT_EQ(table->Margin(), 80);
  // This table was never added to a report, so the test has to dispose of it itself.
  table->DisposeObject(table);
}

TEST(ReportTable, LongTitlesAreOverwrittenByTheNextRule) {
  TTableColumn* c = NewTableColumn("Ostatnia", kCellLong, 3, kAlignRight, nullptr);
  c = NewTableColumn("Bardzo dlugi", kCellLong, 4, kAlignRight, c);
  c = NewTableColumn("A", kCellLong, 2, kAlignRight, c);
  auto* table = new TTable(c, nullptr, nullptr);
  table->SetMargin(1);
  TempDir dir;
  Report report = NewReport(dir);
  report->SetPrinterCodes(false);
  report->SetFrameMode(1);
  report->AddTable(table);
  ASSERT_TRUE(report->WriteFile((dir / "f").c_str()));
  const std::vector<std::string> lines = SplitLines(ReadAll(dir / "f"));
  // Without rows or sums the table is its three header lines and one closing rule.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], " +--+----+---+");
  // Each title is written in full and then partly overwritten by what follows. "Ostatnia" starts
  // at index 10 and the last rule lands on 13, replacing its "a"; nothing comes after that, so
  // "tnia" stays visible.
  EXPECT_EQ(lines[1], " |A |Bard|Ost|tnia");
  EXPECT_EQ(lines[2], " +--+----+---+");
  EXPECT_EQ(lines[3], " +--+----+---+");
}

TEST(ReportTable, FrameSetsDrawEveryRule) {
  // One summed and one plain column, so every rule of both closings shows.
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    TempDir dir;
    Report report = NewReport(dir);
    report->SetPrinterCodes(false);
    report->SetFrameMode(mode);
    report->AddTable(AmountsTable(1));
    ASSERT_TRUE(report->WriteFile((dir / "f").c_str()));
    const std::string text = ReadAll(dir / "f");
    for (unsigned char c : text) {
      if (mode == 1) {
        EXPECT_LT(c, 0x80);
      }
    }
    if (mode == 0) {
      const std::vector<std::string> lines = SplitLines(text);
      // Three header lines, one row and the five closing lines. The first closing rule, at index
      // 4, still marks where the columns end, while the bottom one runs unbroken over 4 + 1 + 8 +
      // 1 + 10 = 24 characters.
      ASSERT_EQ(lines.size(), 9u);
      EXPECT_EQ(lines[0], "\xDA\xC4\xC4\xC4\xC4\xC2" + std::string(8, '\xC4') + "\xC2" +
                              std::string(10, '\xC4') + "\xBF");
      EXPECT_EQ(lines[4], "\xC3\xC4\xC4\xC4\xC4\xC1" + std::string(8, '\xC4') + "\xC1" +
                              std::string(10, '\xC4') + "\xB4");
      EXPECT_EQ(lines[8], "\xC0" + std::string(24, '\xC4') + "\xD9");
    }
  }
}

TEST(ReportTable, SummedTableEndsItsPageAtLinesPerPageMinusFooterMinusFive) {
  TempDir dir;
  Report report = NewReport(dir);
  report->SetPrinterCodes(false);
  report->AddTable(AmountsTable(100));
  ASSERT_TRUE(report->WritePages((dir / "p").c_str(), true));
  const std::vector<std::string> page1 = SplitLines(ReadAll(dir / "p.1"));
  const std::vector<std::string> page2 = SplitLines(ReadAll(dir / "p.2"));
  // 3 header lines and 55 rows bring the line to 58; five closing lines.
  ASSERT_EQ(page1.size(), 63u);
  EXPECT_EQ(page1[57], "\xB3  55\xB3Poz 55  \xB3     68.75\xB3");
  // The 15-character labels cover the rules and cells under them.
  EXPECT_EQ(page1[59], "\xB3Z przeniesienia     0.00\xB3");
  // Rows 1 to 55 add up to 1540, times 1.25 is 1925.00. Nothing is brought forward to page 1, so
  // the page sum and the running total are equal; on page 2 they differ, 1925.00 + 4387.50 =
  // 6312.50.
  EXPECT_EQ(page1[60], "\xB3Na stronie       1925.00\xB3");
  EXPECT_EQ(page1[61], "\xB3Razem            1925.00\xB3");
  // Page 2 has no page header: the column header, rows 56 to 100, then
  // brought forward is page 1's total.
  ASSERT_EQ(page2.size(), 63u);
  EXPECT_EQ(page2[3], "\xB3  56\xB3Poz 56  \xB3     70.00\xB3");
  EXPECT_EQ(page2[49], "\xB3Z przeniesienia  1925.00\xB3");
  EXPECT_EQ(page2[50], "\xB3Na stronie       4387.50\xB3");
  EXPECT_EQ(page2[51], "\xB3Razem            6312.50\xB3");
  // The 45 rows end at index 47 and the closing lines take 48 to 52. From 53 on the page is filled
  // with empty lines up to 63.
  EXPECT_EQ(page2[53], "");
}

TEST(ReportTable, PlainTableEndsItsPageOneLineBeforeTheFooter) {
  TTableColumn* c = NewTableColumn("Lp.", kCellLong, 3, kAlignRight, nullptr);
  auto* table = new TTable(c, nullptr, nullptr);
  // Thirty rows are more than one page holds, so page 1 ends because of its limit and not for lack
  // of rows.
  for (int i = 1; i <= 30; ++i) table->AddRow({i});
  TempDir dir;
  Report report = NewReport(dir);
  report->SetPrinterCodes(false);
  report->SetFrameMode(1);
  report->SetLinesPerPage(20);
  report->SetPageFooter("stopka");
  report->AddTable(table);
  ASSERT_TRUE(report->WritePages((dir / "p").c_str(), true));
  const std::vector<std::string> page1 = SplitLines(ReadAll(dir / "p.1"));
  // 3 header lines and 15 rows reach 20 - 1 - 1 = 18; the rule, the footer.
  ASSERT_EQ(page1.size(), 20u);
  EXPECT_EQ(page1[17], "| 15|");
  EXPECT_EQ(page1[18], "+---+");
  EXPECT_EQ(page1[19], "stopka");
}

TEST(ReportTable, RoomCheckStartsTheTableOnANewPage) {
  // The needed 10 lines equal the table text, 3 header lines, one row and 5 closing lines; without
  // sums the closing is one rule, which makes 6. With sums, 10 lines before the table leave
  // exactly 10 of 20, and 11 leave 9, too few.
  struct Case {
    bool sums;
    int linesBefore;  // lines on the page before the table
    long pageOfHeader;
  };
  // Lines per page 20: the header needs 10 lines left with sums, 6 without.
  const Case cases[] = {{true, 10, 1}, {true, 11, 2}, {false, 14, 1}, {false, 15, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.linesBefore);
    TTableColumn* column = NewTableColumn("K", kCellDouble, 5, kAlignRight, nullptr);
    auto* table = new TTable(column, "naglowek tabeli", nullptr);
    table->AddRow({1.0});
    if (c.sums) table->SetSumColumns({0});
    TempDir dir;
    Report report = NewReport(dir);
    report->SetPrinterCodes(false);
    report->SetFrameMode(1);
    report->SetLinesPerPage(20);
    for (int i = 0; i < c.linesBefore; ++i) report->AddText("x");
    report->AddTable(table);
    ASSERT_TRUE(report->WritePages((dir / "p").c_str(), true));
    const std::vector<std::string> page =
        SplitLines(ReadAll(dir / ("p." + std::to_string(c.pageOfHeader))));
    // Index of the table's top rule. On page 1 the table text stands at index linesBefore, right
    // after the "x" lines, and on a new page at 0; the rule is one below it.
    const std::size_t top = c.pageOfHeader == 1 ? c.linesBefore + 1 : 1;
    ASSERT_GT(page.size(), top);
    EXPECT_EQ(page[top], "+-----+");
    EXPECT_EQ(page[top - 1], "naglowek tabeli");
  }
}

TEST(ReportAmountInWords, HeadingThenWordsWrappedWithTheIndent) {
  const unsigned char saved = gEncoding;
  // The display encoding decides which bytes the words are made of, and the bytes expected below
  // are those of code page 852.
  gEncoding = encoding::kLatin2;
  TempDir dir;
  Report report = NewReport(dir);
  report->SetPrinterCodes(false);
  report->AddAmountInWords(16, 30, 2287.50);
  ASSERT_TRUE(report->WriteFile((dir / "f").c_str()));
  const std::vector<std::string> lines = SplitLines(ReadAll(dir / "f"));
  // The heading and at least two more lines, so the words really were wrapped.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "   Słownie złotych : "_cp852);
  std::string words;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].substr(0, 16), std::string(16, ' ')) << i;
    // The indent is cut from each line and the rest joined, so the words can be searched as one
    // text.
    words += lines[i].substr(16);
  }
  // rfind with position 0 tests only the start of the text.
  EXPECT_EQ(words.rfind("dwa tysi\xA5" "ce dwie\x98" "cie", 0), 0u);
  EXPECT_NE(words.find("groszy"), std::string::npos);
  gEncoding = saved;
}
