#include "app/toolkit/amount_column.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/db/sql.h"
#include "app/toolkit/toolkit_display.h"
#include "tesselkit/literal.h"
#include "tesselkit/money.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/validator.h"

namespace krx {

// Cents is the one rounding to grosze: the check holds for columns of two
// decimals.
static_assert(kAmountColumn.decimals == 2);

bool FitsAmountColumn(double value) {
  return std::isfinite(value) && std::llabs(Cents(value)) <= Cents(kLargestAmount);
}

namespace {

// The range with a minus typed at the start, as TCyfryZKMValidator takes it.
class TSignedAmountValidator : public TMinMaxValidator {
 public:
  using TMinMaxValidator::TMinMaxValidator;
  int CheckTyped(unsigned char* ch) override {
    if (*ch != '-') return TMinMaxValidator::CheckTyped(ch);
    return LeadingMinus(*ch) ? 1 : 0;
  }
};

}  // namespace

TMinMaxValidator* NewAmountValidator(int required, AmountSign sign) {
  switch (sign) {
    case AmountSign::kNotNegative: return new TMinMaxValidator(required, 0, kLargestAmount);
    case AmountSign::kNegativeOffered: return new TMinMaxValidator(required, -kLargestAmount, kLargestAmount);
    case AmountSign::kNegativeTyped: return new TSignedAmountValidator(required, -kLargestAmount, kLargestAmount);
  }
  return nullptr;
}

void TellTooLarge(std::string_view what) {
  const std::string text = "^c" + std::string(what) + "^n^cprzekracza " + Fixed2(kLargestAmount) +
                           ",^n^cnajwiększą liczbę, jaką można zapisać."_cp852;
  ShowWhenUnlocked([message = ToDisplayCharset(text)] {
    MessageBox(message.c_str(), mf::kInformation | mf::kOKButton);
  });
}

}  // namespace krx
