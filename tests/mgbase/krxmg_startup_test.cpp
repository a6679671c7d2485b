/*
 * Checks what the warehouse program prepares at start-up: its banner, the recoding of Polish
 * letters for the display, the 80-column status lines and the user's notes file. The display tests
 * switch the global encoding and their fixture puts it back. The notes tests write a file in a
 * temporary directory and read it through ReadNotesFile, or store lines with WriteNotesFile and
 * look at the bytes, the mode and the directory left behind.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/toolkit/toolkit_display.h"
#include "mgbase/krxmg_startup.h"
#include "mgbase/notes.h"
#include "mgbase/tconf.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/literal.h"
#include "tests/support/scratch.h"

namespace krx {
namespace {

TEST(KrxMgStartupTexts, Banner) {
  EXPECT_EQ(KrxMgBanner(), "\n\n" + std::string(58, '-') + "\nKramix - Magazyn\nwersja 2.0.4 - 12/02/2005\n");
}

class DisplayEncoding : public ::testing::Test {
 protected:
  void TearDown() override { gEncoding = saved_; }
  // Set when the fixture is built, before the test body changes the encoding.
  unsigned char saved_ = gEncoding;
};

TEST_F(DisplayEncoding, PolishLettersRecodedOnlyForIso) {
  gEncoding = encoding::kLatin2;
  EXPECT_EQ(ToDisplayCharset("Zmień"_cp852), "Zmień"_cp852);
  gEncoding = encoding::kIso88592;
  EXPECT_EQ(ToDisplayCharset("Zmień"_cp852), "Zmień"_iso88592);
  EXPECT_EQ(ToDisplayCharset("ąćęłńóśżźĄĆĘŁŃÓŚŻŹ"_cp852), "ąćęłńóśżźĄĆĘŁŃÓŚŻŹ"_iso88592);
  // Bytes that are no Polish letter in code page 852 pass unchanged.
  EXPECT_EQ(ToDisplayCharset(std::string("\xB1\xC4 x", 4)), std::string("\xB1\xC4 x", 4));
}

TEST_F(DisplayEncoding, StatusLines) {
  gEncoding = encoding::kLatin2;
  FillFrameChars(gEncoding, false);
  const std::string title = StatusTitleLine("jan");
  EXPECT_EQ(title.size(), 80u);
  EXPECT_EQ(title.substr(0, 20), " KRX - Kramix v.2.0 ");
  EXPECT_EQ(static_cast<unsigned char>(title[20]), FrameChars[frame::kVLine]);
  // The label takes 13 characters and a short name is padded to 10, so the two together fill
  // offsets 21 to 43.
  EXPECT_EQ(title.substr(21, 23), std::string(" ") + "użytkownik"_cp852 + ": jan       ");
  EXPECT_EQ(StatusDatabaseLine("Firma A"), " BAZA DANYCH: Firma A" + std::string(59, ' '));
  EXPECT_EQ(StatusWarehouseLine("Centrala", "ABC"), "     MAGAZYN: Centrala /ABC" + std::string(53, ' '));
  // A long description is cut at the screen's edge, never wrapped.
  EXPECT_EQ(StatusDatabaseLine(std::string(100, 'x')).size(), 80u);
}

class NotesFile : public ::testing::Test {
 protected:
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // next read.
  void Write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string Contents() {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  TempDir dir_;
  // Derived from dir_, which therefore has to be declared first.
  std::string path_ = (dir_.path() / "jan.notes").string();
};

TEST_F(NotesFile, LoadingCutsLinesAndRows) {
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "linia " + std::to_string(i) + "\n";
  Write(text);
  // Of the 30 lines in the file only the first 20 are checked, and they keep their order.
  NotesLines lines = ReadNotesFile(path_, false);
  EXPECT_EQ(lines[0], "linia 1");
  EXPECT_EQ(lines[19], "linia 20");

  // One damaged file covers several rules: a line is cut at 80 characters, a tab becomes one
  // blank, a carriage return drops the rest of its line, and a last line without a newline still
  // counts.
  Write(std::string(100, 'a') + "\n" + "a\tb\n" + "przed\rpo\n" + std::string(300, 'c') + "\nkoniec");
  lines = ReadNotesFile(path_, false);
  EXPECT_EQ(lines[0], std::string(80, 'a'));
  EXPECT_EQ(lines[1], "a b");
  EXPECT_EQ(lines[2], "przed");
  // A line beyond 255 characters goes on as a line of its own.
  EXPECT_EQ(lines[3], std::string(80, 'c'));
  // 300 - 255 = 45 characters are left for this line. The split comes before the cut to 80, so
  // characters 81 to 255 of the long line are lost.
  EXPECT_EQ(lines[4], std::string(45, 'c'));
  EXPECT_EQ(lines[5], "koniec");
  EXPECT_EQ(lines[6], "");

  std::filesystem::remove(path_);
  // A missing file is no error: it reads as empty lines.
  for (const std::string& l : ReadNotesFile(path_, false)) EXPECT_EQ(l, "");
}

TEST_F(NotesFile, WritingGivesExactlyTwentyLinesOrLeavesTheOldFile) {
  NotesLines lines;
  lines[0] = "pierwsza";
  lines[19] = "ostatnia";
  ASSERT_TRUE(WriteNotesFile(path_, lines));
  // Each of the 20 lines ends in a newline, empty ones too: the 18 between the first and the last
  // are 18 bare newlines.
  EXPECT_EQ(Contents(), "pierwsza\n" + std::string(18, '\n') + "ostatnia\n");
  struct stat st {};
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  // The mask drops the file type bits; only the owner may read or write the notes.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // No res directory: nothing written, no file made.
  const std::string missing = (dir_.path() / "brak" / "jan.notes").string();
  EXPECT_FALSE(WriteNotesFile(missing, lines));
  EXPECT_FALSE(std::filesystem::exists(missing));
  // Only the notes file is left behind, no temporary.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);
}

}  // namespace
}  // namespace krx
