// A working krx-mg station, as far as other programs can see it: it holds
// the station locks of its id on a connection to a database and waits until
// it is ended (SIGTERM). With a work database it says it works there, while
// its connection stays on <database>.
//
//   admin_station <option file> <database> <station id> [<work database>]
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
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: admin_station OPTION-FILE DATABASE STATION [WORK-DATABASE]\n");
    return 2;
  }
  krx::SqlConnection conn;
  mysql_options(conn.handle(), MYSQL_READ_DEFAULT_FILE, argv[1]);
  if (!conn.Open(nullptr, nullptr, nullptr, argv[2], nullptr)) {
    std::fprintf(stderr, "admin_station: %s\n", std::string(conn.LastError()).c_str());
    return 1;
  }
  krx::SqlStatement take(conn);
  const long station = std::atol(argv[3]);
  take.Raw("SELECT GET_LOCK(").Quoted(krx::StationLockName(station)).Raw(",0)+GET_LOCK(");
  if (argc == 5) {
    take.Quoted(krx::StationLockName(station) + ":" + argv[4]);
  } else {
    take.Raw(krx::StationWorkLockSql(station));
  }
  take.Raw(",0)");
  auto res = conn.Query(take, {});
  if (!res || !res->Next() || std::atol(res->CStr(0)) != 2) {
    std::fprintf(stderr, "admin_station: the lock is taken\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) pause();
}
