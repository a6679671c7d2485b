/*
 * Turns priced lines into net, VAT and gross figures per rate and for the whole document. Lines
 * are grouped by rate id and added up as whole grosze, each group is taxed once, and the totals
 * are sums of the groups. Stored lines join that path after StoredLineValue has priced them on the
 * basis their reckoning asks for. The kStoredBefore branch stays apart: it adds up doubles and
 * rounds at the end.
 */
#include "sales/invoice_money.h"

#include <algorithm>

#include "sales/sale_lines.h"
#include "tesselkit/money.h"

namespace krx {

namespace {

double FromCents(long long cents) { return static_cast<double>(cents) / 100; }

// The tax in grosze of a value in grosze. The quotient is formed in the
// double arithmetic Cents rounds on its decimal digits, so 6500 * 23 / 100
// is 14.95 and not a binary neighbour of it.
long long TaxCents(long long value_cents, double vat_percent, TaxBasis basis) {
  const double value = FromCents(value_cents);
  // On the gross basis the tax is already inside the value: 100.00 at 23 % gives 100 * 23 / 123 =
  // 18.70, on the net basis 23.00.
  const double tax = basis == TaxBasis::kNet ? value * vat_percent / 100 : value * vat_percent / (100 + vat_percent);
  return Cents(tax);
}

}  // namespace

// The price is rounded before it is multiplied: 2.344 times 10 gives 23.40, not 23.44.
double LineValue(double unit_price, double quantity) { return Round2(Round2(unit_price) * quantity); }

double LineVat(double value, double vat_percent, TaxBasis basis) {
  return FromCents(TaxCents(Cents(value), vat_percent, basis));
}

InvoiceMoney InvoiceMoneyOf(const std::vector<MoneyLine>& lines, TaxBasis basis) {
  struct Sum {
    long rate;
    double vat_percent;
    long long value;
  };
  std::vector<Sum> sums;
  for (const MoneyLine& line : lines) {
    // Groups match on the rate id alone, and the percent of a group's first line taxes the whole
    // group.
    auto same = std::find_if(sums.begin(), sums.end(), [&](const Sum& s) { return s.rate == line.rate; });
    if (same == sums.end()) {
      sums.push_back({line.rate, line.vat_percent, Cents(line.value)});
    } else {
      same->value += Cents(line.value);
    }
  }
  InvoiceMoney money;
  long long net = 0, vat = 0, gross = 0;
  for (const Sum& s : sums) {
    const long long tax = TaxCents(s.value, s.vat_percent, basis);
    const long long rate_net = basis == TaxBasis::kNet ? s.value : s.value - tax;
    const long long rate_gross = basis == TaxBasis::kNet ? s.value + tax : s.value;
    money.rates.push_back({s.rate, s.vat_percent, FromCents(rate_net), FromCents(tax), FromCents(rate_gross)});
    net += rate_net;
    vat += tax;
    gross += rate_gross;
  }
  money.net = FromCents(net);
  money.vat = FromCents(vat);
  money.gross = FromCents(gross);
  return money;
}

Reckoning ReckoningOf(std::string_view vat_stawki, bool made_for_receipt) {
  if (made_for_receipt) return Reckoning::kPerRateGross;
  return vat_stawki == "T" ? Reckoning::kPerRateNet : Reckoning::kStoredBefore;
}

double ReceiptLineUnitGross(const StoredLine& line) {
  // Compared in grosze, so a kept price that rounds to 0.00 counts as not kept.
  if (Cents(line.unit_gross) != 0) return Round2(line.unit_gross);
  return ReceiptUnitGross(line.unit_net, line.vat_percent);
}

double StoredLineValue(const StoredLine& line, Reckoning reckoning) {
  if (reckoning == Reckoning::kPerRateGross) return LineValue(ReceiptLineUnitGross(line), line.quantity);
  return LineValue(line.unit_net, line.quantity);
}

InvoiceMoney InvoiceMoneyOf(const std::vector<StoredLine>& lines, Reckoning reckoning) {
  if (reckoning != Reckoning::kStoredBefore) {
    std::vector<MoneyLine> values;
    values.reserve(lines.size());
    for (const StoredLine& line : lines) values.push_back({line.rate, line.vat_percent, StoredLineValue(line, reckoning)});
    return InvoiceMoneyOf(values, reckoning == Reckoning::kPerRateNet ? TaxBasis::kNet : TaxBasis::kGross);
  }
  InvoiceMoney money;
  // These sums run over all lines apart from the per-rate ones, so the totals can differ from the
  // rates added up: two rates of net 10.004 each show 10.00, yet total 20.01.
  double net = 0, gross = 0;
  for (const StoredLine& line : lines) {
    const LineMoney m = InvoiceLineMoney(line.unit_net, line.quantity, line.vat_percent);
    net += m.net;
    gross += m.gross;
    auto same = std::find_if(money.rates.begin(), money.rates.end(), [&](const RateMoney& r) { return r.rate == line.rate; });
    if (same == money.rates.end()) {
      // The VAT stays 0 here; the loop below sets it once the sums are complete.
      money.rates.push_back({line.rate, line.vat_percent, m.net, 0, m.gross});
    } else {
      same->net += m.net;
      same->gross += m.gross;
    }
  }
  for (RateMoney& r : money.rates) {
    r.net = Round2(r.net);
    r.gross = Round2(r.gross);
    // Subtracting whole grosze keeps net + VAT equal to gross.
    r.vat = FromCents(Cents(r.gross) - Cents(r.net));
  }
  money.net = Round2(net);
  money.gross = Round2(gross);
  money.vat = FromCents(Cents(money.gross) - Cents(money.net));
  return money;
}

}  // namespace krx
