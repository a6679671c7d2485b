// The numbering series on a real company database: kinds and warehouses
// keep their numbers apart.
#include <optional>

#include "app/db/txn.h"
#include "tests/support/recording_reporter.h"
#include "tests/warehouse/warehouse_fixture.h"
#include "warehouse/stock.h"

namespace krx {
namespace {

using StockServerTest = WarehouseServerTest;

std::optional<long> Next(NumberSeries series, long warehouse) {
  TransactionGuard guard(ProgramConnection(), {}, {});
  auto next = ReadNextNumber(guard, series, warehouse, {"test", 1});
  guard.Commit({});
  return next;
}

TEST_F(StockServerTest, EachSeriesCountsItsOwnKindAndWarehouse) {
  Sql("INSERT INTO PZH (Nr,SP,Filia_ID) VALUES (5,0,1),(9,2,1),(0,1,1),(12,4,1),(30,0,2)");
  Sql("INSERT INTO WZH (Nr,SP,Filia_ID) VALUES (3,0,1),(8,2,1),(40,0,2)");
  RecordingReporter reporter;
  EXPECT_EQ(Next(NumberSeries::kGoodsReceived, 1), 6);  // MM+ and return numbers do not count
  EXPECT_EQ(Next(NumberSeries::kTransferIn, 1), 10);
  EXPECT_EQ(Next(NumberSeries::kReturn, 1), 13);        // every kind of the warehouse
  EXPECT_EQ(Next(NumberSeries::kGoodsIssued, 1), 4);
  EXPECT_EQ(Next(NumberSeries::kTransferOut, 1), 9);
  EXPECT_EQ(Next(NumberSeries::kGoodsReceived, 3), 1);  // empty series
  EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(StockServerTest, AFailedQueryGivesNoNumber) {
  Sql("DROP TABLE WZH");
  RecordingReporter reporter;
  EXPECT_EQ(Next(NumberSeries::kGoodsIssued, 1), std::nullopt);
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].unit, "test");
}

}  // namespace
}  // namespace krx
