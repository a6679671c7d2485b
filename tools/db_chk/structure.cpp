/*
 * Turns rows of server listings into text lines of the same form as the definition files and
 * compares the two as plain text. The caller renders rows with RenderColumn or RenderKey into the
 * live file; Compare then loads that file and looks for each definition line among the live ones.
 * Column differences become ALTER TABLE blocks and missing tables become CREATE TABLE blocks, all
 * appended to one update script. StartUpdateScript has to run first, because the appending
 * functions would otherwise add to an earlier script or create one without a header.
 */
#include "tools/db_chk/structure.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "tools/schema/definition_file.h"

namespace krx::db_chk {
namespace {

using schema::DefinitionFile;
using schema::LineRead;
using schema::ScriptName;

// The match is exact, case included. The -1 for a missing name is what the Complete() tests of
// FieldColumns and KeyColumns look for, so a caller must test before it indexes a row with the
// result.
int IndexOf(const std::vector<std::string>& names, const char* name) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// printf's rendering of a NULL text, so that a NULL cell equals no
// definition line.
const char* Text(const char* cell) { return cell != nullptr ? cell : "(null)"; }

bool Equals(const char* cell, const char* text) { return cell != nullptr && std::strcmp(cell, text) == 0; }

// The mode 0600 matters only when flags contain O_CREAT. O_NOFOLLOW makes the open fail when the
// last part of the path is a symbolic link.
File OpenFile(const char* path, int flags, const char* mode) {
  int fd = open(path, flags | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    return nullptr;
  }
  std::FILE* f = fdopen(fd, mode);
  // fdopen takes over the descriptor only when it succeeds, so on failure it is still ours to
  // close.
  if (f == nullptr) {
    close(fd);
  }
  return File(f);
}

File AppendToUpdateScript() {
  File script = OpenFile(kUpdateScript, O_WRONLY | O_APPEND | O_CREAT, "a");
  if (!script) {
    std::fputs("\nERROR: nie mozna utworzyc pliku uaktualnienia koment sql.\n", stderr);
  }
  return script;
}

void ReportDefinitionFile(const char* kind, const std::string& path) {
  std::fprintf(stderr, "\nERROR : nie mozna otworzyc pliku definicji %s %s.\n", kind, path.c_str());
}

// The live renderings of the table under comparison.
bool ReadLiveLines(std::vector<std::string>* lines) {
  File live = OpenFile(kLiveFile, O_RDONLY, "r");
  if (!live) {
    std::fputs("\nERROR : nie mozna otworzyc pliku tymczasowego.\n", stderr);
    return false;
  }
  std::string line;
  int c;
  while ((c = std::getc(live.get())) != EOF) {
    if (c == '\n') {
      lines->push_back(line);
      line.clear();
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  // Keeps a last line that has no newline at its end; a file that ends in a newline adds no empty
  // line here.
  if (!line.empty()) {
    lines->push_back(line);
  }
  return true;
}

// Writes the creation block of a missing table: its CREATE TABLE statement
// and, between "use" lines, its ".Extra" statements. False, with the message,
// when a definition file cannot be read.
bool WriteCreationBlock(std::FILE* out, const std::string& db, const std::string& table, const std::string& stem) {
  const std::string db_name = ScriptName(db);
  const std::string table_name = ScriptName(table);
  const std::string opening = std::string(schema::kSeparatorLine) + "# W BAZIE....: " + db_name + "\n" +
                              "# NOWA TABELA: " + table_name + "\n" + "CREATE TABLE " + db_name + "." +
                              table_name + " (\n";
  switch (schema::WriteTableStatement(out, stem, opening)) {
    case schema::TableStatement::kFieldsFailed:
      ReportDefinitionFile("tabeli", stem + ".Fields");
      return false;
    case schema::TableStatement::kIdxFailed:
      ReportDefinitionFile("tabeli", stem + ".Idx");
      return false;
    case schema::TableStatement::kReported:
      return false;
    case schema::TableStatement::kWritten:
      break;
  }
  LineRead read = schema::CopyExtraStatements(out, stem, "use " + db_name + ";\n", "use krx;\n");
  if (read == LineRead::kFailed) {
    ReportDefinitionFile("tabeli", stem + ".Extra");
  }
  // Only kEnd means that everything was copied. Any other outcome makes the block unusable, and
  // ScriptCreateTable then drops it whole.
  return read == LineRead::kEnd;
}

enum class Kind { kColumns, kKeys };

// The column a rendered or defined column line is about: its first word, so
// "Nr" is not taken for "Nr_dowodu".
std::string_view ColumnName(std::string_view line) { return line.substr(0, line.find(' ')); }

// The server takes column names without regard to case, so "uwagi" is the
// column a definition calls "Uwagi".
bool SameColumnName(std::string_view a, std::string_view b) {
  // Folds ASCII letters only and does not depend on the locale; any other byte has to be equal as
  // it stands.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

// A live line that is the definition line: keys byte for byte, columns with
// their names compared as the server compares them.
bool Matches(Kind kind, std::string_view live, std::string_view definition) {
  if (kind == Kind::kKeys) {
    return live == definition;
  }
  std::string_view name = ColumnName(definition);
  // SameColumnName has already made sure that both names have the same length, so cutting
  // name.size() bytes off each line leaves comparable rests and stays within the live line. "uwagi
  // char(20) NOT NULL default ''" matches "Uwagi char(20) NOT NULL default ''", but "CHAR(20)"
  // would not match "char(20)".
  return SameColumnName(ColumnName(live), name) && live.substr(name.size()) == definition.substr(name.size());
}

bool HasLine(Kind kind, const std::vector<std::string>& lines, const std::string& wanted) {
  for (const std::string& line : lines) {
    if (Matches(kind, line, wanted)) {
      return true;
    }
  }
  return false;
}

void WriteSeparator(std::FILE* out) {
  std::fwrite(schema::kSeparatorLine.data(), 1, schema::kSeparatorLine.size(), out);
}

// Scripts the column of one definition line that no live line equals: ADD
// when the table has no column of that name, CHANGE otherwise.
bool ScriptColumn(const std::vector<std::string>& live, const std::string& db, const std::string& table,
                  const std::string& definition) {
  std::fprintf(stderr, "\n\twykyto roznice [ %s ]\n\ttworze plik uaktualnienia...", definition.c_str());
  File script = AppendToUpdateScript();
  if (!script) {
    return false;
  }
  // The name is taken from the definition line, so it is also the spelling that CHANGE uses for
  // the existing column. The search is by name alone: the caller has already found that no live
  // line matches in full.
  std::string name(ColumnName(definition));
  const std::string* found = nullptr;
  for (const std::string& line : live) {
    if (SameColumnName(ColumnName(line), name)) {
      found = &line;
      break;
    }
  }
  std::FILE* out = script.get();
  WriteSeparator(out);
  if (found == nullptr) {
    std::fprintf(out, "# NOWE...: %s\n", definition.c_str());
    std::fprintf(out, "ALTER TABLE %s.%s ADD %s;\n", ScriptName(db).c_str(), ScriptName(table).c_str(),
                 definition.c_str());
  } else {
    std::fprintf(out, "# BYLO...: %s\n", found->c_str());
    std::fprintf(out, "# BEDZIE.: %s\n", definition.c_str());
    // CHANGE takes the old name and then a full column definition, which begins with the name
    // again. For a live "Ilosc int(11) NOT NULL default '0'" and a defined "Ilosc int(11) NOT NULL
    // default '1'" this gives "CHANGE Ilosc Ilosc int(11) NOT NULL default '1'".
    std::fprintf(out, "ALTER TABLE %s.%s CHANGE %s %s;\n", ScriptName(db).c_str(), ScriptName(table).c_str(),
                 name.c_str(), definition.c_str());
  }
  // The script is closed by hand because buffered text may reach the file only now, and File's own
  // closer would drop the error. release() keeps it from being closed twice.
  if (std::fclose(script.release()) != 0) {
    std::fputs("\nERROR: nie mozna utworzyc pliku uaktualnienia koment sql.\n", stderr);
    return false;
  }
  return true;
}

// Works in one direction: every definition line is looked for among the live lines, while live
// columns or keys that no definition names are passed over in silence. The live file must already
// hold the listing of the same kind and table, since nothing in it tells which table it came from.
bool Compare(Kind kind, const std::string& db, const std::string& table, const std::string& stem) {
  std::fprintf(stderr, kind == Kind::kColumns ? "Porownanie kolumn tabeli %s.%s ..." : "Porownanie indeksow tabeli %s.%s ...",
               db.c_str(), table.c_str());
  std::vector<std::string> live;
  if (!ReadLiveLines(&live)) {
    return false;
  }
  const std::string path = stem + (kind == Kind::kColumns ? ".Fields" : ".Idx");
  const char* what = kind == Kind::kColumns ? "tabeli" : "indeksow";
  DefinitionFile definitions;
  if (!definitions.Open(path)) {
    ReportDefinitionFile(what, path);
    return false;
  }
  std::string line;
  for (;;) {
    LineRead read = definitions.Next(line);
    if (read == LineRead::kEnd) {
      break;
    }
    if (read != LineRead::kLine) {
      if (read == LineRead::kFailed) {
        ReportDefinitionFile(what, path);
      }
      // Outcomes other than kFailed end the comparison without a message from here. Blocks
      // scripted for earlier lines stay in the update script.
      return false;
    }
    // An empty line defines nothing (the creation scripts drop it too).
    if (line.empty() || HasLine(kind, live, line)) {
      continue;
    }
    if (kind == Kind::kKeys) {
      std::fprintf(stderr, "\n\twykyto roznice [ %s ]\n\t!! INDEX NALEZY UTWORZYC SAMODZIELNIE !!", line.c_str());
      // A key difference does not stop the loop or change the result, so all differing keys of the
      // table are listed in one pass.
      continue;
    }
    if (!ScriptColumn(live, db, table, line)) {
      return false;
    }
  }
  std::fputs("\t[ OK ]\n", stderr);
  return true;
}

}  // namespace

FieldColumns FindFieldColumns(const std::vector<std::string>& names) {
  return {IndexOf(names, "Field"), IndexOf(names, "Type"), IndexOf(names, "Null"), IndexOf(names, "Default"),
          IndexOf(names, "Extra")};
}

KeyColumns FindKeyColumns(const std::vector<std::string>& names) {
  return {IndexOf(names, "Non_unique"), IndexOf(names, "Key_name"), IndexOf(names, "Column_name")};
}

// Needs a FieldColumns that is Complete(), as the positions are used unchecked. Spacing and quotes
// have to stay exactly those of the definition lines, or every column would count as changed. Type
// "int(11)" with default "0" gives "Ilosc int(11) NOT NULL default '0'"; a NULL default and an
// empty one both give "default ''".
std::string RenderColumn(const FieldColumns& at, Cells row) {
  std::string line = Text(row[at.field]);
  line += ' ';
  line += Text(row[at.type]);
  line += " NOT NULL";
  if (Equals(row[at.extra], "auto_increment")) {
    line += " auto_increment";
  } else {
    line += " default '";
    if (row[at.def] != nullptr) {
      line += row[at.def];
    }
    line += '\'';
  }
  return line;
}

std::string RenderKey(const KeyColumns& at, Cells row) {
  const char* column = Text(row[at.column_name]);
  // PRIMARY is tested first because the server lists the primary key with Non_unique 0 too, and it
  // would otherwise come out as "UNIQUE KEY PRIMARY (c)".
  if (Equals(row[at.key_name], "PRIMARY")) {
    return std::string("PRIMARY KEY (") + column + ")";
  }
  const char* key = Text(row[at.key_name]);
  if (Equals(row[at.non_unique], "0")) {
    return std::string("UNIQUE KEY ") + key + " (" + column + ")";
  }
  return std::string("KEY ") + key + " (" + column + ")";
}

File CreateWorkingFile(const char* path) {
  // The result is ignored because the file often does not exist yet. If something is still there
  // afterwards, O_EXCL makes the open fail.
  unlink(path);
  return OpenFile(path, O_RDWR | O_CREAT | O_EXCL, "w+");
}

bool StartUpdateScript() {
  File script = CreateWorkingFile(kUpdateScript);
  if (script) {
    std::fputs("# Plik uaktualnienia struktur baz danych pakietu KRX.\n", script.get());
    std::fputs("# Plik tworzony automatycznie - NIE ZMIENIAC !\n\n", script.get());
  }
  // The order matters: fclose runs only when the file was opened. It also reports header text that
  // could not be written out.
  if (!script || std::fclose(script.release()) != 0) {
    std::fputs("\nERROR: nie mozna utworzyc pliku uaktualnienia koment sql.\n", stderr);
    return false;
  }
  return true;
}

bool CheckTableDefinition(const std::string& stem) {
  switch (schema::CheckDefinition(stem)) {
    case schema::DefinitionCheck::kUsable:
      return true;
    case schema::DefinitionCheck::kNoFields:
      ReportDefinitionFile("tabeli", stem + ".Fields");
      return false;
    case schema::DefinitionCheck::kRefused:
      return false;
  }
  // Reached only by a value outside the enumerators; it counts as unusable.
  return false;
}

bool MarkUpdateScriptIncomplete(int failures) {
  // mkostemp fills in the X's in this array, so it must be writable. The file lies in the same
  // directory as the script, which lets rename replace the script in one step.
  char temp_path[] = "./sql_update.XXXXXX";
  int fd = mkostemp(temp_path, O_CLOEXEC);
  File out(fd >= 0 ? fdopen(fd, "w") : nullptr);
  if (!out && fd >= 0) {
    close(fd);
  }
  File in = OpenFile(kUpdateScript, O_RDONLY, "r");
  bool written = out && in;
  if (written) {
    std::fprintf(out.get(), "# NIEPELNE: bledow %d, plik nie obejmuje wszystkich tabel\n", failures);
    char buffer[8192];
    std::size_t length;
    while ((length = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) {
      std::fwrite(buffer, 1, length, out.get());
    }
    // fread returns 0 at the end of the file and on an error alike, so the streams are asked which
    // it was before the copy may replace the script.
    written = !std::ferror(in.get()) && !std::ferror(out.get());
  }
  if (out) {
    // fclose stands first so that the file is closed even when written is already false.
    written = std::fclose(out.release()) == 0 && written;
  }
  if (written && std::rename(temp_path, kUpdateScript) == 0) {
    return true;
  }
  if (fd >= 0) {
    unlink(temp_path);
  }
  std::fputs("\nERROR: nie mozna utworzyc pliku uaktualnienia koment sql.\n", stderr);
  return false;
}

bool CompareColumns(const std::string& db, const std::string& table, const std::string& stem) {
  return Compare(Kind::kColumns, db, table, stem);
}

bool CompareKeys(const std::string& db, const std::string& table, const std::string& stem) {
  return Compare(Kind::kKeys, db, table, stem);
}

int ScriptCreateTable(ScriptedTables* scripted, const std::string& db, const std::string& table,
                      const std::string& stem) {
  // A pair seen before is a success, not a failure: a database listed twice gets one CREATE TABLE.
  if (scripted->count({db, table}) != 0) {
    return 0;
  }
  std::fprintf(stderr, "Zakladam tabele %s.%s ...", db.c_str(), table.c_str());
  // The block is made whole before it goes into the script: the run goes on
  // after a failure, and an unfinished CREATE TABLE would swallow the
  // statements appended after it.
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* block = open_memstream(&text, &size);
  if (block == nullptr) {
    std::fputs("\nERROR: nie mozna utworzyc pliku uaktualnienia koment sql.\n", stderr);
    return -1;
  }
  bool made = WriteCreationBlock(block, db, table, stem);
  // open_memstream guarantees text and size only after a flush or close, so the stream is closed
  // before either is used. The buffer then belongs to this function, and owned frees it on every
  // return below.
  std::fclose(block);
  std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
  if (!made) {
    return -1;
  }
  File script = AppendToUpdateScript();
  if (!script) {
    return -1;
  }
  bool appended = std::fwrite(text, 1, size, script.get()) == size;
  if (std::fclose(script.release()) != 0 || !appended) {
    std::fputs("\nERROR: nie mozna utworzyc pliku uaktualnienia koment sql.\n", stderr);
    return -1;
  }
  // Entered only after the block was written and the script closed without error, so a failed
  // attempt does not mark the table as done.
  scripted->insert({db, table});
  std::fputs("\t[ OK ]\n", stderr);
  return 0;
}

}  // namespace krx::db_chk
