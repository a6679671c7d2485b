#include <gtest/gtest.h>

#include "app/session/sql_error_window.h"
#include "tesselkit/encoding.h"
#include "tesselkit/literal.h"

namespace krx {
namespace {

class DisplayEncoding : public ::testing::Test {
 protected:
  void TearDown() override { gEncoding = saved_; }
  unsigned char saved_ = gEncoding;
};

TEST_F(DisplayEncoding, ErrorWindowSiteLine) {
  gEncoding = encoding::kLatin2;
  EXPECT_EQ(SqlErrorSiteText("u_magazyny", 40), "(moduł: u_magazyny linia: 40)"_cp852);
  EXPECT_EQ(SqlErrorSiteText(nullptr, 40), "(moduł: <nieznany> linia: ---)"_cp852);
  gEncoding = encoding::kIso88592;
  EXPECT_EQ(SqlErrorSiteText("krx-mg", 319), "(moduł: krx-mg linia: 319)"_iso88592);
}

}  // namespace
}  // namespace krx
