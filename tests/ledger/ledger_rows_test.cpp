#include <gtest/gtest.h>

#include <string>

#include "ledger/entry_rows.h"
#include "tesselkit/encoding.h"

namespace krx::ledger {
namespace {

TEST(LedgerRows, ListedAmountAndKind) {
  struct Case {
    EntryAmounts amounts;
    double listed;
    bool revenue;
  } const cases[] = {
      {{0, 100.00, 0, 0, 0, 0, 0, 0}, 100.00, true},          // Przychod2 alone
      {{0, 0, 0, 0, 0, 0, 0, 5.00}, 5.00, false},             // Inne alone
      {{0, 0, 10.00, -2.50, 0, 0, 1.25, 0}, 8.75, false},      // revenue 0, a negative cost
      {{0, 0, 0, 0, 0, 0, 0, 0}, 0.00, false},                 // all zero: a cost of 0.00
      {{50.00, -50.00, 7.00, 0, 0, 0, 0, 0}, 7.00, false},     // revenues cancelling out
      {{12.00, 3.00, 99.00, 0, 0, 0, 0, 1.00}, 15.00, true},   // revenue wins over costs
  };
  for (const Case& c : cases) {
    const ListedAmount a = ListAmount(c.amounts);
    EXPECT_DOUBLE_EQ(a.amount, c.listed);
    EXPECT_EQ(a.revenue, c.revenue);
  }
}

TEST(LedgerRows, RowTexts) {
  const std::string firm40(40, 'F');
  EXPECT_EQ(EntryRowText("2026.12.01", "FV/1", firm40, 1234.5, '|'),
            "2026.12.01|FV/1                |" + std::string(30, 'F') + "|   1234.50");
  // A number longer than its column is cut, so the firm and amount stay
  // under their header.
  EXPECT_EQ(EntryRowText("2026.12.01", "12345678901/HURT/IDX/2025/", "A", -3, '|'),
            "2026.12.01|12345678901/HURT/IDX|A" + std::string(29, ' ') + "|     -3.00");
  EXPECT_EQ(ShownText(""), "---");
  EXPECT_EQ(ShownText("x"), "x");
  gEncoding = encoding::kLatin2;
  EXPECT_EQ(EntryInfoText("Opis", false), "Opis" + std::string(56, ' ') + " (Koszt   )");
  EXPECT_EQ(EntryInfoText("Opis", true), "Opis" + std::string(56, ' ') + " (Przych\xa2" "d)");
}

TEST(LedgerRows, AmountFieldTexts) {
  EXPECT_EQ(AmountFieldText(0), "");
  EXPECT_EQ(AmountFieldText(12.5), "12.50");
  EXPECT_EQ(AmountFieldText(-0.5), "-0.50");
}

}  // namespace
}  // namespace krx::ledger
