// The printed correction invoices "FAKTURA KORYGUJĄCA VAT": of a price
// correction (unit u_fakview, number ".../K/...") and of a return (unit
// u_fazview, ".../ZW/..."). Both repeat the invoice printout's layout in
// three tables: the corrected lines as they stood before this correction,
// the corrections, and the lines after it. Before and after are reckoned
// the way the invoice was (invoice_money.h): each rate's tax on the rate's
// net sum, or out of its gross sum for an invoice made for a receipt; the
// lines of an invoice stored before the tax was reckoned per rate stand
// by that invoice's rule until a correction changes them, and every
// correction states its after per rate. The corrections are the after
// less the before, rate by rate, so the three tables add up to the grosz.
#pragma once

#include <string>
#include <vector>

#include "sales/correction_lines.h"
#include "sales/invoice_printout.h"

namespace krx {

// One corrected line as it stood before this correction and after it.
struct CorrectedLine {
  InvoiceItem item;       // as the invoice stored it, but its quantity: for
                          // goods what earlier returns left billed
  long rate = 0;          // StVAT.ID
  double unit_gross = 0;  // CenaBrutto as stored: a receipt line's, 0 when not kept
  // The unit price before this correction, in the kind the invoice's
  // corrections are typed in (CorrectionPrintout::gross_prices): the
  // latest earlier correction's, or the invoice's own.
  double price = 0;
  bool repriced = false;  // an earlier price correction set `price`
  bool returned = false;  // earlier returns took some of it back
  double after = 0;       // the new unit price, or the quantity returned
};

struct CorrectionPrintout {
  CorrectionKind kind = CorrectionKind::kPrice;
  Reckoning reckoning = Reckoning::kPerRateNet;  // the corrected invoice's
  bool gross_prices = false;                     // CorrectsGrossPrices
  Seller seller;
  std::string note;  // Fa_Info
  Buyer buyer;
  std::string number;          // "N/SYM/K/IDX" or "N/SYM/ZW/IDX"
  std::string invoice_number;  // "N/SYM/IDX"
  std::string sale_date, date, reason, info, user;
  std::vector<CorrectedLine> goods, services;
};

// The unit a kind's register and printout report failures under:
// "u_fakview" for price corrections, "u_fazview" for returns.
const char* CorrectionViewUnit(CorrectionKind kind);

// The printout's text; its amount in words is what is to pay or to refund.
PrintoutText CorrectionPrintoutText(const CorrectionPrintout& p);

// Reads correction `number` of the kind in the active warehouse. False
// when a read failed (reported) or a row it needs is gone (the user was
// told): the printout is abandoned.
bool ReadCorrectionPrintout(CorrectionKind kind, long number, CorrectionPrintout& p);

// Previews (" Faktura korygująca ", "Faktura korygująca (zwrot)") or prints
// on the default printer.
void PrintCorrection(CorrectionKind kind, long number, bool preview);

}  // namespace krx
