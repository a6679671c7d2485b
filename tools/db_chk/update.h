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

  // No krx yet: an update script that creates KRX_DB and Uzyt. 0 or 1.
  int InstallMainDatabase();

  // krx exists: compares KRX_DB and Uzyt, then every table of "bazy/mg" in
  // every warehouse-and-sales database of KRX_DB. 0 or 1; a failure inside a
  // company table only ends that table's check.
  int UpdateDatabases();

  // One table of "bazy/mg" in every database of KRX_DB of the given type:
  // 0 when all were compared, 1 when one failed, -1 when the list could not
  // be read.
  int CheckTypedDatabases(int type, const std::string& table);

  // Creation block when the table is missing, comparison otherwise. 0 or -1.
  int CheckTable(const std::string& db, const std::string& table, const std::string& stem);

 private:
  // Writes one rendered line per row of the current result into the live
  // file. False, with the message, when it cannot be created or written.
  template <typename Render>
  bool WriteLiveLines(Render render);

  bool WriteBaseList(int type);

  Server* server_;
  ScriptedTables scripted_;
  std::set<std::string> reported_names_;
};

}  // namespace krx::db_chk
