// The structure comparison of krx_db_chk: the text renderings of live
// columns and keys, their comparison with the definition files, and the
// blocks of the update script "./sql_update.txt".
//
// Nothing here talks to the server: the live renderings reach the
// comparison through "./tempfile.tmp", so all of it works on files of the
// current directory.
#pragma once

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace krx::db_chk {

inline constexpr const char* kLiveFile = "./tempfile.tmp";
inline constexpr const char* kBaseListFile = "./baselist.tmp";
inline constexpr const char* kUpdateScript = "./sql_update.txt";

// A row of a server listing: one cell per column, nullptr for SQL NULL.
using Cells = const char* const*;

// Where the cells of "SHOW FIELDS" are, found by their column names.
struct FieldColumns {
  int field = -1, type = -1, null = -1, def = -1, extra = -1;
  bool Complete() const { return field >= 0 && type >= 0 && null >= 0 && def >= 0 && extra >= 0; }
};
FieldColumns FindFieldColumns(const std::vector<std::string>& names);

// Where the cells of "SHOW KEYS" are.
struct KeyColumns {
  int non_unique = -1, key_name = -1, column_name = -1;
  bool Complete() const { return non_unique >= 0 && key_name >= 0 && column_name >= 0; }
};
KeyColumns FindKeyColumns(const std::vector<std::string>& names);

// "Name type NOT NULL" and " auto_increment" or " default '<default>'": the
// form of a ".Fields" line. Every column renders with NOT NULL.
std::string RenderColumn(const FieldColumns& at, Cells row);

// "PRIMARY KEY (c)", "UNIQUE KEY k (c)" or "KEY k (c)": the form of an ".Idx"
// line, one per key column.
std::string RenderKey(const KeyColumns& at, Cells row);

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Removes the working file and creates it anew, exclusively, mode 0600 and
// never through a symbolic link. Null when that fails.
File CreateWorkingFile(const char* path);

// Creates the update script anew with its header; false, with the message,
// when it cannot be created.
bool StartUpdateScript();

// True when the definition files "<stem>.*" can make their table; false, with
// the reason on standard error, when they cannot, so nothing is compared with
// them or scripted from them.
bool CheckTableDefinition(const std::string& stem);

// Puts "# NIEPELNE: bledow <n>, plik nie obejmuje wszystkich tabel" before
// the header of the update script, a comment that tells whoever runs it that
// failed checks left tables out. The script is rewritten through a temporary
// file in the current directory and renamed over. False, with the message,
// when that fails; the script is then as it was.
bool MarkUpdateScriptIncomplete(int failures);

// The (database, table) pairs that got a creation block in this run.
using ScriptedTables = std::set<std::pair<std::string, std::string>>;

// Compares the definition lines "<stem>.Fields" with the live lines in
// "./tempfile.tmp" and appends an ADD or CHANGE block to the update script
// for every definition line that has no equal live line. False when a file
// cannot be opened or read; differences alone are not a failure.
bool CompareColumns(const std::string& db, const std::string& table, const std::string& stem);

// The same over "<stem>.Idx"; a missing key is only reported, never scripted.
bool CompareKeys(const std::string& db, const std::string& table, const std::string& stem);

// Appends the creation block of a missing table (and its ".Extra" statements
// between "use" lines) unless the pair already got one. 0 or -1.
int ScriptCreateTable(ScriptedTables* scripted, const std::string& db, const std::string& table,
                      const std::string& stem);

}  // namespace krx::db_chk
