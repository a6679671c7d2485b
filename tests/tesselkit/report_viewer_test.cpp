// The viewer apart from drawing: reading a file into lines, the key limits,
// the bottom line, and the spreadsheet copy of a report.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tesselkit/encoding.h"
#include "tesselkit/fileview.h"
#include "tesselkit/frame.h"
#include "tesselkit/literal.h"
#include "tesselkit/prnmgr.h"
#include "tesselkit/table.h"
#include "tests/tesselkit/print_fakes.h"

namespace {

TFileLines Lines(std::size_t count, std::size_t width) {
  TFileLines lines;
  for (std::size_t i = 0; i < count; ++i) lines.lines.push_back(std::string(width, 'x'));
  lines.width = width;
  return lines;
}

// The position after each key, from the top left.
TViewerPosition After(const std::vector<unsigned>& keys, const TFileLines& file) {
  TViewerPosition position;
  for (unsigned key : keys) {
    bool moved = false;
    EXPECT_TRUE(position.HandleKey(key, file.lines.size(), file.width, moved));
  }
  return position;
}

}  // namespace

TEST(ReportViewer, KeysStopAtTheirLimits) {
  using namespace viewer_key;
  struct Case {
    std::size_t lines, width;
    std::vector<unsigned> keys;
    std::size_t top, left;
  };
  const Case cases[] = {
      // 21 lines and 78 columns fit: nothing moves.
      {21, 78, {kDown, kPageDown, kEnd, kRight, kLastColumn}, 0, 0},
      {21, 78, {kUp, kPageUp, kLeft, kBackspace}, 0, 0},
      {22, 79, {kDown, kDown, kRight, kRight}, 1, 1},
      {22, 79, {kEnd, kLastColumn}, 1, 1},
      {100, 200, {kPageDown, kPageDown, kPageDown, kPageDown, kPageDown}, 79, 0},
      {100, 200, {kEnd, kPageUp, kUp}, 58, 0},
      {100, 200, {kEnd, kHome}, 0, 0},
      // "]" shows the last 78 characters; Left and Backspace step back.
      {100, 200, {kLastColumn, kRight}, 0, 122},
      {100, 200, {kLastColumn, kLeft, kBackspace}, 0, 120},
      {100, 200, {kLastColumn, kFirstColumn}, 0, 0},
      // A left offset beyond 255 does not wrap.
      {100, 400, {kLastColumn}, 0, 322},
  };
  for (const Case& c : cases) {
    const TFileLines file = Lines(c.lines, c.width);
    const TViewerPosition p = After(c.keys, file);
    EXPECT_EQ(p.top, c.top) << c.lines << "x" << c.width;
    EXPECT_EQ(p.left, c.left) << c.lines << "x" << c.width;
  }

  TViewerPosition p;
  bool moved = true;
  EXPECT_FALSE(p.HandleKey(kEnter, 10, 10, moved));
  EXPECT_FALSE(moved);
  EXPECT_TRUE(p.HandleKey(kDown, 10, 10, moved));
  EXPECT_FALSE(moved);
}

TEST(ReportViewer, BottomLineShowsRowsCountAndOffset) {
  TViewerPosition p;
  p.top = 4;
  p.left = 3;
  EXPECT_EQ(ViewerStatusText(p, 30, '='), " (5/25)/30 [3]==");
  EXPECT_EQ(ViewerStatusText(TViewerPosition{}, 7, '='), " (1/21)/7 [0]==");
}

TEST(ReportViewer, LoadingDropsControlBytesAndTheUnterminatedTail) {
  TempDir dir;
  WriteAll(dir / "f", "ab\tc\r\n\x0c" "d\xA5\n\nlast without end");
  TFileLines file;
  std::vector<long> progress;
  ASSERT_EQ(file.Load((dir / "f").c_str(), [&](long, long done) { progress.push_back(done); }),
            TFileLines::Status::Read);
  EXPECT_EQ(file.lines, (std::vector<std::string>{"abc", "d\xA5", ""}));
  EXPECT_EQ(file.width, 3u);
  EXPECT_EQ(progress.back(), 27);
  EXPECT_EQ(file.Load((dir / "missing").c_str()), TFileLines::Status::Unreadable);
  EXPECT_TRUE(file.lines.empty());
}

TEST(ReportViewer, StopsReadingPastTheLineLimit) {
  TempDir dir;
  WriteAll(dir / "f", std::string(kViewerMaxLines + 10, '\n'));
  TFileLines file;
  EXPECT_EQ(file.Load((dir / "f").c_str()), TFileLines::Status::Truncated);
  EXPECT_EQ(file.lines.size(), kViewerMaxLines);
}

