// The stock reports' texts and export files, without a server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/scratch.h"
#include "warehouse/export_file.h"
#include "warehouse/price_list.h"

namespace krx {
namespace {

// Checks the price list's rows and HTML escaping as plain texts, then the export file on a scratch
// directory. An export is opened, filled line by line and put in place by Close(); until then the
// target keeps its old contents. A file dropped without Close() leaves nothing behind.
TEST(PriceListTexts, HeaderAndRowByListKind) {
  const char b = '|';
  struct Case {
    unsigned kind;
    std::string header, row;
  };
  const std::string name40(40, 'N');
  const Case cases[] = {
      {0, "Kod          |Grupa     |Nazwa                           |  Cena jedn.",
       "K1           |Napoje    |" + std::string(32, 'N') + "|       12.50"},
      {1, "Grupa     |Nazwa                           |Kod       |  Cena jedn.",
       "Napoje    |" + std::string(32, 'N') + "|K1        |       12.50"},
      {2, "Nazwa                           |Kod          |Grupa     |  Cena jedn.",
       std::string(32, 'N') + "|K1           |Napoje    |       12.50"},
      {3, " ", " "},
  };
  for (const Case& c : cases) {
    std::string header = c.header;
    // The header is filled to 72 cells in every kind, even the lone blank of unknown kind 3. Rows
    // are not: kind 0 has 13+10+32+12 cells and three separators, 70 in all.
    header.resize(72, ' ');
    EXPECT_EQ(PriceListHeader(c.kind, b), header) << c.kind;
    EXPECT_EQ(PriceListRow(c.kind, "K1", "Napoje", name40, 12.5, b), c.row) << c.kind;
  }
}

TEST(PriceListTexts, HtmlTextEscapesMarkupOnly) {
  // The double quote, the tab and the byte above ASCII pass through unchanged; the apostrophe is
  // escaped.
  EXPECT_EQ(HtmlText("a<b>&'c\"\t\xa5"), "a&lt;b&gt;&amp;&#39;c\"\t\xa5");
  EXPECT_EQ(HtmlText(""), "");
}

TEST(ExportFiles, DefaultPathFollowsHome) {
  const char* saved = std::getenv("HOME");
  // Copied because setenv may invalidate the pointer getenv returned. HOME belongs to the whole
  // process, so it is put back at the end.
  const std::string keep = saved ? saved : "";
  setenv("HOME", "/home/jan", 1);
  EXPECT_EQ(DefaultExportPath("cennik", "html"), "/home/jan/cennik.html");
  unsetenv("HOME");
  EXPECT_EQ(DefaultExportPath("min_ilosci", "txt"), "min_ilosci.txt");
  if (saved) setenv("HOME", keep.c_str(), 1);
}

TEST(ExportFiles, LinesEndInCrLfAndReplaceTheTargetOnClose) {
  TempDir dir;
  const std::string path = (dir.path() / "out.txt").string();
  std::ofstream(path) << "old contents";
  {
    ExportFile file;
    ASSERT_TRUE(file.Open(path));
    file.Line("a\tb");
    file.Line("");
    // Not yet in place: the old file stays whole until Close.
    std::ifstream old(path);
    std::stringstream s;
    s << old.rdbuf();
    EXPECT_EQ(s.str(), "old contents");
    ASSERT_TRUE(file.Close());
  }
  // Binary mode, so that the CR LF pairs are compared as written.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), "a\tb\r\n\r\n");
  // One entry left means that no working file remains beside the target.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(ExportFiles, AMissingDirectoryCannotBeOpenedAndAnAbandonedFileLeavesNothing) {
  TempDir dir;
  ExportFile missing;
  EXPECT_FALSE(missing.Open((dir.path() / "nie_ma" / "cennik.html").string()));
  {
    ExportFile abandoned;
    ASSERT_TRUE(abandoned.Open((dir.path() / "x.txt").string()));
    abandoned.Line("x");
  }
  // Covers both cases: the failed Open() did not create nie_ma, and the file abandoned without
  // Close() left neither x.txt nor a working file.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace krx
