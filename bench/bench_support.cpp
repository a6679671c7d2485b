/*
 * Measures what programs and connections cost, through three sources: the server's status counter,
 * the kernel's /proc files and the usage wait4 reports. The /proc and counter readers return
 * running totals, so a cost is the difference between two reads with the work in between. Failed
 * server calls and unreadable /proc files mostly surface as exceptions, while running a program
 * reports failure as -1. The two printing functions at the end turn a measured number into a line
 * and a verdict that the caller combines into its exit status.
 */
#include "bench/bench_support.h"

#include <fcntl.h>
#include <malloc.h>
#include <pty.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "bench/best_of_turns.h"

extern char** environ;

namespace krx::bench {

QuestionCounter::QuestionCounter(const std::string& option_file) : conn_(mysql_init(nullptr)) {
  if (conn_ == nullptr) throw std::runtime_error("mysql_init failed");
  mysql_options(conn_, MYSQL_READ_DEFAULT_FILE, option_file.c_str());
  mysql_options(conn_, MYSQL_READ_DEFAULT_GROUP, "client");
  // The null and zero arguments leave host, user, password and port to the option file read
  // through the two options above.
  if (mysql_real_connect(conn_, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0) == nullptr) {
    // The message is copied first because mysql_close frees the handle that holds it.
    std::string err = mysql_error(conn_);
    mysql_close(conn_);
    throw std::runtime_error("counter reader: " + err);
  }
  // Two reads with nothing between them: what is left is the reader's own.
  std::uint64_t a = Read();
  // The second read counts its own statement, so the difference is what one read adds, and Stop()
  // subtracts it.
  own_ = Read() - a;
}

QuestionCounter::~QuestionCounter() { mysql_close(conn_); }

std::uint64_t QuestionCounter::Read() {
  if (mysql_query(conn_, "SHOW GLOBAL STATUS LIKE 'Questions'") != 0) {
    throw std::runtime_error(std::string("counter reader: ") + mysql_error(conn_));
  }
  MYSQL_RES* res = mysql_store_result(conn_);
  MYSQL_ROW row = res != nullptr ? mysql_fetch_row(res) : nullptr;
  // A missing row or a NULL value reads as 0 rather than as an error.
  std::uint64_t value = row != nullptr && row[1] != nullptr ? std::strtoull(row[1], nullptr, 10) : 0;
  mysql_free_result(res);
  return value;
}

namespace {

// Seconds a schedstat file says its task has run (the kernel counts
// nanoseconds); -1 when the task is gone.
double ScheduledSeconds(const std::string& path) {
  std::FILE* in = std::fopen(path.c_str(), "r");
  unsigned long long ns = 0;
  const bool read = in != nullptr && std::fscanf(in, "%llu", &ns) == 1;
  if (in != nullptr) std::fclose(in);
  // The minus one cannot be mistaken for a time, since the count is unsigned; 2,500,000,000 ns
  // gives 2.5.
  return read ? static_cast<double>(ns) * 1e-9 : -1;
}


}  // namespace

// The query runs on the measured connection itself, so CONNECTION_ID() picks out its own server
// thread. The path is built once and stays tied to that thread.
ConnectionCpu::ConnectionCpu(MYSQL* conn)
    : server_thread_("/proc/" +
                     Value(conn, "SELECT TID FROM information_schema.PROCESSLIST WHERE ID=CONNECTION_ID()") +
                     "/schedstat") {
  if (ScheduledSeconds(server_thread_) < 0) throw std::runtime_error("cannot read " + server_thread_);
}

// ThreadSeconds() covers only the calling thread, so both readings of a difference must be taken
// on the thread that does the work.
double ConnectionCpu::Seconds() const {
  const double server = ScheduledSeconds(server_thread_);
  if (server < 0) throw std::runtime_error("the server thread is gone: " + server_thread_);
  return server + ThreadSeconds();
}

double ConnectionCpu::Of(const std::function<void()>& work) const {
  const double start = Seconds();
  work();
  return Seconds() - start;
}

void QuestionCounter::Start() { start_ = Read(); }

// With 100 at Start(), five foreign statements and one for the reader's own, Read() gives 106 and
// the result is 5.
std::uint64_t QuestionCounter::Stop() { return Read() - start_ - own_; }

int RunProgram(const std::vector<std::string>& argv, const std::string& stdin_path, std::string* out,
               double* cpu) {
  // The spawn call wants writable char pointers, so they point into this copy, which must not
  // change size once they are taken.
  std::vector<std::string> store = argv;
  std::vector<char*> args;
  for (std::string& a : store) args.push_back(a.data());
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!stdin_path.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, stdin_path.c_str(), O_RDONLY, 0);
  }
  int pipe_fds[2] = {-1, -1};
  if (out != nullptr) {
    if (pipe(pipe_fds) != 0) return -1;
    // The child's actions run in this order: the write end becomes standard output before both
    // original descriptors are closed.
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
  }
  pid_t pid;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (out != nullptr) {
    // While the parent held its write end open, the read loop below would never see end of file.
    close(pipe_fds[1]);
    if (rc == 0) {
      char buf[4096];
      // The output is drained before waiting; a child blocked on a full pipe would otherwise never
      // exit.
      for (ssize_t n; (n = read(pipe_fds[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        out->append(buf, static_cast<size_t>(n));
      }
    }
    close(pipe_fds[0]);
  }
  if (rc != 0) return -1;
  int status = 0;
  rusage usage{};
  // A signal can interrupt the wait, so only other errors give up. wait4 also fills in the
  // processor time used.
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) return -1;
  }
  if (cpu != nullptr) {
    *cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void EnterPrivateServer(const char* name, const std::string& source_dir, const std::string& build_dir,
                        bool own_server) {
  // The variable set below survives the exec, so the second start of this benchmark returns here
  // instead of wrapping itself again.
  if (std::getenv("KRX_BENCH_PRIVATE") != nullptr) return;
  setenv("KRX_BENCH_PRIVATE", "1", 1);
  setenv("KRX_SOURCE_DIR", source_dir.c_str(), 1);
  setenv("KRX_BUILD_DIR", build_dir.c_str(), 1);
  std::string wrapper = source_dir + "/tests/support/private-server";
  std::string no_server = "--no-server";
  // Resolved before the exec, because afterwards /proc/self/exe would name another program.
  std::string self = std::filesystem::canonical("/proc/self/exe").string();
  std::vector<char*> args = {wrapper.data()};
  if (!own_server) args.push_back(no_server.data());
  args.push_back(self.data());
  args.push_back(nullptr);
  // On success execv does not return, so the lines below run only when it failed.
  execv(args[0], args.data());
  std::fprintf(stderr, "%s: %s: %s\n", name, wrapper.c_str(), std::strerror(errno));
  std::exit(1);
}

void KeepFreedMemory() {
  // Blocks up to the largest the allocator takes from its heap come from
  // there, and the heap is never trimmed.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
}

double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void Sql(MYSQL* conn, const std::string& statement) {
  if (mysql_query(conn, statement.c_str()) != 0) throw std::runtime_error(statement + ": " + mysql_error(conn));
  // A result left unread would make the connection refuse its next statement; statements without
  // rows give null here.
  if (MYSQL_RES* res = mysql_store_result(conn)) mysql_free_result(res);
}

std::string Value(MYSQL* conn, const std::string& statement) {
  if (mysql_query(conn, statement.c_str()) != 0) throw std::runtime_error(statement + ": " + mysql_error(conn));
  MYSQL_RES* res = mysql_store_result(conn);
  MYSQL_ROW row = res != nullptr ? mysql_fetch_row(res) : nullptr;
  // The text is copied before the result that owns it is freed. A NULL value also gives an empty
  // string.
  std::string value = row != nullptr && row[0] != nullptr ? row[0] : "";
  mysql_free_result(res);
  return value;
}

double BareFetch(MYSQL* conn, const std::string& query, std::uint64_t rows) {
  const double start = Now();
  if (mysql_query(conn, query.c_str()) != 0) throw std::runtime_error(mysql_error(conn));
  MYSQL_RES* res = mysql_store_result(conn);
  if (res == nullptr) throw std::runtime_error(mysql_error(conn));
  std::uint64_t count = 0;
  while (mysql_fetch_row(res) != nullptr) ++count;
  mysql_free_result(res);
  // A short or long result would make the time meaningless as a floor, so the count must match
  // exactly.
  if (count != rows) throw std::runtime_error("bare fetch: rows missing");
  return Now() - start;
}

namespace {

constexpr int kIdleWindows = 10;
constexpr double kIdleWindowSeconds = 1.0;

// Seconds process `pid` has run.
double RunSeconds(pid_t pid) {
  // The process-level schedstat covers the main thread alone, unlike the stat file
  // ProcessCpuSeconds() reads.
  const std::string path = "/proc/" + std::to_string(pid) + "/schedstat";
  const double seconds = ScheduledSeconds(path);
  if (seconds < 0) throw std::runtime_error("cannot read " + path);
  return seconds;
}

}  // namespace

pid_t StartTkdemoOnPty(int* fd) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  const std::string program = std::string(KRX_BUILD_DIR) + "/tesselkit/demo/tkdemo";
  const pid_t pid = forkpty(fd, nullptr, nullptr, &size);
  if (pid == 0) {
    setenv("TERM", "xterm", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    // _exit leaves the stdio buffers copied from the parent unflushed, so its pending output is
    // not printed twice.
    _exit(127);
  }
  return pid;
}

double ProcessCpuSeconds(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  std::FILE* in = std::fopen(path.c_str(), "r");
  char line[1024] = "";
  const bool read = in != nullptr && std::fgets(line, sizeof line, in) != nullptr;
  if (in != nullptr) std::fclose(in);
  // The fields after the name, which is in parentheses and may hold spaces:
  // user and system time are the 12th and 13th of them.
  const char* rest = read ? std::strrchr(line, ')') : nullptr;
  unsigned long long user = 0, system = 0;
  // The last closing parenthesis is used because the name may contain one too. Starred fields are
  // skipped and not counted, so success is exactly 2.
  if (rest == nullptr ||
      std::sscanf(rest + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) != 2) {
    throw std::runtime_error("cannot read " + path);
  }
  // Both times are in clock ticks: 150 user and 50 system at 100 ticks a second make 2 seconds.
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double IdleCpuPercent(pid_t pid, const std::function<void(double)>& pass) {
  double lowest = 1e9;
  double cpu = RunSeconds(pid);
  double start = Now();
  for (int i = 0; i < kIdleWindows; ++i) {
    pass(kIdleWindowSeconds);
    const double cpu_now = RunSeconds(pid);
    const double now = Now();
    // The division uses the measured length, since a pass may overrun: 0.003 s of processor time
    // over 1.2 s is 0.25 percent.
    lowest = std::min(lowest, 100.0 * (cpu_now - cpu) / (now - start));
    // Each window starts at the readings that ended the last one, so no time falls between them.
    cpu = cpu_now;
    start = now;
  }
  return lowest;
}

bool Figure(const std::string& name, double value, double target) {
  // A value equal to the target passes, while a NaN compares false and is reported as missed.
  bool ok = value <= target;
  std::printf("%-28s %10.4f %10.4f %s\n", name.c_str(), value, target, ok ? "ok" : "MISSED");
  // Flushed at once so that the line is not lost if the benchmark later ends abnormally.
  std::fflush(stdout);
  return ok;
}

bool ExactFigure(const std::string& name, std::uint64_t value, std::uint64_t expected) {
  bool ok = value == expected;
  std::printf("%-28s %10llu %10llu %s\n", name.c_str(), static_cast<unsigned long long>(value),
              static_cast<unsigned long long>(expected), ok ? "ok" : "MISSED");
  std::fflush(stdout);
  return ok;
}

}  // namespace krx::bench
