/*
 * Splits a script into statements and sends them one by one over a connection. RunScript only
 * reads and joins, and hands its results to two callbacks; RunScriptFile supplies these and
 * decides whether failures are shown. For a silent run ReporterScope takes the SQL error reporter
 * away until RunScriptFile returns. The file is neither opened nor closed here; that stays with
 * the caller.
 */
#include "admin/script_runner.h"

#include <cstring>
#include <optional>
#include <string>

#include "app/toolkit/toolkit_display.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"

namespace krx {

namespace {

constexpr int kPieceLength = 255;

// Sets a reporter for one scope and puts the previous one back.
class ReporterScope {
 public:
  explicit ReporterScope(SqlErrorReporter* reporter) : previous_(SetSqlErrorReporter(reporter)) {}
  ~ReporterScope() { SetSqlErrorReporter(previous_); }
  // A copy would put the previous reporter back a second time, perhaps over a newer one.
  ReporterScope(const ReporterScope&) = delete;
  ReporterScope& operator=(const ReporterScope&) = delete;

 private:
  SqlErrorReporter* previous_;
};

}  // namespace

void RunScript(std::FILE* file, const std::function<void(std::string_view)>& send,
               const std::function<void()>& overlong) {
  std::string statement;
  statement.reserve(kScriptStatementLimit);
  bool skipping = false;  // the statement under way is too long: dropped up to its ";"
  char piece[kPieceLength + 1];
  while (std::fgets(piece, sizeof piece, file) != nullptr) {
    if (piece[0] == '#') continue;
    std::size_t length = std::strlen(piece);
    if (length > 0 && piece[length - 1] == '\n') --length;
    const std::string_view line(piece, length);
    const bool ends = line.find(';') != std::string_view::npos;
    // Tested before the append, so `statement` never outgrows its reserve: with 4900 bytes
    // gathered a piece of 99 still fits, one of 100 starts the skipping.
    if (!skipping && statement.size() + line.size() > kScriptStatementLimit) {
      skipping = true;
      statement.clear();
    }
    if (skipping) {
      // A piece that passes the limit and holds the ";" itself starts and ends the skipping in one
      // round, so `overlong` is still called once.
      if (!ends) continue;
      skipping = false;
      overlong();
      continue;
    }
    statement.append(line);
    if (!ends) continue;
    send(statement);
    statement.clear();
  }
}

void RunScriptFile(std::FILE* file, SqlConnection& conn, bool report_failures) {
  // Without reports the window stays shut: failures pass silently.
  std::optional<ReporterScope> silent;
  if (!report_failures) silent.emplace(nullptr);
  auto send = [&conn](std::string_view text) {
    SqlStatement sql(conn);
    sql.Raw(text);
    // The result is ignored on purpose of the run: the next statement is sent whether or not this
    // one succeeded.
    conn.Execute(sql, {});
  };
  auto overlong = [report_failures] {
    if (!report_failures) return;
    MessageBox(ToDisplayCharset("^cPolecenie SQL dłuższe niż 4999 znaków^n^czostało pominięte."_cp852).c_str(),
               mf::kError | mf::kOKButton);
  };
  RunScript(file, send, overlong);
}

}  // namespace krx
