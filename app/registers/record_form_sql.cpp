#include "app/registers/record_form_sql.h"

#include "app/db/txn.h"

namespace krx {

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

void AppendColumns(SqlStatement& stmt, std::string_view columns) {
  if (Trim(columns) == "*") {
    stmt.Raw("*");
    return;
  }
  bool first = true;
  for (const std::string& column : SplitColumns(columns)) {
    if (!first) stmt.Raw(",");
    first = false;
    stmt.Name(column);
  }
  // No column at all is no statement either.
  if (first) stmt.Name("");
}

void AppendAssignments(SqlStatement& stmt, const std::vector<FormField>& fields) {
  bool first = true;
  for (const FormField& field : fields) {
    if (!first) stmt.Raw(",");
    first = false;
    stmt.Name(field.name).Raw("=").Quoted(field.value);
  }
}

}  // namespace

std::vector<std::string> SplitColumns(std::string_view columns) {
  std::vector<std::string> names;
  while (!columns.empty()) {
    const std::size_t comma = columns.find(',');
    names.emplace_back(Trim(columns.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    columns.remove_prefix(comma + 1);
  }
  return names;
}

SqlStatement MetadataQuery(const SqlConnection& conn, std::string_view table, std::string_view columns) {
  SqlStatement stmt(conn);
  stmt.Raw("SELECT ");
  AppendColumns(stmt, columns);
  stmt.Raw(" FROM ").Name(table).Raw(" LIMIT 0");
  return stmt;
}

SqlStatement RowQuery(const SqlConnection& conn, std::string_view table, std::string_view columns, long id) {
  SqlStatement stmt(conn);
  stmt.Raw("SELECT ");
  AppendColumns(stmt, columns);
  stmt.Raw(" FROM ").Name(table).Raw(" WHERE ID=").Int(id);
  return stmt;
}

bool AnyFieldFilled(const std::vector<FormField>& fields) {
  for (const FormField& field : fields) {
    if (field.pick ? !field.value.empty() && field.value.front() != '0' : !field.value.empty()) return true;
  }
  return false;
}

SqlStatement InsertStatement(const SqlConnection& conn, std::string_view table,
                             const std::vector<FormField>& fields, std::string_view extra) {
  SqlStatement stmt(conn);
  stmt.Raw("INSERT INTO ").Name(table).Raw(" SET ");
  AppendAssignments(stmt, fields);
  if (!extra.empty()) stmt.Raw(",").Raw(extra);
  return stmt;
}

SqlStatement UpdateStatement(const SqlConnection& conn, std::string_view table,
                             const std::vector<FormField>& fields, long id) {
  SqlStatement stmt(conn);
  stmt.Raw("UPDATE ").Name(table).Raw(" SET ");
  AppendAssignments(stmt, fields);
  stmt.Raw(" WHERE ID=").Int(id);
  return stmt;
}

SqlStatement DeleteStatement(const SqlConnection& conn, std::string_view table, long id) {
  SqlStatement stmt(conn);
  stmt.Raw("DELETE FROM ").Name(table).Raw(" WHERE ID=").Int(id);
  return stmt;
}

SqlStatement FilterCondition(const SqlConnection& conn, std::string_view table,
                             const std::vector<FormField>& fields, std::size_t limit) {
  SqlStatement stmt(conn);
  bool first = true;
  for (std::size_t i = 0; i < fields.size() && i < limit; ++i) {
    const FormField& field = fields[i];
    if (field.value.empty()) continue;
    if (!first) stmt.Raw(" AND ");
    first = false;
    stmt.Name(table).Raw(".").Name(field.name);
    if (field.pick) {
      stmt.Raw("=").Quoted(field.value);
    } else {
      stmt.Raw(" LIKE \"%").Escaped(field.value).Raw("%\"");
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
