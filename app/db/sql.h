// The SQL access layer: one client connection, the statement builder, the
// result of a query and the way a failed statement is reported.
//
// Every statement goes out through one send routine, which counts it
// (app/stmt_counter.h), refuses a statement the builder could not build
// whole, and reports a failure once through the process's SqlErrorReporter.
// Callers never format SQL by hand: fixed program text goes in as it is,
// values go through SqlStatement, which escapes them on the live connection.
//
//   SqlConnection& db = ProgramConnection();
//   SqlStatement sql(db, "SELECT DB_Name,Opis FROM KRX_DB WHERE ID=?", id);
//   auto res = db.Query(sql, {"u_uzyt", 174, 176});
//   if (!res) return false;              // already reported
//   if (!res->Next()) { ReportSqlError(db.LastError(), {"u_uzyt", 178}); return false; }
//   std::string name(res->Text(0));
#pragma once

#include <mysql.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace krx {

// Where a statement is run, as the error window shows it: the source unit
// (none shows "<nieznany>") and the line of the call. A query has a second
// line for the case where the server gives back no result.
struct SqlSite {
  const char* unit = nullptr;
  long line = 0;
  long result_line = 0;

  constexpr SqlSite() = default;
  constexpr SqlSite(const char* u, long l) : unit(u), line(l), result_line(l) {}
  constexpr SqlSite(const char* u, long l, long r) : unit(u), line(l), result_line(r) {}
};

// Shows a failed statement to the user. The error window implements it; a
// program without one (or a test) installs its own. `message` is the
// server's text of the failure, or the layer's own text for a statement that
// was not sent; `unit` may be null.
class SqlErrorReporter {
 public:
  virtual ~SqlErrorReporter() = default;
  virtual void ReportSqlError(std::string_view message, const char* unit, long line) = 0;
};

// Installs the process-wide reporter and returns the previous one. The
// reporter is not owned; null means failures are not shown (they still fail).
SqlErrorReporter* SetSqlErrorReporter(SqlErrorReporter* reporter);

// Reports through the installed reporter, if any (kept while a NoticeHold
// lives, see below). For callers that detect a failure of their own, such
// as a missing row, and show it like the error window does: with whatever
// text the connection holds.
void ReportSqlError(std::string_view message, const SqlSite& site, bool result_line = false);

// What this process tells its user waits while one of its transactions
// holds locks (a TransactionGuard keeps a NoticeHold for as long as it
// does): the reports of failed statements and the notices given to
// ShowWhenUnlocked are kept, in order, and shown once the guard has rolled
// back (or committed) and unlocked, so that no other station waits on the
// tables while a message waits for this one's user. Without a hold they
// are shown at once. Questions a document asks on purpose inside its lock
// are asked directly, not through here.
void ShowWhenUnlocked(std::function<void()> notice);

// Keeps the notices while it lives; the last hold to end shows them.
class NoticeHold {
 public:
  NoticeHold();
  ~NoticeHold();
  NoticeHold(const NoticeHold&) = delete;
  NoticeHold& operator=(const NoticeHold&) = delete;
};

class SqlConnection;
class SqlStatement;

// The values a statement's text takes in place of its "?" marks, each bound
// by its type: a text escaped for the connection and put in double quotes;
// an integer as digits; and the small types below. A double binds only as
// Decimals, so an amount is never taken for text nor sent with the
// binary value's digits.

// A number with a fixed count of decimals, sent with "." whatever the locale;
// with 2 decimals rounded half away from zero to hundredths, as every amount
// shown is.
struct Decimals {
  double value;
  int decimals;
};
constexpr Decimals Decimals2(double value) { return {value, 2}; }

// A value escaped for the connection but not quoted: the caller's text puts
// the quotes around it, as a LIKE pattern with its "%" or 'user'@'host' need.
struct SqlEscaped {
  std::string_view value;
};

// A table, column or database name taken from a variable: checked and
// enclosed in backticks.
struct SqlName {
  std::string_view name;
};

// Text whose "?" count is known only at run time (a statement's text chosen
// or read at run time). A count that does not match the values fails the
// statement instead of failing the build.
struct SqlRuntimeText {
  std::string_view text;
};

namespace sql_detail {

constexpr std::size_t CountMarks(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) n += c == '?' ? 1 : 0;
  return n;
}

// Not constexpr: reaching it in a constant evaluation stops the build.
void MarksDoNotMatchValues();

