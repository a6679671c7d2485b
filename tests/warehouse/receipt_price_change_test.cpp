// The price change window's row: the name is never cut.
#include <gtest/gtest.h>

#include <string>

#include "warehouse/receipt_price_change.h"

namespace krx {
namespace {

TEST(ReceiptPriceChangeTest, RowText) {
  EXPECT_EQ(PriceChangeRow("Woda", 4, "szt", 1.19, '|'),
            "Woda" + std::string(36, ' ') + "|      4.00|szt    |      1.19");
  const std::string long_name(45, 'n');
  EXPECT_EQ(PriceChangeRow(long_name, 0, "", 100000.99, '|'), long_name.substr(0, 40) + "|      0.00|       | 100000.99");
}

}  // namespace
}  // namespace krx
