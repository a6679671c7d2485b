// What the test fixtures cost, against the targets the test run is planned
// around, in processor seconds so that other work on the machine does not
// move them (the waits for the disk are left out):
//   company_db_s             a company database from its creation script:
//                            the client's and the server's
//   company_db_statements    statements the server got for it: one per
//                            statement of the script, nothing more
//   server_restart_s         stop and start again on existing data: the
//                            fixture tool's, its children's and the new
//                            server's start-up
//   driver_ms_per_key        one key through the screen driver to the probe
//                            and back on the screen
// Runs in a mount namespace of its own (it re-executes itself under
// tests/support/private-server) with a server it starts and stops itself.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "tests/support/test_server.h"

namespace {

namespace fs = std::filesystem;
using krx::bench::Figure;
using krx::bench::ProcessCpuSeconds;
using krx::bench::RunProgram;

const std::string kSource = KRX_SOURCE_DIR;
const std::string kBuild = KRX_BUILD_DIR;
const std::string kTestdb = kSource + "/tests/support/testdb";
const std::string kScript = kBuild + "/schema/mysql_krx_mg.txt";
constexpr int kRuns = 3;
// Processor seconds of a restart: about 1.7 with the machine loaded (load
// average 25-45), the tool's bash and probes 1.0 of them and the server's
// start-up 0.7.
constexpr double kRestartTarget = 2.5;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Statements in a creation script: every one ends a line with ";".
std::uint64_t CountStatements(const std::string& path) {
  std::ifstream in(path);
  std::uint64_t n = 0;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#' && line.back() == ';') ++n;
  }
  return n;
}

using krx::bench::Sql;

// The test server's pid, as the fixture tool keeps it.
pid_t ServerPid() {
  std::ifstream in(std::string(std::getenv("KRX_TESTDB_DIR")) + "/mariadbd.pid");
  pid_t pid = 0;
  if (!(in >> pid)) throw std::runtime_error("no server pid");
  return pid;
}

bool CompanyDatabase() {
  krx::testsupport::Connection admin = krx::testsupport::ConnectAs("admin");
  krx::bench::QuestionCounter counter(krx::testsupport::OptionFile("admin"));
  const std::vector<std::string> client = {
      "mariadb", "--defaults-file=" + krx::testsupport::OptionFile("admin"),
      "--default-character-set=latin1", "--batch"};
  // The client's own cost of a run (its connection), measured on an empty
  // input, is not the script's.
  counter.Start();
  if (RunProgram(client, "/dev/null") != 0) throw std::runtime_error("the mariadb client failed");
  const std::uint64_t client_own = counter.Stop();

  std::vector<double> times;
  std::uint64_t statements = 0;
  for (int i = 0; i < kRuns; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "t_bench%03d", i);
    Sql(admin.get(), std::string("CREATE DATABASE ") + name);
    std::vector<std::string> argv = client;
    argv.push_back(name);
    counter.Start();
    const double server_before = ProcessCpuSeconds(ServerPid());
    double client = 0;
    if (RunProgram(argv, kScript, nullptr, &client) != 0) {
      throw std::runtime_error("loading the creation script failed");
    }
    times.push_back(client + ProcessCpuSeconds(ServerPid()) - server_before);
    if (i == 0) statements = counter.Stop() - client_own;
    Sql(admin.get(), std::string("DROP DATABASE ") + name);
  }
  bool ok = Figure("company_db_s", Median(times), 0.5);
  return krx::bench::ExactFigure("company_db_statements", statements, CountStatements(kScript)) && ok;
}

bool ServerRestart() {
  std::vector<double> times;
  for (int i = 0; i < kRuns; ++i) {
    std::string quiet;
    double tool = 0;
    if (RunProgram({kTestdb, "restart"}, "", &quiet, &tool) != 0) throw std::runtime_error("testdb restart failed");
    times.push_back(tool + ProcessCpuSeconds(ServerPid()));
  }
  return Figure("server_restart_s", Median(times), kRestartTarget);
}

bool DriverKeys() {
  std::string out;
  int rc = RunProgram({"/usr/bin/python3", kSource + "/bench/fixture_cost_keys.py"}, "", &out);
  if (rc != 0) throw std::runtime_error("the driver run failed");
  return Figure("driver_ms_per_key", std::stod(out), 50.0);
}

int RunInside() {
  char state[] = "/tmp/krx-bench-XXXXXX";
  if (mkdtemp(state) == nullptr) return 1;
  setenv("KRX_TESTDB_DIR", state, 1);
  setenv("PYTHONPATH", (kSource + "/tests/support").c_str(), 1);
  setenv("PYTHONDONTWRITEBYTECODE", "1", 1);
  bool ok = false;
  try {
    std::string quiet;
    if (RunProgram({kTestdb, "start"}, "", &quiet) != 0) throw std::runtime_error("testdb start failed");
    ok = CompanyDatabase();
    ok = ServerRestart() && ok;
    ok = DriverKeys() && ok;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fixture_cost: %s\n", e.what());
    ok = false;
  }
  std::string quiet;
  RunProgram({kTestdb, "stop"}, "", &quiet);
  std::error_code ignored;
  fs::remove_all(state, ignored);
  return ok ? 0 : 1;
}

}  // namespace

int main() {
  krx::bench::EnterPrivateServer("fixture_cost", kSource, kBuild, false);
  return RunInside();
}
