// Table-creation scripts: one CREATE TABLE block per table of a definition
// set, followed by the table's extra statements.
//
// The script carries no database name; whoever runs it chooses the database.
// krx-admin runs the "mg" script to create a company database, the build
// writes both scripts from the converted tree, and krx_db_chk writes them
// after an install or update.
#pragma once

#include <string_view>

namespace krx::schema {

// Writes "mysql_krx_<set>.txt" in the current directory from the definition
// directory "bazy/<set>", appending to the script (callers remove an old one
// first). Tables come in the order the directory lists them.
//
// Returns 0 when every table was written, also when "bazy/<set>" is missing
// (the script is then empty). Returns -1, with the reason on standard error,
// when the script cannot be opened or written, or a definition file cannot be
// opened or holds a line that is too long; what was written before stays. The
// script is never opened through a symbolic link.
int WriteCreationScript(std::string_view set);

}  // namespace krx::schema
