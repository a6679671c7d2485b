#include "app/db/sql.h"

#include <charconv>
#include <utility>
#include <vector>

#include "app/db/stmt_counter.h"
#include "tesselkit/money.h"

namespace krx {

namespace {

SqlErrorReporter* g_reporter = nullptr;

constexpr std::string_view kTooLong = "Polecenie SQL przekracza 65536 bajtow - nie zostalo wyslane.";
constexpr std::string_view kBadName =
    "Niedozwolona nazwa tabeli, kolumny lub bazy w poleceniu SQL - nie zostalo wyslane.";
constexpr std::string_view kMarks =
    "Liczba wartosci nie zgadza sie z poleceniem SQL - nie zostalo wyslane.";
constexpr std::string_view kNotConnected = "Brak polaczenia z serwerem mySQL.";

// Lenient like the old server ("" into a number column), but never
// ANSI_QUOTES or NO_BACKSLASH_ESCAPES, which would break double-quoted,
// escaped literals; NO_AUTO_CREATE_USER keeps GRANT from making an account
// without a password.
constexpr std::string_view kSqlMode = "SET SESSION sql_mode='NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION'";
// Long enough for a station left on over a holiday weekend.
constexpr std::string_view kWaitTimeout = "SET SESSION wait_timeout=604800";

static_assert(SqlStatement::kMaxLength == 65536, "kTooLong names the limit");

}  // namespace

SqlErrorReporter* SetSqlErrorReporter(SqlErrorReporter* reporter) {
  return std::exchange(g_reporter, reporter);
}

namespace {

int g_holds = 0;
std::vector<std::function<void()>> g_kept;

}  // namespace

void ShowWhenUnlocked(std::function<void()> notice) {
  if (g_holds > 0) {
    g_kept.push_back(std::move(notice));
    return;
  }
  notice();
}

NoticeHold::NoticeHold() { ++g_holds; }

NoticeHold::~NoticeHold() {
  if (--g_holds > 0) return;
  // A notice that takes a hold of its own keeps what comes meanwhile for
  // its own end; taken out first, nothing is shown twice.
  std::vector<std::function<void()>> kept;
  kept.swap(g_kept);
  for (const auto& notice : kept) notice();
}

void ReportSqlError(std::string_view message, const SqlSite& site, bool result_line) {
  if (g_reporter == nullptr) return;
  const long line = result_line ? site.result_line : site.line;
  ShowWhenUnlocked([text = std::string(message), unit = site.unit, line] {
    if (g_reporter != nullptr) g_reporter->ReportSqlError(text, unit, line);
  });
}

bool IsSqlIdentifier(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

// --- SqlStatement ---------------------------------------------------------

SqlStatement::SqlStatement(const SqlConnection& conn) : conn_(&conn) {}

void SqlStatement::Fail(std::string why) {
  if (!ok()) return;
  error_ = std::move(why);
  // The text is never sent; drop it rather than keep up to the limit around.
  text_.clear();
  text_.shrink_to_fit();
}

bool SqlStatement::Append(std::string_view piece) {
  if (!ok()) return false;
  if (piece.size() > kMaxLength - text_.size()) {
    Fail(std::string(kTooLong));
    return false;
  }
  text_.append(piece);
  return true;
}

void SqlStatement::FailMarks() { Fail(std::string(kMarks)); }

void SqlStatement::Bind(const SqlStatement& part) {
  if (!part.ok()) {
    Fail(part.error());
    return;
  }
  Append(part.text());
}

SqlStatement& SqlStatement::Raw(std::string_view fixed) {
  Append(fixed);
  return *this;
}

SqlStatement& SqlStatement::Escaped(std::string_view value) {
  if (!ok()) return *this;
  // The escaped form is at most twice as long; check before allocating it.
  if (value.size() > kMaxLength - text_.size()) {
    Fail(std::string(kTooLong));
    return *this;
  }
  std::string out(value.size() * 2 + 1, '\0');
  const unsigned long n = mysql_real_escape_string(conn_->handle(), out.data(), value.data(), value.size());
  out.resize(n);
  Append(out);
  return *this;
}

SqlStatement& SqlStatement::Quoted(std::string_view value) {
  Raw("\"");
  Escaped(value);
  return Raw("\"");
}

SqlStatement& SqlStatement::Name(std::string_view identifier) {
  if (!IsSqlIdentifier(identifier)) {
    Fail(std::string(kBadName));
    return *this;
  }
  Raw("`");
  Raw(identifier);
  return Raw("`");
}

SqlStatement& SqlStatement::Int(long long value) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  (void)ec;  // 24 bytes always hold a long long
  return Raw(std::string_view(buf, end - buf));
}

SqlStatement& SqlStatement::Fixed(double value, int decimals) {
  // Amounts and quantities are stored as the screens and printouts show
  // them: half a hundredth away from zero, not as the binary value rounds.
  if (decimals == 2) return Raw(Fixed2(value));
  char buf[384];  // DBL_MAX in fixed notation with a few decimals
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) {
    Fail(std::string(kTooLong));
    return *this;
  }
  return Raw(std::string_view(buf, end - buf));
}

// --- SqlResult ------------------------------------------------------------

SqlResult::SqlResult(SqlResult&& other) noexcept
    : res_(std::exchange(other.res_, nullptr)),
      row_(std::exchange(other.row_, nullptr)),
      lengths_(std::exchange(other.lengths_, nullptr)) {}

