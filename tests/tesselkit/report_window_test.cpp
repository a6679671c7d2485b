// The preview viewer and the " Raport " menu on a headless application:
// what the screen shows and which keys end them.

#include <string>

#include "frame_fixture.h"
#include "tesselkit/reportmenu.h"
#include "tesselkit/viewer.h"
#include "tests/tesselkit/print_fakes.h"

class ReportWindowTest : public FrameTest {};

TEST_F(ReportWindowTest, ViewerShowsLinesAndPositionAndEndsOnEnter) {
  TempDir dir;
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "linia " + std::to_string(i) + "\n";
  WriteAll(dir / "f", text);
  keys.Add({rd::kDown, rd::kDown});
  keys.Then([&] {
    // Desktop row 1 is screen row 2: the viewer's first text row.
    EXPECT_EQ(Row(2, 1, 9), "linia 3  ");
    EXPECT_EQ(Row(23, 2, 16), " (3/23)/30 [0]" + std::string(2, static_cast<char>(FrameChars[frame::kDHLine])));
    EXPECT_NE(Row(1).find(" Podglad "), std::string::npos);
    keys.Add({rd::kEnd});
  });
  keys.Then([&] {
    EXPECT_EQ(Row(22, 1, 8), "linia 30");
    keys.Add({rd::kEnter});
  });
  ShowFile((dir / "f").c_str(), " Podglad ");
  EXPECT_TRUE(keys.steps.empty());
}

TEST_F(ReportWindowTest, UnreadableFileShowsOnlyTheErrorBox) {
  keys.Then([&] {
    bool found = false;
    for (int y = 0; y < 25; ++y) found |= Row(y).find("FileView2") != std::string::npos;
    EXPECT_TRUE(found);
    keys.Add({rd::kEnter});
  });
  ShowFile("/nonexistent/file", "x");
  EXPECT_TRUE(keys.steps.empty());
}

TEST_F(ReportWindowTest, ReportMenuShowsTheCutTitleAndEndsWithTheChosenButton) {
  const std::string title(50, 'T');
  keys.Then([&] {
    bool found = false;
    for (int y = 0; y < 25; ++y) {
      const std::string row = Row(y);
      if (row.find(std::string(45, 'T')) != std::string::npos) {
        found = true;
        EXPECT_EQ(row.find(std::string(46, 'T')), std::string::npos);
      }
    }
    EXPECT_TRUE(found);
    keys.Add({rd::kEnter});
  });
  EXPECT_EQ(RunReportMenuDialog(title.c_str()), 52);
  keys.Add({rd::kTab, rd::kEnter});
  EXPECT_EQ(RunReportMenuDialog("x"), 51);
  keys.Add({rd::kEsc});
  EXPECT_EQ(RunReportMenuDialog("x"), 53);
}
