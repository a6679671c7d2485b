// The names and texts of the company-databases windows: the internal name a
// new database gets, which names may reach the server, and the rows the
// lists show.
#pragma once
#include <string>
#include <string_view>

#include "app/db/sql.h"

namespace krx {

// The internal name as typed turned into the server's name: "A"-"Z" lower
// case, "a"-"z" and "0"-"9" kept, every other byte "_".
std::string NormaliseDatabaseName(std::string_view typed);

// Whether a database name may be sent to the server: [A-Za-z0-9_], 1 to 64
// characters.
bool IsAcceptableDatabaseName(std::string_view name);

// The central database and the server's own, which the program never
// creates or drops (compared without regard to case).
bool IsReservedDatabaseName(std::string_view name);

// `name` as a LIKE pattern that matches only itself ("\" before "_", "%"
// and "\"); to be escaped again as a quoted value.
std::string LikePatternFor(std::string_view name);

// One row of the databases list: kind, state, name, " - " and description
// between vertical lines `vline`.
std::string DatabaseRowText(std::string_view typ, std::string_view akt, std::string_view db_name,
                            std::string_view opis, char vline);

// One row of the host-access list: the host, the vertical line and "TAK"
// when the host may read (`select_priv` beginning with "Y").
std::string HostRowText(std::string_view host, std::string_view select_priv, char vline);

// What a line of the message box shows.
inline constexpr std::size_t kMessageLineWidth = 39;

// A centred line of a message box showing `text` as it stands (a "^" in
// it shown as typed), cut to the box's width.
std::string CentredBoxLine(std::string_view text);

// A delete question of the databases window (display code page, message
// box marks) followed by the database it is about on a centred line of its
// own: "<name> - <description>", cut to the box's width, a "^" in it shown
// as typed.
std::string DeleteQuestionText(std::string_view question, std::string_view db_name, std::string_view opis);

// "GRANT ALL PRIVILEGES ON `db`.* TO 'user'@'host'" (grant) or "REVOKE ALL
// PRIVILEGES ON `db`.* FROM 'user'@'host'", user and host escaped on the
// statement's connection; a failed statement when `db` is not acceptable.
void BuildAccountGrant(SqlStatement& sql, bool grant, std::string_view db, std::string_view user,
                       std::string_view host);

}  // namespace krx
