// What an idle krx-pkpir costs the shared server:
//   ledger_idle_cpu_pct  share of one core it takes idle at the menu
//                        (bench_support.h's IdleCpuPercent; target 2: the
//                        idle loop waits on the terminal)
// The screen side (company, user, pty, CPU reading) is
// bench/ledger_idle_drive.py, which prints the percent.
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "bench/bench_program.h"
#include "bench/bench_support.h"

namespace {

const std::string kSource = KRX_SOURCE_DIR;
const std::string kBuild = KRX_BUILD_DIR;
constexpr double kIdleCpuPct = 2.0;

int Run() {
  setenv("KRX_SOURCE_DIR", kSource.c_str(), 1);
  setenv("KRX_BUILD_DIR", kBuild.c_str(), 1);
  setenv("PYTHONPATH", (kSource + "/tests/support:" + kSource + "/tests/ledger").c_str(), 1);
  setenv("PYTHONDONTWRITEBYTECODE", "1", 1);
  std::string out;
  if (krx::bench::RunProgram({"/usr/bin/python3", kSource + "/bench/ledger_idle_drive.py"}, "", &out) != 0) {
    throw std::runtime_error("the driver failed: " + out);
  }
  const double pct = std::strtod(out.c_str(), nullptr);
  return krx::bench::Figure("ledger_idle_cpu_pct", pct, kIdleCpuPct) ? 0 : 1;
}

}  // namespace

int main() { return krx::bench::RunBenchmark("ledger_idle", Run); }
