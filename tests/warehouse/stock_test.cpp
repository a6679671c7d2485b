// The stock arithmetic and texts every warehouse and sales unit shares.
#include <gtest/gtest.h>

#include <string>

#include "app/db/sql.h"
#include "warehouse/stock.h"

namespace krx {
namespace {

TEST(StockTest, BatchLabelsByKind) {
  struct Case {
    long kind;
    const char* label;
  } const cases[] = {
      {doc_kind::kMain, "PZ 12"},  {doc_kind::kOpening, "BO"},     {doc_kind::kTransfer, "MM+ 12"},
      {doc_kind::kStocktaking, "PN+ 12"}, {doc_kind::kReturn, "??? 12"}, {7, "??? 12"}, {-1, "??? 12"},
  };
  for (const Case& c : cases) EXPECT_EQ(BatchLabel(c.kind, "12"), c.label) << c.kind;
}

TEST(StockTest, DocumentNumberTextJoinsNumberSymbolAndIndex) {
  // Empty parts keep their slashes, so "0" with no symbol or index still reads "0//".
  EXPECT_EQ(DocumentNumberText("7", "M1", "IDX2026"), "7/M1/IDX2026");
  EXPECT_EQ(DocumentNumberText("0", "", ""), "0//");
}

TEST(StockTest, FreeQuantityOfABatch) {
  // Free is received less issued less reserved: 10 - 3 - 2 = 5.
  EXPECT_DOUBLE_EQ(BatchFreeQuantity(10, 3, 2), 5);
  EXPECT_DOUBLE_EQ(BatchFreeQuantity(4, 4, 0), 0);  // fully issued: not offered
  EXPECT_DOUBLE_EQ(BatchFreeQuantity(4, 1, 3), 0);  // the rest reserved
}

TEST(StockTest, NumberAfterTheHighestOfASeries) {
  // The highest number arrives as text, and empty text counts as 0, so a new series starts at 1.
  EXPECT_EQ(NumberAfter(""), 1);  // empty series: max() is NULL
  EXPECT_EQ(NumberAfter("0"), 1);
  EXPECT_EQ(NumberAfter("41"), 42);
}

TEST(StockTest, NumberSeriesQueries) {
  SqlConnection conn;
  struct Case {
    NumberSeries series;
    const char* text;
  } const cases[] = {
      {NumberSeries::kGoodsReceived, "SELECT max(Nr) FROM PZH WHERE Filia_ID=3 AND SP=0"},
      {NumberSeries::kTransferIn, "SELECT max(Nr) FROM PZH WHERE Filia_ID=3 AND SP=2"},
      {NumberSeries::kReturn, "SELECT max(Nr) FROM PZH WHERE Filia_ID=3"},
      {NumberSeries::kGoodsIssued, "SELECT max(Nr) FROM WZH WHERE Filia_ID=3 AND SP=0"},
      {NumberSeries::kTransferOut, "SELECT max(Nr) FROM WZH WHERE Filia_ID=3 AND SP=2"},
  };
  // The connection is never opened, as only the query text is compared. The return series has no
  // SP condition, so its maximum runs over every PZH row of the warehouse.
  for (const Case& c : cases) EXPECT_EQ(NumberSeriesQuery(conn, c.series, 3).text(), c.text);
}

}  // namespace
}  // namespace krx
