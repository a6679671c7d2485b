// krx_db_chk without a server: the renderings of live structure, the
// comparison with definition files, the update-script blocks, the command
// line and the names it lets into statements.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/db_chk/options.h"
#include "tools/db_chk/server.h"
#include "tools/db_chk/structure.h"
#include "tools/schema/definition_file.h"

namespace fs = std::filesystem;
using namespace krx::db_chk;

namespace {

// Cells in row stand at the same index as their header in names, and a nullptr cell plays the part
// of SQL NULL. The name becomes part of the test's name, so it must be unique and made of letters
// and digits.
struct ColumnCase {
  const char* name;
  std::vector<std::string> names;
  std::vector<const char*> row;
  std::string rendered;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.name; }


class ColumnRendering : public testing::TestWithParam<ColumnCase> {};

// Positions are looked up once from the header names, and the row is then read through them. The
// check for completeness has to stop the test first, because rendering with a position that was
// not found would read an arbitrary cell.
TEST_P(ColumnRendering, RendersLikeADefinitionLine) {
  const ColumnCase& c = GetParam();
  FieldColumns at = FindFieldColumns(c.names);
  ASSERT_TRUE(at.Complete());
  EXPECT_EQ(RenderColumn(at, c.row.data()), c.rendered);
}

// The headers in the order SHOW COLUMNS gives them. Cases that use this list must fill their six
// cells in the same order.
const std::vector<std::string> kFields = {"Field", "Type", "Null", "Key", "Default", "Extra"};

// Expected lines follow a few rules. The Null and Key cells never change the text: YES still gives
// NOT NULL, and PRI leaves no trace. An auto_increment column gets that word in place of a
// default, while with other Extra text the default is written and the Extra dropped. A NULL
// default and an empty one both become default ''. The last case shuffles headers and cells
// together, which fails if positions are assumed instead of looked up.
INSTANTIATE_TEST_SUITE_P(
    Cells, ColumnRendering,
    testing::Values(
        ColumnCase{"AutoIncrement", kFields, {"ID", "int(11)", "NO", "PRI", nullptr, "auto_increment"},
                   "ID int(11) NOT NULL auto_increment"},
        ColumnCase{"EmptyDefault", kFields, {"Nazwa", "varchar(30)", "NO", "", "", ""},
                   "Nazwa varchar(30) NOT NULL default ''"},
        ColumnCase{"NumberDefault", kFields, {"Cena", "double(12,2)", "NO", "", "0.00", ""},
                   "Cena double(12,2) NOT NULL default '0.00'"},
        ColumnCase{"NullDefault", kFields, {"Uwagi", "varchar(80)", "NO", "", nullptr, ""},
                   "Uwagi varchar(80) NOT NULL default ''"},
        ColumnCase{"NullableColumnStillSaysNotNull", kFields, {"Data", "date", "YES", "", nullptr, ""},
                   "Data date NOT NULL default ''"},
        ColumnCase{"OtherExtraIsADefault", kFields, {"T", "int(11)", "NO", "", "0", "on update"},
                   "T int(11) NOT NULL default '0'"},
        ColumnCase{"CellsInAnotherOrder", {"Extra", "Default", "Key", "Null", "Type", "Field"},
                   {"", "T", "", "NO", "char(1)", "Widoczny"}, "Widoczny char(1) NOT NULL default 'T'"}),
    [](const auto& info) { return std::string(info.param.name); });

// The first list lacks Key and Extra, the second Non_unique and Seq_in_index. Callers learn of
// this through Complete() and must ask it before they render a row.
TEST(ColumnRendering, MissingCellIsNoted) {
  EXPECT_FALSE(FindFieldColumns({"Field", "Type", "Null", "Default"}).Complete());
  EXPECT_FALSE(FindKeyColumns({"Table", "Key_name", "Column_name"}).Complete());
}

// Each row describes one column of one key, and RenderKey turns each into a line of its own. The
// name PRIMARY is looked at before Non_unique, or the first row, which also has "0" there, would
// come out as UNIQUE KEY.
TEST(KeyRendering, PrimaryUniqueAndPlain) {
  const std::vector<std::string> names = {"Table", "Non_unique", "Key_name", "Seq_in_index", "Column_name"};
  KeyColumns at = FindKeyColumns(names);
  ASSERT_TRUE(at.Complete());
  // Non_unique "0" gives UNIQUE KEY, while "1" and NULL both give KEY. The last row is the second
  // column of its key, and still its line holds just (Nr), so a key over several columns is never
  // gathered into one line here.
  struct {
    std::vector<const char*> row;
    std::string rendered;
  } cases[] = {
      {{"Uzyt", "0", "PRIMARY", "1", "ID"}, "PRIMARY KEY (ID)"},
      {{"Uzyt", "0", "Login", "1", "Login"}, "UNIQUE KEY Login (Login)"},
      {{"PZ", "1", "Filia_ID", "1", "Filia_ID"}, "KEY Filia_ID (Filia_ID)"},
      {{"PZ", nullptr, "Two", "2", "Nr"}, "KEY Two (Nr)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RenderKey(at, c.row.data()), c.rendered);
  }
}

// A name is pasted into SQL text, so quotes, spaces, backquotes, dots, dashes, semicolons, bytes
// above ASCII and the empty name are all refused. Digits may lead, as in 2005, which is why the
// script has to quote such names later.
TEST(Names, OnlyPlainNamesAreLetIntoStatements) {
  for (const char* name : {"krx", "firma_1", "KRX_DB", "2005"}) {
    EXPECT_TRUE(krx::schema::IsPlainName(name)) << name;
  }
  for (const char* name : {"", "a'b", "a b", "a`b", "a.b", "a-b", "x;y", "\xA5\xA5"}) {
    EXPECT_FALSE(krx::schema::IsPlainName(name)) << name;
  }
}

// In a LIKE pattern an underscore matches any one character, so an unescaped KRX_DB would also
// find a name such as KRXaDB. Underscore, percent and the backslash itself each get a backslash in
// front. The doubled backslashes are C++ spelling: the first result is KRX\_DB with a single one.
TEST(Names, LikePatternMatchesOnlyTheName) {
  EXPECT_EQ(LikePatternFor("KRX_DB"), "KRX\\_DB");
  EXPECT_EQ(LikePatternFor("a%b\\c"), "a\\%b\\\\c");
  EXPECT_EQ(LikePatternFor("Magazyn"), "Magazyn");
}

// Unquoted, 1e5 reads as a number in SQL and 2005 cannot stand as a name, so a leading digit
// brings backquotes. Other names stay bare, which keeps the script's text the same for them.
TEST(Names, ScriptQuotesANameThatBeginsWithADigit) {
  EXPECT_EQ(krx::schema::ScriptName("firma"), "firma");
  EXPECT_EQ(krx::schema::ScriptName("2005"), "`2005`");
  EXPECT_EQ(krx::schema::ScriptName("1e5"), "`1e5`");
}

// Options: each case runs the parser on its own copy of argv.
Action Parse(std::vector<std::string> args, Options* options, std::string* err = nullptr,
             std::vector<std::string>* after = nullptr) {
  // The parser expects the program name at index 0, so the given arguments begin at 1. The
  // pointers collected next point into these strings, so args must not grow or shrink once the
  // loop has started.
  args.insert(args.begin(), "krx_db_chk");
  std::vector<char*> argv;
  for (std::string& a : args) {
    argv.push_back(a.data());
  }
  // argv ends with a null pointer by convention. It is not part of the argc passed on, and the
  // copy made for the caller leaves it out.
  argv.push_back(nullptr);
  // Messages of the parser are caught, so that expected refusals do not clutter the test output
  // and a case can look at their text.
  testing::internal::CaptureStderr();
  Action action = ParseCommandLine(static_cast<int>(args.size()), argv.data(), options);
  std::string text = testing::internal::GetCapturedStderr();
  if (err != nullptr) {
    *err = text;
  }
  // Copied after the parse, so the caller sees whatever the parser did to the argument strings.
  // Index 0 is still the program name.
  if (after != nullptr) {
    *after = std::vector<std::string>(argv.begin(), argv.end() - 1);
  }
  return action;
}

// The options object is reset before each case, since values left by one parse could complete the
// next. Version and info answer as soon as they are met: -v wins although -p follows it, and
// --info although a full login does. A missing password gives usage. When -u is given twice the
// last one counts, so "adm" replaces "a".
TEST(Options, ReadInOrder) {
  Options o;
  EXPECT_EQ(Parse({}, &o), Action::kUsage);
  o = {};
  EXPECT_EQ(Parse({"-h", "localhost", "-u", "adm", "-v", "-p", "x"}, &o), Action::kVersion);
  o = {};
  EXPECT_EQ(Parse({"--info", "-h", "h", "-u", "u", "-p", "p"}, &o), Action::kInfo);
  o = {};
  EXPECT_EQ(Parse({"-h", "localhost", "-u", "adm"}, &o), Action::kUsage);
  o = {};
  EXPECT_EQ(Parse({"-u", "a", "--host=h", "-u", "adm", "--password", "pw"}, &o), Action::kRun);
  EXPECT_EQ(o.host, "h");
  EXPECT_EQ(o.user, "adm");
  EXPECT_EQ(o.password, "pw");
}

// The unknown letter costs a message naming it in quotes, not the run: the host, user and password
// after it are still read, and the action stays kRun.
TEST(Options, CreateOptionIsRefusedByTheParserAndTheRunGoesOn) {
  Options o;
  std::string err;
  EXPECT_EQ(Parse({"-c", "-h", "localhost", "-u", "adm", "-p", "pw"}, &o, &err), Action::kRun);
  EXPECT_NE(err.find("'c'"), std::string::npos) << err;
}

// The limit is inclusive: 80 characters run, 81 give usage. The two halves use different options,
// host and user, so the limit is seen to hold for both.
TEST(Options, ValueOver80CharactersGivesUsage) {
  Options o;
  EXPECT_EQ(Parse({"-h", std::string(80, 'h'), "-u", "adm", "-p", "pw"}, &o), Action::kRun);
  o = {};
  EXPECT_EQ(Parse({"-h", "localhost", "-u", std::string(81, 'u'), "-p", "pw"}, &o), Action::kUsage);
}

// The letters are replaced in place and the length is kept: the six of "sekret" become six x, and
// the -p in front stays. The option holds its own copy, taken before the overwriting, or it would
// read xxxxxx too. Index 5 is -psekret, counting the program name as 0.
TEST(Options, PasswordIsOverwrittenInTheArguments) {
  Options o;
  std::vector<std::string> after;
  ASSERT_EQ(Parse({"-h", "localhost", "-u", "adm", "-psekret"}, &o, nullptr, &after), Action::kRun);
  EXPECT_EQ(o.password, "sekret");
  EXPECT_EQ(std::string(after[5]), "-pxxxxxx");
}

// The comparison and the update script work on files of the current
// directory; each test gets its own.
class UpdateScriptTest : public testing::Test {
 protected:
  // The update script and the definition paths are relative, so the directory must be entered
  // before StartUpdateScript runs, and the old one remembered before that. The current directory
  // belongs to the whole process, so these tests cannot run side by side in threads.
  void SetUp() override {
    // mkdtemp writes the chosen letters over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/krx-dbchk-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    old_cwd_ = fs::current_path();
    fs::current_path(dir_);
    fs::create_directories("bazy/mg");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(StartUpdateScript());
    testing::internal::GetCapturedStderr();
  }
  void TearDown() override {
    // The way back comes first, so that the process does not stand in a directory that is being
    // removed.
    fs::current_path(old_cwd_);
    fs::remove_all(dir_);
  }
  // Binary mode, as in Read, keeps bytes and line ends exactly as the tests spell them. The
  // temporary stream closes at the end of the statement, so the text is on disk before the code
  // under test opens the file.
  static void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The update script after its two header lines.
  static std::string Blocks() { return Read(kUpdateScript).substr(kHeader.size()); }

  // Blocks() cuts by the length of this text without comparing it. If the header of the script
  // changes, this must change with it, or every expected block appears shifted.
  static inline const std::string kHeader =
      "# Plik uaktualnienia struktur baz danych pakietu KRX.\n# Plik tworzony automatycznie - NIE ZMIENIAC !\n\n";
  static inline const std::string kSep = "# -------------------------------------------------\n";
  fs::path dir_;
  fs::path old_cwd_;
};

// Lines are paired by column name. ID is equal and yields nothing, Nr differs in its default and
// yields CHANGE, and Uwagi is absent from the live side and yields ADD. Nr_dowodu stands before Nr
// on purpose: a comparison by leading letters would pair Nr with it and quote the wrong old line.
// The empty line among the definitions must be passed over.
TEST_F(UpdateScriptTest, ColumnsEqualMissingChangedAndPrefixNames) {
  Write("tempfile.tmp",
        "ID int(11) NOT NULL auto_increment\n"
        "Nr_dowodu varchar(30) NOT NULL default ''\n"
        "Nr int(11) NOT NULL default '1'\n"
        "Extra int(11) NOT NULL default '0'\n");
  Write("bazy/mg/Kpir.Fields",
        "ID int(11) NOT NULL auto_increment\n"
        "Nr int(11) NOT NULL default '0'\n"
        "\n"
        "Uwagi varchar(40) NOT NULL default ''\n");
  testing::internal::CaptureStderr();
  EXPECT_TRUE(CompareColumns("firma", "Kpir", "./bazy/mg/Kpir"));
  std::string err = testing::internal::GetCapturedStderr();
  // Blocks follow the order of the definition file, each opened by the separator. The old line is
  // quoted before the new one, and CHANGE repeats the name because its syntax wants both the old
  // and the new name.
  EXPECT_EQ(Blocks(), kSep +
                          "# BYLO...: Nr int(11) NOT NULL default '1'\n"
                          "# BEDZIE.: Nr int(11) NOT NULL default '0'\n"
                          "ALTER TABLE firma.Kpir CHANGE Nr Nr int(11) NOT NULL default '0';\n" +
                          kSep +
                          "# NOWE...: Uwagi varchar(40) NOT NULL default ''\n"
                          "ALTER TABLE firma.Kpir ADD Uwagi varchar(40) NOT NULL default '';\n");
  EXPECT_NE(err.find("\n\twykyto roznice [ Uwagi varchar(40) NOT NULL default '' ]\n\ttworze plik uaktualnienia..."),
            std::string::npos);
  EXPECT_EQ(err.find("Extra"), std::string::npos) << "a live column missing from the definitions is left alone";
}

// Unlike a missing column, a missing key puts no statement into the script, so only the header is
// there and Blocks() is empty. The comparison still returns true: a difference is a result, while
// false is kept for failures.
TEST_F(UpdateScriptTest, MissingKeyIsOnlyReported) {
  Write("tempfile.tmp", "PRIMARY KEY (ID)\n");
  Write("bazy/mg/PZ.Idx", "PRIMARY KEY (ID)\nKEY Filia_ID (Filia_ID)\n");
  testing::internal::CaptureStderr();
  EXPECT_TRUE(CompareKeys("firma", "PZ", "./bazy/mg/PZ"));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Blocks(), "");
  EXPECT_NE(err.find("[ KEY Filia_ID (Filia_ID) ]\n\t!! INDEX NALEZY UTWORZYC SAMODZIELNIE !!"), std::string::npos);
}

// The live file exists, so the failure can only come from the definitions. Each function adds its
// own ending to the same base path, .Fields or .Idx, and words its message differently.
TEST_F(UpdateScriptTest, MissingDefinitionFileFailsWithItsName) {
  Write("tempfile.tmp", "ID int(11) NOT NULL auto_increment\n");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(CompareColumns("firma", "X", "./bazy/mg/X"));
  EXPECT_FALSE(CompareKeys("firma", "X", "./bazy/mg/X"));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("\nERROR : nie mozna otworzyc pliku definicji tabeli ./bazy/mg/X.Fields.\n"), std::string::npos);
  EXPECT_NE(err.find("\nERROR : nie mozna otworzyc pliku definicji indeksow ./bazy/mg/X.Idx.\n"), std::string::npos);
}

