// Settlement control of unpaid invoices: the purchase invoices (goods
// received of kind 0, paid by KW) or the sales invoices (paid by KP) of a
// period in the active warehouse with their unpaid amounts, the overdue
// ones marked; the settlement printout of one invoice against the
// vouchers that paid it; and a cash or bank voucher for the remainder.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/db/sql.h"
#include "tesselkit/packed_date.h"

class TPrnMgr;

namespace krx {

enum class SettlementSide { kPurchases, kSales };

// One list line: "%10s%c%-20s%c%-25s%c %14.2lf" of the invoice date as
// stored, the number cut to 20, the name cut to 25 and the unpaid amount;
// with `overdue`, the line before the amount and the blank after it
// (characters 58 and 59 from 1) become "!>".
std::string SettlementRowText(std::string_view date, std::string_view number, std::string_view name,
                              double unpaid, bool overdue);
// The invoice date plus the days allowed for payment.
TPackedDate DueDate(std::string_view invoice_date, long days);
// Overdue: the due date is before today and something (either way) is
// left to pay.
bool IsOverdue(TPackedDate due, double unpaid, TPackedDate today);

struct SettlementRow {
  std::string text;
  long id = 0;
  double unpaid = 0;
};

// The list of the period (SQL dates) in warehouse `warehouse`; nothing
// when the statement failed (shown in the SQL error window).
std::optional<std::vector<SettlementRow>> LoadSettlementRows(SqlConnection& db, SettlementSide side, long warehouse,
                                                            std::string_view from, std::string_view to,
                                                            TPackedDate today);

struct SettlementInvoice {
  std::string number;        // as printed: the supplier's number or "nr/symbol/index"
  std::string date;          // the invoice date as stored
  std::string sale_date;     // sales only, as stored
  std::string name;
  double gross = 0;
  std::string payment;       // the payment method's name
  std::string days;          // the days allowed, as stored
};

struct SettlementPayment {
  std::string date;  // as stored
  std::string number;
  double amount = 0;
  bool bank = false;
};

// The settlement's lines after the company header: invoice, table of the
// debt and the vouchers with the running balance, totals, the deadline
// line while something is left, and the signature block.
void ComposeSettlement(TPrnMgr* report, SettlementSide side, const SettlementInvoice& invoice,
                       const std::vector<SettlementPayment>& payments, std::string_view index, TPackedDate today);

// The menu's openers.
void ControlPurchaseSettlements();
void ControlSalesSettlements();

}  // namespace krx
