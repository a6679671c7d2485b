/*
 * Exercises TINIfile by putting exact bytes into a file, making a few calls and comparing the
 * whole file afterwards. The cases show that Read and Write look for sections differently: Read
 * ignores case and trailing blanks, while Write wants the exact upper-case line and otherwise
 * appends a new section. Get, Mode and DirEntries inspect the result without going through the
 * class, so a leftover temporary file or a wrong mode is noticed. Two tests fork, one to write
 * without root rights and one to run two writers at once.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tesselkit/ini.h"

namespace {

class IniFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/krx-ini-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/cfg";
  }
  void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }

  // The stream is a temporary, so the text is flushed and the file closed before the next
  // statement runs.
  void Put(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string Get() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> DirEntries() const {
    std::vector<std::string> names;
    DIR* d = opendir(dir_.c_str());
    // readdir promises no order; the callers expect at most one name, so nothing is sorted.
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
    return names;
  }
  mode_t Mode() const {
    struct stat st {};
    stat(path_.c_str(), &st);
    return st.st_mode & 07777;
  }

  std::string dir_;
  std::string path_;
  // With true the path is used as given; a default object adds ".ini" to it.
  TINIfile ini_{true};
};

TEST_F(IniFile, WriteCreatesAMissingFileWithMode0660) {
  ASSERT_EQ(ini_.Write(path_.c_str(), "Drukarka", "Port", "lp0"), 1);
  // Write stores the section in upper case and the key in lower case.
  EXPECT_EQ(Get(), "[DRUKARKA]\nport=lp0\n");
  EXPECT_EQ(Mode(), 0660u);
  EXPECT_EQ(DirEntries(), std::vector<std::string>{"cfg"});
  std::string value;
  // The key asked for is lowered too, so PORT finds the stored port.
  EXPECT_EQ(ini_.Read(path_.c_str(), "drukarka", "PORT", value), 1);
  EXPECT_EQ(value, "lp0");
}

TEST_F(IniFile, ReadMatchesSectionsInAnyCaseButKeysExactly) {
  // Port=lp1 is passed over because a key in the file must already be in lower case. The value of
  // wide starts after the first equals sign and keeps its trailing blank.
  Put("top=1\n[druk]\nPort=lp1\nport=lp0\nwide=a=b c \n[NEXT]\nport=x\n");
  std::string value = "stale";
  EXPECT_EQ(ini_.Read(path_.c_str(), "DRUK", "port", value), 1);
  EXPECT_EQ(value, "lp0");
  EXPECT_EQ(ini_.Read(path_.c_str(), "druk", "wide", value), 1);
  EXPECT_EQ(value, "a=b c ");
  // The search stops at the next section.
  EXPECT_EQ(ini_.Read(path_.c_str(), "druk", "other", value), -1);
  // A miss empties the value as well as returning -1, so the earlier "a=b c " does not linger.
  EXPECT_EQ(value, "");
  EXPECT_EQ(ini_.Read(path_.c_str(), "none", "port", value), -1);
  EXPECT_EQ(ini_.Read((dir_ + "/missing").c_str(), "druk", "port", value), -1);
  EXPECT_EQ(value, "");
}

TEST_F(IniFile, ReadGivesAnEmptyValueForAKeyEndingAtTheEquals) {
  Put("[S]\nname=\nlast=end");
  std::string value = "x";
  EXPECT_EQ(ini_.Read(path_.c_str(), "s", "name", value), 1);
  EXPECT_EQ(value, "");
  // The last line has no newline and is still read whole.
  EXPECT_EQ(ini_.Read(path_.c_str(), "s", "last", value), 1);
  EXPECT_EQ(value, "end");
}

TEST_F(IniFile, WriteOverALowerCaseSectionLineAppendsANewSection) {
  Put("[druk]\nport=old\n");
  ASSERT_EQ(ini_.Write(path_.c_str(), "druk", "port", "new"), 1);
  EXPECT_EQ(Get(), "[druk]\nport=old\n[DRUK]\nport=new\n");
  std::string value;
  // Read takes the first section that matches in any case, here the old [druk].
  ini_.Read(path_.c_str(), "druk", "port", value);
  EXPECT_EQ(value, "old");
}

TEST_F(IniFile, WriteReplacesOnlyTheKeyAtTheStartOfALine) {
  // "uid=" ends in "id=" and the user line contains "lpp=", so a plain text search would hit the
  // wrong lines. Here id is replaced in place and lpp, not found as a key, is added at the end.
  Put("[S]\nuid=7\nuser=lpp=3\nid=1\n");
  ASSERT_EQ(ini_.Write(path_.c_str(), "S", "id", "2"), 1);
  ASSERT_EQ(ini_.Write(path_.c_str(), "S", "lpp", "60"), 1);
  EXPECT_EQ(Get(), "[S]\nuid=7\nuser=lpp=3\nid=2\nlpp=60\n");
  std::string value;
  ini_.Read(path_.c_str(), "S", "id", value);
  EXPECT_EQ(value, "2");
}

TEST_F(IniFile, WriteInsertsAMissingKeyBeforeTheNextSection) {
  Put("head\n[A]\na=1\n\n[B]\nb=1\n");
  ASSERT_EQ(ini_.Write(path_.c_str(), "A", "new", "x"), 1);
  ASSERT_EQ(ini_.Write(path_.c_str(), "B", "new", "y"), 1);
  ASSERT_EQ(ini_.Write(path_.c_str(), "C", "k", "z"), 1);
  // A new key goes directly above the next section line, hence after the blank line in A. B is the
  // last section, so its key goes to the end of the file, and C is added whole.
  EXPECT_EQ(Get(), "head\n[A]\na=1\n\nnew=x\n[B]\nb=1\nnew=y\n[C]\nk=z\n");
}

TEST_F(IniFile, WriteDoesNotKnowASectionLineWithTrailingBlanks) {
  Put("[S]  \nk=1\n");
  std::string value;
  EXPECT_EQ(ini_.Read(path_.c_str(), "S", "k", value), 1);
  ASSERT_EQ(ini_.Write(path_.c_str(), "S", "k", "2"), 1);
  EXPECT_EQ(Get(), "[S]  \nk=1\n[S]\nk=2\n");
}

TEST_F(IniFile, DeleteKeyRemovesTheLineOrLeavesTheFileAsItWas) {
  const std::string text = "[S]\na=1\nb=2\n[T]\na=3\n";
  Put(text);
  // Deleting a key or a section that does not exist counts as success and changes no byte.
  ASSERT_EQ(ini_.DeleteKey(path_.c_str(), "S", "zz"), 1);
  EXPECT_EQ(Get(), text);
  ASSERT_EQ(ini_.DeleteKey(path_.c_str(), "none", "a"), 1);
  EXPECT_EQ(Get(), text);
  ASSERT_EQ(ini_.DeleteKey(path_.c_str(), "S", "a"), 1);
  EXPECT_EQ(Get(), "[S]\nb=2\n[T]\na=3\n");
  ASSERT_EQ(ini_.DeleteNumKey(path_.c_str(), "T", 5), 1);
  EXPECT_EQ(Mode(), 0660u);
}

TEST_F(IniFile, NumberKeysAndLongLines) {
  const std::string longValue(1000, 'v');
  ASSERT_EQ(ini_.WriteNumKey(path_.c_str(), "L", 12, longValue.c_str()), 1);
  ASSERT_EQ(ini_.WriteNumKey(path_.c_str(), "L", -3, "neg"), 1);
  // A 1000-character value has to come back uncut, and a negative number is used as a key with its
  // minus sign.
  EXPECT_EQ(Get(), "[L]\n12=" + longValue + "\n-3=neg\n");
  std::string value;
  EXPECT_EQ(ini_.ReadNumKey(path_.c_str(), "L", 12, value), 1);
  EXPECT_EQ(value, longValue);
}

TEST_F(IniFile, AValueCannotAddLines) {
  // The value is cut at the first newline or carriage return; written whole, this one would start
  // a section of its own.
  ASSERT_EQ(ini_.Write(path_.c_str(), "S", "name", "Jan\n[ADMIN]\nroot=1"), 1);
  ASSERT_EQ(ini_.Write(path_.c_str(), "S", "other", "a\rb"), 1);
  EXPECT_EQ(Get(), "[S]\nname=Jan\nother=a\n");
}

TEST_F(IniFile, WithoutTheFlagTheNameGetsIni) {
  TINIfile plain;
  ASSERT_EQ(plain.Write(path_.c_str(), "S", "k", "v"), 1);
  std::string value;
  EXPECT_EQ(plain.Read(path_.c_str(), "S", "k", value), 1);
  EXPECT_EQ(DirEntries(), std::vector<std::string>{"cfg.ini"});
}

TEST_F(IniFile, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  EXPECT_EQ(ini_.Write((dir_ + "/no/such/dir/cfg").c_str(), "S", "k", "v"), -1);
  EXPECT_TRUE(DirEntries().empty());

  // A directory where nobody but root may create files.
  Put("[S]\nk=old\n");
  // Anyone may write the file itself, so only the rights on the directory can make Write fail.
  chmod(path_.c_str(), 0666);
  chmod(dir_.c_str(), 0755);
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    // Someone who is not root from the start owns the directory and must take away their own write
    // permission. After a drop from root this chmod simply fails, and 0755 already keeps the new
    // user from creating files.
    if (geteuid() != 0) chmod(dir_.c_str(), 0555);
    TINIfile ini(true);
    _exit(ini.Write(path_.c_str(), "S", "k", "new") == -1 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Needed before TearDown, which could not remove the file from a directory without write
  // permission.
  chmod(dir_.c_str(), 0700);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Get(), "[S]\nk=old\n");
  EXPECT_EQ(DirEntries(), std::vector<std::string>{"cfg"});
}

// Two programs writing 200 keys each at the same moment: updates may be
// lost, but the file stays whole.
TEST_F(IniFile, TwoWritersLeaveAWholeFile) {
  pid_t children[2];
  for (int w = 0; w < 2; ++w) {
    children[w] = fork();
    if (children[w] == 0) {
      TINIfile ini(true);
      int failures = 0;
      for (int k = 0; k < 200; ++k) {
        const std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
        // Each call must return 1 even if the other process has just changed the file.
        failures += ini.Write(path_.c_str(), "SHARED", key.c_str(), ("value-of-" + key).c_str()) != 1;
      }
      _exit(failures == 0 ? 0 : 1);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  std::istringstream lines(Get());
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, "[SHARED]");
  std::set<std::string> seen;
  while (std::getline(lines, line)) {
    const auto eq = line.find('=');
    ASSERT_NE(eq, std::string::npos) << line;
    const std::string key = line.substr(0, eq);
    // Every value repeats its key, as in w0k5=value-of-w0k5, so a line mixed from two others would
    // not match.
    EXPECT_EQ(line.substr(eq + 1), "value-of-" + key);
    EXPECT_TRUE(seen.insert(key).second) << "doubled " << key;
  }
  EXPECT_FALSE(seen.empty());
  EXPECT_EQ(Mode(), 0660u);
  EXPECT_EQ(DirEntries(), std::vector<std::string>{"cfg"});
}

}  // namespace
