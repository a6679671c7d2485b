// The purchase correction's and the opening stock's rules without a server.
#include <gtest/gtest.h>

#include <vector>

#include "tesselkit/money.h"
#include "warehouse/opening_stock.h"
#include "warehouse/purchase_correction.h"

namespace krx {
namespace {

// A line with nothing changed yet: old and new values are equal, and a test then alters the ones
// it is about. The price of 1 matters to ChangeOf, not to the quantity checks.
CorrectionLine Line(long goods, double stock, double quantity, double issued) {
  CorrectionLine line;
  line.goods_id = goods;
  line.stock = stock;
  line.old_quantity = line.new_quantity = quantity;
  line.issued = issued;
  line.old_price = line.new_price = 1;
  return line;
}

// The stock after a correction is the stock plus the new quantity minus the old. In the first case
// 2 + 4 - 5 = 1, and 4 is not below the 3 issued. With stock 0.50 the same change gives -0.50 and
// is refused. A stock already negative does not block a raise or an unchanged quantity: -2 + 6 - 5
// = -1 is accepted.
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
  // The first batch of card 7 is already lowered by 2 when the third line is asked about.
  lines[0].new_quantity = 3;
  EXPECT_EQ(CheckCorrectionQuantity(lines, 2, 2), QuantityCheck::kNegativeStock);
  EXPECT_EQ(CheckCorrectionQuantity(lines, 2, 3), QuantityCheck::kAccepted) << "3 - 2 - 1 = 0";
  // Another card's lowering does not count.
  lines[1].new_quantity = 0;
  EXPECT_EQ(CheckCorrectionQuantity(lines, 2, 3), QuantityCheck::kAccepted);
  // Raisings of one card's lines add up against the column.
  lines[1].new_quantity = 5;
  // A raise of 9999999994 over the old 5. With the third line going from 4 to 6 the stock is
  // 9999999999, which still fits; going to 7 makes it 10000000000, past the largest 9999999999.99.
  lines[0].new_quantity = 9999999999.0;
  EXPECT_EQ(CheckCorrectionQuantity(lines, 2, 6), QuantityCheck::kAccepted) << "3 + 9999999994 + 2";
  EXPECT_EQ(CheckCorrectionQuantity(lines, 2, 7), QuantityCheck::kStockTooLarge) << "3 + 9999999994 + 3";
  // The line's own earlier change is replaced, not added.
  lines[0].new_quantity = 4;
  // The check takes 2 in place of the 4 set above. Counting both changes would give 3 - 1 - 3 = -1
  // and a refusal.
  EXPECT_EQ(CheckCorrectionQuantity(lines, 0, 2), QuantityCheck::kAccepted) << "3 - 3 = 0";
}

// Sets what the gross total is worked out from; goods, stock and issued quantity keep their
// defaults.
CorrectionLine Priced(double vat, double old_price, double old_quantity, double new_price, double new_quantity) {
  CorrectionLine line;
  line.vat_percent = vat;
  line.old_price = old_price;
  line.old_quantity = old_quantity;
  line.new_price = new_price;
  line.new_quantity = new_quantity;
  return line;
}

// For "price down" the line falls from 100 to 80 net, so the gross moves by -20 * 1.23 = -24.60,
// from 123.00 to 98.40. In the last case the header does not match its lines' 63.65, so the
// difference of -17.7159 is applied to 100.00, giving 82.28.
TEST(PurchaseCorrectionTest, GrossTotalMovesByTheLinesDifference) {
  struct Case {
    const char* what;
    double gross;
    std::vector<CorrectionLine> lines;
    const char* expected;
  } const cases[] = {
      {"unchanged", 123.00, {Priced(23, 10, 10, 10, 10)}, "123.00"},
      {"price down", 123.00, {Priced(23, 10, 10, 8, 10)}, "98.40"},
      {"quantity up", 123.00, {Priced(23, 10, 10, 10, 12)}, "147.60"},
      {"rate 0", 200.00, {Priced(0, 10, 10, 5, 4)}, "120.00"},
      {"the batch to nothing; the rest stays", 50.00, {Priced(8, 2.5, 4, 0, 0)}, "39.20"},
      // 10.2459 + 0.0369 = 10.2828: the header's 10.25 plus the line's
      // 0.0369 would round to 10.29.
      {"the header's rounding is not carried", 10.25, {Priced(23, 8.33, 1, 8.33, 1), Priced(23, 0, 1, 0.03, 1)},
       "10.28"},
      // 30.7377 + 15.1956 = 45.9333; line by line 63.65 - 61.50 + 30.7377
      // would be stored as 32.89, then - 2.1492 + 15.1956 as 45.94.
      {"prices and quantities of several lines at once", 63.65,
       {Priced(23, 10, 5, 8.33, 3), Priced(8, 1.99, 1, 2.01, 7)}, "45.93"},
      {"a header apart from its lines stays apart", 100.00,
       {Priced(23, 10, 5, 8.33, 3), Priced(8, 1.99, 1, 2.01, 7)}, "82.28"},
  };
  // Compared as text with two decimals, so binary fractions of a double cannot upset the result.
  for (const Case& c : cases) EXPECT_EQ(Fixed2(GrossAfterCorrection(c.gross, c.lines)), c.expected) << c.what;
}

// One line's changed quantity outweighs another's changed price, whichever was altered first.
// Putting the price back leaves kQuantities, because the result follows from the old and new
// values as they stand now.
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

// Lowering to exactly the issued quantity is allowed, 3 of 3, while 2.99 of 3 is not.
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

// The list kind decides which column leads: 0 the code, 1 the group, 2 the name. Each column keeps
// its width wherever it stands: 13, 10 and 27 characters.
TEST(OpeningStockTest, HeaderAndRowsFollowTheListKind) {
  const std::string name = "Bardzo dluga nazwa towaru ktora sie nie miesci";
  // The long name is cut to its 27 characters, ending in "towaru k", so the numbers stay in their
  // places.
  EXPECT_EQ(OpeningStockRow(0, "K1", "Napoje", name, 2, 3.5, '|'),
            "K1           |Napoje    |Bardzo dluga nazwa towaru k|   2.00|     3.50");
  EXPECT_EQ(OpeningStockRow(1, "K1", "Napoje", "Sok", 2, 3.5, '|'),
            "Napoje    |K1           |Sok                        |   2.00|     3.50");
  EXPECT_EQ(OpeningStockRow(2, "K1", "Napoje", "Sok", 2, 3.5, '|'),
            "Sok                        |Napoje    |K1           |   2.00|     3.50");
  EXPECT_EQ(OpeningStockHeader(1, '|').substr(0, 11), "Gruap     |");
  EXPECT_EQ(OpeningStockHeader(2, '|').substr(0, 28), "Nazwa                      |");
  // A kind outside the three gives blanks of the same 72 characters as a real header, without
  // separators.
  EXPECT_EQ(OpeningStockHeader(5, '|'), std::string(72, ' '));
  EXPECT_EQ(OpeningStockHeader(0, '|').size(), 72u);
}

}  // namespace
}  // namespace krx