// The second call finds the pair in scripted and returns 0 without writing, so asking again counts
// as success. The definition files hold bare lines, and the comma between column and key is added
// while writing. The extra statements name their table without a database, hence the use line
// before them and the return to krx after them.
TEST_F(UpdateScriptTest, CreationBlockOncePerPairWithExtraBetweenUseLines) {
  Write("bazy/mg/Opcje.Fields", "ID int(11) NOT NULL auto_increment\n");
  Write("bazy/mg/Opcje.Idx", "PRIMARY KEY (ID)\n");
  Write("bazy/mg/Opcje.Extra", "INSERT INTO Opcje SET Nazwa='Indeks';\n");
  ScriptedTables scripted;
  testing::internal::CaptureStderr();
  EXPECT_EQ(ScriptCreateTable(&scripted, "2005", "Opcje", "./bazy/mg/Opcje"), 0);
  EXPECT_EQ(ScriptCreateTable(&scripted, "2005", "Opcje", "./bazy/mg/Opcje"), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Blocks(), kSep +
                          "# W BAZIE....: `2005`\n"
                          "# NOWA TABELA: Opcje\n"
                          "CREATE TABLE `2005`.Opcje (\n"
                          "ID int(11) NOT NULL auto_increment,\n"
                          "PRIMARY KEY (ID)\n"
                          ") ENGINE=InnoDB DEFAULT CHARSET=latin1;\n"
                          "\n"
                          "use `2005`;\n"
                          "INSERT INTO Opcje SET Nazwa='Indeks';\n"
                          "use krx;\n");
}

