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

#include <string_view>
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

// How an invoice's money was reckoned when it was issued; its printouts
// and its corrections repeat it, so a reprint asks for the Brutto stored
// (and perhaps already paid).
enum class Reckoning {
  kPerRateNet,    // an invoice in net prices: each rate's tax on its net sum
  kPerRateGross,  // an invoice made for a receipt: the tax out of each rate's gross sum
  kStoredBefore,  // stored before the tax was reckoned per rate: each line's
                  // unit gross rounded, times its quantity
};

// From the invoice's Fakt.VATStawki and whether a receipt names it
// (Paragon.Fakt_Nr): an invoice made for a receipt reckons from its
// grosses whenever it was stored.
Reckoning ReckoningOf(std::string_view vat_stawki, bool made_for_receipt);

// A line of an invoice (or of the receipt it was made for) as stored.
struct StoredLine {
  long rate = 0;  // StVAT_ID
  double vat_percent = 0;
  double quantity = 0;
  double unit_net = 0;    // WZ.Cena, US.Cena
  double unit_gross = 0;  // WZ.CenaBrutto, US.CenaBrutto: a receipt line's; 0 when not kept
};

// The unit gross the fiscal printer got for a receipt line: as kept, or,
// for a line stored before it was kept, derived back from its stored net
// (which may miss the registered gross by a grosz).
double ReceiptLineUnitGross(const StoredLine& line);

// The line's value on its reckoning's basis: its net, or for an invoice
// made for a receipt its gross. Not meaningful for kStoredBefore.
double StoredLineValue(const StoredLine& line, Reckoning reckoning);

// The money of stored lines by their reckoning. kStoredBefore repeats the
// rule those invoices were stored by: per rate the rounded sums of the
// lines' unrounded net and gross (VAT the difference), the document's the
// rounded sums over all lines, so the gross is the Brutto stored.
InvoiceMoney InvoiceMoneyOf(const std::vector<StoredLine>& lines, Reckoning reckoning);

}  // namespace krx