SqlResult& SqlResult::operator=(SqlResult&& other) noexcept {
  if (this != &other) {
    if (res_ != nullptr) mysql_free_result(res_);
    res_ = std::exchange(other.res_, nullptr);
    row_ = std::exchange(other.row_, nullptr);
    lengths_ = std::exchange(other.lengths_, nullptr);
  }
  return *this;
}

SqlResult::~SqlResult() {
  if (res_ != nullptr) mysql_free_result(res_);
}

bool SqlResult::Next() {
  row_ = mysql_fetch_row(res_);
  lengths_ = row_ != nullptr ? mysql_fetch_lengths(res_) : nullptr;
  return row_ != nullptr;
}

std::string_view SqlResult::Text(unsigned column) const {
  if (row_ == nullptr || row_[column] == nullptr) return {};
  return std::string_view(row_[column], lengths_[column]);
}

const char* SqlResult::CStr(unsigned column) const {
  // The client library ends every column with a NUL.
  if (row_ == nullptr || row_[column] == nullptr) return "";
  return row_[column];
}

// --- SqlConnection --------------------------------------------------------

SqlConnection::SqlConnection() : handle_(mysql_init(nullptr)) {}

SqlConnection::~SqlConnection() {
  if (handle_ != nullptr) mysql_close(handle_);
}

std::string_view SqlConnection::LastError() const { return mysql_error(handle_); }

bool SqlConnection::Open(const char* host, const char* user, const char* password, const char* database,
                         const char* socket) {
  if (connected_) return false;
  // No client flags: in particular no multi-statement flag, so one call
  // can never carry a second statement.
  connected_ = mysql_real_connect(handle_, host, user, password, database, 0, socket, 0) != nullptr;
  if (!connected_) return false;
  // Set after connecting: an option file's default-character-set would
  // override a character set chosen before. It sends "SET NAMES", so it
  // counts as a statement.
  CountStatement();
  if (mysql_set_character_set(handle_, "latin1") != 0) return false;
  const SqlSite none;
  return Send(kSqlMode, none, false) && Send(kWaitTimeout, none, false);
}

void SqlConnection::Close() {
  if (handle_ == nullptr) return;
  mysql_close(handle_);
  // A fresh handle keeps LastError() and statement building valid afterwards.
  handle_ = mysql_init(nullptr);
  connected_ = false;
  table_lock_ = false;
}

bool SqlConnection::Send(std::string_view text, const SqlSite& site, bool report) {
  if (text.size() > SqlStatement::kMaxLength) {
    if (report) ReportSqlError(kTooLong, site);
    return false;
  }
  if (!connected_) {
    if (report) ReportSqlError(kNotConnected, site);
    return false;
  }
  CountStatement();
  if (mysql_real_query(handle_, text.data(), text.size()) == 0) return true;
  if (report) ReportSqlError(LastError(), site);
  return false;
}

bool SqlConnection::SendBuilt(const SqlStatement& stmt, const SqlSite& site) {
  if (!stmt.ok()) {
    ReportSqlError(stmt.error(), site);
    return false;
  }
  return Send(stmt.text(), site, true);
}

std::optional<SqlResult> SqlConnection::StoreResult(const SqlSite& site) {
  MYSQL_RES* res = mysql_store_result(handle_);
  if (res == nullptr) {
    ReportSqlError(LastError(), site, true);
    return std::nullopt;
  }
  return SqlResult(res);
}

bool SqlConnection::Execute(const SqlStatement& stmt, const SqlSite& site) {
  if (!SendBuilt(stmt, site)) return false;
  // A statement that unexpectedly returned rows must not leave them pending,
  // or every later statement fails with "commands out of sync".
  if (MYSQL_RES* res = mysql_store_result(handle_)) mysql_free_result(res);
  return true;
}

bool SqlConnection::ExecuteText(std::string_view fixed, const SqlSite& site) {
  if (!Send(fixed, site, true)) return false;
  if (MYSQL_RES* res = mysql_store_result(handle_)) mysql_free_result(res);
  return true;
}

std::optional<SqlResult> SqlConnection::Query(const SqlStatement& stmt, const SqlSite& site) {
  if (!SendBuilt(stmt, site)) return std::nullopt;
  return StoreResult(site);
}

std::optional<SqlResult> SqlConnection::QueryText(std::string_view fixed, const SqlSite& site) {
  if (!Send(fixed, site, true)) return std::nullopt;
  return StoreResult(site);
}

bool SqlConnection::SelectDatabase(std::string_view name, const SqlSite& site) {
  if (!IsSqlIdentifier(name)) {
    ReportSqlError(kBadName, site);
    return false;
  }
  if (!connected_) {
    ReportSqlError(kNotConnected, site);
    return false;
  }
  CountStatement();
  const std::string db(name);
  if (mysql_select_db(handle_, db.c_str()) == 0) return true;
  ReportSqlError(LastError(), site);
  return false;
}

std::optional<long long> SqlConnection::LastInsertId(const SqlSite& site) {
  auto res = Query("SELECT LAST_INSERT_ID()", site);
  if (!res) return std::nullopt;
  if (!res->Next()) {
    ReportSqlError(LastError(), site, true);
    return std::nullopt;
  }
  long long id = 0;
  const std::string_view text = res->Text(0);
  std::from_chars(text.data(), text.data() + text.size(), id);
  return id;
}

SqlConnection& ProgramConnection() {
  static SqlConnection conn;
  return conn;
}

}  // namespace krx
