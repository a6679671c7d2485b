// The price change window's row (the name is never cut) and the gross
// total it keeps in step with a line's new price.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tesselkit/money.h"
#include "warehouse/receipt_price_change.h"

namespace krx {
namespace {

TEST(ReceiptPriceChangeTest, RowText) {
  EXPECT_EQ(PriceChangeRow("Woda", 4, "szt", 1.19, '|'),
            "Woda" + std::string(36, ' ') + "|      4.00|szt    |      1.19");
  const std::string long_name(45, 'n');
  EXPECT_EQ(PriceChangeRow(long_name, 0, "", 100000.99, '|'), long_name.substr(0, 40) + "|      0.00|       | 100000.99");
}

ReceiptLine Line(double quantity, double price, double vat) {
  ReceiptLine line;
  line.quantity = quantity;
  line.net_price = price;
  line.vat_percent = vat;
  return line;
}

TEST(ReceiptPriceChangeTest, GrossFollowsTheLinesAsStored) {
  struct Case {
    const char* what;
    double gross;
    std::vector<ReceiptLine> lines;
    std::size_t index;
    double price;
    const char* expected;
  } const cases[] = {
      {"one line", 10.25, {Line(1, 8.33, 23)}, 0, 10, "12.30"},
      // Stored as 8.33, the price the line already has.
      {"a third decimal is stored rounded", 10.25, {Line(1, 8.33, 23)}, 0, 8.325, "10.25"},
      {"0.125 is 0.13", 0.00, {Line(100, 0, 23)}, 0, 0.125, "15.99"},
      // 10.2459 + 0.0369 = 10.2828: the header's 10.25 plus the line's
      // 0.0369 would round to 10.29.
      {"the header's rounding is not carried", 10.25, {Line(1, 8.33, 23), Line(1, 0, 23)}, 1, 0.03, "10.28"},
      // 45.47 against lines of 16.09: the header keeps its 29.38 over them.
      {"a header apart from its lines stays apart", 45.47, {Line(4, 1.19, 23), Line(2.5, 3.33, 23)}, 0, 100000.99,
       "492044.49"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Fixed2(GrossAfterPriceChange(c.gross, c.lines, c.index, c.price)), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace krx
