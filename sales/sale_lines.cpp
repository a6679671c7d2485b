/*
 * Computes prices, totals, list texts and release plans from the values passed in, keeping no
 * state between calls. A confirmed quantity passes through SplitOverBatches, then MergeByPrice,
 * then MergeIntoChosen, and its batch allocations travel with it so that PlanRelease can later say
 * what to give back. Quantities are added as whole hundredths and turned back into doubles, so
 * repeated merging gathers no binary error. Unit prices stay unrounded until a total or a text
 * needs them, and merging compares them exactly.
 */
#include "sales/sale_lines.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "catalogues/goods_info.h"
#include "sales/invoice_money.h"
#include "tesselkit/column.h"

namespace krx {

namespace {

std::string Format(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// The stock list's header label is this wide; a wider text would overwrite
// the picker's right border.
constexpr std::size_t kStockHeaderWidth = 75;

}  // namespace

// ---- money ----

double Round0(double value) { return std::strtod(Format("%.0f", value).c_str(), nullptr); }

LineMoney InvoiceLineMoney(double unit_net, double quantity, double vat_percent) {
  LineMoney m;
  m.unit_net = Round2(unit_net);
  m.unit_gross = Round2(m.unit_net * (1 + vat_percent / 100));
  m.net = m.unit_net * quantity;
  m.gross = m.unit_gross * quantity;
  m.vat = m.gross - m.net;
  return m;
}

double ReceiptUnitGross(double unit_net, double vat_percent) { return Round2((1 + vat_percent / 100) * unit_net); }

// The result is not rounded, and lines keep their undiscounted net, so applying it on each display
// or total never compounds the discount.
double DiscountedNet(double net, bool discount_on, double discount_percent) {
  return discount_on ? net - net * discount_percent / 100 : net;
}

DocumentTotals TotalsOf(const std::vector<SaleLine>& lines, bool receipt, bool discount_on, double discount_percent) {
  DocumentTotals t;
  t.count = static_cast<int>(lines.size());
  if (!receipt) {
    std::vector<MoneyLine> values;
    values.reserve(lines.size());
    for (const SaleLine& line : lines) {
      const double net = DiscountedNet(line.net, discount_on, discount_percent);
      // The rate goes with each value because InvoiceMoneyOf reckons the tax per rate, not per
      // line.
      values.push_back({line.vat_id, line.vat_percent, LineValue(net, line.quantity)});
    }
    const InvoiceMoney money = InvoiceMoneyOf(values, TaxBasis::kNet);
    t.net = money.net;
    t.gross = money.gross;
    return t;
  }
  for (const SaleLine& line : lines) {
    const double net = DiscountedNet(line.net, discount_on, discount_percent);
    t.net += net * line.quantity;
    // Rounded per unit and then multiplied: a net of 3.336 at 23%, quantity 10, gives 41.00 gross
    // beside 33.36 net.
    t.gross += ReceiptUnitGross(net, line.vat_percent) * line.quantity;
  }
  return t;
}

// ---- pricing and splitting ----

double PartPrice(const Pricing& pricing, double purchase) {
  // Stays 0 when the method is none of the four. The two margin methods depend on the batch's
  // purchase price, so they can price the parts of one split differently; the other two give every
  // part the same price.
  double price = 0;
  switch (static_cast<PriceMethod>(pricing.method)) {
    case PriceMethod::kCardMargin:
      price = MarginPrice(purchase, pricing.card_margin);
      break;
    case PriceMethod::kCalculated:
      price = pricing.calculated;
      break;
    case PriceMethod::kPickerMargin:
      price = MarginPrice(purchase, pricing.picker_margin);
      break;
    case PriceMethod::kCardPrice:
      price = pricing.card_price;
      break;
  }
  const double factor = 1 + pricing.vat_percent / 100;
  switch (static_cast<Rounding>(pricing.rounding)) {
    case Rounding::kWholeGross:
      // Dividing back gives a net that isn't rounded, so that adding the tax returns to the whole
      // amount: 10.00 at 23% is 12.30, rounded to 12, and 12 / 1.23 is about 9.756.
      return Round0(factor * price) / factor;
    case Rounding::kWholeNet:
      return Round0(price);
    case Rounding::kNone:
      break;
  }
  return price;
}

std::vector<SaleLine> SplitOverBatches(const SaleLine& proto, double quantity, const std::vector<FreeBatch>& batches,
                                       const Pricing& pricing) {
  std::vector<SaleLine> parts;
  // Counted in hundredths. A quantity of 5.00 over batches with 2.00, 0 and 4.00 free takes 200,
  // skips the empty one and takes 300, giving parts of 2.00 and 3.00. A quantity of zero or less
  // gives no parts.
  long long remaining = Cents(quantity);
  for (const FreeBatch& batch : batches) {
    if (remaining <= 0) break;
    const long long free = Cents(batch.free);
    // A negative free quantity must not reach the subtraction below, where it would raise
    // `remaining`.
    if (free <= 0) continue;
    const long long taken = std::min(free, remaining);
    remaining -= taken;
    SaleLine part = proto;
    part.net = PartPrice(pricing, batch.price);
    part.quantity = static_cast<double>(taken) / 100;
    part.vat_percent = pricing.vat_percent;
    part.gross = (1 + pricing.vat_percent / 100) * part.net;
    part.service = false;
    part.allocations = {{batch.id, part.quantity, batch.price}};
    parts.push_back(std::move(part));
  }
  return parts;
}

std::vector<SaleLine> MergeByPrice(const std::vector<SaleLine>& parts) {
  std::vector<SaleLine> merged;
  for (const SaleLine& part : parts) {
    // The price alone decides, so the parts must come from one split, where goods and VAT rate are
    // the same.
    auto same = std::find_if(merged.begin(), merged.end(), [&](const SaleLine& m) { return m.net == part.net; });
    if (same == merged.end()) {
      merged.push_back(part);
      continue;
    }
    same->quantity = static_cast<double>(Cents(same->quantity) + Cents(part.quantity)) / 100;
    same->allocations.insert(same->allocations.end(), part.allocations.begin(), part.allocations.end());
  }
  return merged;
}

void MergeIntoChosen(std::vector<SaleLine>& chosen, const std::vector<SaleLine>& merged) {
  for (const SaleLine& line : merged) {
    auto same = std::find_if(chosen.begin(), chosen.end(), [&](const SaleLine& c) {
      // Services are skipped because their ids come from another table and may equal a goods id.
      return !c.service && c.id == line.id && c.net == line.net && c.vat_id == line.vat_id;
    });
    if (same == chosen.end()) {
      chosen.push_back(line);
      continue;
    }
    same->quantity = static_cast<double>(Cents(same->quantity) + Cents(line.quantity)) / 100;
    // The same batch may now appear twice in the list; MergedAllocations folds such repeats when a
    // release is planned.
    same->allocations.insert(same->allocations.end(), line.allocations.begin(), line.allocations.end());
  }
}

std::vector<Allocation> MergedAllocations(const std::vector<Allocation>& allocations) {
  std::vector<Allocation> merged;
  // Batches 7 with 2.00, 9 with 1.00 and 7 with 0.50 become 7 with 2.50 and 9 with 1.00, in
  // first-seen order. The first allocation's purchase price is kept.
  for (const Allocation& a : allocations) {
    auto same =
        std::find_if(merged.begin(), merged.end(), [&](const Allocation& m) { return m.batch_id == a.batch_id; });
    if (same == merged.end()) {
      merged.push_back(a);
      continue;
    }
    same->quantity = static_cast<double>(Cents(same->quantity) + Cents(a.quantity)) / 100;
  }
  return merged;
}

// Raw doubles could differ after summing: ten times 0.1 falls just short of 1.0, yet both are 100
// here.
bool BatchesMatchCard(double card_free, double batches_free) { return Cents(card_free) == Cents(batches_free); }

// ---- texts ----

std::string StockRowText(const StockRow& row, unsigned kind, char vline) {
  const std::string name = FitColumn(row.name, 37);
  const std::string category = row.held_elsewhere ? "ZABLOK.N/D" : row.category;
  const std::string free = Fixed2(row.free);
  std::string text;
  std::size_t first_line = 0;
  switch (kind) {
    case 0:
      text = FitColumn(row.code, 13) + vline + FitColumn(category, 10) + vline +
             TextAndFigureColumns(row.name, 37, vline, {{free, 10}});
      // The width of the first column is also the index of the line after it, which the
      // reservation mark overwrites. Each kind must keep the two equal.
      first_line = 13;
      break;
    case 1:
      text = FitColumn(category, 10) + vline + name + vline + TextAndFigureColumns(row.code, 13, vline, {{free, 10}});
      first_line = 10;
      break;
    case 2:
      text = name + vline + FitColumn(row.code, 13) + vline + TextAndFigureColumns(category, 10, vline, {{free, 10}});
      first_line = 37;
      break;
    default:
      // Returns before the mark is placed, since this text is too short to hold it.
      return " ";
  }
  if (row.reserved) text[first_line] = '*';
  return text;
}

std::string StockHeaderText(unsigned kind, char vline, std::string_view amount) {
  std::string text;
  switch (kind) {
    case 0:
      text = FitColumn("KOD", 13) + vline + FitColumn("Grupa", 10) + vline + FitColumn("Nazwa", 37) + vline +
             std::string(amount);
      break;
    case 1:
      // "Gruap" is what this header has always read.
      text = FitColumn("Gruap", 10) + vline + FitColumn("Nazwa", 37) + vline + FitColumn("KOD", 13) + vline +
             std::string(amount);
      break;
    case 2:
      text = FitColumn("Nazwa", 37) + vline + FitColumn("KOD", 13) + vline + FitColumn("Grupa", 10) + vline +
             std::string(amount);
      break;
    default:
      text = " ";
      break;
  }
  // In every list kind the three columns and their lines take 63 characters, leaving 12 of the 75
  // for `amount`.
  return FitColumn(text, kStockHeaderWidth);
}

std::string DocumentLineText(const SaleLine& line, bool discount_on, double discount_percent, bool gross, char vline) {
  double price = DiscountedNet(line.net, discount_on, discount_percent);
  // Tax is added to the discounted price: 20.00 less 10% is 18.00, shown as 22.14 at 23%.
  if (gross) price = price * line.vat_percent / 100 + price;
  return FitColumn(line.code, 13) + vline +
         TextAndFigureColumns(line.name, 37, vline, {{Fixed2(price), 10}, {Fixed2(line.quantity), 8}});
}

std::string ChosenLineText(const SaleLine& line, bool gross, char vline) {
  // The customer's discount is not applied here, and quantity comes before price, the reverse of
  // DocumentLineText.
  double price = line.net;
  if (gross) price = price * line.vat_percent / 100 + price;
  return FitColumn(line.code, 13) + vline +
         TextAndFigureColumns(line.name, 37, vline, {{Fixed2(line.quantity), 10}, {Fixed2(price), 10}});
}

// ---- releases ----

bool HoldsGoods(const std::vector<const SaleLine*>& held, long goods_id) {
  return std::any_of(held.begin(), held.end(), [&](const SaleLine* l) { return !l->service && l->id == goods_id; });
}

std::vector<GoodsRelease> PlanRelease(const std::vector<const SaleLine*>& released,
                                      const std::vector<const SaleLine*>& held) {
  std::vector<GoodsRelease> plan;
  for (const SaleLine* line : released) {
    if (line->service) continue;
    auto same = std::find_if(plan.begin(), plan.end(), [&](const GoodsRelease& r) { return r.goods_id == line->id; });
    if (same == plan.end()) {
      // `held` must already be without the released lines, or the lock would be kept for goods the
      // station no longer has.
      plan.push_back({line->id, 0, {}, HoldsGoods(held, line->id)});
      // Set anew because push_back may move the elements and leave the old iterator invalid.
      same = plan.end() - 1;
    }
    same->quantity = static_cast<double>(Cents(same->quantity) + Cents(line->quantity)) / 100;
    same->batches.insert(same->batches.end(), line->allocations.begin(), line->allocations.end());
  }
  for (GoodsRelease& r : plan) r.batches = MergedAllocations(r.batches);
  return plan;
}

}  // namespace krx
