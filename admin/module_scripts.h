// The extension scripts: every script of $HOME/res/ext/mg run in every
// warehouse-and-sales database, every script of $HOME/res/ext/fk in every
// accounting database.
#pragma once
#include <string>
#include <vector>

#include "app/db/sql.h"

namespace krx {

// The scripts of one kind: "<dir>/<name>" for every entry of `dir` whose
// name has at least four characters, in the order the directory lists them
// (not sorted); none when the directory cannot be read.
std::vector<std::string> ListModuleScripts(const std::string& dir);

// Runs every script of `kind` (0 "mg", 1 "fk") in every KRX_DB database of
// that kind on `conn`, script failures passing silently, and ends in `krx`.
// A database that cannot be entered, or a script that cannot be opened,
// ends the run of the kind with its message; the connection then stays
// where it was.
void RunModuleScripts(SqlConnection& conn, int kind);

// Command "Utwórz bazy dla modułów dodatkowych": both kinds on a
// connection of its own; nothing happens when it cannot be made.
void CreateModuleDatabases();

}  // namespace krx
