// What the benchmarks of krx-mg's windows share: the program's own
// connection opened as krx-mg opens it, and a main() that reports what a
// benchmark threw.
#pragma once

#include <string>

namespace krx::bench {

// Opens ProgramConnection() with the test HOME's option file (HOME must be
// set), without the connection report, and enters `database`; throws when
// either fails.
void ConnectProgram(const std::string& database);

// Runs `run` and returns its status; a thrown error is printed after
// `name` and gives 2.
int RunBenchmark(const char* name, int (*run)());

}  // namespace krx::bench
