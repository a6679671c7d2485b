// What the benchmarks share: the server's statement counter read from the
// outside, running a whole program, a bare fetch to measure against, and
// the figure lines they print.
//
// A figure line is "name value target ok" or "name value target MISSED";
// a benchmark exits non-zero when any figure missed its target, so that
// `ctest -L bench --output-on-failure` shows it.
#pragma once

#include <mysql.h>

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace krx::bench {

// Counts the statements a whole program sends, as the server sees them:
// its "Questions" status before and after, less the reader's own
// statements (measured once, when the reader is made). The reader connects
// with `option_file` (an account that may read the global status).
class QuestionCounter {
 public:
  explicit QuestionCounter(const std::string& option_file);
  ~QuestionCounter();
  QuestionCounter(const QuestionCounter&) = delete;
  QuestionCounter& operator=(const QuestionCounter&) = delete;

  void Start();
  // Statements other clients sent since Start().
  std::uint64_t Stop();

 private:
  std::uint64_t Read();

  MYSQL* conn_;
  std::uint64_t own_ = 0;
  std::uint64_t start_ = 0;
};

// The processor time spent on behalf of one connection: this thread's
// (the client library's and the program's work) and that of the server
// thread serving the connection. Unlike the wall clock it does not grow
// with other work on the machine, and unlike this thread's time alone it
// counts the server's share, which a program's statements can make
// dearer. The server runs a thread per connection and names the one
// serving `conn` in its process list; it must run on this machine, in
// this process's namespace. Throws when that thread cannot be read.
class ConnectionCpu {
 public:
  explicit ConnectionCpu(MYSQL* conn);
  // Seconds both threads have run so far.
  double Seconds() const;
  // Seconds both threads ran while `work` ran.
  double Of(const std::function<void()>& work) const;

 private:
  std::string server_thread_;  // /proc/<thread>/schedstat
};

// Runs `argv` (no shell) with `stdin_path` as its standard input when not
// empty and its standard output in `out` when given; returns the exit
// status, or -1 when it could not run or ended by a signal. `cpu`, when
// given, receives the processor seconds it and the children it waited for
// used.
int RunProgram(const std::vector<std::string>& argv, const std::string& stdin_path = "",
               std::string* out = nullptr, double* cpu = nullptr);

// Processor seconds process `pid` has used so far, every thread's (in
// hundredths). Throws when it is gone.
double ProcessCpuSeconds(pid_t pid);

// tkdemo of this build tree on a new 80x25 pty, as xterm in a UTF-8
// locale; its pid (the pty's master in *fd), or -1 when it cannot start.
pid_t StartTkdemoOnPty(int* fd);

// Runs this benchmark again inside tests/support/private-server of
// `source_dir` (starting a server of its own there when `own_server`), with
// KRX_SOURCE_DIR and KRX_BUILD_DIR naming the trees it was built from, so
// that it needs nothing from its caller's environment. Returns at once when
// it already runs there; does not return otherwise (exits 1, saying so,
// when the wrapper cannot run).
void EnterPrivateServer(const char* name, const std::string& source_dir, const std::string& build_dir,
                        bool own_server);

// Keeps the memory a run frees in the process for the next run instead of
// handing it back to the system: a run that maps fresh memory pays a page
// fault for every page it touches, and what a fault costs here grows with
// the load on the machine (most of a long printout's time when busy).
// Call once, before the first run.
void KeepFreedMemory();

// Seconds on the monotonic clock.
double Now();

// Sends `statement` and drops whatever rows it answers with; a failure
// throws with the statement and the server's reason.
void Sql(MYSQL* conn, const std::string& statement);
// The first value of the first row `statement` answers with ("" when none).
std::string Value(MYSQL* conn, const std::string& statement);

// Seconds a bare client-library fetch of `query` takes on `conn` (sent,
// stored, every row read): the floor a program's own fetch of the same
// rows is measured against. Throws when it fails or brings other than
// `rows` rows.
double BareFetch(MYSQL* conn, const std::string& query, std::uint64_t rows);

// The share of one core, in percent, that the idle process `pid` takes:
// its own processor time (the kernel's count of its main thread, in
// nanoseconds) over ten windows of a second one after another, the lowest
// of them, so that a stretch in which other work on the machine made each
// of its wake-ups dearer does not decide the figure. `pass(seconds)` lets the time go by
// (draining the program's output where it needs that). Throws when the
// process is gone.
double IdleCpuPercent(pid_t pid, const std::function<void(double)>& pass);

// Prints one figure line; true when `value` is at most `target`.
bool Figure(const std::string& name, double value, double target);

// Prints a line for a count that must be exact.
bool ExactFigure(const std::string& name, std::uint64_t value, std::uint64_t expected);

}  // namespace krx::bench
