// The arithmetic and texts of sales lines: money, totals, splitting and
// pricing over batches, merging, list rows, the batch check and what a
// release gives back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sales/issue.h"
#include "sales/sale_lines.h"

namespace krx {
namespace {

// The rule invoices were stored by before their tax was reckoned per rate;
// their reprints still reckon by it.
TEST(SaleMoneyTest, InvoiceStoredBeforeRoundedTheUnitNetThenTheUnitGross) {
  // The last row proves the order of the steps: 10.4125 is first cut to 10.41, and 10.41 * 1.23 =
  // 12.8043 gives 12.80, where the unrounded net would give 12.81. Quantity comes in only after
  // both roundings: 14.40 * 1.22 = 17.568, so 17.57 * 3 = 52.71.
  struct Case {
    double net, quantity, vat;
    double unit_gross, gross, net_total;
  } const cases[] = {
      {10.00, 3, 23, 12.30, 36.90, 30.00},
      {0.333, 1, 23, 0.41, 0.41, 0.33},
      {14.40, 3, 22, 17.57, 52.71, 43.20},   // the stored gross the printouts agree with
      {9.99 * 0.9, 1, 23, 11.06, 11.06, 8.99},  // 9.99 less 10 %
      {10.4125, 1, 23, 12.80, 12.80, 10.41},  // 8.33 with a 25 % margin
  };
  for (const Case& c : cases) {
    const LineMoney m = InvoiceLineMoney(c.net, c.quantity, c.vat);
    // Money is compared as text of two decimals, since the doubles behind equal amounts may differ
    // in their last bits.
    EXPECT_EQ(Fixed2(m.unit_gross), Fixed2(c.unit_gross)) << c.net;
    EXPECT_EQ(Fixed2(m.gross), Fixed2(c.gross)) << c.net;
    EXPECT_EQ(Fixed2(m.net), Fixed2(c.net_total)) << c.net;
    // The VAT is what is left between the two totals, not a tax on the net sum: 52.71 - 43.20 =
    // 9.51, while 22 % of 43.20 would round to 9.50.
    EXPECT_EQ(Fixed2(m.vat), Fixed2(c.gross - c.net_total)) << c.net;
  }
}

TEST(SaleMoneyTest, ReceiptKeepsTheUnroundedNetAndStoresTheNetOfItsGross) {
  // A receipt multiplies the net as typed: 10.4125 * 1.23 = 12.807 gives 12.81, a grosz above the
  // invoice rule for the same price.
  EXPECT_EQ(Fixed2(ReceiptUnitGross(10.4125, 23)), "12.81");
  SaleLine line;
  line.vat_percent = 23;
  line.net = 10;
  EXPECT_EQ(Fixed2(StoredUnitGross(SaleKind::kReceipt, line)), "12.30");
  EXPECT_EQ(Fixed2(StoredUnitNet(SaleKind::kReceipt, line)), "10.00");
  line.net = 10.4125;  // 8.33 with a 25 % margin
  EXPECT_EQ(Fixed2(StoredUnitGross(SaleKind::kReceipt, line)), "12.81");
  EXPECT_EQ(Fixed2(StoredUnitGross(SaleKind::kInvoice, line)), "0.00");  // an invoice keeps no unit gross
  EXPECT_EQ(Fixed2(StoredUnitNet(SaleKind::kInvoice, line)), "10.41");
}

// Only the fields the totals depend on are set. A service line takes part in them just as goods
// do.
SaleLine Line(long rate, double percent, double quantity, double net, bool service = false) {
  SaleLine line;
  line.vat_id = rate;
  line.vat_percent = percent;
  line.quantity = quantity;
  line.net = net;
  line.service = service;
  return line;
}

// The dialog's "Netto" and "Brutto" and the Brutto the issue stores: an
// invoice's tax per rate on the rate's net sum, a receipt's the printer's
// unit gross times the quantity.
TEST(SaleMoneyTest, TotalsOfAnInvoiceArePerRateAndOfAReceiptThePrintersSum) {
  // The mixed row traced: at 23 % the nets 30.03 + 30.31 = 60.34 carry 13.88 of VAT, at 8 % the
  // net 10.75 carries 0.86, and 71.09 + 14.74 = 85.83. Lines of one rate are summed before the tax
  // is rounded, even when another rate stands between them.
  struct Case {
    std::vector<SaleLine> lines;
    bool receipt;
    double discount;  // percent, 0 = off
    const char* net;
    const char* gross;
  } const cases[] = {
      {{Line(1, 23, 2, 32.50)}, false, 0, "65.00", "79.95"},  // unit gross 39.98 x 2 gave 79.96
      {{Line(1, 23, 100, 10.01)}, false, 0, "1001.00", "1231.23"},
      {{Line(1, 23, 1000, 0.99)}, false, 0, "990.00", "1217.70"},
      {{Line(1, 23, 3, 10.01), Line(2, 8, 5, 2.15, true), Line(1, 23, 7, 4.33)}, false, 0, "71.09", "85.83"},
      // Discounted: 9.50 x 3 at 23 % (VAT 6.555 -> 6.56), 28.50 x 2 at 8 %.
      {{Line(1, 23, 3, 10), Line(2, 8, 2, 30, true)}, false, 5, "85.50", "96.62"},
      // 9.99 less 10 % is stored as 8.99: VAT 206.77, where 11.06 x 100 gave 1106.00.
      {{Line(1, 23, 100, 9.99)}, false, 10, "899.00", "1105.77"},
      {{Line(3, 0, 4, 9.99)}, false, 0, "39.96", "39.96"},
      {{Line(1, 23, 2, 32.50)}, true, 0, "65.00", "79.96"},
      {{Line(1, 23, 3, 10), Line(2, 8, 2, 30, true)}, true, 5, "85.50", "96.63"},  // 11.69 x 3 + 30.78 x 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gross);
    const DocumentTotals t = TotalsOf(c.lines, c.receipt, c.discount != 0, c.discount);
    EXPECT_EQ(t.count, static_cast<int>(c.lines.size()));
    EXPECT_EQ(Fixed2(t.net), c.net);
    EXPECT_EQ(Fixed2(t.gross), c.gross);
    const SaleKind kind = c.receipt ? SaleKind::kReceipt : SaleKind::kInvoice;
    // The total to be stored has its own function and must agree with the dialog's to the grosz,
    // discount included, or the document would keep another sum than the one shown.
    EXPECT_EQ(Fixed2(SaleGrossTotal(kind, c.lines, c.discount != 0, c.discount)), c.gross);
  }
}

TEST(SaleMoneyTest, CentsAndRoundingFollowTheTexts) {
  EXPECT_EQ(Cents(9.999), 1000);
  EXPECT_EQ(Cents(-0.004), 0);
  EXPECT_EQ(Cents(-1.25), -125);
  // A half goes to the even neighbour, as printf does it, so 9.5 goes up and 8.5 goes down.
  EXPECT_EQ(Round0(9.5), 10);
  EXPECT_EQ(Round0(8.5), 8);
  // A difference below half a grosz is no mismatch: 9.999 and 10 are both 1000 cents, 9.99 is 999.
  EXPECT_TRUE(BatchesMatchCard(10, 9.999));
  EXPECT_FALSE(BatchesMatchCard(10, 9.99));
}

// Batches A (3 free at 10.00) and B (5 free at 12.00).
const std::vector<FreeBatch> kBatches{{1, 10, 3}, {2, 12, 5}};

// A goods line without price, quantity, VAT percent or allocations; each test sets what it needs
// on its own copy.
SaleLine Proto() {
  SaleLine p;
  p.id = 7;
  p.vat_id = 1;
  p.name = "Wiertarka";
  p.code = "A001";
  return p;
}

TEST(SaleSplitTest, PricingMethodsAndRounding) {
  // Four pieces take all 3 of batch A and 1 of B. The margin methods start from each batch's
  // purchase price, so 20 % gives 10 * 1.2 = 12.00 and 12 * 1.2 = 14.40, two lines; the card and
  // calculated prices ignore the batch, so their parts can merge.
  struct Case {
    int method, rounding;
    double quantity;
    std::vector<std::pair<double, std::string>> parts;  // quantity, price
    std::size_t merged;
  } const cases[] = {
      {2, 0, 4, {{3, "12.00"}, {1, "14.40"}}, 2},  // picker margin 20 %
      {3, 0, 4, {{3, "15.00"}, {1, "15.00"}}, 1},  // card price
      {0, 0, 2, {{2, "12.50"}}, 1},                // card margin 25 %
      {1, 0, 8, {{3, "9.60"}, {5, "9.60"}}, 1},    // calculated price
      {0, 2, 3, {{3, "12.00"}}, 1},                // 12.50 to a whole net: "%.0lf" gives 12
  };
  for (const Case& c : cases) {
    // Every price source is filled, each with a different result for batch A (12.50, 9.60, 12.00,
    // 15.00), so a method reading the wrong one shows.
    Pricing pricing;
    pricing.method = c.method;
    pricing.rounding = c.rounding;
    pricing.card_margin = 25;
    pricing.calculated = 9.60;
    pricing.picker_margin = 20;
    pricing.card_price = 15;
    pricing.vat_percent = 23;
    const std::vector<SaleLine> parts = SplitOverBatches(Proto(), c.quantity, kBatches, pricing);
    ASSERT_EQ(parts.size(), c.parts.size()) << c.method;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      EXPECT_EQ(parts[i].quantity, c.parts[i].first) << c.method;
      EXPECT_EQ(Fixed2(parts[i].net), c.parts[i].second) << c.method;
      // Before merging, a part draws on exactly one batch, in the order the batches were given,
      // and keeps that batch's purchase price beside its own selling price.
      EXPECT_EQ(parts[i].allocations.size(), 1u);
      EXPECT_EQ(parts[i].allocations[0].batch_id, kBatches[i].id);
      EXPECT_EQ(parts[i].allocations[0].purchase_price, kBatches[i].price);
    }
    const std::vector<SaleLine> merged = MergeByPrice(parts);
    EXPECT_EQ(merged.size(), c.merged) << c.method;
    // A merged line keeps the allocations of all its parts, so the stock can still be booked batch
    // by batch.
    EXPECT_EQ(merged[0].allocations.size(), c.merged == 1 ? parts.size() : 1u);
  }
}

TEST(SaleSplitTest, WholeGrossAndWholeNetRounding) {
  Pricing p;
  p.method = 3;
  p.card_price = 10;
  p.vat_percent = 23;
  p.rounding = 1;
  // Rounding 1 makes the unit gross whole and goes back to a net that stays unrounded: 10 * 1.23 =
  // 12.30, then 12, then 12 / 1.23. The batch price of 0 plays no part with the card price method.
  EXPECT_DOUBLE_EQ(PartPrice(p, 0), 12 / 1.23);
  p.rounding = 2;
  p.card_price = 9.5;
  EXPECT_EQ(PartPrice(p, 0), 10);
  p.card_price = 8.5;
  EXPECT_EQ(PartPrice(p, 0), 8);
}

TEST(SaleSplitTest, NeverWalksPastTheLastBatch) {
  Pricing p;
  // Asking for 100 of 8 free pieces is no error here; the shortage shows only in the sum of the
  // parts.
  const std::vector<SaleLine> parts = SplitOverBatches(Proto(), 100, kBatches, p);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].quantity + parts[1].quantity, 8);
}

