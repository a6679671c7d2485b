// The money of a VAT invoice: the tax is reckoned per VAT rate, on the sum
// of that rate's lines, never line by line. An invoice in net prices taxes
// each rate's net sum; an invoice made for a receipt starts from the
// grosses the fiscal printer registered and takes the tax out of each
// rate's gross sum, so that it asks for what the customer paid. The sale
// dialog, the stored Fakt.Brutto, the invoice and correction printouts and
// the documents' summary all take their figures from here, so they agree
// to the grosz. Receipts themselves keep the printer's arithmetic (unit
// gross rounded, times the quantity).
#pragma once

#include <vector>

namespace krx {

// What a rate's tax is reckoned from.
enum class TaxBasis {
  kNet,    // the rate's net sum; VAT = net * r / 100
  kGross,  // the rate's gross sum; VAT = gross * r / (100 + r)
};

// One line as the invoice's money sees it: its rate and its value to
// grosze, net or gross by the basis it is summed on.
struct MoneyLine {
  long rate = 0;  // StVAT.ID: lines of one rate are taxed together
  double vat_percent = 0;
  double value = 0;
};

// A line's value to grosze: a unit price as stored (to grosze) times the
// quantity. The net of an invoice line and the gross of a receipt line.
double LineValue(double unit_price, double quantity);

// One rate's figures, each to grosze; net + vat == gross exactly.
struct RateMoney {
  long rate = 0;
  double vat_percent = 0;
  double net = 0, vat = 0, gross = 0;
};

struct InvoiceMoney {
  std::vector<RateMoney> rates;  // in order of first use
  double net = 0, vat = 0, gross = 0;  // the sums over the rates
};

// The invoice's money from its lines. A rate's VAT rounds to grosze (half
// a grosz away from zero), its other figure is the difference, and the
// document's figures are the sums over the rates, so the per-rate summary,
// the totals and the amount due always add up. A 0 % rate gives VAT 0.00.
InvoiceMoney InvoiceMoneyOf(const std::vector<MoneyLine>& lines, TaxBasis basis);

// The tax of one line on its own (the rate of its own value), for a
// printout that shows a VAT per line; the summary and the totals come from
// InvoiceMoneyOf and may differ from the sum of these by a grosz or so.
double LineVat(double value, double vat_percent, TaxBasis basis);

}  // namespace krx
