// What an idle station costs the shared server, counted from the outside:
// tkdemo on a pty, left alone at the desktop, in an open drop-down menu
// and in an open dialog, then in the big clock, whose seconds must still
// turn. For each: the loop's wakeups a second (the process's voluntary
// context switches: every time its wait for the terminal ended) and the
// processor time used, in percent of one core.
//   idle_<place>_wakeups_per_s  target 2
//   idle_<place>_cpu_pct        target 0.1
// The first argument sets the seconds per place (default 60).

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "bench/bench_support.h"

namespace {

constexpr double kWakeupsTarget = 2.0;
constexpr double kCpuPctTarget = 0.1;
constexpr int kClockSeconds = 10;

struct Demo {
  pid_t pid = -1;
  int fd = -1;
  std::string seen;
};

// Reads what the demo writes for ms milliseconds, so it never blocks on a
// full pty.
void Drain(Demo& demo, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    pollfd fd{demo.fd, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[65536];
    const ssize_t n = read(demo.fd, buffer, sizeof buffer);
    if (n <= 0) return;
    demo.seen.append(buffer, static_cast<std::size_t>(n));
    if (demo.seen.size() > (1 << 20)) demo.seen.erase(0, demo.seen.size() - 65536);
  }
}

bool WaitFor(Demo& demo, const char* text) {
  for (int i = 0; i < 100; ++i) {
    if (demo.seen.find(text) != std::string::npos) return true;
    Drain(demo, 100);
  }
  return false;
}

bool Start(Demo& demo) {
  demo.pid = krx::bench::StartTkdemoOnPty(&demo.fd);
  if (demo.pid < 0) return false;
  return WaitFor(demo, "Refresh");
}

void Send(Demo& demo, const char* keys) {
  demo.seen.clear();
  if (write(demo.fd, keys, std::strlen(keys)) < 0) std::perror("write");
}

// Voluntary context switches of the process so far.
long Wakeups(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::atol(line.c_str() + 24);
  }
  return -1;
}

// Processor time of the process so far, in nanoseconds.
double CpuNs(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  double ns = 0;
  schedstat >> ns;
  return ns;
}

struct Cost {
  double wakeupsPerSecond;
  double cpuPercent;
};

// What the demo costs left alone for `seconds`.
Cost Measure(Demo& demo, int seconds) {
  Drain(demo, 500);
  const long wakeups = Wakeups(demo.pid);
  const double cpu = CpuNs(demo.pid);
  const auto start = std::chrono::steady_clock::now();
  Drain(demo, seconds * 1000);
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {(Wakeups(demo.pid) - wakeups) / elapsed, 100.0 * (CpuNs(demo.pid) - cpu) / 1e9 / elapsed};
}

// Prints a place's two figures; true when both met their targets.
bool Report(const char* place, Cost cost) {
  const std::string name = std::string("idle_") + place;
  bool ok = krx::bench::Figure(name + "_wakeups_per_s", cost.wakeupsPerSecond, kWakeupsTarget);
  ok &= krx::bench::Figure(name + "_cpu_pct", cost.cpuPercent, kCpuPctTarget);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  Demo demo;
  if (!Start(demo)) {
    std::fprintf(stderr, "tkdemo did not start\n");
    return 2;
  }
  bool ok = Report("desktop", Measure(demo, seconds));
  Send(demo, "\x10");  // Ctrl-P: the "Plik" drop-down
  if (!WaitFor(demo, "Komunikat")) return 2;
  ok &= Report("menu", Measure(demo, seconds));
  Send(demo, "\x1b\x1b");
  Drain(demo, 500);
  Send(demo, "\x06" "f");  // Ctrl-F, f: the form
  if (!WaitFor(demo, "Formularz")) return 2;
  ok &= Report("dialog", Measure(demo, seconds));
  Send(demo, "\x1b");
  Drain(demo, 500);
  // The clock wakes once a second, and only then: its seconds turn.
  Send(demo, "\x0f" "g");  // Ctrl-O, g: the big clock
  Drain(demo, 1500);
  const Cost clock = Measure(demo, kClockSeconds);
  ok &= krx::bench::Figure("idle_clock_wakeups_per_s", clock.wakeupsPerSecond, kWakeupsTarget);
  std::printf("idle_clock_cpu_pct %.4f (no target: six large digits redrawn a second)\n", clock.cpuPercent);
  if (clock.wakeupsPerSecond < 0.8) {
    std::printf("the clock woke %.2f times a second: its seconds do not turn\n", clock.wakeupsPerSecond);
    ok = false;
  }
  kill(demo.pid, SIGKILL);
  waitpid(demo.pid, nullptr, 0);
  return ok ? 0 : 1;
}
