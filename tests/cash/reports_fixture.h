// What the report tests add to the cash fixture: a table made to vanish
// and come back, so that a statement of the report fails.
#pragma once
#include <string>

#include "tests/cash/cash_server_fixture.h"

namespace krx {

// Renamed by the server's administrator in the fixture's database.
inline void Rename(const std::string& from, const std::string& to) {
  const std::string db = "`" + ServerEnvironment::name + "`.";
  const std::string sql = "RENAME TABLE " + db + from + " TO " + db + to;
  ASSERT_EQ(mysql_query(ServerEnvironment::root(), sql.c_str()), 0) << mysql_error(ServerEnvironment::root());
}

}  // namespace krx
