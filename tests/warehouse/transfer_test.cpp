// The transfer's arithmetic and rows without a server.
#include <gtest/gtest.h>

#include "warehouse/transfer.h"

namespace krx {
namespace {

// The bound is quantity - issued - reserved + own, since the reserved total already includes the
// line's own share: 10 - 3 - 4 + 2 = 5. It is not clamped either way: 1 - 2 gives -1, and 10 - 1 +
// 3 gives 12, above the batch's quantity.
TEST(TransferTest, ReservationBoundIsTheFreeQuantityNowPlusTheLinesOwn) {
  struct Case {
    const char* what;
    double quantity, issued, reserved, own, bound;
  } cases[] = {
      {"nothing reserved", 10, 3, 0, 0, 7},
      {"another station holds 2", 10, 3, 2, 0, 5},
      {"the line's own 2 counts back", 10, 3, 4, 2, 5},
      {"all of it is the line's", 10, 0, 10, 10, 10},
      {"more issued than received", 1, 2, 0, 0, -1},
      {"released by another meanwhile", 10, 0, 1, 3, 12},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ReservationBound(c.quantity, c.issued, c.reserved, c.own), c.bound) << c.what;
  }
}

// The label and its mark share nine columns, so "PZ 12" gets four spaces and "PN+ 12*" two. Any
// reserved value other than 0 sets the star, -1 included. The free quantity is printed as given,
// not worked out again from the reserved one.
TEST(TransferTest, BatchRowsNameTheKindAndMarkABatchReservedAtLoading) {
  TransferBatch batch;
  batch.number = 12;
  batch.free = 5;
  batch.price = 2.5;
  batch.quantity = 1;
  struct Case {
    long kind;
    double reserved;
    const char* row;
  } cases[] = {
      {0, 0, "PZ 12    | " "      5.00 |       2.50 |       1.00"},
      {1, 0, "BO       | " "      5.00 |       2.50 |       1.00"},
      {2, 0, "MM+ 12   | " "      5.00 |       2.50 |       1.00"},
      {3, 1, "PN+ 12*  | " "      5.00 |       2.50 |       1.00"},
      {4, -1, "??? 12*  | " "      5.00 |       2.50 |       1.00"},
  };
  for (const Case& c : cases) {
    batch.kind = c.kind;
    batch.reserved = c.reserved;
    EXPECT_EQ(TransferBatchText(batch, '|'), c.row) << c.kind;
  }
}

}  // namespace
}  // namespace krx
