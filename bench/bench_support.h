// What the benchmarks share: the server's statement counter read from the
// outside, running a whole program, a bare fetch to measure against, and
// the figure lines they print.
//
// A figure line is "name value target ok" or "name value target MISSED";
// a benchmark exits non-zero when any figure missed its target, so that
// `ctest -L bench --output-on-failure` shows it.
#pragma once

#include <mysql.h>

#include <cstdint>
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

// Runs `argv` (no shell) with `stdin_path` as its standard input when not
// empty and its standard output in `out` when given; returns the exit
// status, or -1 when it could not run or ended by a signal.
int RunProgram(const std::vector<std::string>& argv, const std::string& stdin_path = "",
               std::string* out = nullptr);

// Seconds on the monotonic clock.
double Now();

// Seconds a bare client-library fetch of `query` takes on `conn` (sent,
// stored, every row read): the floor a program's own fetch of the same
// rows is measured against. Throws when it fails or brings other than
// `rows` rows.
double BareFetch(MYSQL* conn, const std::string& query, std::uint64_t rows);

// Prints one figure line; true when `value` is at most `target`.
bool Figure(const std::string& name, double value, double target);

// Prints a line for a count that must be exact.
bool ExactFigure(const std::string& name, std::uint64_t value, std::uint64_t expected);

}  // namespace krx::bench
