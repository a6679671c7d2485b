/*
 * Turns typed text into database names, decides which names may go to the server, and formats the
 * rows and messages of the windows. A new name is normalised first, then tested for its form and
 * against the reserved names before a statement carries it. The functions share no state and send
 * nothing themselves.
 */
#include "admin/company_names.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "tesselkit/column.h"

namespace krx {

namespace {

constexpr std::size_t kMaxDatabaseName = 64;

// Changes A to Z alone, so the result does not depend on the locale and bytes above 127 stay as
// they are.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// One byte in gives one byte out, so the length stays the same: "Firma-1" becomes "firma_1".
std::string NormaliseDatabaseName(std::string_view typed) {
  std::string name;
  name.reserve(typed.size());
  for (char c : typed) {
    const char lower = LowerAscii(c);
    const bool kept = (lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9');
    name.push_back(kept ? lower : '_');
  }
  return name;
}

bool IsAcceptableDatabaseName(std::string_view name) {
  return name.size() <= kMaxDatabaseName && IsSqlIdentifier(name);
}

bool IsReservedDatabaseName(std::string_view name) {
  static constexpr std::array<std::string_view, 5> kReserved = {"krx", "mysql", "information_schema",
                                                                "performance_schema", "sys"};
  // The reserved names are in lower case, so a lowered copy is compared: "MySQL" is found as
  // "mysql".
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), LowerAscii);
  return std::find(kReserved.begin(), kReserved.end(), lower) != kReserved.end();
}

std::string LikePatternFor(std::string_view name) {
  std::string pattern;
  for (char c : name) {
    // "sm_1" becomes "sm\_1". Without the backslash the "_" would match any character, and "smx1"
    // would be found as well.
    if (c == '_' || c == '%' || c == '\\') pattern.push_back('\\');
    pattern.push_back(c);
  }
  return pattern;
}

std::string DatabaseRowText(std::string_view typ, std::string_view akt, std::string_view db_name,
                            std::string_view opis, char vline) {
  const char* kind = typ.starts_with("0") ? "MAG" : typ.starts_with("1") ? "FK" : "???";
  const char* state = akt.starts_with("0") ? "nieakt." : akt.starts_with("1") ? "aktywna" : "???";
  char head[64];
  // With the words above this is 13 characters: 3, a separator, 8 and a separator.
  std::snprintf(head, sizeof head, "%-3s%c%-8s%c", kind, vline, state, vline);
  std::string row = head;
  AppendColumn(row, db_name, 10);
  row.push_back(vline);
  row.append(" -    ");
  row.push_back(vline);
  row.append(opis);
  return row;
}

std::string HostRowText(std::string_view host, std::string_view select_priv, char vline) {
  std::string row = FitColumn(host, 20);
  row.push_back(' ');
  row.push_back(vline);
  row.push_back(' ');
  if (select_priv.starts_with("Y")) row.append("TAK");
  return row;
}

std::string CentredBoxLine(std::string_view text) {
  std::string line = "^c";
  // The cut comes before the doubling, so it counts what the box shows: 39 "^" become 78
  // characters after the "^c".
  for (char c : text.substr(0, kMessageLineWidth)) {
    if (c == '^') line.push_back('^');
    line.push_back(c);
  }
  return line;
}

std::string DeleteQuestionText(std::string_view question, std::string_view db_name, std::string_view opis) {
  std::string which(db_name);
  which.append(" - ").append(opis);
  return std::string(question).append("^n").append(CentredBoxLine(which));
}

void BuildAccountGrant(SqlStatement& sql, bool grant, std::string_view db, std::string_view user,
                       std::string_view host) {
  // An empty name fails the statement: it is never sent.
  const SqlName name{IsAcceptableDatabaseName(db) ? db : std::string_view()};
  if (grant) {
    // The quotes round user and host are part of the template, so SqlEscaped supplies just the
    // text between them.
    sql.Add("GRANT ALL PRIVILEGES ON ?.* TO '?'@'?'", name, SqlEscaped{user}, SqlEscaped{host});
  } else {
    sql.Add("REVOKE ALL PRIVILEGES ON ?.* FROM '?'@'?'", name, SqlEscaped{user}, SqlEscaped{host});
  }
}

}  // namespace krx
