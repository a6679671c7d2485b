// The printed correction invoices "FAKTURA KORYGUJĄCA VAT": of a price
// correction (unit u_fakview, number ".../K/...") and of a return (unit
// u_fazview, ".../ZW/..."). Both repeat the invoice printout's layout in
// three tables: the corrected lines as they stood before this correction,
// the corrections, and the lines after it; every value comes from the
// sale's money function, so the tables add up to the grosz.
#pragma once

#include <string>
#include <vector>

#include "sales/correction_lines.h"
#include "sales/invoice_printout.h"

namespace krx {

// One corrected line: `item` as it stood before this correction (at its
// latest earlier price, and for goods at the quantity earlier returns left
// billed), and after it.
struct CorrectedLine {
  InvoiceItem item;
  double after = 0;  // the new net unit price, or the quantity returned
};

struct CorrectionPrintout {
  CorrectionKind kind = CorrectionKind::kPrice;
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
