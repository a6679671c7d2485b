// The install and update runs of krx_db_chk: which tables are compared or
// scripted, in which order, and what a failure ends.
#pragma once

#include <set>
#include <string>

#include "tools/db_chk/server.h"
#include "tools/db_chk/structure.h"

namespace krx::db_chk {

class StructureCheck {
 public:
  // The server is borrowed and must stay connected for the whole run.
  explicit StructureCheck(Server* server) : server_(server) {}

  // A check that fails is reported and counted, and the run goes on with the
  // next table and the next database: one failure never hides what the
  // checks after it would find.

  // No krx yet: an update script that creates KRX_DB and Uzyt. 0 when both
  // were scripted, else 1.
  int InstallMainDatabase();

  // krx exists: compares KRX_DB and Uzyt, then every table of "bazy/mg" in
  // every warehouse-and-sales database of KRX_DB. 0 when every check passed,
  // else 1 (also when the update script cannot be created).
  int UpdateDatabases();

  // One table of "bazy/mg" in every database of KRX_DB of the given type:
  // 0 when all were compared, 1 when one or more failed, -1 when none could
  // be (the definition was refused or the list could not be read).
  int CheckTypedDatabases(int type, const std::string& table);

  // Creation block when the table is missing, comparison otherwise. 0 or -1.
  // Not counted: its callers count it.
  int CheckTable(const std::string& db, const std::string& table, const std::string& stem);

  // The checks that failed so far.
  int Failures() const { return failures_; }

  // True once the definition files of a table were read and accepted: a run
  // without it compared nothing.
  bool ReadAnyDefinition() const { return read_definition_; }

 private:
  // Counts a check's result of -1 as a failed check; gives the result back.
  int Count(int result) {
    if (result == -1) {
      ++failures_;
    }
    return result;
  }

  // Writes one rendered line per row of the current result into the live
  // file. False, with the message, when it cannot be created or written.
  template <typename Render>
  bool WriteLiveLines(Render render);

  // Checks a table's definition files once, before any database is compared
  // with them; a refused definition counts as a failed check.
  bool UsableDefinition(const std::string& stem);

  bool WriteBaseList(int type);

  Server* server_;
  ScriptedTables scripted_;
  std::set<std::string> reported_names_;
  int failures_ = 0;
  bool read_definition_ = false;
};

}  // namespace krx::db_chk
