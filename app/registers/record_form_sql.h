// The statements of the generic record and filter forms, built from the
// fields' names and values without any screen, and the insert that runs
// under the transaction guard. The forms of app/record_forms.h and
// app/filter_forms.h read their lines into FormField values and call these;
// tests call them directly.
//
// Names (table, columns) go through SqlStatement::Name, so a name outside
// [A-Za-z0-9_] fails the statement and the send routine reports it once
// without sending anything; values go through SqlStatement::Quoted.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "app/db/sql.h"

namespace krx {

// One field of a form: its column and the text it holds. For a column that
// is picked from a list the value is the picked row's ID as text ("0" when
// nothing was picked).
struct FormField {
  std::string name;
  std::string value;
  bool pick = false;
};

// `text` without the blanks before and after it.
std::string_view TrimBlanks(std::string_view text);

// The columns of a comma-separated list ("Symbol,Nazwa"), blanks around
// each name dropped. "*" stays one entry.
std::vector<std::string> SplitColumns(std::string_view columns);

// "SELECT <columns> FROM `<table>` LIMIT 0": the column descriptions
// without a single row. "*" is sent as it is, every other name quoted.
SqlStatement MetadataQuery(const SqlConnection& conn, std::string_view table, std::string_view columns);

// "SELECT <columns> FROM `<table>` WHERE ID=<id>".
SqlStatement RowQuery(const SqlConnection& conn, std::string_view table, std::string_view columns, long id);

// True when any field holds something: a text that is not empty, a picked
// ID that does not begin with "0".
bool AnyFieldFilled(const std::vector<FormField>& fields);

// "INSERT INTO `<t>` SET `a`="..",`b`="..""; then "," and `extra` (an
// assignment of program text, such as "Filia_ID=3") when it is not empty.
// A typed field left empty is left out, so its column takes its default
// (Widoczny 'T'); a picked one is written, "0" when nothing was picked.
// With nothing at all to set: "INSERT INTO `<t>` () VALUES ()", a row of
// defaults.
SqlStatement InsertStatement(const SqlConnection& conn, std::string_view table,
                             const std::vector<FormField>& fields, std::string_view extra);

// "UPDATE `<t>` SET `a`="..",... WHERE ID=<id>"; every field is written.
SqlStatement UpdateStatement(const SqlConnection& conn, std::string_view table,
                             const std::vector<FormField>& fields, long id);

// "DELETE FROM `<t>` WHERE ID=<id>".
SqlStatement DeleteStatement(const SqlConnection& conn, std::string_view table, long id);

// The condition of the filter forms over the first `limit` fields: every
// field with a value gives `<t>`.`<c>` LIKE "%<value>%", a picked one
// `<t>`.`<c>`="<id>"; joined by " AND ". Empty when nothing was filled. A
// name that fails the check makes the whole condition fail (ok() false).
SqlStatement FilterCondition(const SqlConnection& conn, std::string_view table,
                             const std::vector<FormField>& fields, std::size_t limit);

// Inserts one row from the fields under the table's write lock, through
// the transaction guard: LOCK, INSERT, SELECT LAST_INSERT_ID(), COMMIT,
// UNLOCK. Inside a lock the connection already holds, only the INSERT and
// the id read are sent and the holder keeps its lock and its transaction.
// The new ID, or 0 after a failure (reported once at `unit`, rolled back
// and unlocked).
long InsertRow(SqlConnection& conn, std::string_view table, const std::vector<FormField>& fields,
               std::string_view extra, const char* unit);

}  // namespace krx