template <typename T>
constexpr bool kBindable =
    std::is_convertible_v<const T&, std::string_view> ||
    (std::is_integral_v<T> && !std::is_same_v<T, char> && !std::is_same_v<T, bool>) ||
    std::is_same_v<T, Decimals> || std::is_same_v<T, SqlEscaped> || std::is_same_v<T, SqlName> ||
    std::is_same_v<T, SqlStatement>;

}  // namespace sql_detail

// A statement's text with one "?" per value that follows it. From a literal
// the count is checked when the program is built.
template <typename... Values>
class BasicSqlText {
 public:
  template <typename T>
    requires std::is_convertible_v<const T&, std::string_view>
  consteval BasicSqlText(const T& literal) : text_(literal), checked_(true) {
    if (sql_detail::CountMarks(text_) != sizeof...(Values)) sql_detail::MarksDoNotMatchValues();
  }
  constexpr BasicSqlText(SqlRuntimeText runtime) : text_(runtime.text), checked_(false) {}

  constexpr std::string_view text() const { return text_; }
  constexpr bool checked() const { return checked_; }

 private:
  std::string_view text_;
  bool checked_;
};

template <typename... Values>
using SqlText = BasicSqlText<std::type_identity_t<Values>...>;

// A statement built from its text and values, or piece by piece. It is either complete or marked failed:
// an identifier outside [A-Za-z0-9_] or a text beyond kMaxLength fails it,
// the pieces after that are ignored, and the send routine reports it instead
// of sending anything. Nothing is ever cut.
class SqlStatement {
 public:
  // Well above the 4.5 KB the generic record forms need for 21 escaped fields.
  static constexpr std::size_t kMaxLength = 64 * 1024;

  // Escaping follows the character set and quoting mode of `conn`, which
  // must outlive the statement.
  explicit SqlStatement(const SqlConnection& conn);

  // The statement's text with its values in place of the "?" marks:
  //   SqlStatement sql(db, "UPDATE Towar SET Cena=? WHERE ID=?", Decimals2(price), id);
  template <typename... Values>
  SqlStatement(const SqlConnection& conn, SqlText<Values...> text, const Values&... values) : conn_(&conn) {
    Add(text, values...);
  }

  // Appends a part in the same form: the optional filters and orderings a
  // few statements are put together from.
  template <typename... Values>
  SqlStatement& Add(SqlText<Values...> text, const Values&... values) {
    static_assert((sql_detail::kBindable<Values> && ...),
                  "binds text, integers, Decimals, SqlEscaped, SqlName or a statement part");
    if (!text.checked() && sql_detail::CountMarks(text.text()) != sizeof...(Values)) {
      FailMarks();
      return *this;
    }
    std::string_view rest = text.text();
    (BindNext(rest, values), ...);
    return Raw(rest);
  }

  // Program text, sent as written.
  SqlStatement& Raw(std::string_view fixed);
  // A value escaped for use between quotes the caller writes with Raw.
  SqlStatement& Escaped(std::string_view value);
  // A value escaped and enclosed in double quotes.
  SqlStatement& Quoted(std::string_view value);
  // A table, column or database name taken from a variable: checked and
  // enclosed in backticks.
  SqlStatement& Name(std::string_view identifier);
  SqlStatement& Int(long long value);
  // A number with a fixed count of decimals, always with "." whatever the
  // locale; with 2 decimals rounded to hundredths by Fixed2.
  SqlStatement& Fixed(double value, int decimals);

  bool ok() const { return error_.empty(); }
  // Why the statement failed to build (empty when ok).
  const std::string& error() const { return error_; }
  const std::string& text() const { return text_; }

 private:
  void Fail(std::string why);
  void FailMarks();
  bool Append(std::string_view piece);
  // Appends `rest` up to its next "?", then the value, and moves past both.
  template <typename T>
  void BindNext(std::string_view& rest, const T& value) {
    const std::size_t mark = rest.find('?');
    Raw(rest.substr(0, mark));
    rest.remove_prefix(mark + 1);
    Bind(value);
  }
  void Bind(std::string_view text) { Quoted(text); }
  void Bind(Decimals value) { Fixed(value.value, value.decimals); }
  void Bind(SqlEscaped value) { Escaped(value.value); }
  void Bind(SqlName value) { Name(value.name); }
  void Bind(const SqlStatement& part);
  template <typename T>
    requires std::is_integral_v<T>
  void Bind(T value) {
    Int(static_cast<long long>(value));
  }

  const SqlConnection* conn_;
  std::string text_;
  std::string error_;
};

// True when `name` is a non-empty run of [A-Za-z0-9_] (what may be sent as a
// table, column or database name).
bool IsSqlIdentifier(std::string_view name);

