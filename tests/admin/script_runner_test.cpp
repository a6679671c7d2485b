// The script runner over in-memory files: which statements go out, in what
// pieces, and what happens to comments, leftovers and overlong statements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "admin/module_scripts.h"
#include "admin/script_runner.h"
#include "tests/support/scratch.h"

namespace krx {
namespace {

// What one run produced: the statements in the order they were sent, and how often the overlong
// callback was called.
struct ScriptRun {
  std::vector<std::string> sent;
  int overlong = 0;
};

// The stream reads straight from the text's own memory, so it is closed before returning. Read
// mode never writes there, which makes the const_cast harmless. If the stream can't be opened the
// run stays empty, and a case that expects statements fails.
ScriptRun RunText(const std::string& text) {
  ScriptRun run;
  std::FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  if (file == nullptr) return run;
  // Each view is copied into a string, so the result does not depend on the runner's buffer.
  RunScript(
      file, [&run](std::string_view s) { run.sent.emplace_back(s); }, [&run] { ++run.overlong; });
  std::fclose(file);
  return run;
}

TEST(ScriptRunnerTest, StatementsAsTheyAreSent) {
  struct Case {
    const char* name;
    std::string script;
    std::vector<std::string> sent;
  };
  // With "# " in front the line has 256 bytes. The first piece takes 255 and is dropped as a
  // comment; the last "x" no longer starts with "#", so it is joined to the next line as "xSELECT
  // 3;".
  const std::string line255(254, 'x');
  // 8 + 245 + 2 gives 255 bytes, a full piece ending in ";". The line feed is left for the next
  // piece and must add nothing to SELECT 4.
  const std::string select255 = "SELECT '" + std::string(245, 'c') + "';";
  const Case cases[] = {
      {"three lines joined without separators",
       "# comment\nCREATE TABLE A (\nID int,\nN char(3)) ENGINE=InnoDB;\n\n",
       {"CREATE TABLE A (ID int,N char(3)) ENGINE=InnoDB;"}},
      {"a ; in a quoted value sends early",
       "INSERT INTO T VALUES ('a;\nb');\n",
       {"INSERT INTO T VALUES ('a;", "b');"}},
      {"# not first is sent", "SELECT 1; # tail\n", {"SELECT 1; # tail"}},
      {"a leftover without ; is dropped", "SELECT 1;\nSELECT 2\n", {"SELECT 1;"}},
      {"a 255-byte line is two pieces", "# " + line255 + "\nSELECT 3;\n", {line255.substr(253) + "SELECT 3;"}},
      {"a statement line of 255 bytes", select255 + "\nSELECT 4;\n", {select255, "SELECT 4;"}},
      {"text after ; goes with it", "SELECT 1; SELECT\n 2;\n", {"SELECT 1; SELECT", " 2;"}},
  };
  for (const Case& c : cases) {
    const ScriptRun run = RunText(c.script);
    EXPECT_EQ(run.sent, c.sent) << c.name;
    EXPECT_EQ(run.overlong, 0) << c.name;
  }
}

TEST(ScriptRunnerTest, OverlongStatementIsSkippedWholeAndTheNextRuns) {
  std::string script = "INSERT INTO T VALUES (\n";
  // Each line adds 101 bytes without its line feed, so 50 of them and the 22 of the opening line
  // make 5072, over the limit. The closing "'z');" must be skipped with the rest, not sent as a
  // statement of its own.
  for (int i = 0; i < 50; ++i) script += "'" + std::string(98, 'a') + "',\n";  // 5000 bytes and more
  script += "'z');\nSELECT 1;\n";
  const ScriptRun run = RunText(script);
  EXPECT_EQ(run.sent, std::vector<std::string>{"SELECT 1;"});
  EXPECT_EQ(run.overlong, 1);

  // 4999 bytes still fit.
  const std::string fits = "SELECT '" + std::string(4999 - 10, 'b') + "';";
  ASSERT_EQ(fits.size(), 4999u);
  std::string pieces;
  // Lines of 200 bytes stay below the piece size, and their line feeds are dropped on joining, so
  // the 25 lines add up to exactly 4999 bytes again.
  for (std::size_t at = 0; at < fits.size(); at += 200) pieces += fits.substr(at, 200) + "\n";
  const ScriptRun whole = RunText(pieces);
  EXPECT_EQ(whole.sent, std::vector<std::string>{fits});
  EXPECT_EQ(whole.overlong, 0);
}

// The name "abc" is one character too short to be listed, while "abcd" just qualifies, with no
// extension needed.
TEST(ModuleScriptsTest, EntriesOfFourCharactersOrMore) {
  TempDir dir;
  const std::string path = dir.path().string();
  for (const char* name : {"abc", "abcd", "tabela.sql"}) {
    std::FILE* f = std::fopen((path + "/" + name).c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  std::vector<std::string> scripts = ListModuleScripts(path);
  // Directory order is not fixed, so the list is sorted before comparing.
  std::sort(scripts.begin(), scripts.end());
  EXPECT_EQ(scripts, (std::vector<std::string>{path + "/abcd", path + "/tabela.sql"}));
  // A directory that does not exist gives an empty list.
  EXPECT_TRUE(ListModuleScripts(path + "/missing").empty());
}

}  // namespace
}  // namespace krx
