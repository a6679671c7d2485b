// Compiled once as it stands, which must build, and once for each of the
// defines below, which must not: a statement whose literal text and values
// disagree never reaches a running program.
#include "app/db/sql.h"

namespace krx {

void Build(const SqlConnection& db) {
#if defined(KRX_FEWER_VALUES)
  SqlStatement sql(db, "UPDATE T SET a=? WHERE ID=?", 1);
#elif defined(KRX_MORE_VALUES)
  SqlStatement sql(db, "UPDATE T SET a=?", 1, 2);
#elif defined(KRX_DOUBLE_VALUE)
  SqlStatement sql(db, "UPDATE T SET a=?", 1.5);
#elif defined(KRX_PART_MISMATCH)
  SqlStatement sql(db, "SELECT 1");
  sql.Add(" AND a=?");
#else
  SqlStatement sql(db, "UPDATE T SET a=? WHERE ID=?", Decimals2(1.5), 2);
  sql.Add(" AND b=?", "x");
#endif
  (void)sql;
}

}  // namespace krx
