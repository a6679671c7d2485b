/*
 * Opens the shared program connection on a benchmark's database, ties its closing to a scope, and
 * turns a thrown standard exception into an exit status.
 */
#include "bench/bench_program.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>

#include "app/db/connect.h"
#include "app/db/sql.h"

namespace krx::bench {

void ConnectProgram(const std::string& database) {
  SqlConnection& db = ProgramConnection();
  ConnectSettings settings = WarehouseConnectSettings();
  std::FILE* quiet = std::fopen("/dev/null", "w");
  settings.out = quiet;
  const bool connected = ConnectDatabase(db, settings);
  if (quiet != nullptr) std::fclose(quiet);
  if (!connected || !db.SelectDatabase(database, {})) throw std::runtime_error("cannot connect");
}

ProgramCompany::ProgramCompany() {
  setenv("HOME", home_.path().c_str(), 1);
  ConnectProgram(database_.name());
}

// The body runs before the members are destroyed, so the connection closes while its database
// still exists.
ProgramCompany::~ProgramCompany() { ProgramConnection().Close(); }

int RunBenchmark(const char* name, int (*run)()) {
  try {
    return run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    return 2;
  }
}

}  // namespace krx::bench
