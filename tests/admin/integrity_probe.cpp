// krx-admin's integrity check run on a database without its window, for
// the screen tests of the documents it checks: the report goes to the
// standard output (code page 852), nothing is repaired.
//
//   integrity_probe <option file> <database>
//
// Exits 0 when nothing was found, 1 when something was, 2 when the check
// could not run.
#include <mysql.h>

#include <cstdio>
#include <string>

#include "admin/integrity_check.h"
#include "app/db/sql.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: integrity_probe OPTION-FILE DATABASE\n");
    return 2;
  }
  krx::SqlConnection conn;
  mysql_options(conn.handle(), MYSQL_READ_DEFAULT_FILE, argv[1]);
  if (!conn.Open(nullptr, nullptr, nullptr, argv[2], nullptr)) {
    std::fprintf(stderr, "integrity_probe: %s\n", std::string(conn.LastError()).c_str());
    return 2;
  }
  krx::RepairScript script(argv[2]);
  const krx::CheckResult result = krx::RunIntegrityChecks(
      conn, [](std::string_view text, bool) { std::printf("%.*s\n", static_cast<int>(text.size()), text.data()); },
      script);
  if (!result.completed) return 2;
  return result.found ? 1 : 0;
}
