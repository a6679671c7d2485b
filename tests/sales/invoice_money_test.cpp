// The money of a VAT invoice: each rate's tax from that rate's net sum, or,
// for an invoice made for a receipt, from its gross sum.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sales/invoice_money.h"
#include "tesselkit/money.h"

namespace krx {
namespace {

struct Line {
  long rate;
  double percent, quantity, unit;
};

std::vector<MoneyLine> Lines(const std::vector<Line>& lines) {
  std::vector<MoneyLine> out;
  for (const Line& l : lines) out.push_back({l.rate, l.percent, LineValue(l.unit, l.quantity)});
  return out;
}

std::string Figures(double net, double vat, double gross) {
  return Fixed2(net) + " / " + Fixed2(vat) + " / " + Fixed2(gross);
}

TEST(InvoiceMoneyTest, EachRateIsTaxedOnItsNetSum) {
  struct Case {
    std::vector<Line> lines;
    std::vector<std::string> rates;  // net / VAT / gross of each rate, in order of first use
    std::string total;
  } const cases[] = {
      {{{1, 23, 2, 32.50}}, {"65.00 / 14.95 / 79.95"}, "65.00 / 14.95 / 79.95"},
      {{{1, 23, 100, 10.01}}, {"1001.00 / 230.23 / 1231.23"}, "1001.00 / 230.23 / 1231.23"},
      {{{1, 23, 1000, 0.99}}, {"990.00 / 227.70 / 1217.70"}, "990.00 / 227.70 / 1217.70"},
      {{{1, 23, 3, 10.01}, {2, 8, 5, 2.15}, {1, 23, 7, 4.33}},
       {"60.34 / 13.88 / 74.22", "10.75 / 0.86 / 11.61"},
       "71.09 / 14.74 / 85.83"},
      // A line's net is its stored unit net (to grosze) times the quantity.
      {{{1, 23, 1.5, 10.005}}, {"15.02 / 3.45 / 18.47"}, "15.02 / 3.45 / 18.47"},
      {{{3, 0, 4, 9.99}}, {"39.96 / 0.00 / 39.96"}, "39.96 / 0.00 / 39.96"},
      // A correction's change may be negative: it rounds away from zero.
      {{{1, 23, -2, 2.50}}, {"-5.00 / -1.15 / -6.15"}, "-5.00 / -1.15 / -6.15"},
      {{}, {}, "0.00 / 0.00 / 0.00"},
  };
  for (const Case& c : cases) {
    const InvoiceMoney m = InvoiceMoneyOf(Lines(c.lines), TaxBasis::kNet);
    ASSERT_EQ(m.rates.size(), c.rates.size()) << c.total;
    for (std::size_t i = 0; i < c.rates.size(); ++i) {
      EXPECT_EQ(Figures(m.rates[i].net, m.rates[i].vat, m.rates[i].gross), c.rates[i]) << c.total;
    }
    EXPECT_EQ(Figures(m.net, m.vat, m.gross), c.total);
  }
}

TEST(InvoiceMoneyTest, AnInvoiceForAReceiptTakesTheTaxOutOfEachRatesGross) {
  const InvoiceMoney one = InvoiceMoneyOf(Lines({{1, 23, 3, 7.99}}), TaxBasis::kGross);
  EXPECT_EQ(Figures(one.net, one.vat, one.gross), "19.49 / 4.48 / 23.97");

  const InvoiceMoney mixed =
      InvoiceMoneyOf(Lines({{1, 23, 3, 7.99}, {2, 8, 2, 1.09}, {1, 23, 1, 0.01}, {3, 0, 1, 5}}), TaxBasis::kGross);
  ASSERT_EQ(mixed.rates.size(), 3u);
  EXPECT_EQ(Figures(mixed.rates[0].net, mixed.rates[0].vat, mixed.rates[0].gross), "19.50 / 4.48 / 23.98");
  EXPECT_EQ(Figures(mixed.rates[1].net, mixed.rates[1].vat, mixed.rates[1].gross), "2.02 / 0.16 / 2.18");
  EXPECT_EQ(Figures(mixed.rates[2].net, mixed.rates[2].vat, mixed.rates[2].gross), "5.00 / 0.00 / 5.00");
  EXPECT_EQ(Figures(mixed.net, mixed.vat, mixed.gross), "26.52 / 4.64 / 31.16");
}

TEST(InvoiceMoneyTest, ALineShowsTheRateOfItsOwnValue) {
  EXPECT_EQ(Fixed2(LineVat(30.03, 23, TaxBasis::kNet)), "6.91");
  EXPECT_EQ(Fixed2(LineVat(30.31, 23, TaxBasis::kNet)), "6.97");
  EXPECT_EQ(Fixed2(LineVat(23.97, 23, TaxBasis::kGross)), "4.48");
  EXPECT_EQ(Fixed2(LineVat(10.00, 0, TaxBasis::kNet)), "0.00");
}

TEST(InvoiceMoneyTest, StoredLinesAreReckonedAsTheirInvoiceWasIssued) {
  // 2 x 32.50 at 23 %, and a receipt line of 3 x 7.99 whose net was stored
  // derived back (6.50); the gross kept with it is what the printer got.
  const std::vector<StoredLine> invoice{{1, 23, 2, 32.50, 0}};
  const std::vector<StoredLine> receipt{{1, 23, 3, 6.50, 7.99}};
  const std::vector<StoredLine> receipt_before{{1, 23, 3, 6.50, 0}};
  struct Case {
    const std::vector<StoredLine>* lines;
    Reckoning reckoning;
    std::string figures;
  } const cases[] = {
      {&invoice, ReckoningOf("T", false), "65.00 / 14.95 / 79.95"},
      {&invoice, ReckoningOf("N", false), "65.00 / 14.96 / 79.96"},  // the Brutto such an invoice stored
      {&receipt, ReckoningOf("T", true), "19.49 / 4.48 / 23.97"},
      {&receipt, ReckoningOf("N", true), "19.49 / 4.48 / 23.97"},
      {&receipt_before, ReckoningOf("T", true), "19.51 / 4.49 / 24.00"},  // 6.50 x 1.23 rounds to 8.00
  };
  for (const Case& c : cases) {
    const InvoiceMoney m = InvoiceMoneyOf(*c.lines, c.reckoning);
    EXPECT_EQ(Figures(m.net, m.vat, m.gross), c.figures);
    ASSERT_EQ(m.rates.size(), 1u);
    EXPECT_EQ(Figures(m.rates[0].net, m.rates[0].vat, m.rates[0].gross), c.figures);
  }
}

}  // namespace
}  // namespace krx
