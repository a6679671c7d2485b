/*
 * Turns a ConnectSettings value into an open session on a SqlConnection, and closes it again. The
 * three factories only fill in settings; ConnectDatabase then sets the client options, checks the
 * option file, picks a socket and opens, in that order. Each refusal returns false, and the
 * settings decide what is printed and how long the program waits.
 */
#include "app/db/connect.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace krx {

namespace {

void Pause(const ConnectSettings& s, unsigned seconds) {
  if (s.pause != nullptr) {
    s.pause(seconds);
  } else {
    sleep(seconds);
  }
}

bool Verbose(const ConnectSettings& s) { return s.report != ConnectReport::kQuiet && s.out != nullptr; }

// With HOME unset this gives "/.my.cnf", a path in the root directory.
std::string OptionFilePath() {
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.my.cnf";
}

// Needs a connected handle, since the host and server lines describe the live session.
void PrintReport(const SqlConnection& conn, const ConnectSettings& s) {
  MYSQL* h = conn.handle();
  if (s.report == ConnectReport::kWarehouse) {
    std::fprintf(s.out, "HOST...........: %s\n", mysql_get_host_info(h));
    std::fprintf(s.out, "SERVER VERSION.: %s\n", mysql_get_server_info(h));
    std::fprintf(s.out, "CLIENT VERSION.: %s\n", mysql_get_client_info());
    std::fprintf(s.out, "DEFAULT CHARSET: %s\n", mysql_character_set_name(h));
  } else {
    std::fprintf(s.out, "HOST..........: %s\n", mysql_get_host_info(h));
    std::fprintf(s.out, "SERVER VERSION: %s\n", mysql_get_server_info(h));
    std::fprintf(s.out, "CLIENT VERSION: %s\n", mysql_get_client_info());
  }
}

}  // namespace

// Tests existence only, so a socket file left by a stopped server is still chosen and the failure
// shows at Open. The result points into the caller's strings.
const char* ChooseServerSocket(std::span<const char* const> candidates) {
  for (const char* path : candidates) {
    struct stat st;
    if (stat(path, &st) == 0) return path;
  }
  return nullptr;
}

ConnectSettings WarehouseConnectSettings() {
  ConnectSettings s;
  s.name_option_file = true;
  return s;
}

ConnectSettings LedgerConnectSettings() {
  ConnectSettings s;
  s.option_group = "krx";
  s.report = ConnectReport::kLedger;
  return s;
}

ConnectSettings AdminConnectSettings(const char* user, const char* password, const char* database) {
  ConnectSettings s;
  s.database = database;
  s.option_group = database;
  s.require_option_file = false;
  s.host = "localhost";
  s.user = user;
  s.password = password;
  s.report = ConnectReport::kQuiet;
  return s;
}

bool ConnectDatabase(SqlConnection& conn, const ConnectSettings& s) {
  const bool verbose = Verbose(s);
  MYSQL* h = conn.handle();
  const std::string option_file = OptionFilePath();

  // Options go in before Open because the client library reads them while connecting. A failure
  // here is told but does not stop the attempt.
  if (s.name_option_file && mysql_options(h, MYSQL_READ_DEFAULT_FILE, option_file.c_str()) != 0 && verbose) {
    std::fputs("\nmySQL ERROR: nie mozna wybrac pliku konfiguracyjnego.\n", s.out);
    std::fflush(s.out);
    Pause(s, 5);
  }
  if (mysql_options(h, MYSQL_READ_DEFAULT_GROUP, s.option_group) != 0 && s.name_option_file && verbose) {
    std::fputs("\nmySQL ERROR: nie mozna odczytac pliku konfiguracyjnego.\n", s.out);
    std::fflush(s.out);
    Pause(s, 5);
  }
  if (s.require_option_file && access(option_file.c_str(), R_OK) != 0) {
    if (verbose) std::fprintf(s.out, "\nERROR 11: Blad odczytu pliku : %s\n", option_file.c_str());
    return false;
  }

  const char* socket = ChooseServerSocket(kServerSockets);
  if (socket == nullptr) {
    // Tests `out` rather than `verbose`, so kQuiet prints this line too.
    if (s.out != nullptr) std::fputs("\nERROR 2: nie mozna odnalezc pliku mysql.sock\n", s.out);
    return false;
  }

  if (verbose) {
    std::fputs("Connecting to mySQL server....", s.out);
    // The text has no newline, so without the flush it could stay buffered while the connect
    // blocks.
    std::fflush(s.out);
  }
  if (!conn.Open(s.host, s.user, s.password, s.database, socket)) {
    if (verbose) {
      // Read before Close, which replaces the handle and loses the error text.
      std::fprintf(s.out, "\nERROR 1: %s\n", mysql_error(conn.handle()));
      std::fflush(s.out);
      Pause(s, 3);
    }
    // Open can also fail after connecting, while setting up the session, so a live connection may
    // need closing here.
    conn.Close();
    return false;
  }
  if (verbose) {
    std::fputs(" OK\n", s.out);
    PrintReport(conn, s);
    std::fflush(s.out);
  }
  return true;
}

void DisconnectDatabase(SqlConnection& conn, std::FILE* out) {
  if (out != nullptr) {
    std::fputs("Disconnecting from mySQL server....", out);
    std::fflush(out);
  }
  conn.Close();
  if (out != nullptr) {
    std::fputs(" OK\n", out);
    std::fflush(out);
  }
}

}  // namespace krx
