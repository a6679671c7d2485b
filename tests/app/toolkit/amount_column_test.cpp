// The amount columns' limit and the input fields ranged by it: what a
// double(M,D) column holds, which values are stored unclipped once rounded
// to grosze, and which texts an amount field lets leave its dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "app/toolkit/amount_column.h"
#include "tesselkit/inputline.h"
#include "tesselkit/literal.h"
#include "tesselkit/validator.h"
#include "tests/tesselkit/controls_fixture.h"

namespace krx {
namespace {

// The limit is 10 to the power of (digits - decimals), less one unit of the last decimal: {5, 2}
// gives 1000 - 0.01 = 999.99, and {3, 0} gives 1000 - 1 = 999.
TEST(AmountColumn, LargestValueOfAColumnSize) {
  const struct {
    DoubleColumn column;
    double largest;
  } cases[] = {
      {{12, 2}, 9999999999.99}, {{5, 2}, 999.99}, {{3, 0}, 999}, {{10, 4}, 999999.9999}, {{1, 1}, 0.9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.column.digits) + "," + std::to_string(c.column.decimals));
    // The comparison is exact, so the function has to give the very double that the decimal
    // literal gives, not one that is off in its last bit.
    EXPECT_EQ(LargestInColumn(c.column), c.largest);
  }
  // Checked while compiling, so the limit has to stay a constant expression.
  static_assert(kLargestAmount == 9999999999.99);
}

// The limit applies after rounding to two decimals, so a value less than half a grosz over it
// still fits. NaN must be refused as well, although every ordered comparison with it is false and
// a plain "greater than the limit" would let it through.
TEST(AmountColumn, FitsOnceRoundedToGrosze) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    bool fits;
  } cases[] = {
      {0, true},
      {9999999999.99, true},
      {-9999999999.99, true},
      {9999999999.994, true},   // sent as 9999999999.99
      {9999999999.995, false},  // sent as 10000000000.00
      {-9999999999.995, false},
      {10000000000.0, false},
      {999999999999.0, false},
      {11685002783.15, false},
      {1e300, false},
      {inf, false},
      {-inf, false},
      {std::nan(""), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(FitsAmountColumn(c.value), c.fits);
  }
}

// The field judges the amount as typed, before any rounding: 9999999999.991 is refused here,
// although FitsAmountColumn takes even 9999999999.994.
TEST(AmountColumn, FieldRefusesWhatTheColumnCannotHold) {
  const std::string unsigned_range =
      "^cTo pole musi zawierać liczbę z zakresu^n^n od: 0.00^n do: 9999999999.99"_cp852;
  const std::string signed_range =
      "^cTo pole musi zawierać liczbę z zakresu^n^n od: -9999999999.99^n do: 9999999999.99"_cp852;
  const struct {
    const char* text;
    // The two negative signs share one range and one message; they differ in whether a minus may
    // be typed, which the next test covers.
    AmountSign sign;
    bool passes;
    const std::string* message;
  } cases[] = {
      {"9999999999.99", AmountSign::kNotNegative, true, nullptr},
      {"9999999999", AmountSign::kNotNegative, true, nullptr},
      {"0", AmountSign::kNotNegative, true, nullptr},
      {"999999999999", AmountSign::kNotNegative, false, &unsigned_range},
      {"10000000000", AmountSign::kNotNegative, false, &unsigned_range},
      {"9999999999.991", AmountSign::kNotNegative, false, &unsigned_range},
      {"-1", AmountSign::kNotNegative, false, &unsigned_range},
      {"-5.50", AmountSign::kNegativeOffered, true, nullptr},
      {"-9999999999.99", AmountSign::kNegativeTyped, true, nullptr},
      {"-10000000000", AmountSign::kNegativeTyped, false, &signed_range},
      {"999999999999", AmountSign::kNegativeOffered, false, &signed_range},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " sign " + std::to_string(static_cast<int>(c.sign)));
    ControlsHarness h;
    auto* line = h.Add(new TInputLine(TRectangle(1, 1, 22, 1), 20));
    line->SetValidator(NewAmountValidator(1, c.sign));
    // The text is put in directly, past the check of typed characters, so that closing is tested
    // alone. "-5.50" gets into a kNegativeOffered field this way, though its minus could not be
    // typed there.
    std::strcpy(line->text, c.text);
    EXPECT_EQ(line->CanClose(cm::kOK) != 0, c.passes);
    if (c.message == nullptr) {
      EXPECT_TRUE(h.messages.empty());
    } else {
      // A refusal shows exactly one box, and the box names the range that belongs to the sign.
      ASSERT_EQ(h.messages.size(), 1u);
      EXPECT_EQ(h.messages[0], *c.message);
    }
  }
}

// Only a field whose amount may be typed below zero takes a minus, and
// only first and once.
TEST(AmountColumn, MinusIsTypedOnlyWhereTheFieldAllowsIt) {
  const struct {
    AmountSign sign;
    const char* before;
    // The minus needs position 0 and a text without one: "5" fails because the cursor stands after
    // the digit, "-5" because a minus is there already.
    int cursor;
    bool accepted;
  } cases[] = {
      {AmountSign::kNotNegative, "", 0, false},
      {AmountSign::kNegativeOffered, "", 0, false},
      {AmountSign::kNegativeTyped, "", 0, true},
      {AmountSign::kNegativeTyped, "5", 1, false},
      {AmountSign::kNegativeTyped, "-5", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " sign " + std::to_string(static_cast<int>(c.sign)));
    ControlsHarness h;
    auto* line = h.Add(new TInputLine(TRectangle(1, 1, 22, 1), 20));
    TValidator* validator = NewAmountValidator(1, c.sign);
    line->SetValidator(validator);
    std::strcpy(line->text, c.before);
    line->curPos = static_cast<unsigned char>(c.cursor);
    unsigned char minus = '-', digit = '7';
    EXPECT_EQ(validator->CheckTyped(&minus) != 0, c.accepted);
    // A digit passes in every row, so a refused minus does not come from a validator that refuses
    // everything.
    EXPECT_EQ(validator->CheckTyped(&digit), 1);
  }
}

}  // namespace
}  // namespace krx
