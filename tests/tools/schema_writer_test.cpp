// The creation-script writer on small definition trees, the code page step
// of the build, and the rules the generated scripts must keep.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/schema/creation_script.h"
#include "tools/schema/definition_file.h"

namespace fs = std::filesystem;

namespace {

// The stream opens in binary so that carriage returns and code page bytes compare as written. A
// file that cannot be opened reads as "", the same as an empty one, so a test that tells the two
// apart has to ask fs::exists as well.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Makes the missing folders first, and replaces a file that is already there. The temporary stream
// closes at the end of its statement, so the bytes are on disk before the writer or the conversion
// script reads them.
void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Splits a script into its blocks, each starting at a separator line.
std::multiset<std::string> Blocks(const std::string& script) {
  // A multiset lets two scripts compare equal whatever order their tables came in, while a block
  // written twice still counts twice. Text before the first separator belongs to no block and is
  // dropped.
  std::multiset<std::string> blocks;
  const std::string sep(krx::schema::kSeparatorLine);
  size_t at = script.find(sep);
  while (at != std::string::npos) {
    // The search goes on past the separator just found, or it would find the same one again and
    // the loop would not end. The last block runs to the end of the script.
    size_t next = script.find(sep, at + sep.size());
    blocks.insert(script.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  return blocks;
}

// The expected bytes of one table. `body` has to bring its own last line feed, because the end
// line is joined straight onto it.
std::string Block(const std::string& table, const std::string& body, const std::string& extra = "") {
  return std::string(krx::schema::kSeparatorLine) + "CREATE TABLE " + table + " (\n" + body +
         std::string(krx::schema::kTableEndLine) + "\n" + extra;
}

// Runs each test in a fresh directory, as the tools run in the current one.
class WriterTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so the pattern must be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/krx-schema-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // Saved before the change of directory, since TearDown has to go back there.
    old_cwd_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    // The process leaves the scratch directory before it is deleted; otherwise the next test would
    // start in a directory that no longer exists.
    fs::current_path(old_cwd_);
    fs::remove_all(dir_);
  }
  // Writes both files a table needs. Tests about a missing half call WriteFile for the one they
  // want.
  void Table(const std::string& set, const std::string& table, const std::string& fields, const std::string& idx) {
    WriteFile(dir_ / "bazy" / set / (table + ".Fields"), fields);
    WriteFile(dir_ / "bazy" / set / (table + ".Idx"), idx);
  }
  // Runs the writer and returns its result, 0 or -1 in these tests. Its messages are captured in
  // either case, so a caller that passes no `err` just loses them.
  int Write(const std::string& set, std::string* err = nullptr) {
    testing::internal::CaptureStderr();
    int result = krx::schema::WriteCreationScript(set);
    std::string text = testing::internal::GetCapturedStderr();
    if (err != nullptr) {
      *err = text;
    }
    return result;
  }
  std::string Script(const std::string& set) { return ReadFile(dir_ / ("mysql_krx_" + set + ".txt")); }

  fs::path dir_;
  fs::path old_cwd_;
};

// One table's two input files and the statement body they must give.
struct CopyCase {
  const char* name;
  std::string fields;
  std::string idx;
  std::string body;  // between "CREATE TABLE T (" and the end line
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }


// The writer has to know whether another line follows before it can end one with a comma, across
// the change from .Fields to .Idx too. These cases pin that down at line ends, empty lines and the
// length limit.
class HeldBackCopy : public WriterTest, public testing::WithParamInterface<CopyCase> {};

TEST_P(HeldBackCopy, WritesTheBodyOfTheStatement) {
  const CopyCase& c = GetParam();
  Table("mg", "T", c.fields, c.idx);
  ASSERT_EQ(Write("mg"), 0);
  // The whole script is compared, so a stray byte before or after the block fails as well.
  EXPECT_EQ(Script("mg"), Block("T", c.body));
}

// The longest line that is copied whole; the refusal test below uses 255.
const std::string k254(254, 'x');

// The comma depends on what follows, not on what a line holds. With "k\n\n" the empty line is the
// last one, so k gets a comma and the body ends "k,\n\n", while an empty line between a and b
// vanishes. A carriage return is dropped before a line feed, but stays inside "b\rc".
INSTANTIATE_TEST_SUITE_P(
    Lines, HeldBackCopy,
    testing::Values(
        CopyCase{"CommaAfterAllButTheLast", "a int(11)\nb int(11)\n", "PRIMARY KEY (a)\n",
                 "a int(11),\nb int(11),\nPRIMARY KEY (a)\n"},
        CopyCase{"EmptyMiddleLineDisappears", "a\n\nb\n", "k\n", "a,\nb,\nk\n"},
        CopyCase{"EmptyLastLineIsWrittenEmptyAndKeepsTheComma", "a\n", "k\n\n", "a,\nk,\n\n"},
        CopyCase{"LastLineWithoutLineFeedKeepsItsLastCharacter", "a\nbc", "kl", "a,\nbc,\nkl\n"},
        CopyCase{"OnlyTheCarriageReturnOfALineEndIsDropped", "a\r\nb\rc\n", "k\r\n", "a,\nb\rc,\nk\n"},
        CopyCase{"LineOf254CharactersIsWhole", k254 + "\n", "k\n", k254 + ",\nk\n"},
        CopyCase{"LineOf254CharactersBeforeCrLfIsWhole", k254 + "\r\n", "k\n", k254 + ",\nk\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WriterTest, LineOver254CharactersIsRefusedByItsNumberNotSplit) {
  // The long line is the second one, so the message must count lines from 1.
  Table("mg", "T", "a\n" + std::string(255, 'x') + "\n", "k\n");
  std::string err;
  EXPECT_EQ(Write("mg", &err), -1);
  EXPECT_EQ(err, "\nBLAD: linia 2 pliku bazy/mg/T.Fields dluzsza niz 254 znaki.\n");
  // Not even the first 254 characters may reach the script, which rules out cutting the line or
  // splitting it in two.
  EXPECT_EQ(Script("mg").find(std::string(254, 'x')), std::string::npos);

  // This also overwrites the bad .Fields, so the fault now lies in .Idx. The carriage return has
  // no line feed after it and counts as a character: 254 + 1 + 1 = 256.
  Table("mg", "T", "a\n", "k\n" + std::string(254, 'y') + "\rz\n");
  EXPECT_EQ(Write("mg", &err), -1);
  EXPECT_EQ(err, "\nBLAD: linia 2 pliku bazy/mg/T.Idx dluzsza niz 254 znaki.\n");
}

TEST_F(WriterTest, OneTableWithExtraStatementsExactBytes) {
  Table("krx", "Menu", "Poz int(11) NOT NULL default '0'\n", "KEY Poz (Poz)\n");
  WriteFile(dir_ / "bazy/krx/Menu.Extra", "INSERT INTO Menu SET Poz=1;\nINSERT INTO Menu SET Poz=2;\n");
  ASSERT_EQ(Write("krx"), 0);
  // Spelled out rather than built with Block(), so that a changed separator or end line shows up
  // here. The .Extra lines follow as they stand, with no commas added.
  EXPECT_EQ(Script("krx"),
            "# -------------------------------------------------\n"
            "CREATE TABLE Menu (\n"
            "Poz int(11) NOT NULL default '0',\n"
            "KEY Poz (Poz)\n"
            ") ENGINE=InnoDB DEFAULT CHARSET=latin1;\n"
            "\n"
            "INSERT INTO Menu SET Poz=1;\n"
            "INSERT INTO Menu SET Poz=2;\n");
}

TEST_F(WriterTest, MissingDirectoryGivesAnEmptyScript) {
  ASSERT_EQ(Write("krx"), 0);
  // Needed beside the next check, because a script that was not created would read as "" too.
  EXPECT_TRUE(fs::exists(dir_ / "mysql_krx_krx.txt"));
  EXPECT_EQ(Script("krx"), "");
}

TEST_F(WriterTest, MissingIdxLeavesTheUnfinishedBlockAndFails) {
  WriteFile(dir_ / "bazy/mg/T.Fields", "a int(11)\nb int(11)\n");
  std::string err;
  EXPECT_EQ(Write("mg", &err), -1);
  EXPECT_EQ(err, "\nERROR : nie mozna otworzyc pliku definicji tabeli T.\n");
  // a was written with its comma once b had been read. b was still held back when the .Idx failed
  // to open, so it is absent.
  EXPECT_EQ(Script("mg"), std::string(krx::schema::kSeparatorLine) + "CREATE TABLE T (\na int(11),\n");
}

TEST_F(WriterTest, OnlyNamesEndingInFieldsMakeBlocks) {
  Table("mg", "A", "a\n", "ka\n");
  Table("mg", "B", "b\n", "kb\n");
  // Leftovers of editors and merges. "B.Idx~" must not be taken for an .Idx without its .Fields
  // either, which the empty error text confirms.
  for (const char* backup : {"A.Fields~", "A.Fields.orig", ".A.Fields.swp", "B.Idx~", "README"}) {
    WriteFile(dir_ / "bazy/mg" / backup, "junk\n");
  }
  std::string err;
  ASSERT_EQ(Write("mg", &err), 0);
  EXPECT_EQ(err, "");
  // Compared as blocks, since the order of A and B is not part of the rule.
  EXPECT_EQ(Blocks(Script("mg")), (std::multiset<std::string>{Block("A", "a,\nka\n"), Block("B", "b,\nkb\n")}));
}

// A bad name is reported and passed over, but the run still returns 0 and writes the other tables.
// Good.old has no .Idx and still causes no failure, so the name is judged before that file is
// needed.
TEST_F(WriterTest, EntryWithAnUnsafeTableNameIsSkipped) {
  Table("mg", "Good", "a\n", "k\n");
  Table("mg", "x;DROP", "a\n", "k\n");
  WriteFile(dir_ / "bazy/mg/Good.old.Fields", "a\n");
  std::string err;
  ASSERT_EQ(Write("mg", &err), 0);
  EXPECT_EQ(Script("mg"), Block("Good", "a,\nk\n"));
  EXPECT_NE(err.find("\nBLAD: niedozwolona nazwa tabeli w pliku bazy/mg/x;DROP.Fields - pominieta.\n"),
            std::string::npos) << err;
  EXPECT_NE(err.find("\nBLAD: niedozwolona nazwa tabeli w pliku bazy/mg/Good.old.Fields - pominieta.\n"),
            std::string::npos) << err;
}

TEST_F(WriterTest, DefinitionWithoutColumnsIsRefusedByName) {
  // Nothing at all, and line ends alone: both leave the table without a column.
  for (const char* fields : {"", "\n\r\n"}) {
    Table("mg", "Pusta", fields, "k\n");
    std::string err;
    EXPECT_EQ(Write("mg", &err), -1);
    EXPECT_EQ(err, "\nBLAD: pusta definicja tabeli w pliku bazy/mg/Pusta.Fields - pominieta.\n");
    // The refusal comes before the separator is written, unlike a missing .Idx, which leaves a
    // started block.
    EXPECT_EQ(Script("mg"), "");
  }
}

// An .Idx on its own fails the run even though table A is sound. The exact error text shows that A
// draws no message.
TEST_F(WriterTest, IdxWithoutItsFieldsIsRefusedByName) {
  Table("mg", "A", "a\n", "ka\n");
  WriteFile(dir_ / "bazy/mg/Lost.Idx", "k\n");
  std::string err;
  EXPECT_EQ(Write("mg", &err), -1);
  EXPECT_EQ(err, "\nBLAD: brak pliku bazy/mg/Lost.Fields - tabela Lost pominieta.\n");
}

struct EncodingCase {
  const char* name;
  const char* file;  // the extension of the table's file that gets the text
  std::string text;
  bool refused;
};

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

class DefinitionEncoding : public WriterTest, public testing::WithParamInterface<EncodingCase> {};

// The UTF-8 sources of the tree must never make a script: the programs would
// show its Polish letters broken. Code page 852 text, whose Polish letters
// stand alone among ASCII, passes even where two of them happen to make a
// UTF-8 sequence.
TEST_P(DefinitionEncoding, Utf8IsRefusedByTheFilesName) {
  const EncodingCase& c = GetParam();
  // A sound table comes first; the next line replaces one of its files or adds the .Extra, so the
  // encoding is the one possible fault.
  Table("mg", "T", "a int(11)\n", "k\n");
  WriteFile(dir_ / "bazy/mg" / (std::string("T") + c.file), c.text);
  std::string err;
  if (!c.refused) {
    EXPECT_EQ(Write("mg", &err), 0);
    EXPECT_EQ(err, "");
    EXPECT_NE(Script("mg").find("CREATE TABLE T ("), std::string::npos);
    return;
  }
  EXPECT_EQ(Write("mg", &err), -1);
  EXPECT_EQ(err, std::string("\nBLAD: plik bazy/mg/T") + c.file +
                     " jest w UTF-8, nie w stronie kodowej 852 - definicje sa w zainstalowanym share/krx/bazy.\n");
  // Empty even when the bad file is the .Extra, whose text comes last in a block, so the files are
  // checked before the block is begun.
  EXPECT_EQ(Script("mg"), "");
}

// A file is refused when it holds bytes beyond ASCII and all of them form valid UTF-8. One stray
// byte such as A5 lets the whole file pass, and so does plain ASCII, though it is valid UTF-8 as
// well.
INSTANTIATE_TEST_SUITE_P(
    Files, DefinitionEncoding,
    testing::Values(
        EncodingCase{"Utf8Extra", ".Extra", "INSERT INTO T SET a='Zażółć gęślą jaźń';\n", true},
        EncodingCase{"Utf8Fields", ".Fields", "a varchar(10) NOT NULL default 'zł'\n", true},
        EncodingCase{"Utf8Idx", ".Idx", "KEY Ilość (a)\n", true},
        EncodingCase{"Utf8OnALaterLineOnly", ".Extra", "INSERT INTO T SET a='x';\nINSERT INTO T SET a='€';\n", true},
        EncodingCase{"CodePage852Extra", ".Extra",
                     "INSERT INTO T SET a='Za\xBE\xA2\x88\x86 g\xA9\x98l\xA5 ja\xAB\xE4';\n", false},
        // "ńść" in code page 852 is E4 98 86, a valid three-byte sequence;
        // the other letters of the file are not.
        EncodingCase{"CodePage852WithOneValidSequence", ".Extra",
                     "INSERT INTO T SET a='\xE4\x98\x86';\nINSERT INTO T SET a='\xA5';\n", false},
        EncodingCase{"Utf8OverlongIsNotUtf8", ".Extra", "INSERT INTO T SET a='\xC0\xAF';\n", false},
        EncodingCase{"Utf8SurrogateIsNotUtf8", ".Extra", "INSERT INTO T SET a='\xED\xA0\x80';\n", false},
        EncodingCase{"LoneLeadByteIsNotUtf8", ".Extra", "INSERT INTO T SET a='\xC5';\n", false},
        EncodingCase{"AsciiOnly", ".Extra", "INSERT INTO T SET a='x';\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WriterTest, ScriptIsNeverWrittenThroughASymbolicLink) {
  Table("mg", "T", "a\n", "k\n");
  WriteFile(dir_ / "victim", "keep\n");
  fs::create_symlink(dir_ / "victim", dir_ / "mysql_krx_mg.txt");
  std::string err;
  EXPECT_EQ(Write("mg", &err), -1);
  EXPECT_EQ(err, "\nERROR: nie mozna utworzyc pliku uaktualnienia komend sql.\n");
  // Opening the link for writing would already have emptied its target, so the unchanged text
  // proves that the link was not followed.
  EXPECT_EQ(ReadFile(dir_ / "victim"), "keep\n");
}

// The build's code page step.
class CodePageStep : public WriterTest {
 protected:
  // Runs the conversion script from "src" to "out" and fills `err` with what it printed to stderr.
  // The result is the raw status of std::system, good for comparing with 0 and not as an exit
  // code.
  int Convert(std::string* err) {
    std::string cmd = std::string("sh " KRX_SOURCE_DIR "/tools/schema/convert-bazy ") + (dir_ / "src").string() +
                      " " + (dir_ / "out").string() + " 2>" + (dir_ / "err").string();
    int status = std::system(cmd.c_str());
    *err = ReadFile(dir_ / "err");
    return status;
  }
};

TEST_F(CodePageStep, ConvertsPolishLettersToCodePage852) {
  WriteFile(dir_ / "src/mg/Filia.Extra", "INSERT INTO Filia SET Nazwa='Łódź';\n");
  std::string err;
  ASSERT_EQ(Convert(&err), 0) << err;
  // The literal is split before the d because d is a hex digit: "\xA2d" would be read as a single
  // escape.
  EXPECT_EQ(ReadFile(dir_ / "out/mg/Filia.Extra"), "INSERT INTO Filia SET Nazwa='\x9D\xA2" "d\xAB';\n");
}

TEST_F(CodePageStep, RefusesACharacterTheCodePageLacksAndNamesTheFile) {
  WriteFile(dir_ / "src/mg/A.Fields", "a\n");
  WriteFile(dir_ / "src/mg/Opcje.Extra", "INSERT INTO Opcje SET Wart='5 €';\n");
  std::string err;
  EXPECT_NE(Convert(&err), 0);
  EXPECT_NE(err.find("mg/Opcje.Extra"), std::string::npos) << err;
  // A.Fields could have been converted, yet no output directory may remain, so a failed step
  // leaves no partial tree behind.
  EXPECT_FALSE(fs::exists(dir_ / "out"));
}

// The scripts this build wrote from the project's own tree.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

TEST(GeneratedScripts, HoldEveryTableWithTheEndLineAndSingleLineStatements) {
  const fs::path dir = fs::path(KRX_BUILD_DIR) / "schema";
  // The numbers are the tables in each set, so adding or removing a definition means changing them
  // here. A script that was not built reads as "" and fails with 0 blocks.
  for (auto [set, tables] : {std::pair{"krx", 4}, std::pair{"mg", 23}}) {
    std::string script = ReadFile(dir / (std::string("mysql_krx_") + set + ".txt"));
    std::multiset<std::string> blocks = Blocks(script);
    EXPECT_EQ(blocks.size(), static_cast<size_t>(tables)) << set;
    EXPECT_EQ(script.find("TYPE=MyISAM"), std::string::npos);
    for (const std::string& block : blocks) {
      size_t end = block.find(krx::schema::kTableEndLine);
      // Stops the test here, because the substr below needs a real position.
      ASSERT_NE(end, std::string::npos) << block;
      // Extra statements stand one to a line: the runner joins lines until
      // it meets a ";".
      for (const std::string& line : Lines(block.substr(end + krx::schema::kTableEndLine.size()))) {
        if (!line.empty()) {
          EXPECT_EQ(line.back(), ';') << line;
        }
      }
    }
    // krx-admin's runner sends a statement at the first ";" it meets, so a
    // ";" may only end a line.
    for (const std::string& line : Lines(script)) {
      // The empty test comes first, as line[0] has to be a character. Separator lines start with #
      // and are no part of a statement.
      if (line.empty() || line[0] == '#') {
        continue;
      }
      EXPECT_LE(line.size(), krx::schema::kMaxLineLength) << line;
      size_t semicolon = line.find(';');
      if (semicolon != std::string::npos) {
        // It is the first ";" that must be the last character, so "a;b;" fails: position 1, not 3.
        EXPECT_EQ(semicolon, line.size() - 1) << line;
      }
    }
  }
}

}  // namespace
