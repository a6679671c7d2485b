// Every row of the catalogue registers keeps its column separators under
// the header's, however long the stored texts: the fixture's code, group,
// name and counterparty name fill their columns in the database.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "catalogues/catalog_rows.h"
#include "catalogues/customers.h"
#include "catalogues/goods_info.h"
#include "catalogues/goods_list.h"
#include "catalogues/warehouses.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tests/support/full_width.h"

namespace krx {
namespace {

// The full-width texts and Bars().
using namespace testsupport;

class RowColumns : public ::testing::Test {
 protected:
  void SetUp() override {
    gEncoding = encoding::kLatin2;
    FillFrameChars(gEncoding, false);
  }
  static char Bar() { return static_cast<char>(FrameChars[frame::kVLine]); }
  // The header as it shows: hot-letter marks take no cell.
  static std::string Shown(std::string header) {
    header.erase(std::remove(header.begin(), header.end(), '~'), header.end());
    return header;
  }
  static void ExpectUnderHeader(const std::string& header, const std::string& row, const std::string& what) {
    EXPECT_EQ(Bars(row, Bar()), Bars(Shown(header), Bar())) << what << "\n" << Shown(header) << "\n" << row;
  }
};

TEST_F(RowColumns, GoodsAndCounterpartyListsInEveryKind) {
  const GoodsRow goods{kFullCode, kFullCategory, kFullName};
  const CounterpartyRow party{kFullParty, "PL123456789012345678", "T", "15", "ODB-000001"};
  for (unsigned kind = 0; kind < 3; ++kind) {
    const std::string k = " kind " + std::to_string(kind);
    ExpectUnderHeader(GoodsHeader(kind, Bar()), GoodsRowText(kind, goods, Bar()), "goods" + k);
    for (Counterparty who : {Counterparty::kCustomer, Counterparty::kSupplier}) {
      ExpectUnderHeader(CounterpartyHeader(who, kind, Bar()), CounterpartyRowText(who, kind, party, Bar()),
                        (who == Counterparty::kCustomer ? "customers" : "suppliers") + k);
    }
  }
  for (unsigned kind = 0; kind < 2; ++kind) {
    ExpectUnderHeader(ServicesHeader(kind), ServiceRow(kind, kFullCode, kFullName, "12.50", "opakowanie"),
                      "services kind " + std::to_string(kind));
  }
}

TEST_F(RowColumns, GoodsInformationInEveryKind) {
  GoodsInfoCard card;
  card.code = kFullCode;
  card.name = kFullName;
  card.category = kFullCategory;
  card.price = 99999.99;
  card.stock = 12345.5;
  card.margin = 255;
  for (unsigned kind = 0; kind < 4; ++kind) {
    ExpectUnderHeader(GoodsInfoHeader(kind), GoodsInfoRow(card, kind),
                      "goods information kind " + std::to_string(kind));
  }
}

// Every symbol Filia holds shows whole ("MAG1" and "MAG2" are two
// warehouses), the bar in one column whatever the symbol's length.
TEST_F(RowColumns, WarehousesShowTheWholeSymbol) {
  const std::string bar(1, Bar());
  const std::pair<const char*, std::string> rows[] = {
      {"M", "M    " + bar + " Centrala"},    {"M1", "M1   " + bar + " Centrala"},
      {"MAG", "MAG  " + bar + " Centrala"},  {"MAG1", "MAG1 " + bar + " Centrala"},
      {"MAG2", "MAG2 " + bar + " Centrala"}, {"", "     " + bar + " Centrala"},
  };
  for (const auto& [symbol, want] : rows) {
    EXPECT_EQ(WarehouseRow(symbol, "Centrala"), want + std::string(22, ' ')) << symbol;
  }
  EXPECT_EQ(WarehouseRow("MAG1", std::string(30, 'n')), "MAG1 " + bar + " " + std::string(30, 'n'));
}

}  // namespace
}  // namespace krx
