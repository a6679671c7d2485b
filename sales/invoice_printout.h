// The printed VAT invoice: its pieces (seller, buyer, title, dates, the
// line table with its totals and VAT summary, the amount to pay and the
// signatures) and the whole printout of one stored invoice. Its money is
// reckoned as the invoice was issued (sales/invoice_money.h), so the VAT
// summary, the totals and the amount due are the Brutto the sale stored.
// The pieces are kept apart because every printed invoice-like document of
// the sale repeats this layout.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sales/invoice_money.h"
#include "sales/receipt_invoice_printout.h"

class TPrnMgr;

namespace krx {

class SqlStatement;

// A report for one printout, on the printer configuration "./cfg" and the
// run state's temporary directory; disposed of with the holder.
class PrintoutReport {
 public:
  PrintoutReport();
  ~PrintoutReport();
  PrintoutReport(const PrintoutReport&) = delete;
  PrintoutReport& operator=(const PrintoutReport&) = delete;
  TPrnMgr* operator->() const { return report_; }
  TPrnMgr* get() const { return report_; }

 private:
  TPrnMgr* report_;
};

// Runs of horizontal frame pieces joined by the frame piece `joint`,
// between the pieces `left` and `right` (indexes of FrameChars).
std::string FramedRuns(int left, int joint, int right, std::initializer_list<std::size_t> runs);

// The seller as table Opcje holds it; a key without a row is empty here.
struct Seller {
  std::optional<std::string> name, postcode, city, street, nip, regon, bank, bank_account;
};

// Reads the eight seller keys in print order. A key without a row shows
// "Brak parametru <key>"; a failed query shows the SQL error window at
// `unit`. Either leaves the key empty and the reading goes on.
Seller ReadSeller(const char* unit);
// Opcje "Fa_Info", "" when missing or unreadable (no message).
std::string ReadInvoiceNote();

// "%%CONDENSED_OFFSPRZEDAWCA: ...", the address (all three keys needed),
// the NIP and REGON (on one line, or on two with `nip_regon_apart`), the
// bank and its account; a missing key's line or part is left out.
std::vector<std::string> SellerLines(const Seller& seller, bool nip_regon_apart);

struct Buyer {
  std::string name, address, nip, regon;
};

// "  ODBIORCA: " with the name in bold, a name over 60 characters cut
// after the 60th onto a second bold line; the address, NIP and REGON and
// "Płatnik: j.w.".
std::vector<std::string> BuyerLines(const Buyer& buyer);

// A name over two lines: its first 60 characters after `first`, the rest
// (when longer) after `second`, each line closed by "%BOLD_OFF"; the
// prefixes hold the "%BOLD_ON" where it belongs.
std::vector<std::string> BoldNameLines(std::string_view first, std::string_view second, std::string_view name);

// "%4s%%FONT1_ON<title> nr <number>%%FONT1_OFF  ORYGINAŁ / KOPIA".
std::string InvoiceTitleLine(std::string_view title, std::string_view number);

// The due date: the sale date plus `days` as "YYYY.MM.DD (N dni)", or the
// sale date in screen form when `days` is 0. `sale_date` is "YYYY-MM-DD".
std::string DueText(std::string_view sale_date, long days);

// The two date lines under the title: sale date and payment method, issue
// date and due text.
std::vector<std::string> InvoiceDateLines(std::string_view sale_date, std::string_view issue_date,
                                          std::string_view payment, long payment_days);

// One row of the 135-column line table.
struct InvoiceRow {
  long lp = 0;
  std::string name, sww, unit, vat_name;
  double quantity = 0, unit_net = 0, net = 0, vat = 0, gross = 0;
};
std::string InvoiceTableRow(const InvoiceRow& row);
// The row under a goods line that shows its code in the name column.
std::string InvoiceCodeRow(std::string_view code);
// The double rule, the column heads and the double rule. An invoice
// reckoned from grosses (made for a receipt) is printed and corrected in
// unit grosses and says so over the price column.
std::vector<std::string> InvoiceTableHead(bool gross_prices = false);
// The single rule that closes the table, with its corners and junctions.
std::string InvoiceClosingRule();
// " ... RAZEM:" with the net, VAT and gross totals.
std::string InvoiceTotalsRow(double net, double vat, double gross);

// The VAT summary: at most ten rates, by printed name, in order of first
// use; a line of an eleventh rate counts only in the totals.
struct VatSlot {
  std::string name;
  double net = 0, vat = 0, gross = 0;
};
class VatSlots {
 public:
  static constexpr std::size_t kMax = 10;
  // False when the rate found no slot.
  bool Add(std::string_view name, double net, double vat, double gross);
  const std::vector<VatSlot>& slots() const { return slots_; }

