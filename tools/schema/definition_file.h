// Table-definition files of the bazy/ tree: reading their lines and copying
// them into a CREATE TABLE statement.
//
// A definition file holds one column or key definition per line. Lines are
// compared byte for byte with what the server reports, so the reader keeps
// every byte of a line except its line end: a line feed, or a carriage
// return and a line feed (a file saved by an editor that writes those).
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace krx::schema {

// The longest definition line, its line end not counted; a longer one is
// refused rather than split, because its halves would be two broken
// definitions.
inline constexpr std::size_t kMaxLineLength = 254;

// The longest table name a definition tree may use.
inline constexpr std::size_t kMaxTableNameLength = 80;

// Every CREATE TABLE the tools write ends with this line.
inline constexpr std::string_view kTableEndLine = ") ENGINE=InnoDB DEFAULT CHARSET=latin1;\n";

// The line that opens every block of a generated script: a hash, a blank and
// 49 dashes.
inline constexpr std::string_view kSeparatorLine = "# -------------------------------------------------\n";

// True when the name is non-empty and made only of A-Z, a-z, 0-9 and "_", so
// that it can stand in a statement or a script without quoting.
bool IsPlainName(std::string_view name);

// A database or table name as every script the tools write has it: as it is,
// or in backticks when it begins with a digit (unquoted, "2005" or "1e5"
// would read as a number).
std::string ScriptName(std::string_view name);

// The tables of one definition directory, in the order the directory lists
// them.
struct DefinitionTables {
  std::vector<std::string> tables;  // one per "<table>.Fields"
  int refused = 0;                  // ".Idx" files without their ".Fields"
};

// Lists the tables of a definition directory. Only a name that ends exactly
// in ".Fields" or ".Idx" counts, the rest of it being the table's name, so an
// editor's "Kpir.Fields~" or "Kpir.Fields.orig" beside "Kpir.Fields" is no
// second definition. A rest that is not a plain name of at most
// kMaxTableNameLength characters is skipped with its message; an ".Idx" file
// without its ".Fields" is reported and counted in `refused`, since the
// table it describes cannot be checked or made. Messages go to standard
// error and name the files as "<dir>/<name>". A directory that cannot be
// read has no tables.
DefinitionTables ListDefinitionTables(const std::string& dir);

// kTooLong has been reported on standard error when it is returned; kFailed
// (the file could not be read) is left to the caller to report in its own
// words.
enum class LineRead { kLine, kEnd, kTooLong, kFailed };

// Reads a definition file line by line.
class DefinitionFile {
 public:
  // Opens the file for reading; false when it cannot be opened.
  bool Open(const std::string& path);

  // Gives the next line without its line end (a last line without one keeps
  // all its bytes). kTooLong, with the line's number and the file's path on
  // standard error, for a line longer than kMaxLineLength; kFailed for a read
  // error; kEnd after the last line.
  LineRead Next(std::string& line);

 private:
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> file_;
  std::string path_;
  std::size_t line_number_ = 0;
};

enum class DefinitionCheck { kUsable, kNoFields, kRefused };

// Reads the definition files of one table before anything is made from them.
// kRefused, with the reason and the file on standard error, when they cannot
// make the table: "<stem>.Fields" holds no definition line, a line of it, of
// "<stem>.Idx" or of "<stem>.Extra" is too long, or one of them is written in
// UTF-8 instead of code page 852 (the bytes the programs store and compare:
// the UTF-8 sources of the tree would make scripts with broken Polish
// letters). kNoFields, for the caller
// to report in its own words, when "<stem>.Fields" cannot be opened or read.
// A missing or unreadable ".Idx" or ".Extra" is left to the writer that needs
// it.
DefinitionCheck CheckDefinition(const std::string& stem);

// Writes definition lines as the body of a CREATE TABLE statement: every line
// but the last is followed by ",". One line is held back until the next one
// is known; an empty held line is dropped when another line follows, so an
// empty line inside a file disappears while an empty last line is written
// empty and leaves the line before it with its ",".
class HeldLineCopier {
 public:
  // The stream is borrowed; it must outlive the copier.
  explicit HeldLineCopier(std::FILE* out) : out_(out) {}

  void Take(std::string_view line);

  // Copies every line of an opened file; kEnd when all were copied, else
  // what stopped the copy.
  LineRead TakeAll(DefinitionFile& file);

  // Writes the held line followed by a line feed alone.
  void Finish();

 private:
  std::FILE* out_;
  std::string held_;
};

// Which definition file stopped WriteTableStatement: kFieldsFailed and
// kIdxFailed are for the caller to report, kReported has been reported.
enum class TableStatement { kWritten, kFieldsFailed, kIdxFailed, kReported };

// Writes one CREATE TABLE statement of a table: once "<stem>.Fields" is open,
// the opening text (the caller's comment and "CREATE TABLE ... (" lines), the
// lines of "<stem>.Fields" and then of "<stem>.Idx" through one
// HeldLineCopier, then kTableEndLine and an empty line. A file that cannot be
// opened or read, or holds a line that is too long, stops it; what was
// written stays, and nothing is written when "<stem>.Fields" cannot be
// opened.
TableStatement WriteTableStatement(std::FILE* out, const std::string& stem, std::string_view opening);

// Copies the lines of "<stem>.Extra", when it exists and is readable, each
// followed by a line feed, with `before` ahead of them and `after` behind.
// kEnd when there is no such file or all of it was copied, else what stopped
// the copy (kFailed also when the file cannot be opened).
LineRead CopyExtraStatements(std::FILE* out, const std::string& stem, std::string_view before,
                             std::string_view after);

}  // namespace krx::schema