// One row of a result; valid until the next Next() or the result's end.
// Every column arrives as text; NULL reads as an empty text.
class SqlResult {
 public:
  explicit SqlResult(MYSQL_RES* res) : res_(res) {}
  SqlResult(SqlResult&& other) noexcept;
  SqlResult& operator=(SqlResult&& other) noexcept;
  SqlResult(const SqlResult&) = delete;
  SqlResult& operator=(const SqlResult&) = delete;
  ~SqlResult();

  std::uint64_t RowCount() const { return mysql_num_rows(res_); }
  unsigned FieldCount() const { return mysql_num_fields(res_); }
  const MYSQL_FIELD& Field(unsigned column) const { return mysql_fetch_fields(res_)[column]; }

  // Fetches the next row as the current row; false when none is left.
  bool Next();
  std::string_view Text(unsigned column) const;
  // The same column as a C string ("" for NULL), for the text-to-number
  // helpers of tesselkit/numtext.h.
  const char* CStr(unsigned column) const;
  bool IsNull(unsigned column) const { return row_[column] == nullptr; }

 private:
  MYSQL_RES* res_;
  MYSQL_ROW row_ = nullptr;
  unsigned long* lengths_ = nullptr;
};

// The client connection. Its handle exists from construction (so statements
// can be built before connecting); Open() connects it (app/connect.h does
// that with the system's settings). Not copyable; closed on destruction.
class SqlConnection {
 public:
  SqlConnection();
  ~SqlConnection();
  SqlConnection(const SqlConnection&) = delete;
  SqlConnection& operator=(const SqlConnection&) = delete;

  MYSQL* handle() const { return handle_; }
  bool connected() const { return connected_; }
  // The connection's last error text ("" when none).
  std::string_view LastError() const;

  // A statement that returns no rows. False when it was not built whole, the
  // send failed or the connection is closed; the failure was reported once at
  // site.line.
  bool Execute(const SqlStatement& stmt, const SqlSite& site);
  // Fixed program text with no values in it. Only a literal binds here, so
  // text put together at run time has to go through SqlStatement.
  template <std::size_t N>
  bool Execute(const char (&fixed)[N], const SqlSite& site) {
    return ExecuteText(fixed, site);
  }

  // A statement that returns rows. Empty on failure, reported once: at
  // site.line for the statement, at site.result_line when no result came back.
  std::optional<SqlResult> Query(const SqlStatement& stmt, const SqlSite& site);
  template <std::size_t N>
  std::optional<SqlResult> Query(const char (&fixed)[N], const SqlSite& site) {
    return QueryText(fixed, site);
  }

  // Switches to another database with the client call, never with text: a
  // name outside [A-Za-z0-9_] is not sent and fails like a failed statement.
  bool SelectDatabase(std::string_view name, const SqlSite& site);

  // The id the last INSERT gave, read with "SELECT LAST_INSERT_ID()"
  // (which also works under a table lock).
  std::optional<long long> LastInsertId(const SqlSite& site);

  // Whether this connection holds a table lock (a TransactionGuard took it).
  bool HoldsTableLock() const { return table_lock_; }

  // Connects the handle with the given values (null: taken from the option
  // file or group named to the handle) and sets up the session every
  // program relies on: the latin1 client character set (byte-transparent,
  // so code page 852 and ISO-8859-2 texts are stored and read back
  // unchanged), the lenient sql_mode the forms rely on, and a wait_timeout
  // of days, since the programs never reconnect. False when any of this
  // fails; LastError() says why until Close(), which the caller then calls.
  // Nothing is reported.
  bool Open(const char* host, const char* user, const char* password, const char* database,
            const char* socket);
  // Closes the connection; a second call, or one after a failed Open, does nothing.
  void Close();

 private:
  friend class TransactionGuard;

  // The one send routine. Counts the statement, sends it and, when `report`
  // is set, reports a failure at `line` of `site`.
  bool Send(std::string_view text, const SqlSite& site, bool report);

  bool ExecuteText(std::string_view fixed, const SqlSite& site);
  std::optional<SqlResult> QueryText(std::string_view fixed, const SqlSite& site);
  bool SendBuilt(const SqlStatement& stmt, const SqlSite& site);
  std::optional<SqlResult> StoreResult(const SqlSite& site);

  MYSQL* handle_;
  bool connected_ = false;
  bool table_lock_ = false;
};

// The program's one connection, opened at start-up and closed at the end
// (every unit of krx-mg, krx-pkpir and krx-admin sends through it).
SqlConnection& ProgramConnection();

}  // namespace krx
