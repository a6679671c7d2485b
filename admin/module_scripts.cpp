/*
 * Feeds the SQL files of two directories under the home directory into the databases KRX_DB lists
 * for the matching kind. CreateModuleDatabases runs both kinds in turn on one connection;
 * RunModuleScripts gathers the database names first, then goes through the databases and, within
 * each, the scripts. The connection's current database is the state they share: it is krx while
 * the list is read and a listed database while scripts run. Every early exit of RunModuleScripts
 * closes the busy box before its message appears.
 */
#include "admin/module_scripts.h"

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "admin/admin_ui.h"
#include "admin/company_names.h"
#include "admin/local_server.h"
#include "admin/script_runner.h"
#include "app/toolkit/toolkit_display.h"
#include "tesselkit/busybox.h"
#include "tesselkit/literal.h"

namespace krx {

namespace {

// With HOME unset the result is `rest` alone, so "/res/ext/mg" is then looked up from the root
// directory.
std::string HomePath(const char* rest) {
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + rest;
}

// Closes the busy box and then shows what the held statement failed with.
void CloseAndShow(HeldSqlError& held) {
  CloseBusyBox();
  held.Show();
}

}  // namespace

std::vector<std::string> ListModuleScripts(const std::string& dir) {
  std::vector<std::string> scripts;
  DIR* listing = opendir(dir.c_str());
  if (listing == nullptr) return scripts;
  while (const dirent* entry = readdir(listing)) {
    // Four characters at least: this also leaves out "." and "..".
    if (std::strlen(entry->d_name) >= 4) scripts.push_back(dir + "/" + entry->d_name);
  }
  closedir(listing);
  return scripts;
}

void RunModuleScripts(SqlConnection& conn, int kind) {
  // Filled completely before the first script runs: the block below ends the result set before the
  // connection moves to another database.
  std::vector<std::string> databases;
  {
    OpenBusyBox(0, "Bazy podstawowe");
    HeldSqlError held;
    if (!conn.SelectDatabase("krx", {})) return CloseAndShow(held);
    SqlStatement sql(conn, "SELECT DB_Name FROM KRX_DB WHERE Typ=?", kind);
    auto rows = conn.Query(sql, {});
    if (!rows) return CloseAndShow(held);
    while (rows->Next()) databases.emplace_back(rows->Text(0));
    CloseBusyBox();
  }
  OpenBusyBox(0, ToDisplayCharset("Moduły"_cp852).c_str());
  const std::vector<std::string> scripts = ListModuleScripts(HomePath(kind == 0 ? "/res/ext/mg" : "/res/ext/fk"));
  for (const std::string& database : databases) {
    // A refused name ends the whole run, not just its own turn; the databases before it have had
    // their scripts by then.
    if (!IsAcceptableDatabaseName(database)) {
      CloseBusyBox();
      ShowBadDatabaseName(database);
      return;
    }
    HeldSqlError held;
    if (!conn.SelectDatabase(database, {})) return CloseAndShow(held);
    held.Show();
    for (const std::string& path : scripts) {
      // Opened afresh for each database, because RunScriptFile reads the file to its end.
      std::FILE* file = std::fopen(path.c_str(), "r");
      if (file == nullptr) {
        CloseBusyBox();
        ShowErrorBox("^cNie można otworzyć pliku^n^c"_cp852 + path);
        return;
      }
      RunScriptFile(file, conn, false);
      std::fclose(file);
    }
  }
  CloseBusyBox();
  conn.SelectDatabase("krx", {});
}

void CreateModuleDatabases() {
  SqlConnection conn;
  if (ConnectLocalServer(conn, "krx") != 0) return;
  RunModuleScripts(conn, 0);
  // Runs even when the first kind ended early: RunModuleScripts selects krx itself and does not
  // depend on where the connection was left.
  RunModuleScripts(conn, 1);
  DisconnectLocalServer(conn);
}

}  // namespace krx
