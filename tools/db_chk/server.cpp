/*
 * Holds one client connection and the single stored result of its latest query. A caller connects
 * first, builds a statement with Format, runs it with RunQuery and then reads the rows one by one;
 * each new query discards the previous result, so rows must be used before the next call. Failures
 * are printed to standard error and returned as false or -1, and a lost connection is also
 * remembered.
 */
#include "tools/db_chk/server.h"

#include <errmsg.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>

namespace krx::db_chk {

Server::~Server() { Disconnect(); }

// Returns 0 or -1. After a failure conn_ may still hold the client handle, which Disconnect or the
// destructor frees.
int Server::Connect(const std::string& host, const std::string& user, const std::string& password) {
  conn_ = mysql_init(nullptr);
  if (conn_ == nullptr) {
    std::fputs("Nie mozna zainicjowac klienta mysql.\n", stderr);
    return -1;
  }
  // The first path that exists wins, so the order of kSocketPaths matters. Without a socket file
  // the connection is refused whatever the host.
  const char* socket = nullptr;
  for (const char* path : kSocketPaths) {
    if (access(path, F_OK) == 0) {
      socket = path;
      break;
    }
  }
  if (socket == nullptr) {
    std::fputs("BLAD: nie mozna odnalezc pliku mysql.sock\n", stderr);
    return -1;
  }
  // latin1 moves code page 852 bytes unchanged; the default character set
  // would turn them into "?". The session statements are sent directly: they
  // return no rows, which RunQuery counts as a failure.
  bool connected = mysql_real_connect(conn_, host.c_str(), user.c_str(), password.c_str(), "mysql", 0, socket, 0) &&
                   mysql_set_character_set(conn_, "latin1") == 0 &&
                   mysql_query(conn_,
                               "SET SESSION sql_mode='NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION', "
                               "wait_timeout=604800") == 0;
  // The steps stop at the first failure, so the error text belongs to the step that failed.
  if (!connected) {
    std::fprintf(stderr, "BLAD polaczenia z serwerem mysql:\n%s\n", mysql_error(conn_));
    return -1;
  }
  std::fputs("Polaczenie z serwerem mysql nawiazane.\n", stderr);
  return 0;
}

// May be called repeatedly, as the destructor does after an explicit call: the null handle stops a
// second close.
void Server::Disconnect() {
  result_.reset();
  names_.clear();
  row_count_ = 0;
  if (conn_ != nullptr) {
    mysql_close(conn_);
    conn_ = nullptr;
  }
}

bool Server::Format(std::string* statement, const char* format, ...) {
  char buffer[kStatementBufferSize];
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // vsnprintf returns the length the full text needs. A length equal to the buffer size is already
  // cut, because the terminator takes one byte. A cut statement is never handed back, and the
  // caller's string stays unchanged.
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof buffer) {
    std::fprintf(stderr, "\nBLAD: polecenie SQL dluzsze niz %zu znakow nie zostalo wyslane.\n",
                 kStatementBufferSize - 1);
    return false;
  }
  statement->assign(buffer, static_cast<std::size_t>(length));
  return true;
}

bool Server::RunQuery(const std::string& statement) {
  // Cleared before sending, so a failed query leaves no rows, names or count from the one before.
  result_.reset();
  names_.clear();
  row_count_ = 0;
  if (mysql_real_query(conn_, statement.data(), statement.size()) != 0) {
    ReportQueryFailure(1, statement);
    return false;
  }
  // The whole result is fetched to the client, which makes the row count known at once. A
  // statement that yields no result set gives null here and is reported as failure 2.
  result_.reset(mysql_store_result(conn_));
  if (!result_) {
    ReportQueryFailure(2, statement);
    return false;
  }
  unsigned count = mysql_num_fields(result_.get());
  MYSQL_FIELD* fields = mysql_fetch_fields(result_.get());
  for (unsigned i = 0; i < count; ++i) {
    names_.emplace_back(fields[i].name);
  }
  row_count_ = static_cast<unsigned>(mysql_num_rows(result_.get()));
  return true;
}

void Server::ReportQueryFailure(int number, const std::string& statement) {
  unsigned error = mysql_errno(conn_);
  // Stays true once set; later errors of another sort do not clear it.
  lost_ = lost_ || error == CR_SERVER_GONE_ERROR || error == CR_SERVER_LOST || error == CR_SERVER_LOST_EXTENDED;
  std::fprintf(stderr, "\nSQL ERROR %d\nCOMMAND: %s\n", number, statement.c_str());
  // A statement that returned no rows leaves no error text.
  if (*mysql_error(conn_) != '\0') {
    std::fprintf(stderr, "%s\n", mysql_error(conn_));
  }
}

// Null means either the end of the rows or no result at all.
MYSQL_ROW Server::FetchRow() { return result_ ? mysql_fetch_row(result_.get()) : nullptr; }

std::string Server::Escape(std::string_view value) {
  // In the worst case every byte is escaped to two, plus the terminator. The call needs an open
  // connection, whose character set governs the escaping.
  std::string escaped(value.size() * 2 + 1, '\0');
  unsigned long length = mysql_real_escape_string(conn_, escaped.data(), value.data(), value.size());
  escaped.resize(length);
  return escaped;
}

// Returns 1 when the database is absent, 2 when it exists and -1 when the query failed; the caller
// chooses between installing and updating by this.
int Server::CheckDatabaseExists(const std::string& name) {
  std::fprintf(stderr, "Sprawdzam baze %s...", name.c_str());
  std::string statement;
  // LIKE escaping comes first, then string escaping: a_b becomes a\_b, then a\\_b. The server's
  // string parsing removes one backslash, and LIKE sees a literal underscore.
  if (!Format(&statement, "SHOW databases LIKE '%s'", Escape(LikePatternFor(name)).c_str()) ||
      !RunQuery(statement)) {
    return -1;
  }
  if (RowCount() > 0) {
    std::fputs("\tjuz zalozona.\n", stderr);
    return 2;
  }
  std::fputs("\tnie utworzona.\n", stderr);
  return 1;
}

std::string LikePatternFor(std::string_view name) {
  std::string pattern;
  for (char c : name) {
    // The backslash is escaped as well, or one in the name would take away the meaning of the
    // character after it.
    if (c == '\\' || c == '_' || c == '%') {
      pattern.push_back('\\');
    }
    pattern.push_back(c);
  }
  return pattern;
}

}  // namespace krx::db_chk
