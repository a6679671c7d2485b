/*
 * Checks what the screen shows when TBaza must wait for a table or ends the program. In the first
 * test a child holds the table while the parent's Open waits through gSleepSeconds; the hook put
 * there copies the screen rows and then tells the child to let go, so pipes fix the order of steps
 * instead of timing. In the second test a key hook prints the box to the error stream, where the
 * death test can match it.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "frame_fixture.h"
#include "tesselkit/flatfile.h"
#include "tesselkit/literal.h"

namespace {

// Screen rows seen while Open waited, and the hook that lets the holder go.
std::vector<std::string> gSeenRows;
int gRelease = -1;

class TableWait : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    char pattern[] = "/tmp/krx-wait-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    name_ = dir_ + "/hist";
  }
  void TearDown() override {
    std::system(("rm -rf " + dir_).c_str());
    FrameTest::TearDown();
  }

  std::string dir_;
  std::string name_;
};

TEST_F(TableWait, AWaitingOpenShowsTheBoxUntilTheTableIsFree) {
  TBaza table;
  table.Create(name_.c_str(), 4, nullptr);
  // Kept to prove that the box gives back what it covered.
  const std::string before = Row(12);

  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  if (child == 0) {
    TBaza holder;
    holder.Open(name_.c_str(), TBaza::kReadWrite);
    char x = 'x';
    (void)!write(ready[1], &x, 1);
    (void)!read(release[0], &x, 1);
    holder.CloseUnlock();
    _exit(0);
  }
  char x;
  ASSERT_EQ(read(ready[0], &x, 1), 1);

  gSeenRows.clear();
  gRelease = release[1];
  // The lambda captures nothing, so it reaches the rows and the pipe through globals. Only its
  // first call copies and releases; later calls just pause while the child closes the table.
  gSleepSeconds = [](unsigned) {
    if (gSeenRows.empty()) {
      for (int y = 9; y <= 15; ++y) gSeenRows.push_back(Row(y));
      (void)!write(gRelease, "x", 1);
    }
    usleep(20000);
  };
  table.Open(name_.c_str(), TBaza::kRead);
  table.CloseUnlock();

  // Rows 9 to 15 make seven entries, so index 2 is screen row 11 and index 5 is row 14.
  ASSERT_EQ(gSeenRows.size(), 7u);
  EXPECT_NE(gSeenRows[0].find(" Informacja "), std::string::npos) << gSeenRows[0];
  EXPECT_NE(gSeenRows[2].find("Dostęp do danych zabroniony"_cp852), std::string::npos) << gSeenRows[2];
  EXPECT_NE(gSeenRows[5].find("Proszę czekać..."_cp852), std::string::npos) << gSeenRows[5];
  EXPECT_FALSE(AccessWaitIsShown());
  EXPECT_EQ(Row(12), before);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(TableWait, AFatalErrorIsShownInABoxBeforeTheProgramEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // While the box waits for its key, copy what it shows to the error
  // stream, then confirm it.
  keys.Then([this] {
    for (int y = 7; y <= 16; ++y) std::fprintf(stderr, "%s\n", Row(y).c_str());
    keys.Add({rd::kEnter});
  });
  EXPECT_EXIT(TBaza().Open(name_.c_str(), TBaza::kRead), ::testing::ExitedWithCode(1),
              " Informacja .*hist\\.db\\).*bazy nr :6");
}

}  // namespace
