#include "admin/local_server.h"

#include <string.h>

#include <algorithm>

#include "app/db/connect.h"

namespace krx {

namespace {

// Fixed buffers rather than strings: no copy is ever left behind by a
// reallocation, so wiping these wipes every copy the program made.
char gName[kAdminFieldLength + 1];
char gPassword[kAdminFieldLength + 1];
bool gSet = false;

void Keep(char (&slot)[kAdminFieldLength + 1], std::string_view value) {
  explicit_bzero(slot, sizeof slot);
  const std::size_t n = std::min<std::size_t>(value.size(), kAdminFieldLength);
  std::copy_n(value.data(), n, slot);
}

}  // namespace

void SetAdministrator(std::string_view name, std::string_view password) {
  Keep(gName, name);
  Keep(gPassword, password);
  gSet = true;
}

void ForgetAdministrator() {
  explicit_bzero(gName, sizeof gName);
  explicit_bzero(gPassword, sizeof gPassword);
  gSet = false;
}

bool AdministratorIsSet() { return gSet; }

std::string_view AdministratorName() { return gName; }

int ConnectLocalServer(SqlConnection& conn, const char* database) {
  return ConnectDatabase(conn, AdminConnectSettings(gName, gPassword, database)) ? 0 : -1;
}

void DisconnectLocalServer(SqlConnection& conn) { DisconnectDatabase(conn, nullptr); }

}  // namespace krx
