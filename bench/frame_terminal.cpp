// What the application frame costs on a real terminal: the share of one
// core an idle tkdemo takes (bench_support.h), the bytes one Down key sends in the
// 10-row list, and the bytes of opening and closing a message box. tkdemo
// runs on a pty as xterm; the keys are that terminal's own strings.

#include <curses.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <term.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/bench_support.h"

namespace {

constexpr double kIdleTargetPercent = 2.0;
constexpr double kDownTargetBytes = 400;
constexpr double kBoxTargetBytes = 6 * 1024;
constexpr int kDownPresses = 20;

struct Demo {
  pid_t pid = -1;
  int fd = -1;
  std::string seen;
};

// Reads what the demo writes until it has been quiet for quietMs; returns
// the byte count.
std::size_t Drain(Demo& demo, int quietMs, int firstMs = 2000) {
  std::size_t total = 0;
  int wait = firstMs;
  for (;;) {
    pollfd fd{demo.fd, POLLIN, 0};
    if (poll(&fd, 1, wait) <= 0) return total;
    char buffer[65536];
    const ssize_t n = read(demo.fd, buffer, sizeof buffer);
    if (n <= 0) return total;
    total += static_cast<std::size_t>(n);
    demo.seen.append(buffer, static_cast<std::size_t>(n));
    if (demo.seen.size() > (1 << 20)) demo.seen.erase(0, demo.seen.size() - 4096);
    wait = quietMs;
  }
}

void WaitFor(Demo& demo, const char* text) {
  for (int i = 0; i < 100 && demo.seen.find(text) == std::string::npos; ++i) Drain(demo, 50, 100);
}

bool Start(Demo& demo) {
  demo.pid = krx::bench::StartTkdemoOnPty(&demo.fd);
  if (demo.pid < 0) return false;
  WaitFor(demo, "Refresh");
  Drain(demo, 300);
  return demo.seen.find("Refresh") != std::string::npos;
}

void Send(Demo& demo, const char* keys) {
  if (keys != nullptr && write(demo.fd, keys, std::strlen(keys)) < 0) std::perror("write");
}

const char* Key(const char* capability) {
  char* value = tigetstr(const_cast<char*>(capability));
  return value == nullptr || value == reinterpret_cast<char*>(-1) ? "" : value;
}

bool Report(const char* name, double value, double target) {
  const bool ok = value <= target;
  std::printf("%-28s %10.2f %10.2f %s\n", name, value, target, ok ? "ok" : "MISSED");
  return ok;
}

}  // namespace

int main() {
  int error = 0;
  if (setupterm(const_cast<char*>("xterm"), STDOUT_FILENO, &error) != OK) {
    std::fprintf(stderr, "no xterm terminfo\n");
    return 1;
  }
  Demo demo;
  if (!Start(demo)) {
    std::fprintf(stderr, "tkdemo did not start\n");
    return 1;
  }
  bool ok = true;

  // Idle: nothing is typed; the output is drained so the demo never blocks.
  const double percent = krx::bench::IdleCpuPercent(demo.pid, [&](double seconds) {
    const double end = krx::bench::Now() + seconds;
    while (krx::bench::Now() < end) Drain(demo, 200, 200);
  });
  ok &= Report("frame_idle_cpu_percent", percent, kIdleTargetPercent);

  // The message box of Plik > Komunikat, by its direct key.
  Send(demo, Key("kf3"));
  const std::size_t open = Drain(demo, 300);
  Send(demo, "\r");
  const std::size_t close = Drain(demo, 300);
  ok &= Report("frame_msgbox_open_bytes", static_cast<double>(open), kBoxTargetBytes);
  ok &= Report("frame_msgbox_close_bytes", static_cast<double>(close), kBoxTargetBytes);

  // Okna > Duża lista, then Down through the 100 rows.
  Send(demo, Key("kf10"));
  Drain(demo, 200);
  Send(demo, Key("kcuf1"));
  Drain(demo, 200);
  Send(demo, "\r");
  Drain(demo, 200);
  Send(demo, "d");
  WaitFor(demo, "Pozycja 000");
  Drain(demo, 300);
  std::size_t down = 0;
  for (int i = 0; i < kDownPresses; ++i) {
    Send(demo, Key("kcud1"));
    down += Drain(demo, 200);
  }
  ok &= Report("frame_bytes_per_down", static_cast<double>(down) / kDownPresses, kDownTargetBytes);

  kill(demo.pid, SIGKILL);
  waitpid(demo.pid, nullptr, 0);
  return ok ? 0 : 1;
}
