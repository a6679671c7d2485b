// The one server connection of a krx_db_chk run and its current result.
//
// The tool only reads: every statement it sends through RunQuery is a SHOW
// or a SELECT and must return rows.
#pragma once

#include <mysql.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace krx::db_chk {

// The server's sockets, searched in this order whatever the host is.
inline constexpr const char* kSocketPaths[] = {
    "/var/lib/mysql/mysql.sock",
    "/var/run/mysql/mysql.sock",
    "/var/run/mysqld/mysqld.sock",
};

// Statements are built in a buffer of this size; one that does not fit is
// not sent.
inline constexpr std::size_t kStatementBufferSize = 1024;

class Server {
 public:
  Server() = default;
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Connects to database "mysql" over the first socket that exists, then sets
  // the session the system always uses (latin1 transfer, lenient mode, a wait
  // timeout of days). Returns 0 or -1 with the reason on standard error.
  int Connect(const std::string& host, const std::string& user, const std::string& password);

  // Closes the connection and frees the current result; safe to repeat.
  void Disconnect();

  // Builds a statement from a format ("%s" and "%d" only) into the statement
  // buffer; false, with a message, when it would not fit.
  bool Format(std::string* statement, const char* format, ...) __attribute__((format(printf, 3, 4)));

  // Sends the statement and stores its rows as the current result, replacing
  // the one before. False, with "SQL ERROR 1" or "SQL ERROR 2", the statement
  // and the server's error text on standard error, when it fails or returns
  // no rows.
  bool RunQuery(const std::string& statement);

  // The current result: column names, and rows whose cells are nullptr for
  // SQL NULL. Valid until the next RunQuery.
  const std::vector<std::string>& ColumnNames() const { return names_; }
  unsigned RowCount() const { return row_count_; }
  // Next row of the current result, or nullptr after the last.
  MYSQL_ROW FetchRow();

  // True once a statement failed because the connection to the server was
  // lost; every statement after it would fail too.
  bool Lost() const { return lost_; }

  // Escapes a value for a quoted SQL text on this connection.
  std::string Escape(std::string_view value);

  // "Sprawdzam baze ..." : 2 when the database exists, 1 when it does not,
  // -1 when the query failed.
  int CheckDatabaseExists(const std::string& name);

 private:
  void ReportQueryFailure(int number, const std::string& statement);

  struct ResultFree {
    void operator()(MYSQL_RES* r) const { mysql_free_result(r); }
  };
  MYSQL* conn_ = nullptr;
  std::unique_ptr<MYSQL_RES, ResultFree> result_;
  std::vector<std::string> names_;
  unsigned row_count_ = 0;
  bool lost_ = false;
};

// The LIKE pattern that matches exactly this name: "\", "_" and "%" lose
// their wildcard meaning. The result still needs escaping as a SQL text.
std::string LikePatternFor(std::string_view name);

}  // namespace krx::db_chk
