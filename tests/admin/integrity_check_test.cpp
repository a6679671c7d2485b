// The integrity check's pieces that need no server: amounts compared in
// cents, the repair lines and the repair file's frame.
#include <gtest/gtest.h>

#include <string>

#include "admin/integrity_check.h"

namespace krx {
namespace {

TEST(IntegrityCheckTest, AmountsAreComparedInCents) {
  struct Case {
    double found;
    double expected;
    bool same;
  };
  const Case cases[] = {
      {0.5, 0.0, false},          // stock without documents
      {0.90, 1.10 - 0.20, true},  // not 0.9 in binary, yet the same amount
      {12.344, 12.341, true},     // a difference in the third decimal
      {12.34, 12.35, false},
      {0.0, 0.3 - (0.1 + 0.2), true},  // a hair below zero is no "-0.00"
      {55.97, 45.50 * 1.23, true},     // half a grosz up, though held as 55.96499...
  };
  for (const Case& c : cases) EXPECT_EQ(SameCents(c.found, c.expected), c.same) << c.found << " " << c.expected;
}

TEST(IntegrityCheckTest, RepairLinesCheckAgainWhenTheyRun) {
  EXPECT_EQ(CardReservationRepair(5, 0), "UPDATE Magazyn SET RezerwaTMP=0.00 WHERE ID=5 AND LockPID=0 AND "
                                         "IS_FREE_LOCK(CONCAT('krx:station:0:',DATABASE()))=1;");
  EXPECT_EQ(CardReservationRepair(5, 17), "UPDATE Magazyn SET RezerwaTMP=0.00 WHERE ID=5 AND LockPID=17 AND "
                                          "IS_FREE_LOCK(CONCAT('krx:station:17:',DATABASE()))=1;");
  EXPECT_EQ(SaleLockRepair(6, 17), "UPDATE Magazyn SET LockPID=0 WHERE ID=6 AND LockPID=17 AND "
                                   "IS_FREE_LOCK(CONCAT('krx:station:17:',DATABASE()))=1;");
  // A batch's reservation is its card holder's.
  EXPECT_EQ(BatchReservationRepair(7, 17),
            "UPDATE PZ SET RezerwaTMP=0.00 WHERE ID=7 AND IFNULL((SELECT LockPID FROM Magazyn WHERE "
            "Magazyn.ID=PZ.Magazyn_ID),0) IN (0,17) AND IS_FREE_LOCK(CONCAT('krx:station:17:',DATABASE()))=1;");
  EXPECT_EQ(StockRepair(2, 0.0, 0.5), "UPDATE Magazyn SET Stan=0.00 WHERE ID=2 AND ROUND(Stan,2)=0.50;");
  EXPECT_EQ(GrossRepair(11, 24.6, 50.0), "UPDATE PZH SET Brutto=24.60 WHERE ID=11 AND ROUND(Brutto,2)=50.00;");
}

TEST(IntegrityCheckTest, TheRepairFileNamesItsDatabase) {
  RepairScript script("2024");
  script.Section("Rezerwacje tymczasowe");
  script.Add("UPDATE PZ SET RezerwaTMP=0.00 WHERE ID=1;");
  script.Section("Kwoty brutto na PZ");
  EXPECT_EQ(script.text(), "USE `2024`;\n\n# Rezerwacje tymczasowe\nUPDATE PZ SET RezerwaTMP=0.00 WHERE ID=1;\n"
                           "\n# Kwoty brutto na PZ\n");
  EXPECT_EQ(UseLine("firma_1"), "USE firma_1;");
}

}  // namespace
}  // namespace krx
