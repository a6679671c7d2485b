/*
 * Drives the install and update runs: it picks the tables, asks the server about each one and
 * passes the answers to the comparison code through working files. An install scripts two tables
 * without asking the server. An update goes from UpdateDatabases through CheckTypedDatabases to
 * CheckTable, which either scripts a missing table or compares its columns and then its keys.
 * Failures add up in failures_, which decides the return value of both runs, and only a lost
 * connection or an update script that cannot be created ends an update early.
 */
#include "tools/db_chk/update.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "tools/schema/definition_file.h"

namespace krx::db_chk {

using schema::IsPlainName;

int StructureCheck::InstallMainDatabase() {
  if (!StartUpdateScript()) {
    return 1;
  }
  // Only the two tables the programs need before any company exists; the
  // database krx itself is left to the administrator.
  for (const char* table : {"KRX_DB", "Uzyt"}) {
    const std::string stem = std::string("./bazy/krx/") + table;
    if (UsableDefinition(stem)) {
      Count(ScriptCreateTable(&scripted_, "krx", table, stem));
    }
  }
  return failures_ == 0 ? 0 : 1;
}

int StructureCheck::UpdateDatabases() {
  if (!StartUpdateScript()) {
    return 1;
  }
  // Once the server is gone every further check would fail the same way.
  for (const char* table : {"KRX_DB", "Uzyt"}) {
    const std::string stem = std::string("./bazy/krx/") + table;
    if (UsableDefinition(stem)) {
      Count(CheckTable("krx", table, stem));
    }
    if (server_->Lost()) {
      return 1;
    }
  }
  schema::DefinitionTables definitions = schema::ListDefinitionTables("bazy/mg");
  // Refused entries of the listing count as failed checks, so the run returns 1 even when all the
  // listed tables pass.
  failures_ += definitions.refused;
  for (const std::string& table : definitions.tables) {
    // The result can be dropped here because CheckTypedDatabases has already counted its failures.
    CheckTypedDatabases(0, table);
    if (server_->Lost()) {
      return 1;
    }
  }
  return failures_ == 0 ? 0 : 1;
}

bool StructureCheck::UsableDefinition(const std::string& stem) {
  if (CheckTableDefinition(stem)) {
    read_definition_ = true;
    return true;
  }
  ++failures_;
  return false;
}

// The names go to a file because CheckTable sends its own queries, and each of them replaces the
// current result that the names are read from.
bool StructureCheck::WriteBaseList(int type) {
  std::string statement;
  if (!server_->Format(&statement, "SELECT DB_Name FROM krx.KRX_DB WHERE Typ=%d", type) ||
      !server_->RunQuery(statement)) {
    return false;
  }
  File list = CreateWorkingFile(kBaseListFile);
  if (!list) {
    std::fputs("BLAD: Nie mozna utworzyc pliku tymczasowego.\n", stderr);
    return false;
  }
  while (MYSQL_ROW row = server_->FetchRow()) {
    std::string name = row[0] != nullptr ? row[0] : "";
    // A name made of other characters could change the statements it goes
    // into; it is skipped, and said so once.
    if (!IsPlainName(name) || name.size() > 79) {
      // The list is written again for every table, so without this set the same name would be
      // reported once per table.
      if (reported_names_.insert(name).second) {
        std::fprintf(stderr, "\nBLAD: niedozwolona nazwa bazy danych [ %s ] w KRX_DB - pominieta.\n", name.c_str());
      }
      continue;
    }
    std::fprintf(list.get(), "%s\n", name.c_str());
  }
  if (std::fclose(list.release()) != 0) {
    std::fputs("BLAD: Nie mozna utworzyc pliku tymczasowego.\n", stderr);
    return false;
  }
  std::fputs("\t[ OK ]\n", stderr);
  return true;
}

int StructureCheck::CheckTypedDatabases(int type, const std::string& table) {
  const char* label;
  const char* dir;
  switch (type) {
    case 0:
      label = "magazynowe";
      dir = "./bazy/mg/";
      break;
    case 1:
      label = "ksiegowe";
      dir = "./bazy/fk/";
      break;
    default:
      std::fputs("\nBLAD: Nieznany typ bazy.\n", stderr);
      ++failures_;
      return -1;
  }
  const std::string stem = dir + table;
  if (!UsableDefinition(stem)) {
    // UsableDefinition has already counted this failure; the two failures below are counted here
    // because their sources do not count them.
    return -1;
  }
  std::fprintf(stderr, "Sprawdzam utworzone bazy %s ...", label);
  if (!WriteBaseList(type)) {
    ++failures_;
    return -1;
  }
  int fd = open(kBaseListFile, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  File list(fd >= 0 ? fdopen(fd, "r") : nullptr);
  if (!list) {
    if (fd >= 0) {
      close(fd);
    }
    std::fputs("BLAD: Nie mozna otworzyc pliku tymczasowego.\n", stderr);
    ++failures_;
    return -1;
  }
  // Every database is compared, whatever failed in the one before it.
  int result = 0;
  char line[128];
  while (std::fgets(line, sizeof line, list.get()) != nullptr) {
    std::string db = line;
    if (!db.empty() && db.back() == '\n') {
      db.pop_back();
    }
    if (Count(CheckTable(db, table, stem)) == -1) {
      result = 1;
      // A failed comparison goes on to the next database unless the connection is gone.
      if (server_->Lost()) {
        break;
      }
    }
  }
  return result;
}

// Consumes the current result, so it has to run before the next RunQuery. The live file is made
// anew each time and holds one listing only.
template <typename Render>
bool StructureCheck::WriteLiveLines(Render render) {
  File live = CreateWorkingFile(kLiveFile);
  if (!live) {
    std::fputs("BLAD: Nie mozna utworzyc pliku tymczasowego.\n", stderr);
    return false;
  }
  while (MYSQL_ROW row = server_->FetchRow()) {
    std::fprintf(live.get(), "%s\n", render(row).c_str());
  }
  if (std::fclose(live.release()) != 0) {
    std::fputs("BLAD: Nie mozna utworzyc pliku tymczasowego.\n", stderr);
    return false;
  }
  std::fputs("\t[ OK ]\n", stderr);
  return true;
}

int StructureCheck::CheckTable(const std::string& db, const std::string& table, const std::string& stem) {
  std::fprintf(stderr, "Sprawdzam tabele %s.%s ...", db.c_str(), table.c_str());
  std::string statement;
  // The name is protected twice, for LIKE and then for the quoted text. KRX_DB becomes KRX\_DB as
  // a pattern and KRX\\_DB in the statement; a bare "_" would match any character, so another
  // table could pass for this one.
  if (!server_->Format(&statement, "SHOW tables FROM `%s` LIKE \"%s\"", db.c_str(),
                       server_->Escape(LikePatternFor(table)).c_str()) ||
      !server_->RunQuery(statement)) {
    return -1;
  }
  if (server_->RowCount() == 0) {
    std::fputs("\tnie utworzona.\n", stderr);
    return ScriptCreateTable(&scripted_, db, table, stem);
  }
  std::fputs("\tjuz zalozona.\n", stderr);

  std::fprintf(stderr, "ANALIZA STUKTURY tabeli: %s.%s ...", db.c_str(), table.c_str());
  if (!server_->Format(&statement, "SHOW FIELDS FROM `%s`.`%s`", db.c_str(), table.c_str()) ||
      !server_->RunQuery(statement)) {
    return -1;
  }
  // Positions are looked up by name in each result, and an incomplete set has to stop here because
  // RenderColumn would index the row with -1.
  FieldColumns fields = FindFieldColumns(server_->ColumnNames());
  if (!fields.Complete()) {
    std::fprintf(stderr, "\n SQL ERROR 3 (%s.%s)\nNie mozna odczytac struktury tabeli.\n", db.c_str(), table.c_str());
    return -1;
  }
  if (server_->RowCount() == 0) {
    std::fprintf(stderr, "\n SQL ERROR 4 (%s.%s)\nNie mozna odczytac struktury tabeli.\n", db.c_str(), table.c_str());
    return -1;
  }
  // The columns must be compared before the keys are fetched, since both listings use the same
  // live file. ALTER blocks written here stay in the script even if the key check below fails.
  if (!WriteLiveLines([&](MYSQL_ROW row) { return RenderColumn(fields, row); }) ||
      !CompareColumns(db, table, stem)) {
    return -1;
  }

  std::fprintf(stderr, "ANALIZA INDEKSOW tabeli: %s.%s ...", db.c_str(), table.c_str());
  if (!server_->Format(&statement, "SHOW KEYS FROM `%s`.`%s`", db.c_str(), table.c_str()) ||
      !server_->RunQuery(statement)) {
    return -1;
  }
  KeyColumns keys = FindKeyColumns(server_->ColumnNames());
  if (!keys.Complete()) {
    std::fprintf(stderr, "\n SQL ERROR 5 (%s.%s)\nNie mozna odczytac struktury indeksow.\n", db.c_str(),
                 table.c_str());
    return -1;
  }
  // A table without any index ends here as a failed check, not as a difference.
  if (server_->RowCount() == 0) {
    std::fprintf(stderr, "\n SQL ERROR 6 (%s.%s)\nNie mozna odczytac struktury indeksow.\n", db.c_str(),
                 table.c_str());
    return -1;
  }
  if (!WriteLiveLines([&](MYSQL_ROW row) { return RenderKey(keys, row); }) || !CompareKeys(db, table, stem)) {
    return -1;
  }
  return 0;
}

}  // namespace krx::db_chk