TEST(SaleSplitTest, MergeIntoChosenBySameGoodsPriceAndRate) {
  SaleLine line = Proto();
  line.net = 12;
  line.quantity = 3;
  // An allocation lists batch, quantity, purchase price, while a FreeBatch lists id, price, free
  // quantity; swapping the last two would still compile.
  line.allocations = {{1, 3, 10}};
  std::vector<SaleLine> chosen{line};
  SaleLine again = line;
  again.quantity = 1;
  again.allocations = {{1, 1, 10}};
  SaleLine other_rate = again;
  other_rate.vat_id = 2;
  MergeIntoChosen(chosen, {again, other_rate});
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_EQ(chosen[0].quantity, 4);
  // Merging lines only appends allocations, so batch 1 stands here twice, with 3 and 1;
  // MergedAllocations then folds them into one of 4.
  EXPECT_EQ(chosen[0].allocations.size(), 2u);
  const std::vector<Allocation> one = MergedAllocations(chosen[0].allocations);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].quantity, 4);
}

TEST(SaleTextTest, StockRowsOfTheThreeKinds) {
  StockRow row{"A001", "Narzedzia", "Wiertarka", 3, false, false};
  EXPECT_EQ(StockRowText(row, 0, '|'),
            "A001         |Narzedzia |Wiertarka                            |      3.00");
  EXPECT_EQ(StockRowText(row, 1, '|'),
            "Narzedzia |Wiertarka                            |A001         |      3.00");
  EXPECT_EQ(StockRowText(row, 2, '|'),
            "Wiertarka                            |A001         |Narzedzia |      3.00");
  // The two flags mark different places: reserved turns the first separator into an asterisk,
  // whichever column leads, and held_elsewhere puts its text over the category, wherever that
  // column stands.
  row.reserved = true;
  row.held_elsewhere = true;
  EXPECT_EQ(StockRowText(row, 0, '|'),
            "A001         *ZABLOK.N/D|Wiertarka                            |      3.00");
  EXPECT_EQ(StockRowText(row, 1, '|'),
            "ZABLOK.N/D*Wiertarka                            |A001         |      3.00");
  EXPECT_EQ(StockRowText(row, 2, '|'),
            "Wiertarka                            *A001         |ZABLOK.N/D|      3.00");
  row.name = std::string(50, 'N');
  // The name is cut to its 37 cells, so the asterisk keeps its place.
  EXPECT_EQ(StockRowText(row, 2, '|').substr(0, 38), std::string(37, 'N') + "*");
  EXPECT_EQ(StockHeaderText(1, '|', "ILOSC").substr(0, 10), "Gruap     ");
  EXPECT_EQ(StockHeaderText(1, '|', "ILOSC").size(), 75u);
}

