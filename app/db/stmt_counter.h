// A process-wide count of SQL statements sent, failed ones included.
//
// The SQL layer's one send routine bumps it; tests and benchmarks read and
// reset it to check how many statements a screen or a document costs.
#pragma once

#include <cstdint>

namespace krx {

void CountStatement();
std::uint64_t StatementCount();
void ResetStatementCount();

}  // namespace krx
