// idle_cpu PID: prints the share of one core, in percent, that the idle
// program PID takes, as IdleCpuPercent reads it; the idle benchmarks'
// screen drivers run it while their program waits at its menu.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>

#include "bench/bench_support.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: idle_cpu PID\n");
    return 2;
  }
  try {
    const double percent = krx::bench::IdleCpuPercent(std::atoi(argv[1]), [](double seconds) {
      std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    });
    std::printf("%.3f\n", percent);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "idle_cpu: %s\n", e.what());
    return 1;
  }
}
