// The lines of a sales document and their arithmetic: the money of a line,
// the document's totals, how a confirmed quantity is split over the free
// batches and priced, how parts merge, the texts of the stock and line
// lists, and what a release gives back. No server and no screen here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tesselkit/money.h"

namespace krx {

// One allocation of a goods line to a batch (PZ row).
struct Allocation {
  long batch_id = 0;
  double quantity = 0;
  double purchase_price = 0;  // PZ.Cena, stored with the issued line
};

// One line of a sales document, of the picker's chosen list, or a part of
// a split quantity.
struct SaleLine {
  long id = 0;          // Magazyn.ID of goods, Uslugi.ID of a service
  long vat_id = 0;      // StVAT.ID
  std::string vat_letter;
  std::string name;
  std::string code;
  double net = 0;       // unit net price as entered (undiscounted)
  double quantity = 0;
  double gross = 0;     // (1 + vat / 100) * net, unrounded
  double vat_percent = 0;
  bool service = false;
  std::vector<Allocation> allocations;  // goods only; quantities add up to `quantity`
};

// A batch with free stock, as the quantity entry offers it.
struct FreeBatch {
  long id = 0;
  double price = 0;  // purchase price
  double free = 0;   // Ilosc - WzIlosc - RezerwaTMP
};

// ---- money ----

// Money and quantities round to hundredths through Cents, Round2 and
// Fixed2 (tesselkit/money.h); all stock comparisons are made on Cents,
// never on raw doubles.

// The value of its "%.0lf" text (the C library's rounding: 9.50 gives 10,
// 8.50 gives 8), for the whole-złoty rounding of a sale price.
double Round0(double value);

// The rule invoices were stored by before their tax was reckoned per rate
// (sales/invoice_money.h): from the unit net as stored (rounded to grosze
// first), its quantity and its VAT percent, the unit gross rounded to
// grosze, gross = unit gross * q, net = unit net * q, vat = the
// difference. Only an invoice stored by it is reckoned with it again, so
// that its reprint asks for the Brutto it stored.
struct LineMoney {
  double unit_net = 0;
  double unit_gross = 0;
  double net = 0;
  double gross = 0;
  double vat = 0;
};
LineMoney InvoiceLineMoney(double unit_net, double quantity, double vat_percent);
// A receipt keeps the printer's arithmetic: the unit gross is the unrounded
// net times (1 + v / 100), rounded to grosze.
double ReceiptUnitGross(double unit_net, double vat_percent);

// The unit net of a line after the customer's discount (when on).
double DiscountedNet(double net, bool discount_on, double discount_percent);

struct DocumentTotals {
  int count = 0;
  double net = 0;
  double gross = 0;
};
// The totals the dialog shows: an invoice's money per rate as it will be
// stored (InvoiceMoneyOf over the lines' nets); a receipt's lines with the
// unrounded net and the receipt's unit gross, as the fiscal printer sums.
DocumentTotals TotalsOf(const std::vector<SaleLine>& lines, bool receipt, bool discount_on, double discount_percent);

// ---- pricing and splitting ----

enum class PriceMethod { kCardMargin = 0, kCalculated = 1, kPickerMargin = 2, kCardPrice = 3 };
enum class Rounding { kNone = 0, kWholeGross = 1, kWholeNet = 2 };

struct Pricing {
  int method = 0;    // PriceMethod
  int rounding = 0;  // Rounding
  double card_margin = 0;
  double calculated = 0;  // the entry's net sale price, method 1
  double picker_margin = 0;
  double card_price = 0;
  double vat_percent = 0;  // of the rate picked in the entry
};

// The unit net of a part taken from a batch bought at `purchase`.
double PartPrice(const Pricing& pricing, double purchase);

// Splits `quantity` over the batches in their order: one part per batch
// touched, each a copy of `proto` with its price, quantity, gross and one
// allocation. Never walks past the last batch; the parts hold less than
// the quantity only when the batches do (the caller checks the sum first).
std::vector<SaleLine> SplitOverBatches(const SaleLine& proto, double quantity, const std::vector<FreeBatch>& batches,
                                       const Pricing& pricing);
// Parts of the same (exact) price become one line with all their allocations.
std::vector<SaleLine> MergeByPrice(const std::vector<SaleLine>& parts);
// Each merged line joins the first chosen line of the same goods, price
// and VAT rate, or is appended.
void MergeIntoChosen(std::vector<SaleLine>& chosen, const std::vector<SaleLine>& merged);
// Allocations of the same batch become one (the issue writes one WZ each).
std::vector<Allocation> MergedAllocations(const std::vector<Allocation>& allocations);

// The card's free quantity and the sum of its batches' agree to the hundredth.
bool BatchesMatchCard(double card_free, double batches_free);

// ---- texts ----

// One row of the picker's stock list of list kind 0, 1 or 2; "*" replaces
// the first vertical line while the card has a reservation, and
// "ZABLOK.N/D" covers the category of goods a live other station holds.
struct StockRow {
  std::string code, category, name;
  double free = 0;
  bool reserved = false;
  bool held_elsewhere = false;
};
std::string StockRowText(const StockRow& row, unsigned kind, char vline);
// The stock list's header of a kind, padded to the width of its label.
std::string StockHeaderText(unsigned kind, char vline, std::string_view amount);
// A document line as its list shows it (unit price net, or gross when the
// settings say so, after the discount).
std::string DocumentLineText(const SaleLine& line, bool discount_on, double discount_percent, bool gross, char vline);
// A chosen line in the picker.
std::string ChosenLineText(const SaleLine& line, bool gross, char vline);

// ---- releases ----

// What one release gives back of one goods: the quantities this station
// reserved, card and batches, and whether it keeps the sale lock because
// it still holds some of the goods elsewhere (the document or the picker).
struct GoodsRelease {
  long goods_id = 0;
  double quantity = 0;
  std::vector<Allocation> batches;  // merged per batch
  bool keep_lock = false;
};
// The releases for `released` lines (services skipped), one per goods in
// first-seen order; `held` are the lines the station keeps.
std::vector<GoodsRelease> PlanRelease(const std::vector<const SaleLine*>& released,
                                      const std::vector<const SaleLine*>& held);
// Whether any goods line of `held` is of this goods.
bool HoldsGoods(const std::vector<const SaleLine*>& held, long goods_id);

}  // namespace krx
