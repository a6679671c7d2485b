/*
 * Runs the testdb tool as a child process to make and drop company databases and to fill test
 * HOMEs, and opens client connections to the server. TestDatabase and TestHome reach the tool
 * through RunTestdb, which turns a bad exit into an exception. ConnectAs does not start the tool:
 * it works from the account's option file in the state directory.
 */
#include "tests/support/test_server.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace krx::testsupport {

namespace {

// ctest sets these; the compiled-in paths serve a test run by hand.
std::string EnvOr(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

std::string BuildDir() { return EnvOr("KRX_BUILD_DIR", KRX_DEFAULT_BUILD_DIR); }
std::string TestdbTool() { return EnvOr("KRX_SOURCE_DIR", KRX_DEFAULT_SOURCE_DIR) + "/tests/support/testdb"; }
// The temporary behind c_str() lives until the whole expression ends, and EnvOr returns a copy, so
// no dangling pointer is left.
std::string StateDir() { return EnvOr("KRX_TESTDB_DIR", (BuildDir() + "/testdb").c_str()); }

// Runs the testdb tool with `args` (no shell); returns its standard output.
// Its standard error goes to the test's, so a failure explains itself.
std::string RunTestdb(const std::vector<std::string>& args) {
  std::vector<std::string> argv_store = {TestdbTool()};
  argv_store.insert(argv_store.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of argv_store, so the vector must be complete before this
  // loop and stay unchanged until the spawn.
  for (std::string& a : argv_store) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("testdb: pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  std::string build_env = "KRX_BUILD_DIR=" + BuildDir();
  std::vector<char*> envp;
  for (char** e = environ; *e != nullptr; ++e) {
    // 14 is the length of "KRX_BUILD_DIR=". An inherited entry is left out so that the child finds
    // one value only, the one resolved here.
    if (std::string_view(*e).substr(0, 14) != "KRX_BUILD_DIR=") envp.push_back(*e);
  }
  envp.push_back(build_env.data());
  envp.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its write end before reading: while it stays open, read never returns
  // 0 and the loop below would hang.
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    throw std::runtime_error("cannot run " + argv_store[0]);
  }
  std::string output;
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    output.append(buf, static_cast<size_t>(n));
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal counts as a failure too, since it has no exit status to look at.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("testdb " + args.front() + " failed");
  }
  while (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

}  // namespace

std::string OptionFile(std::string_view account) {
  return StateDir() + "/" + std::string(account) + ".cnf";
}

Connection ConnectAs(std::string_view account, const std::string& database) {
  Connection conn(mysql_init(nullptr));
  if (!conn) throw std::runtime_error("mysql_init failed");
  const std::string file = OptionFile(account);
  mysql_options(conn.get(), MYSQL_READ_DEFAULT_FILE, file.c_str());
  mysql_options(conn.get(), MYSQL_READ_DEFAULT_GROUP, "client");
  mysql_options(conn.get(), MYSQL_SET_CHARSET_NAME, "latin1");
  // Null host, user and password leave those values to the option file read through the options
  // above.
  if (mysql_real_connect(conn.get(), nullptr, nullptr, nullptr,
                         database.empty() ? nullptr : database.c_str(), 0, nullptr, 0) == nullptr) {
    throw std::runtime_error("connecting as " + std::string(account) + ": " + mysql_error(conn.get()));
  }
  return conn;
}

// RunTestdb has cut the trailing newlines, so the output is the bare database name.
TestDatabase::TestDatabase() : name_(RunTestdb({"newdb"})) {}

TestDatabase::~TestDatabase() {
  try {
    RunTestdb({"dropdb", name_});
  } catch (const std::exception&) {
    // The server may be gone already; the database goes with it.
  }
}

TestHome::TestHome(const std::string& owner) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "krx-home-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
  std::vector<std::string> args = {"home", path_};
  if (!owner.empty()) {
    args.push_back("--owner");
    args.push_back(owner);
  }
  try {
    RunTestdb(args);
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the directory has to
    // be removed here.
    std::filesystem::remove_all(path_);
    throw;
  }
}

TestHome::~TestHome() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace krx::testsupport
