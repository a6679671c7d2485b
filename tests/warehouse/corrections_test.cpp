// The purchase correction's and the opening stock's rules without a server.
#include <gtest/gtest.h>

#include <vector>

#include "warehouse/opening_stock.h"
#include "warehouse/purchase_correction.h"

namespace krx {
namespace {

CorrectionLine Line(long goods, double stock, double quantity, double issued) {
  CorrectionLine line;
  line.goods_id = goods;
  line.stock = stock;
  line.old_quantity = line.new_quantity = quantity;
  line.issued = issued;
  line.old_price = line.new_price = 1;
  return line;
}

TEST(PurchaseCorrectionTest, NewQuantityNeverDrivesStockNegativeNorFallsBelowTheIssued) {
  struct Case {
    const char* what;
    double stock, quantity, issued, wanted;
    QuantityCheck expected;
  } cases[] = {
      {"5 to 4, stock 2, 3 issued: stock becomes 1", 2, 5, 3, 4, QuantityCheck::kAccepted},
      {"5 to 2, stock 10, 3 issued", 10, 5, 3, 2, QuantityCheck::kBelowIssued},
      {"5 to 4, stock 0.50, nothing issued", 0.5, 5, 0, 4, QuantityCheck::kNegativeStock},
      {"down to exactly the issued quantity", 10, 5, 3, 3, QuantityCheck::kAccepted},
      {"down to exactly the stock", 1, 5, 0, 4, QuantityCheck::kAccepted},
      {"raising with a negative stock", -2, 5, 0, 6, QuantityCheck::kAccepted},
      {"unchanged with a negative stock", -2, 5, 0, 5, QuantityCheck::kAccepted},
      // Stan is a double(12,2) column: the server would clip a stock past it.
      {"raised to the largest stock", 5, 5, 0, 9999999999.99, QuantityCheck::kAccepted},
      {"raised past the largest stock", 5, 5, 0, 10000000000, QuantityCheck::kStockTooLarge},
      {"lowered while far past zero", 9999999999.99, 5, 0, 4, QuantityCheck::kAccepted},
  };
  for (const Case& c : cases) {
    const std::vector<CorrectionLine> lines{Line(1, c.stock, c.quantity, c.issued)};
    EXPECT_EQ(CheckCorrectionQuantity(lines, 0, c.wanted), c.expected) << c.what;
  }
}

TEST(PurchaseCorrectionTest, LinesOfOneCardShareItsStock) {
  // Card 7 holds 3: both of its batches lowered by 2 would leave -1.
  std::vector<CorrectionLine> lines{Line(7, 3, 5, 0), Line(8, 3, 5, 0), Line(7, 3, 4, 0)};
  lines[0].new_quantity = 3;
  EXPECT_EQ(CheckCorrectionQuantity(lines, 2, 2), QuantityCheck::kNegativeStock);
  EXPECT_EQ(CheckCorrectionQuantity(lines, 2, 3), QuantityCheck::kAccepted) << "3 - 2 - 1 = 0";
  // Another card's lowering does not count.
  lines[1].new_quantity = 0;
  EXPECT_EQ(CheckCorrectionQuantity(lines, 2, 3), QuantityCheck::kAccepted);
  // Raisings of one card's lines add up against the column.
  lines[1].new_quantity = 5;
  lines[0].new_quantity = 9999999999.0;
  EXPECT_EQ(CheckCorrectionQuantity(lines, 2, 6), QuantityCheck::kAccepted) << "3 + 9999999994 + 2";
  EXPECT_EQ(CheckCorrectionQuantity(lines, 2, 7), QuantityCheck::kStockTooLarge) << "3 + 9999999994 + 3";
  // The line's own earlier change is replaced, not added.
  lines[0].new_quantity = 4;
  EXPECT_EQ(CheckCorrectionQuantity(lines, 0, 2), QuantityCheck::kAccepted) << "3 - 3 = 0";
}

TEST(PurchaseCorrectionTest, GrossTotalMovesByTheBatchsDifference) {
  struct Case {
    double gross, vat, old_price, old_quantity, new_price, new_quantity, expected;
  } cases[] = {
      {123.00, 23, 10, 10, 10, 10, 123.00},  // unchanged
      {123.00, 23, 10, 10, 8, 10, 98.40},    // price down
      {123.00, 23, 10, 10, 10, 12, 147.60},  // quantity up
      {200.00, 0, 10, 10, 5, 4, 120.00},     // rate 0
      {50.00, 8, 2.5, 4, 0, 0, 39.20},       // the batch to nothing; the rest stays
  };
  for (const Case& c : cases) {
    CorrectionLine line;
    line.vat_percent = c.vat;
    line.old_price = c.old_price;
    line.old_quantity = c.old_quantity;
    line.new_price = c.new_price;
    line.new_quantity = c.new_quantity;
    EXPECT_NEAR(GrossAfterCorrection(c.gross, line), c.expected, 1e-9) << c.gross << " " << c.vat;
  }
  // Every batch's difference, as the save leaves the header.
  std::vector<CorrectionLine> lines{Line(1, 0, 10, 0), Line(2, 0, 4, 0)};
  for (CorrectionLine& line : lines) line.vat_percent = 23;
  lines[0].new_price = 2;
  lines[1].new_quantity = 0;
  EXPECT_NEAR(GrossAfterCorrection(17.22, lines), 24.60, 1e-9) << "17.22 + 12.30 - 4.92";
}

TEST(PurchaseCorrectionTest, ChangeOfTellsNothingPricesOnlyAndQuantities) {
  std::vector<CorrectionLine> lines{Line(1, 5, 5, 0), Line(2, 5, 5, 0)};
  EXPECT_EQ(ChangeOf(lines), CorrectionChange::kNone);
  lines[1].new_price = 2;
  EXPECT_EQ(ChangeOf(lines), CorrectionChange::kPricesOnly);
  lines[0].new_quantity = 6;
  EXPECT_EQ(ChangeOf(lines), CorrectionChange::kQuantities);
  lines[1].new_price = 1;
  EXPECT_EQ(ChangeOf(lines), CorrectionChange::kQuantities);
}

TEST(OpeningStockTest, QuantityNeverBelowWhatWasIssued) {
  struct Case {
    double quantity, issued;
    bool allowed;
  } cases[] = {
      {5, 0, true}, {0, 0, true}, {3, 3, true}, {2.99, 3, false}, {0, 0.01, false}, {10, 3, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OpeningQuantityAllowed(c.quantity, c.issued), c.allowed) << c.quantity << " of " << c.issued;
  }
}

TEST(OpeningStockTest, HeaderAndRowsFollowTheListKind) {
  const std::string name = "Bardzo dluga nazwa towaru ktora sie nie miesci";
  EXPECT_EQ(OpeningStockRow(0, "K1", "Napoje", name, 2, 3.5, '|'),
            "K1           |Napoje    |Bardzo dluga nazwa towaru k|   2.00|     3.50");
  EXPECT_EQ(OpeningStockRow(1, "K1", "Napoje", "Sok", 2, 3.5, '|'),
            "Napoje    |K1           |Sok                        |   2.00|     3.50");
  EXPECT_EQ(OpeningStockRow(2, "K1", "Napoje", "Sok", 2, 3.5, '|'),
            "Sok                        |Napoje    |K1           |   2.00|     3.50");
  EXPECT_EQ(OpeningStockHeader(1, '|').substr(0, 11), "Gruap     |");
  EXPECT_EQ(OpeningStockHeader(2, '|').substr(0, 28), "Nazwa                      |");
  EXPECT_EQ(OpeningStockHeader(5, '|'), std::string(72, ' '));
  EXPECT_EQ(OpeningStockHeader(0, '|').size(), 72u);
}

}  // namespace
}  // namespace krx