TEST(SaleTextTest, LongCodeAndCategoryKeepTheColumnsInLine) {
  StockRow row{"ABCDEFGHIJKLMNOPQRST", "Materialy budowlane", "Cement", 3, false, false};
  for (unsigned kind = 0; kind < 3; ++kind) {
    const std::string text = StockRowText(row, kind, '|');
    // The widths in the order of kind 0: code, category, name, stock, with three separators. The
    // other kinds only reorder the columns, so the sum holds for them too.
    EXPECT_EQ(text.size(), 13u + 1 + 10 + 1 + 37 + 1 + 10) << kind;
    EXPECT_EQ(text.substr(text.size() - 10), "      3.00") << kind;
  }
  EXPECT_EQ(StockRowText(row, 0, '|').substr(0, 25), "ABCDEFGHIJKLM|Materialy |");
  row.held_elsewhere = true;
  EXPECT_EQ(StockRowText(row, 1, '|').substr(0, 11), "ZABLOK.N/D|");
  SaleLine line;
  line.code = row.code;
  line.name = "Cement";
  line.quantity = 1;
  EXPECT_EQ(DocumentLineText(line, false, 0, false, '|').substr(0, 14), "ABCDEFGHIJKLM|");
  EXPECT_EQ(ChosenLineText(line, false, '|').substr(0, 14), "ABCDEFGHIJKLM|");
}

