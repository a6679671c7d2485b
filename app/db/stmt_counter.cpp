#include "app/db/stmt_counter.h"

namespace krx {

namespace {
// One thread per program: a plain counter is enough.
std::uint64_t g_statements = 0;
}  // namespace

void CountStatement() { ++g_statements; }
std::uint64_t StatementCount() { return g_statements; }
void ResetStatementCount() { g_statements = 0; }

}  // namespace krx
