// The administrator's credentials and the connection every window of
// krx-admin opens to the local server with them.
//
// The name and password are typed once, at the login, and live only here:
// never written, shown or logged, handed to the client library only, and
// wiped when the program lets them go.
#pragma once
#include <string_view>

#include "app/db/sql.h"

namespace krx {

// The longest name and password the login takes.
inline constexpr int kAdminFieldLength = 20;

// Keeps the typed credentials (cut to kAdminFieldLength), wiping the old.
void SetAdministrator(std::string_view name, std::string_view password);
// Wipes both; afterwards nothing is set.
void ForgetAdministrator();
bool AdministratorIsSet();
// The name typed at the login, as the reports show it.
std::string_view AdministratorName();

// Connects `conn` (which must not be connected) to the local server as the
// administrator, `database` being the default database and the option
// group; then the session every program uses. 0 when connected, -1
// otherwise; nothing is shown but the line of a missing socket.
int ConnectLocalServer(SqlConnection& conn, const char* database);

// Closes the connection; a second call, or one after a failed connection,
// does nothing more.
void DisconnectLocalServer(SqlConnection& conn);

}  // namespace krx
