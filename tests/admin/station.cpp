// A working krx-mg station, as far as other programs can see it: it holds
// the station lock of its id on a connection to a database and waits until
// it is ended (SIGTERM).
//
//   admin_station <option file> <database> <station id>
//
// Prints "ready" once the lock is held; exits 1 when it cannot connect or
// the lock is taken.
#include <mysql.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "app/db/sql.h"
#include "app/db/station_lock.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: admin_station OPTION-FILE DATABASE STATION\n");
    return 2;
  }
  krx::SqlConnection conn;
  mysql_options(conn.handle(), MYSQL_READ_DEFAULT_FILE, argv[1]);
  if (!conn.Open(nullptr, nullptr, nullptr, argv[2], nullptr)) {
    std::fprintf(stderr, "admin_station: %s\n", std::string(conn.LastError()).c_str());
    return 1;
  }
  krx::SqlStatement take(conn);
  take.Raw("SELECT GET_LOCK(").Quoted(krx::StationLockName(std::atol(argv[3]))).Raw(",0)");
  auto res = conn.Query(take, {});
  if (!res || !res->Next() || std::atol(res->CStr(0)) != 1) {
    std::fprintf(stderr, "admin_station: the lock is taken\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) pause();
}
