/*
 * Drives TBaza, a table of fixed-length records, against real files in a new directory under /tmp
 * for each test. Fill and Records write and read the table through TBaza itself, so a test can
 * compare the whole record list after a change. The mode bits of the .db file are the visible sign
 * of the lock: 0770 while a read-write Open holds it, 0660 after CloseUnlock. Forked children hold
 * the table or give up root rights where one process alone could not show the effect.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tesselkit/encoding.h"
#include "tesselkit/flatfile.h"

namespace {

class FlatFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/krx-baza-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    name_ = dir_ + "/hist";
  }
  void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }

  mode_t Mode(const std::string& path) const {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
  }

  // A table of 4-byte records "r1  ", "r2  ", ...
  void Fill(int count) {
    TBaza table;
    // Create starts the table afresh even if one exists; the delete test counts on this when it
    // calls Fill a second time.
    table.Create(name_.c_str(), 4, nullptr);
    table.Open(name_.c_str(), TBaza::kReadWrite);
    for (int i = 1; i <= count; ++i) {
      std::string record = "r" + std::to_string(i);
      // Append gets no length, so the buffer must hold a full record: "r1" is padded to "r1  ".
      record.resize(4, ' ');
      table.Append(record.c_str());
    }
    table.CloseUnlock();
  }

  std::vector<std::string> Records() {
    TBaza table;
    table.Open(name_.c_str(), TBaza::kRead);
    std::vector<std::string> out;
    char record[4];
    while (table.ReadNext(record)) out.emplace_back(record, 4);
    table.CloseUnlock();
    return out;
  }

  std::string dir_;
  std::string name_;
};

TEST_F(FlatFile, StoresFixedLengthRecords) {
  TBaza table;
  EXPECT_EQ(table.Exists(name_.c_str()), 0);
  EXPECT_EQ(table.RecordCount(), 0);

  table.Create(name_.c_str(), 6, "abcdefgh");
  EXPECT_EQ(Mode(name_ + ".db"), 0660u);
  EXPECT_EQ(Mode(name_ + ".dbs"), 0660u);
  table.Open(name_.c_str(), TBaza::kReadWrite);
  EXPECT_EQ(Mode(name_ + ".db"), 0770u);
  EXPECT_EQ(table.RecordLength(), 6);
  table.Append("first ");
  table.Append("second");
  table.Append("third ");
  EXPECT_EQ(table.Current(), 3);
  table.WriteAt(2, "SECOND");

  char record[6];
  EXPECT_EQ(table.ReadAt(2, record), 1);
  EXPECT_EQ(std::string(record, 6), "SECOND");
  // Positions run from 1 to the record count, so with three records both 4 and 0 give 0.
  EXPECT_EQ(table.ReadAt(4, record), 0);
  EXPECT_EQ(table.ReadAt(0, record), 0);
  table.Rewind();
  EXPECT_EQ(table.ReadNext(record), 1);
  EXPECT_EQ(std::string(record, 6), "first ");
  table.SeekEnd();
  EXPECT_EQ(table.Current(), 3);
  EXPECT_EQ(table.ReadNext(record), 0);
  table.CloseUnlock();
  EXPECT_EQ(Mode(name_ + ".db"), 0660u);

  // A torn last record counts as no record, but still reads.
  FILE* db = std::fopen((name_ + ".db").c_str(), "a");
  std::fputs("xy", db);
  std::fclose(db);
  EXPECT_EQ(table.Exists(name_.c_str()), 1);
  EXPECT_EQ(table.RecordCount(), 3);
  table.Open(name_.c_str(), TBaza::kRead);
  EXPECT_EQ(table.RecordCount(), 3);
  // The dots show which bytes ReadAt touches: the two stored ones arrive and the other four stay
  // as they were.
  std::memset(record, '.', sizeof record);
  EXPECT_EQ(table.ReadAt(4, record), 1);
  EXPECT_EQ(std::string(record, 6), "xy....");
  table.CloseUnlock();

  FILE* templ = std::fopen((name_ + ".dbs").c_str(), "r");
  char text[16] = {};
  // Only 6 of the 8 template characters given to Create were kept, as many as the record length.
  EXPECT_EQ(std::fread(text, 1, sizeof text, templ), 6u);
  std::fclose(templ);
  EXPECT_STREQ(text, "abcdef");
}

TEST_F(FlatFile, DeletesFirstLastAndOnlyRecords) {
  Fill(4);
  TBaza table;
  table.DeleteRecord(name_.c_str(), 1);
  EXPECT_EQ(Records(), (std::vector<std::string>{"r2  ", "r3  ", "r4  "}));
  // Later records move up after a deletion, so number 3 now means "r4  ".
  table.DeleteRecord(name_.c_str(), 3);
  EXPECT_EQ(Records(), (std::vector<std::string>{"r2  ", "r3  "}));
  table.DeleteRecord(name_.c_str(), 9);
  EXPECT_EQ(Records(), (std::vector<std::string>{"r2  ", "r3  "}));
  EXPECT_EQ(Mode(name_ + ".db"), 0660u);
  EXPECT_EQ(table.Exists((name_ + ".DEL").c_str()), 0);

  Fill(1);
  table.DeleteRecord(name_.c_str(), 1);
  EXPECT_TRUE(Records().empty());
}

TEST_F(FlatFile, DropRefusesAProtectedTable) {
  Fill(1);
  TBaza table;
  // The presence of a .dbt file is what makes Drop return 0 and keep the table.
  ASSERT_EQ(CreateEmptyFile((name_ + ".dbt").c_str()), 1);
  EXPECT_EQ(table.Drop(name_.c_str()), 0);
  EXPECT_EQ(table.Exists(name_.c_str()), 1);
  RemoveFile((name_ + ".dbt").c_str());
  EXPECT_EQ(table.Drop(name_.c_str()), 1);
  EXPECT_EQ(FileExists((name_ + ".db").c_str()), 0);
  EXPECT_EQ(FileExists((name_ + ".dbs").c_str()), 0);
}

TEST_F(FlatFile, OpenWaitsWhileAnotherProcessHoldsTheTable) {
  Fill(2);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    TBaza table;
    table.Open(name_.c_str(), TBaza::kReadWrite);
    (void)!write(ready[1], "x", 1);
    sleep(2);
    table.Append("r3  ");
    table.CloseUnlock();
    _exit(0);
  }
  char x;
  // The child writes its byte only after its Open returned, so from here on the table is surely
  // held.
  ASSERT_EQ(read(ready[0], &x, 1), 1);
  EXPECT_EQ(Mode(name_ + ".db"), 0770u);

  const auto start = std::chrono::steady_clock::now();
  TBaza table;
  table.Open(name_.c_str(), TBaza::kRead);
  const auto waited = std::chrono::steady_clock::now() - start;
  // The holder sleeps for 2 seconds; asking for only 1 leaves room for the time lost before the
  // clock started.
  EXPECT_GE(waited, std::chrono::seconds(1));
  // The writer's record is complete by the time the reader gets in.
  EXPECT_EQ(table.RecordCount(), 3);
  table.CloseUnlock();
  EXPECT_EQ(Mode(name_ + ".db"), 0660u);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(FlatFile, AMissingTableEndsTheProgramWithItsNumber) {
  // This style runs the test binary again for the child, which gets another directory from SetUp,
  // so the patterns match only the end of the path.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  gEncoding = encoding::kLatin2;
  EXPECT_EXIT(TBaza().Open(name_.c_str(), TBaza::kRead), ::testing::ExitedWithCode(1),
              "hist\\.db\\)\n.* bazy nr :6\n");
  gEncoding = encoding::kEnglish;
  EXPECT_EXIT(TBaza().Open(name_.c_str(), TBaza::kWrite), ::testing::ExitedWithCode(1),
              "Data Base Error no :6\n");
  gEncoding = 0;
}

TEST_F(FlatFile, CanCreateTellsAboutPermissions) {
  EXPECT_EQ(CanCreate((dir_ + "/new").c_str()), 1);
  chmod(dir_.c_str(), 0500);
  const pid_t child = fork();
  if (child == 0) {
    // Root would pass the permission check, so the child drops it, group first, because after
    // setuid it may no longer change its group. Code 2 tells a failed drop from a wrong answer.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    _exit(CanCreate((dir_ + "/new").c_str()) == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  chmod(dir_.c_str(), 0700);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
