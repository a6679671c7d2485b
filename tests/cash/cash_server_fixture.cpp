/*
 * Registers the server environment with GoogleTest, so one database serves the whole run.
 */
#include "tests/cash/cash_server_fixture.h"

namespace krx {

const auto* const kServerEnvironment = ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

}  // namespace krx