TEST(ReportViewer, CopyConversionFollowsTheDisplayEncoding) {
  // The same table row as the preview holds it in each display mode.
  const std::string cp852 =
      "\xB3" + std::string("Zażółć"_cp852) + "\xB3 1.234,50\xB3 'x' \xC4\xC5\xB3";
  const std::string iso =
      "\x85" + std::string("Zażółć"_iso88592) + "\x85 1.234,50\x85 'x' \x8A\x8F\x85";
  const std::string expected = " Za\xBF\xF3\xB3\xE6\t 1,234;50\t  x   \t\t";
  EXPECT_EQ(ConvertLineForCopy(cp852, encoding::kLatin2), expected);
  EXPECT_EQ(ConvertLineForCopy(iso, encoding::kIso88592), expected);

  struct Case {
    unsigned char encoding;
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {encoding::kLatin2, "ąćęłńóśżźĄĆĘŁŃÓŚŻŹ"_cp852,
       "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\xBF\x9F\xA5\xC6\xCA\xA3\xD1\xD3\x8C\xAF\x8F"},
      {encoding::kIso88592, "ąćęłńóśżźĄĆĘŁŃÓŚŻŹ"_iso88592,
       "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\xBF\x9F\xA5\xC6\xCA\xA3\xD1\xD3\x8C\xAF\x8F"},
      // Every rule character but the horizontal line separates columns.
      {encoding::kLatin2, "\xB3\xB4\xBF\xC0\xC1\xC2\xC3\xC5\xD9\xDA", " \t\t\t\t\t\t\t\t\t"},
      {encoding::kIso88592, "\x83\x85\x86\x87\x89\x8B\x8C\x8D\x8E\x8F", " \t\t\t\t\t\t\t\t\t"},
      // In mode 4, 0xB3 is "ł", not a rule.
      {encoding::kIso88592, "\xB3", "\xB3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertLineForCopy(c.in, c.encoding), c.out) << int(c.encoding);
  }
}

TEST(ReportViewer, SavedCopyOfAReportIsTheSameFileInBothDisplayModes) {
  const unsigned char savedEncoding = gEncoding;
  unsigned char savedFrames[kFrameCharCount + 1];
  std::copy(FrameChars, FrameChars + kFrameCharCount + 1, savedFrames);
  std::string copies[2];
  const unsigned char modes[2] = {encoding::kLatin2, encoding::kIso88592};
  for (int i = 0; i < 2; ++i) {
    // The report as a program composes it in each mode: its texts in the
    // display encoding, the table's rules and a double rule of the mode's
    // frame characters, the amount in words, and a name as that mode's
    // station stores what is typed.
    const bool iso = modes[i] == encoding::kIso88592;
    gEncoding = modes[i];
    FillFrameChars(modes[i], false);
    TempDir dir;
    auto* report = new TPrnMgr((dir / "cfg").c_str(), dir.path().c_str());
    report->SetPrinterCodes(false);
    report->AddText(iso ? "Stan na dzień"_iso88592 : "Stan na dzień"_cp852);
    report->AddText(std::string(12, static_cast<char>(FrameChars[frame::kDHLine])).c_str());
    TTableColumn* columns = NewTableColumn("Kwota", kCellDouble, 9, kAlignRight, nullptr);
    columns = NewTableColumn(iso ? "Nazwa ł"_iso88592 : "Nazwa ł"_cp852, kCellText, 8, kAlignLeft, columns);
    auto* table = new TTable(columns, nullptr, nullptr);
    table->AddRow({iso ? "Żółw"_iso88592 : "Żółw"_cp852, 1234.5});
    report->AddTable(table);
    report->AddAmountInWords(2, 60, 12);
    ASSERT_TRUE(report->WriteFile((dir / "preview").c_str()));
    report->DisposeObject(report);
    TFileLines file;
    ASSERT_EQ(file.Load((dir / "preview").c_str()), TFileLines::Status::Read);
    ASSERT_TRUE(SaveCopy((dir / "copy.txt").c_str(), file.lines, modes[i]));
    copies[i] = ReadAll(dir / "copy.txt");
  }
  gEncoding = savedEncoding;
  std::copy(savedFrames, savedFrames + kFrameCharCount + 1, FrameChars);

  EXPECT_EQ(copies[1], copies[0]);
  // Windows-1250 letters, tab-separated columns, decimal commas; the
  // double rule as code page 852 has it, which the copy leaves as it is.
  EXPECT_EQ(copies[0],
            "Stan na dzie\xF1\r\n" + std::string(12, '\xCD') +
                "\r\n"
                "         \t         \t\r\n"
                " Nazwa \xB3 \tKwota    \t\r\n"
                "         \t         \t\r\n"
                " \xAF\xF3\xB3w    \t  1234,50\t\r\n"
                "         \t         \t\r\n"
                "   S\xB3ownie z\xB3otych : \r\n"
                "  dwana\x9C" "cie z\xB3otych   \r\n");
}

TEST(ReportViewer, SavedCopyEndsLinesWithCrLfAndLeavesNothingOnFailure) {
  TempDir dir;
  const std::vector<std::string> lines = {"a.b", "c,d"};
  ASSERT_TRUE(SaveCopy((dir / "copy.txt").c_str(), lines, encoding::kLatin2));
  EXPECT_EQ(ReadAll(dir / "copy.txt"), "a,b\r\nc;d\r\n");
  EXPECT_FALSE(SaveCopy((dir / "missing/copy.txt").c_str(), lines, encoding::kLatin2));
  EXPECT_TRUE(FilesStartingWith(dir.path(), "copy.txt.").empty());

  EXPECT_EQ(DefaultCopyName("/home/ala", " Faktura 12/MG "), "/home/ala/ Faktura 12_MG .txt");
}
