// A receipt's lines as its printouts show them: the receipt's non-fiscal
// copy and the VAT invoice made for a receipt. A line's gross is its unit
// gross as the fiscal printer got it times its quantity, to grosze; each
// rate's tax comes out of the rate's gross sum. So the invoice made for a
// receipt asks for what the customer paid and is printed in gross prices:
// per line the unit gross and the line gross, per rate the gross, the VAT
// and the net, and every one of them adds up.
#pragma once

#include <string>
#include <vector>

#include "sales/invoice_money.h"

namespace krx {

class SqlStatement;
struct IssueNote;
struct InvoiceTable;
class VatSlots;

// A goods or service line of a receipt as stored, with its texts.
struct ReceiptItem {
  std::string name, sww, unit, code, vat_name;
  StoredLine stored;  // rate, percent, quantity, Cena and CenaBrutto (0.00 on a line stored before it was kept)
};

// The goods lines of a receipt's goods-issue note, and the start of the
// statement of its service lines (its condition follows, ending the WHERE),
// in the columns ReadReceiptItems takes.
SqlStatement ReceiptGoodsQuery(const IssueNote& note);
SqlStatement ReceiptServicesQuery();

// Reads the lines of one of the statements above; `ok` turns false when
// it failed (reported at `unit`).
std::vector<ReceiptItem> ReadReceiptItems(const SqlStatement& sql, const char* unit, bool& ok);

// A line's gross: its unit gross (ReceiptLineUnitGross) times its quantity.
double ReceiptItemGross(const ReceiptItem& item);

// The money of receipt lines: per rate from their grosses (the tax out of
// each rate's gross sum), with each rate's printed name.
struct ReceiptMoney {
  InvoiceMoney money;
  std::vector<std::string> rate_names;  // one per money.rates
};
ReceiptMoney ReceiptMoneyOf(const std::vector<const ReceiptItem*>& items);
// Its rates in the VAT summary's slots, by printed name.
VatSlots ReceiptVatSlots(const ReceiptMoney& money);

// What an invoice made for a receipt prints besides the invoice's own
// data: the receipt's lines and the Brutto stored with the invoice (the
// receipt's, what the customer paid).
struct ReceiptInvoiceLines {
  double brutto = 0;
  std::vector<ReceiptItem> goods, services;
};

// Reads the lines: the goods of note `wzh_id` (none for 0) and, with
// `services`, the receipt's service lines. False when a read failed
// (reported at `unit`) or the note is missing (told "Brak danych o
// pozycjach faktury !?"): the printout is abandoned.
bool ReadReceiptInvoiceLines(long wzh_id, long invoice_number, bool services, const char* unit,
                             ReceiptInvoiceLines& lines);

// The 135-column line table in gross prices: goods first (each with its
// code row when `codes`), then services, one Lp run. The price column
// holds the unit gross; a line's VAT is the rate of its own gross and its
// net the difference. The totals and the VAT summary are the per-rate
// money of all its lines.
InvoiceTable BuildReceiptInvoiceTable(const ReceiptInvoiceLines& lines, bool codes);

}  // namespace krx