// Broken has its columns but no key file, so the failure shows up when half the block could
// already be written. Nothing of it may reach the script, as a CREATE TABLE cut in the middle
// would spoil all that follows. Kat has no .Extra file, which is no error and simply leaves out
// the use lines.
TEST_F(UpdateScriptTest, CreationBlockIsAppendedWholeOrNotAtAll) {
  Write("bazy/mg/Broken.Fields", "ID int(11) NOT NULL auto_increment\nNr int(11) NOT NULL default '0'\n");
  Write("bazy/mg/Kat.Fields", "ID int(11) NOT NULL auto_increment\n");
  Write("bazy/mg/Kat.Idx", "PRIMARY KEY (ID)\n");
  ScriptedTables scripted;
  testing::internal::CaptureStderr();
  EXPECT_EQ(ScriptCreateTable(&scripted, "firma", "Broken", "./bazy/mg/Broken"), -1);
  EXPECT_EQ(ScriptCreateTable(&scripted, "firma", "Kat", "./bazy/mg/Kat"), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("\nERROR : nie mozna otworzyc pliku definicji tabeli ./bazy/mg/Broken.Idx.\n"),
            std::string::npos) << err;
  EXPECT_EQ(Blocks(), kSep +
                          "# W BAZIE....: firma\n"
                          "# NOWA TABELA: Kat\n"
                          "CREATE TABLE firma.Kat (\n"
                          "ID int(11) NOT NULL auto_increment,\n"
                          "PRIMARY KEY (ID)\n"
                          ") ENGINE=InnoDB DEFAULT CHARSET=latin1;\n"
                          "\n");
}

// The live file is empty, so the column counts as missing and a block has to be appended. That
// forces the script to be opened, and with a link in its place the opening must fail and leave the
// target as it was.
TEST_F(UpdateScriptTest, WorkingFilesAreNeverWrittenThroughALink) {
  Write("victim", "keep\n");
  fs::remove(kUpdateScript);
  fs::create_symlink("victim", kUpdateScript);
  Write("tempfile.tmp", "");
  Write("bazy/mg/T.Fields", "a int(11) NOT NULL default '0'\n");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(CompareColumns("firma", "T", "./bazy/mg/T"));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("\nERROR: nie mozna utworzyc pliku uaktualnienia koment sql.\n"), std::string::npos);
  EXPECT_EQ(Read("victim"), "keep\n");
  // The live file is treated differently: it is made anew each time, so a link in its place is
  // replaced by a regular file and creation succeeds. The target keeps its text in both cases.
  fs::remove("tempfile.tmp");
  fs::create_symlink("victim", "tempfile.tmp");
  EXPECT_EQ(CreateWorkingFile(kLiveFile) != nullptr, true);
  EXPECT_FALSE(fs::is_symlink("tempfile.tmp"));
  EXPECT_EQ(Read("victim"), "keep\n");
}

}  // namespace
