// What krx_db_chk costs over 20 company databases built from the creation
// script, where every table matches its definition:
//   db_chk_statements   statements the server got: at most one existence
//                       check, two session statements, three SHOWs per
//                       central table and, per table of bazy/mg, one SELECT
//                       and three SHOWs per database (3 + 2*3 + T*(1+3*D))
//   db_chk_run_s        the whole run
// Runs under tests/support/private-server (it re-executes itself there),
// with a server of its own.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "tests/support/test_server.h"

namespace {

namespace fs = std::filesystem;
using krx::bench::Now;
using krx::bench::RunProgram;
using krx::testsupport::OptionFile;

const std::string kSource = KRX_SOURCE_DIR;
const std::string kBuild = KRX_BUILD_DIR;
constexpr int kDatabases = 20;
constexpr double kRunTarget = 3.0;

using krx::bench::Sql;

std::string OptionValue(const std::string& file, const std::string& key) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  throw std::runtime_error("no " + key + " in " + file);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the tool with its progress text (thousands of lines) out of sight.
int RunQuietly(const std::vector<std::string>& argv) {
  std::fflush(stderr);
  int saved = dup(STDERR_FILENO);
  int null = open("/dev/null", O_WRONLY);
  dup2(null, STDERR_FILENO);
  close(null);
  int status = RunProgram(argv);
  dup2(saved, STDERR_FILENO);
  close(saved);
  return status;
}

int Run() {
  krx::testsupport::Connection admin = krx::testsupport::ConnectAs("admin");
  const std::vector<std::string> client = {"mariadb", "--defaults-file=" + OptionFile("admin"),
                                           "--default-character-set=latin1", "--batch"};
  for (int i = 0; i < kDatabases; ++i) {
    std::string name = "b_dbchk" + std::to_string(i);
    Sql(admin.get(), "CREATE DATABASE " + name);
    std::vector<std::string> argv = client;
    argv.push_back(name);
    if (RunProgram(argv, kBuild + "/schema/mysql_krx_mg.txt") != 0) {
      throw std::runtime_error("loading the creation script into " + name + " failed");
    }
    Sql(admin.get(), "INSERT INTO krx.KRX_DB SET Typ='0',Akt='1',DB_Name='" + name + "'");
  }

  fs::path dir = fs::temp_directory_path() / ("krx-bench-dbchk-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::copy(kBuild + "/schema/bazy", dir / "bazy", fs::copy_options::recursive);
  std::uint64_t tables = 0;
  for (const auto& entry : fs::directory_iterator(dir / "bazy/mg")) {
    if (entry.path().extension() == ".Fields") ++tables;
  }
  fs::current_path(dir);

  const std::string cnf = OptionFile("admin");
  krx::bench::QuestionCounter counter(cnf);
  counter.Start();
  double t0 = Now();
  int status = RunQuietly({kBuild + "/tools/krx_db_chk", "-h", "localhost", "-u", OptionValue(cnf, "user"), "-p",
                           OptionValue(cnf, "password")});
  double seconds = Now() - t0;
  // The server counts the closing of the connection as one more question.
  std::uint64_t statements = counter.Stop() - 1;
  std::string script = ReadFile(dir / "sql_update.txt");
  fs::current_path("/");
  fs::remove_all(dir);
  if (status != 0 || script.find("ALTER") != std::string::npos || script.find("CREATE") != std::string::npos) {
    std::fprintf(stderr, "krx_db_chk: status %d, update script:\n%s\n", status, script.c_str());
    return 1;
  }

  bool ok = krx::bench::ExactFigure("db_chk_statements", statements, 3 + 2 * 3 + tables * (1 + 3 * kDatabases));
  ok &= krx::bench::Figure("db_chk_run_s", seconds, kRunTarget);
  return ok ? 0 : 1;
}

}  // namespace

int main() {
  krx::bench::EnterPrivateServer("db_chk bench", kSource, kBuild, true);
  try {
    return Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "db_chk bench: %s\n", e.what());
    return 1;
  }
}
