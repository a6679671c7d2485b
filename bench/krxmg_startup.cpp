// What krx-mg costs from its start to the first menu, for the user jan on a
// fixture company database:
//   krxmg_right_checks     statements asking for one right of the menu;
//                          one per menu item behind a right, nothing more
//   krxmg_other_statements every other statement of the start-up (the
//                          station id and the look for cards it left
//                          included)
//   krxmg_idle_cpu_pct     share of one core it takes idle at the menu
//                          (bench_support.h's IdleCpuPercent)
//   krxmg_other_statements_fiscal
//                          the same start-up with fiscal printing on,
//                          against fiscal-standin: the printer's header
//                          lines come on top
// The screen side (fixture, pty, keys, CPU reading) is
// bench/krxmg_startup_drive.py; this program counts what the server saw.
// The right checks are picked out of the server's general log, which is on
// only while krx-mg starts.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>

#include "bench/bench_support.h"
#include "tests/support/test_server.h"

namespace {

const std::string kSource = KRX_SOURCE_DIR;
const std::string kBuild = KRX_BUILD_DIR;
constexpr std::uint64_t kRightChecks = 66;
constexpr double kOtherStatements = 15;
constexpr double kOtherStatementsFiscal = 18;
constexpr double kIdleCpuPct = 2.0;

using krx::bench::Sql;
using krx::bench::Value;

// The driver script with a pipe each way: cues come as lines from it, and
// a line back lets it go on.
class Driver {
 public:
  explicit Driver(bool fiscal) {
    int to[2], from[2];
    if (pipe(to) != 0 || pipe(from) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      dup2(to[0], STDIN_FILENO);
      dup2(from[1], STDOUT_FILENO);
      close(to[0]), close(to[1]), close(from[0]), close(from[1]);
      const std::string script = kSource + "/bench/krxmg_startup_drive.py";
      execl("/usr/bin/python3", "python3", script.c_str(), fiscal ? "--fiscal" : static_cast<char*>(nullptr),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(to[0]);
    close(from[1]);
    in_ = fdopen(to[1], "w");
    out_ = fdopen(from[0], "r");
  }
  ~Driver() {
    if (in_ != nullptr) std::fclose(in_);
    if (out_ != nullptr) std::fclose(out_);
    if (pid_ > 0) {
      int status;
      waitpid(pid_, &status, 0);
    }
  }
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  std::string Line() {
    char buf[256];
    if (std::fgets(buf, sizeof buf, out_) == nullptr) throw std::runtime_error("the driver script failed");
    std::string line(buf);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
  }
  void Expect(const std::string& cue) {
    const std::string line = Line();
    if (line != cue) throw std::runtime_error("driver said \"" + line + "\", not \"" + cue + "\"");
  }
  void Go() {
    std::fputs("\n", in_);
    std::fflush(in_);
  }

 private:
  pid_t pid_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
};

struct StartUp {
  std::uint64_t rights = 0;  // statements asking for one right
  std::uint64_t others = 0;  // every other statement
};

// One start of krx-mg up to the menu, counted; `driver` then waits at the
// menu for its next cue.
StartUp CountStartUp(MYSQL* root, Driver& driver) {
  krx::bench::QuestionCounter counter(krx::testsupport::OptionFile("root"));
  const std::string general_log = Value(root, "SELECT @@global.general_log");
  const std::string log_output = Value(root, "SELECT @@global.log_output");
  driver.Expect("ready");
  Sql(root, "SET GLOBAL log_output='TABLE'");
  Sql(root, "SET GLOBAL general_log=1");
  const std::string since = Value(root, "SELECT NOW(6)");
  counter.Start();
  driver.Go();
  driver.Expect("menu");
  const std::uint64_t total = counter.Stop();
  Sql(root, "SET GLOBAL general_log=" + general_log);
  Sql(root, "SET GLOBAL log_output='" + log_output + "'");
  const std::uint64_t rights = std::stoull(Value(
      root,
      "SELECT COUNT(*) FROM mysql.general_log WHERE event_time>='" + since +
          "' AND command_type='Query'"
          " AND argument LIKE 'SELECT ID FROM krx.UzytAcc WHERE Uzyt_ID=% AND Access_ID=%'"));
  return {rights, total - rights};
}

bool Run() {
  krx::testsupport::Connection root = krx::testsupport::ConnectAs("root");
  bool ok = true;
  {
    Driver driver(false);
    const StartUp off = CountStartUp(root.get(), driver);
    driver.Go();
    const double idle = std::stod(driver.Line());
    ok = krx::bench::ExactFigure("krxmg_right_checks", off.rights, kRightChecks) && ok;
    ok = krx::bench::Figure("krxmg_other_statements", static_cast<double>(off.others), kOtherStatements) && ok;
    ok = krx::bench::Figure("krxmg_idle_cpu_pct", idle, kIdleCpuPct) && ok;
  }
  Driver driver(true);
  const StartUp on = CountStartUp(root.get(), driver);
  driver.Go();
  return krx::bench::Figure("krxmg_other_statements_fiscal", static_cast<double>(on.others),
                            kOtherStatementsFiscal) &&
         ok;
}

}  // namespace

int main() {
  setenv("KRX_SOURCE_DIR", kSource.c_str(), 1);
  setenv("KRX_BUILD_DIR", kBuild.c_str(), 1);
  setenv("PYTHONPATH", (kSource + "/tests/support").c_str(), 1);
  setenv("PYTHONDONTWRITEBYTECODE", "1", 1);
  try {
    return Run() ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "krxmg_startup: %s\n", e.what());
    return 1;
  }
}