 private:
  std::vector<VatSlot> slots_;
};

// The summary's top (with `info` on its left), one row per slot (the first
// overwritten from position 2 by `note`, at most 90 characters of it) and
// its bottom.
std::vector<std::string> VatSummaryLines(const std::vector<VatSlot>& slots, std::string_view info,
                                         std::string_view note);

// "Do zapłaty: <gross> zł" (its amount in words follows from the report).
std::string AmountDueLine(double gross);

// The lines after the amount in words: the issuer and the receiver with
// the signature rules, then the closing rule.
std::vector<std::string> InvoiceSignatureLines(std::string_view user, std::string_view receiver);

// A goods or service line as stored: its net unit price, quantity and rate.
struct InvoiceItem {
  std::string name, sww, unit, code, vat_name;
  double quantity = 0, unit_net = 0, vat_percent = 0;
  long rate = 0;  // StVAT.ID: the lines of one rate are taxed together
};

// Reads goods or service lines: name, quantity, unit, net price, rate
// name, rate percent, PKWiU, rate id and, with `with_code`, the goods
// code. `ok` turns false when the query failed (reported at `unit`).
std::vector<InvoiceItem> ReadInvoiceItems(const SqlStatement& sql, const char* unit, bool with_code, bool& ok);

// The goods printed as one line in place of the goods lines.
struct SingleEntry {
  std::string name, sww, unit;  // an empty name: not used
  double quantity = 0;
};

// The table's rows and what they add up to.
struct InvoiceTable {
  std::vector<std::string> rows;
  double net = 0, vat = 0, gross = 0;
  VatSlots slots;
};

// Goods first, then services, one Lp run; with `codes` a code row under
// each goods line; with a single entry one row for all goods (their money
// reckoned together, the price their net sum over its quantity, 0.00 for a
// quantity of 0). The VAT summary (by printed name), the totals and so the
// amount due are the invoice's money by `reckoning`; a row shows its own
// line's VAT, the rate of its own value, so the rows may miss the totals by
// a grosz. An invoice stored before the tax was reckoned per rate prints
// every figure by the rule it was stored by. An invoice made for a receipt
// is printed by BuildReceiptInvoiceTable instead.
InvoiceTable BuildInvoiceTable(const std::vector<InvoiceItem>& goods, const std::vector<InvoiceItem>& services,
                               const SingleEntry& single, bool codes, Reckoning reckoning);

// A printout as the report takes it: the lines, the amount in words, the
// lines after it.
struct PrintoutText {
  std::vector<std::string> lines;
  double amount_in_words = 0;
  std::vector<std::string> tail;
};
// Adds the lines, "Słownie" at indent 16 and width 100, and the tail.
void AddPrintout(TPrnMgr* report, const PrintoutText& text);

// Everything one invoice printout shows.
struct InvoicePrintout {
  Seller seller;
  std::string note;  // Fa_Info
  Buyer buyer;
  std::string number;  // "N/SYM/IDX"
  std::string sale_date, issue_date, payment;
  long payment_days = 0;
  std::string info, receiver, user;
  bool codes = false;
  std::vector<InvoiceItem> goods, services;
  SingleEntry single;
  // From Fakt.VATStawki and whether a receipt names the invoice.
  Reckoning reckoning = Reckoning::kPerRateNet;
  // Set for an invoice made for a receipt: the receipt's lines in place
  // of `goods` and `services`, printed in gross prices.
  std::optional<ReceiptInvoiceLines> receipt;
};

PrintoutText InvoicePrintoutText(const InvoicePrintout& p);

// Reads invoice `invoice_id` of the active warehouse for its printout
// (SQL errors at unit u_faview). False when a read failed (reported) or
// the buyer, the payment method or a non-zero goods-issue note is missing
// (the user was told): the printout is abandoned.
bool ReadInvoicePrintout(long invoice_id, InvoicePrintout& p);

// The buyer's and the payment method's rows of a printout, reported under
// `unit` when their statement fails. A missing row shows "Brak danych
// odbiorcy !?" or "Brak danych o sposobie zapłaty !?": false abandons the
// printout.
bool ReadPrintoutBuyer(long buyer_id, const char* unit, Buyer& buyer);
bool ReadPrintoutPayment(long payment_id, const char* unit, std::string* name, long* days);

// Appends the condition that picks the invoice's service lines (US), also
// those of the receipt an invoice was made from, whose US rows carry the
// receipt's number and not the invoice's.
void AppendInvoiceServices(SqlStatement& sql, long invoice_number, long warehouse_id);

// A column of a SELECT from Fakt: 1 when a receipt names the invoice
// (made for that receipt, so reckoned from its grosses), else 0. Under a
// table lock, Paragon must be among the tables locked.
SqlStatement MadeForReceiptColumn();

// A goods-issue note by WZH.ID. Its lines are the WZ rows with its Nr,
// Filia_ID and SP: a note of the same number in another warehouse, or a
// transfer, is another note.
struct IssueNote {
  long id = 0, number = 0, warehouse_id = 0, kind = 0;
  std::string symbol;  // of the note's warehouse
};
enum class NoteRead { kFound, kMissing, kFailed };
// kFailed: the query failed (reported at `unit`).
NoteRead ReadIssueNote(long wzh_id, const char* unit, IssueNote& note);
// The condition that picks the note's lines:
// "WZ.Nr=<nr> AND WZ.Filia_ID=<id> AND WZ.SP=<sp>".
SqlStatement IssueNoteFilter(const IssueNote& note);

}  // namespace krx
