// What the test fixtures cost, against the targets the test run is planned
// around:
//   company_db_s             a company database from its creation script
//   company_db_statements    statements the server got for it: one per
//                            statement of the script, nothing more
//   server_restart_s         stop and start again on existing data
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
using krx::bench::Now;
using krx::bench::RunProgram;

const std::string kSource = KRX_SOURCE_DIR;
const std::string kBuild = KRX_BUILD_DIR;
const std::string kTestdb = kSource + "/tests/support/testdb";
const std::string kScript = kBuild + "/schema/mysql_krx_mg.txt";
constexpr int kRuns = 3;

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

void Sql(MYSQL* conn, const std::string& statement) {
  if (mysql_query(conn, statement.c_str()) != 0) {
    throw std::runtime_error(statement + ": " + mysql_error(conn));
  }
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
    double t0 = Now();
    if (RunProgram(argv, kScript) != 0) throw std::runtime_error("loading the creation script failed");
    times.push_back(Now() - t0);
    if (i == 0) statements = counter.Stop() - client_own;
    Sql(admin.get(), std::string("DROP DATABASE ") + name);
  }
  bool ok = Figure("company_db_s", Median(times), 0.5);
  return krx::bench::ExactFigure("company_db_statements", statements, CountStatements(kScript)) && ok;
}

bool ServerRestart() {
  std::vector<double> times;
  for (int i = 0; i < kRuns; ++i) {
    double t0 = Now();
    std::string quiet;
    if (RunProgram({kTestdb, "restart"}, "", &quiet) != 0) throw std::runtime_error("testdb restart failed");
    times.push_back(Now() - t0);
  }
  return Figure("server_restart_s", Median(times), 0.5);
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
  setenv("KRX_BUILD_DIR", kBuild.c_str(), 1);
  setenv("KRX_SOURCE_DIR", kSource.c_str(), 1);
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

int main(int argc, char** argv) {
  (void)argc;
  if (std::getenv("KRX_BENCH_PRIVATE") == nullptr) {
    setenv("KRX_BENCH_PRIVATE", "1", 1);
    std::string wrapper = kSource + "/tests/support/private-server";
    std::string self = fs::canonical("/proc/self/exe").string();
    char* args[] = {wrapper.data(), const_cast<char*>("--no-server"), self.data(), nullptr};
    execv(args[0], args);
    std::perror("fixture_cost: private-server");
    return 1;
  }
  (void)argv;
  return RunInside();
}
