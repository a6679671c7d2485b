#include "app/registers/record_form_sql.h"

#include "app/db/txn.h"

namespace krx {

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

namespace {

// The column list of a SELECT: "*" as it is, every other name checked.
SqlStatement ColumnList(const SqlConnection& conn, std::string_view columns) {
  if (TrimBlanks(columns) == "*") return SqlStatement(conn, "*");
  SqlStatement list(conn);
  bool first = true;
  for (const std::string& column : SplitColumns(columns)) {
    if (!first) list.Add(",");
    first = false;
    list.Add("?", SqlName{column});
  }
  // No column at all is no statement either.
  if (first) list.Add("?", SqlName{""});
  return list;
}

// What an assignment list does with a typed field left empty.
enum class EmptyField { kWritten, kLeftOut };

// `a`="..",`b`="..": every field, or every field but the typed ones left
// empty. A picked field is always written ("0" when nothing was picked).
SqlStatement Assignments(const SqlConnection& conn, const std::vector<FormField>& fields, EmptyField empty) {
  SqlStatement list(conn);
  bool first = true;
  for (const FormField& field : fields) {
    if (empty == EmptyField::kLeftOut && !field.pick && field.value.empty()) continue;
    if (!first) list.Add(",");
    first = false;
    list.Add("?=?", SqlName{field.name}, field.value);
  }
  return list;
}

}  // namespace

std::vector<std::string> SplitColumns(std::string_view columns) {
  std::vector<std::string> names;
  while (!columns.empty()) {
    const std::size_t comma = columns.find(',');
    names.emplace_back(TrimBlanks(columns.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    columns.remove_prefix(comma + 1);
  }
  return names;
}

SqlStatement MetadataQuery(const SqlConnection& conn, std::string_view table, std::string_view columns) {
  return SqlStatement(conn, "SELECT ? FROM ? LIMIT 0", ColumnList(conn, columns), SqlName{table});
}

SqlStatement RowQuery(const SqlConnection& conn, std::string_view table, std::string_view columns, long id) {
  return SqlStatement(conn, "SELECT ? FROM ? WHERE ID=?", ColumnList(conn, columns), SqlName{table}, id);
}

bool AnyFieldFilled(const std::vector<FormField>& fields) {
  for (const FormField& field : fields) {
    if (field.pick ? !field.value.empty() && field.value.front() != '0' : !field.value.empty()) return true;
  }
  return false;
}

SqlStatement InsertStatement(const SqlConnection& conn, std::string_view table,
                             const std::vector<FormField>& fields, std::string_view extra) {
  // A column left out takes its own default: 'T' for Widoczny, where an
  // empty text would hide a new customer from every document's list.
  SqlStatement set = Assignments(conn, fields, EmptyField::kLeftOut);
  // The caller's own assignment, program text.
  if (!extra.empty()) {
    if (!set.text().empty()) set.Add(",");
    set.Raw(extra);
  }
  if (set.ok() && set.text().empty()) return SqlStatement(conn, "INSERT INTO ? () VALUES ()", SqlName{table});
  return SqlStatement(conn, "INSERT INTO ? SET ?", SqlName{table}, set);
}

SqlStatement UpdateStatement(const SqlConnection& conn, std::string_view table,
                             const std::vector<FormField>& fields, long id) {
  return SqlStatement(conn, "UPDATE ? SET ? WHERE ID=?", SqlName{table},
                      Assignments(conn, fields, EmptyField::kWritten), id);
}

SqlStatement DeleteStatement(const SqlConnection& conn, std::string_view table, long id) {
  return SqlStatement(conn, "DELETE FROM ? WHERE ID=?", SqlName{table}, id);
}

SqlStatement FilterCondition(const SqlConnection& conn, std::string_view table,
                             const std::vector<FormField>& fields, std::size_t limit) {
  SqlStatement stmt(conn);
  bool first = true;
  for (std::size_t i = 0; i < fields.size() && i < limit; ++i) {
    const FormField& field = fields[i];
    if (field.value.empty()) continue;
    if (!first) stmt.Add(" AND ");
    first = false;
    if (field.pick) {
      stmt.Add("?.?=?", SqlName{table}, SqlName{field.name}, field.value);
    } else {
      stmt.Add("?.? LIKE \"%?%\"", SqlName{table}, SqlName{field.name}, SqlEscaped{field.value});
    }
  }
  return stmt;
}

long InsertRow(SqlConnection& conn, std::string_view table, const std::vector<FormField>& fields,
               std::string_view extra, const char* unit) {
  const SqlStatement insert = InsertStatement(conn, table, fields, extra);
  // A statement that cannot be built takes no lock: reported once, unsent.
  if (!insert.ok()) {
    ReportSqlError(insert.error(), {unit, __LINE__});
    return 0;
  }
  TransactionGuard guard(conn, {{table, LockMode::kWrite}}, {unit, __LINE__});
  if (!guard.ok()) return 0;
  if (!guard.Execute(insert, {unit, __LINE__})) return 0;
  const std::optional<long long> id = guard.LastInsertId({unit, __LINE__, __LINE__});
  if (!id) return 0;
  if (!guard.Commit({unit, __LINE__})) return 0;
  return static_cast<long>(*id);
}

}  // namespace krx
