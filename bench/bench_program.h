// What the benchmarks of krx-mg's windows share: the program's own
// connection opened as krx-mg opens it, a company to open it on, and a
// main() that reports what a benchmark threw.
#pragma once

#include <string>

#include "tests/support/test_server.h"

namespace krx::bench {

// Opens ProgramConnection() with the test HOME's option file (HOME must be
// set), without the connection report, and enters `database`; throws when
// either fails.
void ConnectProgram(const std::string& database);

// Where a benchmark starts: a test HOME set as HOME, a company database of
// its own, empty but for what the schema creates, and ProgramConnection()
// in it. When the object goes, the connection is closed, then the database
// dropped and the HOME removed. Throws when a part cannot be made.
class ProgramCompany {
 public:
  ProgramCompany();
  ~ProgramCompany();
  ProgramCompany(const ProgramCompany&) = delete;
  ProgramCompany& operator=(const ProgramCompany&) = delete;

  const std::string& name() const { return database_.name(); }
  const std::string& home() const { return home_.path(); }

 private:
  testsupport::TestHome home_;
  testsupport::TestDatabase database_;
};

// Runs `run` and returns its status; a thrown error is printed after
// `name` and gives 2.
int RunBenchmark(const char* name, int (*run)());

}  // namespace krx::bench
