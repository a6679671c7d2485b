/*
 * Compares two packed dates by year, then month, then day; the first field that differs decides.
 */
#include "tesselkit/date_order.h"

namespace {

int Order(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

int ComparePackedDates(TPackedDate a, TPackedDate b) {
  if (a.year != b.year) return Order(a.year, b.year);
  if (a.month != b.month) return Order(a.month, b.month);
  return Order(a.day, b.day);
}
