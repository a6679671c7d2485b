// Opening and closing the connection of an interactive program.
//
// One routine for krx-mg, krx-pkpir and krx-admin; what differs between them
// is in ConnectSettings. The session every connection gets is set up by
// SqlConnection::Open (app/sql.h).
#pragma once

#include <cstdio>
#include <span>

#include "app/db/sql.h"

namespace krx {

// The server's socket is the first of these that exists.
inline constexpr const char* kServerSockets[] = {
    "/var/lib/mysql/mysql.sock",
    "/var/run/mysql/mysql.sock",
    "/var/run/mysqld/mysqld.sock",
};

// The first path of `candidates` that exists, or null.
const char* ChooseServerSocket(std::span<const char* const> candidates);

// What the connect routine prints to the terminal (the screen is not open yet).
enum class ConnectReport {
  kWarehouse,  // krx-mg: errors, progress and four report lines, charset included
  kLedger,     // krx-pkpir: errors, progress and three report lines
  kQuiet,      // krx-admin: only the missing-socket line
};

struct ConnectSettings {
  const char* database = "krx";
  // The option group read from the option files.
  const char* option_group = "client";
  // Names $HOME/.my.cnf to the client library as its option file.
  bool name_option_file = false;
  // $HOME/.my.cnf must be readable (else ERROR 11 and no attempt).
  bool require_option_file = true;
  // Given credentials; null takes them from the option files.
  const char* host = nullptr;
  const char* user = nullptr;
  const char* password = nullptr;
  ConnectReport report = ConnectReport::kWarehouse;
  std::FILE* out = stdout;
  // Waits after an error so the user can read it before the program ends.
  void (*pause)(unsigned seconds) = nullptr;  // null: sleep()
};

// krx-mg: option file $HOME/.my.cnf, group "client", full report.
ConnectSettings WarehouseConnectSettings();
// krx-pkpir: group "krx" of the default option files, no charset line.
ConnectSettings LedgerConnectSettings();
// krx-admin: the administrator's typed credentials to "localhost", the
// database name as option group, silent but for a missing socket. The
// pointers must outlive the call.
ConnectSettings AdminConnectSettings(const char* user, const char* password, const char* database);

// Connects `conn` (which must not be connected) as `settings` say and sets
// up its session. True on success; on failure the connection is closed and
// the messages and pause of the settings' report have been given.
bool ConnectDatabase(SqlConnection& conn, const ConnectSettings& settings);

// Closes the connection, printing "Disconnecting from mySQL server.... OK"
// to `out` unless it is null. Safe on a dead, closed or never opened
// connection.
void DisconnectDatabase(SqlConnection& conn, std::FILE* out);

}  // namespace krx