TEST(SaleTextTest, DocumentLineWithDiscountAndGross) {
  SaleLine line = Proto();
  line.net = 10;
  line.quantity = 3;
  line.vat_percent = 23;
  // The discount of 5 is passed but switched off, so the price stays 10.00.
  EXPECT_EQ(DocumentLineText(line, false, 5, false, '|'),
            "A001         |Wiertarka                            |     10.00|    3.00");
  EXPECT_EQ(DocumentLineText(line, true, 5, false, '|').substr(51), "|      9.50|    3.00");
  // The discount comes before the tax: 9.50 * 1.23 = 11.685, shown as 11.69. Position 51 is the
  // separator after the code (13), a bar and the name (37).
  EXPECT_EQ(DocumentLineText(line, true, 5, true, '|').substr(51), "|     11.69|    3.00");
  // A chosen line shows the quantity before the price, the reverse of a document line.
  EXPECT_EQ(ChosenLineText(line, false, '|').substr(51), "|      3.00|     10.00");
}

TEST(SaleReleaseTest, OwnQuantitiesOnlyAndTheLockWhileAnythingIsHeld) {
  SaleLine x = Proto();
  x.quantity = 4;
  x.allocations = {{1, 3, 10}, {2, 1, 12}};
  SaleLine x2 = x;
  x2.quantity = 1;
  x2.allocations = {{2, 1, 12}};
  SaleLine y = Proto();
  y.id = 8;
  y.quantity = 2;
  y.allocations = {{5, 2, 7}};
  // The service shares id 7 with the goods on purpose: its id must not be taken for that of a
  // goods card.
  SaleLine service;
  service.id = 7;
  service.service = true;

  // Two lines of X released while Y stays: one release of 5 over two batches.
  std::vector<GoodsRelease> plan = PlanRelease({&x, &x2, &service}, {&y});
  ASSERT_EQ(plan.size(), 1u);
  EXPECT_EQ(plan[0].goods_id, 7);
  EXPECT_EQ(Fixed2(plan[0].quantity), "5.00");
  ASSERT_EQ(plan[0].batches.size(), 2u);
  // Batch 2 gives back 1 from each of the two lines, in one entry.
  EXPECT_EQ(plan[0].batches[1].quantity, 2);
  // The goods still held are of id 8, so nothing keeps the lock on 7.
  EXPECT_FALSE(plan[0].keep_lock);

  // Releasing one line of X while another of X is held keeps the lock.
  plan = PlanRelease({&x2}, {&x, &service});
  ASSERT_EQ(plan.size(), 1u);
  // The other line still holds 4 pieces of the same goods; dropping the lock now would leave their
  // reservation without it.
  EXPECT_TRUE(plan[0].keep_lock);
  // A held service of the same id is no hold on the goods.
  EXPECT_FALSE(HoldsGoods({&service}, 7));
}

}  // namespace
}  // namespace krx
