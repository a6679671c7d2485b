#include "bench/bench_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

extern char** environ;

namespace krx::bench {

QuestionCounter::QuestionCounter(const std::string& option_file) : conn_(mysql_init(nullptr)) {
  if (conn_ == nullptr) throw std::runtime_error("mysql_init failed");
  mysql_options(conn_, MYSQL_READ_DEFAULT_FILE, option_file.c_str());
  mysql_options(conn_, MYSQL_READ_DEFAULT_GROUP, "client");
  if (mysql_real_connect(conn_, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0) == nullptr) {
    std::string err = mysql_error(conn_);
    mysql_close(conn_);
    throw std::runtime_error("counter reader: " + err);
  }
  // Two reads with nothing between them: what is left is the reader's own.
  std::uint64_t a = Read();
  own_ = Read() - a;
}

QuestionCounter::~QuestionCounter() { mysql_close(conn_); }

std::uint64_t QuestionCounter::Read() {
  if (mysql_query(conn_, "SHOW GLOBAL STATUS LIKE 'Questions'") != 0) {
    throw std::runtime_error(std::string("counter reader: ") + mysql_error(conn_));
  }
  MYSQL_RES* res = mysql_store_result(conn_);
  MYSQL_ROW row = res != nullptr ? mysql_fetch_row(res) : nullptr;
  std::uint64_t value = row != nullptr && row[1] != nullptr ? std::strtoull(row[1], nullptr, 10) : 0;
  mysql_free_result(res);
  return value;
}

void QuestionCounter::Start() { start_ = Read(); }

std::uint64_t QuestionCounter::Stop() { return Read() - start_ - own_; }

int RunProgram(const std::vector<std::string>& argv, const std::string& stdin_path, std::string* out) {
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
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
  }
  pid_t pid;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (out != nullptr) {
    close(pipe_fds[1]);
    if (rc == 0) {
      char buf[4096];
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
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double BareFetch(MYSQL* conn, const std::string& query, std::uint64_t rows) {
  const double start = Now();
  if (mysql_query(conn, query.c_str()) != 0) throw std::runtime_error(mysql_error(conn));
  MYSQL_RES* res = mysql_store_result(conn);
  if (res == nullptr) throw std::runtime_error(mysql_error(conn));
  std::uint64_t count = 0;
  while (mysql_fetch_row(res) != nullptr) ++count;
  mysql_free_result(res);
  if (count != rows) throw std::runtime_error("bare fetch: rows missing");
  return Now() - start;
}

bool Figure(const std::string& name, double value, double target) {
  bool ok = value <= target;
  std::printf("%-28s %10.4f %10.4f %s\n", name.c_str(), value, target, ok ? "ok" : "MISSED");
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
