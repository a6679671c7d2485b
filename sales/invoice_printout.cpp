/*
 * Reads a stored invoice from the database and lays it out as text lines carrying the printer's %
 * commands. ReadInvoicePrintout fills an InvoicePrintout from the Fakt row, then the buyer,
 * payment, lines and seller; on false it is only partly filled. InvoicePrintoutText composes the
 * text from that structure, and AddPrintout passes it to the print manager with the amount in
 * words between the body and the signatures. The table, totals and VAT summary share one
 * 135-character column layout, so their widths must change together.
 */
#include "sales/invoice_printout.h"

#include <algorithm>

#include "app/db/sql.h"
#include "app/toolkit/company_header.h"
#include "app/toolkit/dates.h"
#include "app/toolkit/toolkit_display.h"
#include "mgbase/tconf.h"
#include "sales/sale_lines.h"
#include "tesselkit/column.h"
#include "tesselkit/frame.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/numtext.h"
#include "tesselkit/packed_date.h"
#include "tesselkit/prnmgr.h"
#include "warehouse/report_common.h"
#include "warehouse/stock.h"
#include "warehouse/text_format.h"

namespace krx {

namespace {

constexpr const char* kUnit = "u_faview";

std::string D(const char* cp852) { return ToDisplayCharset(cp852); }
char F(int which) { return static_cast<char>(FrameChars[which]); }

void Inform(const std::string& text) { MessageBox(text.c_str(), mf::kInformation | mf::kOKButton); }

// One Opcje key; nullopt when it has no row (told) or its query failed
// (reported).
std::optional<std::string> ReadKey(const char* key, const char* unit, bool tell_missing) {
  SqlConnection& db = ProgramConnection();
  SqlStatement sql(db, "SELECT Wart FROM Opcje WHERE Nazwa=?", key);
  auto res = db.Query(sql, {unit, __LINE__});
  if (!res) return std::nullopt;
  if (!res->Next()) {
    if (tell_missing) Inform(std::string("Brak parametru ") + key);
    return std::nullopt;
  }
  // An empty value still counts as found, so SellerLines prints its line with nothing after the
  // label.
  return std::string(res->Text(0));
}

// A rule of `width` horizontal pieces with `at` pieces put at positions.
std::string RuleWith(std::size_t width, std::initializer_list<std::pair<std::size_t, int>> at) {
  std::string rule(width, F(frame::kHLine));
  // Positions are not checked against the width; each must be below it.
  for (auto [position, which] : at) rule[position] = F(which);
  return rule;
}

}  // namespace

PrintoutReport::PrintoutReport() : report_(new TPrnMgr("./cfg", ActiveWarehouse().temp_dir.c_str())) {}

// The manager is disposed of through its own DisposeObject rather than with delete.
PrintoutReport::~PrintoutReport() { report_->DisposeObject(report_); }

// The length is the sum of the runs plus one piece per run plus one: {11, 5, 11, 11} gives 38 + 5
// = 43 characters.
std::string FramedRuns(int left, int joint, int right, std::initializer_list<std::size_t> runs) {
  std::string out(1, F(left));
  bool first = true;
  for (std::size_t run : runs) {
    if (!first) out += F(joint);
    first = false;
    out.append(run, F(frame::kHLine));
  }
  out += F(right);
  return out;
}

// The query must select, in this order: name, quantity, unit, unit net, VAT name, VAT percent,
// SWW, rate id and, with `with_code`, the goods code. `ok` is only ever set to false, so the
// caller starts it at true. A query without rows is a success and gives an empty list.
std::vector<InvoiceItem> ReadInvoiceItems(const SqlStatement& sql, const char* unit, bool with_code, bool& ok) {
  std::vector<InvoiceItem> items;
  auto res = ProgramConnection().Query(sql, {unit, __LINE__});
  if (!res) {
    ok = false;
    return items;
  }
  while (res->Next()) {
    InvoiceItem item;
    item.name = res->Text(0);
    item.quantity = TextToDouble(res->CStr(1));
    item.unit = res->Text(2);
    item.unit_net = TextToDouble(res->CStr(3));
    item.vat_name = res->Text(4);
    item.vat_percent = TextToDouble(res->CStr(5));
    item.sww = res->Text(6);
    item.rate = TextToLong(res->CStr(7));
    // The services query selects only eight columns, so column 8 is read on request.
    if (with_code) item.code = res->Text(8);
    items.push_back(std::move(item));
  }
  return items;
}

// ---- seller and buyer ----

Seller ReadSeller(const char* unit) {
  Seller s;
  s.name = ReadKey("F_Nazwa_k", unit, true);
  // The address needs all three keys; it is read only while each is found.
  if ((s.postcode = ReadKey("F_A_Kod", unit, true)) && (s.city = ReadKey("F_A_Miasto", unit, true))) {
    s.street = ReadKey("F_A_Ulica", unit, true);
  }
  s.nip = ReadKey("F_NIP", unit, true);
  s.regon = ReadKey("F_REGON", unit, true);
  s.bank = ReadKey("F_Bank", unit, true);
  s.bank_account = ReadKey("F_Bank_k", unit, true);
  return s;
}

std::string ReadInvoiceNote() {
  SilentSql quiet;
  // The note is optional: a missing row is not told, and both that and a failed query give an
  // empty note.
  return ReadKey("Fa_Info", kUnit, false).value_or("");
}

std::vector<std::string> SellerLines(const Seller& s, bool nip_regon_apart) {
  std::vector<std::string> out;
  // The doubled %% comes out of Sprintf as a single %, which leaves the printer command %BOLD_ON
  // in the text. Strings joined without Sprintf, as in BoldNameLines, write it with one %.
  if (s.name) out.push_back(Sprintf("%%CONDENSED_OFFSPRZEDAWCA: %%BOLD_ON%s%%BOLD_OFF", s.name->c_str()));
  // The address is printed whole or not at all; one missing part drops the line.
  if (s.postcode && s.city && s.street) {
    out.push_back(Sprintf("%12sAdres: %s ", "", s.postcode->c_str()) + CityAndStreet(*s.city, *s.street));
  }
  if (nip_regon_apart) {
    if (s.nip) out.push_back(Sprintf("%12s  NIP: %s", "", s.nip->c_str()));
    if (s.regon) out.push_back(Sprintf("%12sREGON: %s", "", s.regon->c_str()));
  } else if (s.nip || s.regon) {
    std::string line = s.nip ? Sprintf("%12s  NIP: %s", "", s.nip->c_str()) : std::string();
    if (s.regon) line += Sprintf("   REGON: %s", s.regon->c_str());
    out.push_back(line);
  }
  if (s.bank) out.push_back(Sprintf("%12s BANK: %s", "", s.bank->c_str()));
  if (s.bank_account) out.push_back(Sprintf("%12s       %s", "", s.bank_account->c_str()));
  return out;
}

std::vector<std::string> BoldNameLines(std::string_view first, std::string_view second, std::string_view name) {
  std::vector<std::string> out;
  // A name of 75 characters puts 60 on the first line and 15 on the second. Each line switches
  // bold off itself, so bold never runs over into the next line's label.
  out.push_back(std::string(first) + std::string(name.substr(0, 60)) + "%BOLD_OFF");
  if (name.size() > 60) out.push_back(std::string(second) + std::string(name.substr(60)) + "%BOLD_OFF");
  return out;
}

std::vector<std::string> BuyerLines(const Buyer& b) {
  std::vector<std::string> out = BoldNameLines("  ODBIORCA: %BOLD_ON", "            %BOLD_ON", b.name);
  out.push_back(Sprintf("%12s  Adres: %s", "", b.address.c_str()));
  out.push_back(Sprintf("%12s    NIP: %s   REGON: %s", "", b.nip.c_str(), b.regon.c_str()));
  out.push_back(Sprintf("%12s%s: j.w.", "", D("Płatnik"_cp852).c_str()));
  return out;
}

// ---- title and dates ----

std::string InvoiceTitleLine(std::string_view title, std::string_view number) {
  return Sprintf("%4s%%FONT1_ON", "") + std::string(title) + " nr " + std::string(number) + "%FONT1_OFF  " +
         D("ORYGINAŁ"_cp852) + " / KOPIA";
}

std::string DueText(std::string_view sale_date, long days) {
  TPackedDate date;
  DateTextToPacked(sale_date, date);
  // The term counts from the sale date, not the issue date. With 0 days the sale date itself is
  // the due date and the day count is left off.
  if (days != 0) date = AddDaysToDate(date, days, 1);
  char text[16];
  FormatPackedDate(date, text);
  if (days == 0) return text;
  return Sprintf("%s (%ld dni)", text, days);
}

std::vector<std::string> InvoiceDateLines(std::string_view sale_date, std::string_view issue_date,
                                          std::string_view payment, long payment_days) {
  // Copied because %s needs terminated text, which a string_view does not promise.
  const std::string sale(sale_date), issue(issue_date), pay(payment);
  return {Sprintf("  Data %s: %s %10s %s: %s", D("sprzedaży"_cp852).c_str(), sale.c_str(), "",
                  D("Sposób zapłaty"_cp852).c_str(), pay.c_str()),
          Sprintf("Data wystawienia: %s %10s Termin %s: %s", issue.c_str(), "", D("zapłaty"_cp852).c_str(),
                  DueText(sale_date, payment_days).c_str())};
}

// ---- the line table ----

std::string InvoiceTableRow(const InvoiceRow& r) {
  const char v = F(frame::kVLine);
  // The columns take 3 + 40 + 14 + 8 + 10 + 11 + 11 + 5 + 11 + 11 = 124 characters, and the 11
  // bars make it 135. The numeric widths are minimums: a quantity keeps the frame straight up to
  // 99999.99, an amount up to 99999999.99.
  return Sprintf("%c%3ld%c%s%c%s%c%8.2lf%c%s%c%11.2lf%c%11.2lf%c%s%c%11.2lf%c%11.2lf%c", v, r.lp, v,
                 FitColumn(r.name, 40).c_str(), v, FitColumn(r.sww, 14, ColumnAlign::kRight).c_str(), v,
                 Round2(r.quantity), v, FitColumn(r.unit, 10, ColumnAlign::kRight).c_str(), v, Round2(r.unit_net), v,
                 Round2(r.net), v, FitColumn(r.vat_name, 5, ColumnAlign::kRight).c_str(), v, Round2(r.vat), v,
                 Round2(r.gross), v);
}

std::string InvoiceCodeRow(std::string_view code) {
  const char v = F(frame::kVLine);
  // The code sits in the name column, directly under the goods' name; the other cells are blank
  // but keep their widths so that the bars line up with InvoiceTableRow.
  const std::string c = FitColumn(code, 40);
  return Sprintf("%c%3s%c%s%c%14s%c%8s%c%10s%c%11s%c%11s%c%5s%c%11s%c%11s%c", v, " ", v, c.c_str(), v, " ", v, " ",
                 v, " ", v, " ", v, " ", v, " ", v, " ", v, " ", v);
}

std::vector<std::string> InvoiceTableHead(bool gross_prices) {
  const char v = F(frame::kVLine);
  const std::string rule(135, F(frame::kDHLine));
  // Only the unit price caption depends on `gross_prices`; the widths repeat those of
  // InvoiceTableRow.
  return {rule,
          Sprintf("%c%-3s%c%-40s%c%-14s%c%-8s%c%-10s%c%-11s%c%-11s%c%-5s%c%-11s%c%-11s%c", v, "Lp", v,
                  D(" Nazwa towaru/usługi"_cp852).c_str(), v, " PKWiU", v, D(" Ilość"_cp852).c_str(), v, " J.M.", v,
                  gross_prices ? "Cena brutto" : " Cena netto", v, " Wart.netto", v, " VAT", v, " Kwota VAT", v,
                  "Wart.brutto", v),
          rule};
}

std::string InvoiceClosingRule() {
  using namespace frame;
  // Each position is the previous one plus the column width plus 1: 0 + 3 + 1 = 4, then 4 + 40 + 1
  // = 45. Changing a column width moves every later position. From 92 on the pieces are crosses,
  // because the bars of the totals row go on below; the columns to the left end here.
  return RuleWith(135, {{0, kBottomLeft}, {4, kBottomTee}, {45, kBottomTee}, {60, kBottomTee}, {69, kBottomTee},
                        {80, kBottomTee}, {92, kCross}, {104, kCross}, {110, kCross}, {122, kCross}, {134, kRightTee}});
}

std::string InvoiceTotalsRow(double net, double vat, double gross) {
  const char v = F(frame::kVLine);
  // The unframed part is 92 characters wide, which puts the first bar at position 92, under the
  // first cross of the closing rule.
  return Sprintf(" %3s %-40s %14s %8s %10s %11s%c%11.2lf%c%5s%c%11.2lf%c%11.2lf%c", "", "", "", "", "", "RAZEM:", v,
                 Round2(net), v, "  -  ", v, Round2(vat), v, Round2(gross), v);
}

bool VatSlots::Add(std::string_view name, double net, double vat, double gross) {
  for (VatSlot& slot : slots_) {
    // Slots match by printed name, so two rate ids with the same name share one slot.
    if (slot.name != name) continue;
    slot.net += net;
    slot.vat += vat;
    slot.gross += gross;
    return true;
  }
  // Only a new name can be turned away; a name that already has a slot is still added to when the
  // slots are full.
  if (slots_.size() >= kMax) return false;
  slots_.push_back({std::string(name), net, vat, gross});
  return true;
}

std::vector<std::string> VatSummaryLines(const std::vector<VatSlot>& slots, std::string_view info,
                                         std::string_view note) {
  using namespace frame;
  const char v = F(kVLine);
  std::vector<std::string> out;
  const std::string info_text(info);
  // Two spaces and 90 characters of info make 92, so the 43-character frame starts under the bar
  // at 92 and ends at 135. This holds for info of up to 90 characters.
  out.push_back(Sprintf("%2s%-90s", "", info_text.c_str()) + FramedRuns(kLeftTee, kCross, kRightTee, {11, 5, 11, 11}));
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const VatSlot& s = slots[i];
    std::string row = Sprintf(" %3s %-40s %14s %8s %10s %11s%c%11.2lf%c%5s%c%11.2lf%c%11.2lf%c", "", "", "", "", "",
                              "", v, Round2(s.net), v, s.name.c_str(), v, Round2(s.vat), v, Round2(s.gross), v);
    // The note stays left of the summary's frame, whatever its length.
    if (i == 0) {
      const std::string_view cut = note.substr(0, 90);
      // Replaces as many characters as it writes, so the row keeps its length: 2 + 90 = 92 is
      // where the first bar stands. The note shares the first slot's row and is not printed when
      // there are no slots.
      row.replace(2, cut.size(), cut);
    }
    out.push_back(row);
  }
  out.push_back(Sprintf(" %3s %-40s %14s %8s %10s %11s", "", "", "", "", "", "") +
                FramedRuns(kBottomLeft, kBottomTee, kBottomRight, {11, 5, 11, 11}));
  return out;
}

std::string AmountDueLine(double gross) {
  // Ends by switching condensed print on for what follows; InvoiceSignatureLines switches it off
  // again before its last rule.
  return Sprintf("Do %s: %%BOLD_ON%.2lf %s%%BOLD_OFF%%CONDENSED_ON ", D("zapłaty"_cp852).c_str(),
                 Round2(gross), D("zł"_cp852).c_str());
}

std::vector<std::string> InvoiceSignatureLines(std::string_view user, std::string_view receiver) {
  const std::string h33(33, F(frame::kHLine)), h15(15, F(frame::kHLine));
  const std::string who = std::string(user) + " ";
  const std::string got(receiver);
  // The three text rows line up by width: 33 + 43 + 18 = 94 characters precede the receiver's
  // name, its rule and its caption alike. The closing rule has 80 characters because condensed
  // print is off by then.
  return {" ",
          " ",
          " ",
          Sprintf("%-33s %41s %17s %s", who.c_str(), " ", " ", got.c_str()),
          h33 + Sprintf(" %41s ", "") + h15 + "   " + h33,
          D("Podpis imienny osoby upoważnionej"_cp852) + Sprintf(" %41s ", "") + "Data otrzymania   " +
              D("Podpis imienny osoby upoważnionej"_cp852),
          Sprintf("   do wystawienia faktury VAT     %41s                      do odbioru faktury VAT", ""),
          " %CONDENSED_OFF ",
          " ",
          std::string(80, F(frame::kHLine))};
}

namespace {

// An item as the money sees it: an invoice in net prices keeps no unit
// gross (an invoice made for a receipt has a table of its own).
StoredLine StoredLineOf(const InvoiceItem& item) {
  return {item.rate, item.vat_percent, item.quantity, item.unit_net, 0};
}

// A line's row: its own net and the rate of that net, or for an invoice
// stored before, each figure by the rule it was stored by.
InvoiceRow ItemRow(long lp, const InvoiceItem& item, Reckoning reckoning) {
  // The net, VAT and gross are left out here and filled in by one of the two branches below.
  InvoiceRow row{lp, item.name, item.sww, item.unit, item.vat_name, item.quantity, Round2(item.unit_net)};
  if (reckoning == Reckoning::kStoredBefore) {
    const LineMoney m = InvoiceLineMoney(item.unit_net, item.quantity, item.vat_percent);
    row.net = m.net;
    row.vat = m.vat;
    row.gross = m.gross;
    return row;
  }
  row.net = StoredLineValue(StoredLineOf(item), reckoning);
  // Always taxes on the net basis, so kPerRateGross must not get here; InvoicePrintoutText sends
  // invoices made for a receipt to BuildReceiptInvoiceTable instead. The rows may not add up to
  // the totals: three lines of net 10.02 at 23 % show a VAT of 2.30 each, 6.90 together, while the
  // rate's sum of 30.06 gives 6.91.
  row.vat = LineVat(row.net, item.vat_percent, TaxBasis::kNet);
  row.gross = Round2(row.net + row.vat);
  return row;
}

}  // namespace

InvoiceTable BuildInvoiceTable(const std::vector<InvoiceItem>& goods, const std::vector<InvoiceItem>& services,
                               const SingleEntry& single, bool codes, Reckoning reckoning) {
  InvoiceTable t;
  long lp = 0;
  // A filled single entry name replaces all goods rows with one row; the goods still go into
  // `lines`, so the totals do not depend on it.
  const bool one_line = !single.name.empty();
  std::vector<StoredLine> lines;
  for (const InvoiceItem& item : goods) {
    lines.push_back(StoredLineOf(item));
    if (!one_line) t.rows.push_back(InvoiceTableRow(ItemRow(++lp, item, reckoning)));
    if (codes) t.rows.push_back(InvoiceCodeRow(item.code));
  }
  if (one_line && !goods.empty()) {
    // Must run before the services are added to `lines`, or their money would be counted in the
    // goods' single row as well as in their own rows.
    const InvoiceMoney m = InvoiceMoneyOf(lines, reckoning);
    // The unit price is worked back from the sum: net 300.00 for a quantity of 4 prints 75.00. A
    // quantity of 0 prints 0.00 instead of dividing by it.
    const double unit = single.quantity != 0 ? m.net / single.quantity : 0;
    // The VAT name is left blank, since the goods behind this row can have different rates.
    t.rows.push_back(InvoiceTableRow(
        {++lp, single.name, single.sww, single.unit, "", single.quantity, unit, m.net, m.vat, m.gross}));
  }
  for (const InvoiceItem& item : services) {
    lines.push_back(StoredLineOf(item));
    t.rows.push_back(InvoiceTableRow(ItemRow(++lp, item, reckoning)));
  }
  const InvoiceMoney money = InvoiceMoneyOf(lines, reckoning);
  t.net = money.net;
  t.vat = money.vat;
  t.gross = money.gross;
  // A slot sums the rates of its printed name, so the summary adds up to
  // the totals (bar the rates of an eleventh name).
  for (const RateMoney& r : money.rates) {
    const auto of_rate = [&r](const InvoiceItem& item) { return item.rate == r.rate; };
    // RateMoney has no name, so it is taken from the first item with that rate, goods before
    // services. The search in the services is not checked for an end result: each rate in
    // `money.rates` came from one of the two lists, so it is found there when the goods lack it.
    auto item = std::find_if(goods.begin(), goods.end(), of_rate);
    const std::string& name =
        item != goods.end() ? item->vat_name : std::find_if(services.begin(), services.end(), of_rate)->vat_name;
    t.slots.Add(name, r.net, r.vat, r.gross);
  }
  return t;
}

// ---- the whole printout ----

void AddPrintout(TPrnMgr* report, const PrintoutText& text) {
  for (const std::string& line : text.lines) report->AddText(line.c_str());
  // Takes the amount from the same figure as AmountDueLine, so words and digits agree.
  report->AddAmountInWords(16, 100, Round2(text.amount_in_words));
  for (const std::string& line : text.tail) report->AddText(line.c_str());
}

PrintoutText InvoicePrintoutText(const InvoicePrintout& p) {
  PrintoutText out;
  auto add = [&out](std::vector<std::string> lines) {
    for (std::string& line : lines) out.lines.push_back(std::move(line));
  };
  const std::string rule80(80, F(frame::kHLine));
  add(SellerLines(p.seller, false));
  add({rule80});
  add(BuyerLines(p.buyer));
  add({" ", InvoiceTitleLine("FAKTURA VAT", p.number), rule80});
  add(InvoiceDateLines(p.sale_date, p.issue_date, p.payment, p.payment_days));
  // The parts above are ruled at 80 characters; the table needs 135, so condensed print goes on
  // first.
  add({"%CONDENSED_ON "});
  // An invoice made for a receipt is printed in gross prices and asks for
  // the Brutto stored, what the customer paid, whatever the lines of a
  // receipt stored before its grosses were kept give back.
  add(InvoiceTableHead(p.receipt.has_value()));
  InvoiceTable table = p.receipt ? BuildReceiptInvoiceTable(*p.receipt, p.codes)
                                 : BuildInvoiceTable(p.goods, p.services, p.single, p.codes, p.reckoning);
  // When a receipt's lines add up to 99.99 but the stored Brutto is 100.00, the invoice asks for
  // 100.00, while the totals row keeps the table's own sum.
  const double due = p.receipt ? p.receipt->brutto : table.gross;
  // Only the rows are moved out; the totals and slots of `table` are still used below.
  add(std::move(table.rows));
  add({InvoiceClosingRule(), InvoiceTotalsRow(table.net, table.vat, table.gross)});
  add(VatSummaryLines(table.slots.slots(), p.info, p.note));
  add({" %CONDENSED_OFF ", AmountDueLine(due)});
  out.amount_in_words = due;
  out.tail = InvoiceSignatureLines(p.user, p.receiver);
  return out;
}

NoteRead ReadIssueNote(long wzh_id, const char* unit, IssueNote& note) {
  SqlConnection& db = ProgramConnection();
  // Joined with Filia for the symbol, so a WZH row without its Filia row also comes back as
  // kMissing.
  SqlStatement sql(
      db, "SELECT WZH.Nr,WZH.Filia_ID,WZH.SP,Filia.Symbol FROM WZH,Filia WHERE WZH.ID=? AND WZH.Filia_ID=Filia.ID",
      wzh_id);
  auto res = db.Query(sql, {unit, __LINE__});
  if (!res) return NoteRead::kFailed;
  // `note` is written only when a row is found. No message is shown here for a missing one; the
  // caller decides whether to tell.
  if (!res->Next()) return NoteRead::kMissing;
  note.id = wzh_id;
  note.number = TextToLong(res->CStr(0));
  note.warehouse_id = TextToLong(res->CStr(1));
  note.kind = TextToLong(res->CStr(2));
  note.symbol = res->Text(3);
  return NoteRead::kFound;
}

SqlStatement IssueNoteFilter(const IssueNote& note) {
  // A condition fragment for a query that has WZ in its FROM. The lines are tied to their note by
  // number, warehouse and kind together, not by WZH.ID.
  return SqlStatement(ProgramConnection(), "WZ.Nr=? AND WZ.Filia_ID=? AND WZ.SP=?", note.number, note.warehouse_id,
                      note.kind);
}

void AppendInvoiceServices(SqlStatement& sql, long invoice_number, long warehouse_id) {
  // Takes services stored under the invoice's number, or those with Fakt_Nr 0 whose receipt names
  // this invoice in the same warehouse. The outer parentheses keep the OR from cancelling the
  // conditions before it. The text so far must end where a condition can follow, as after "AND ".
  sql.Add(
      "(US.Fakt_Nr=? OR (US.Fakt_Nr=0 AND US.Paragon_Nr IN (SELECT Paragon.Nr FROM Paragon WHERE Paragon.Fakt_Nr=? AND Paragon.Filia_ID=?))) AND US.Filia_ID=?",
      invoice_number, invoice_number, warehouse_id, warehouse_id);
}

SqlStatement MadeForReceiptColumn() {
  // Usable only in a query that has Fakt in its FROM. Number and warehouse are both compared, so a
  // receipt of another warehouse with the same invoice number does not count.
  return SqlStatement(ProgramConnection(),
                      "EXISTS(SELECT 1 FROM Paragon WHERE Paragon.Fakt_Nr=Fakt.Nr AND Paragon.Filia_ID=Fakt.Filia_ID)");
}

bool ReadPrintoutBuyer(long buyer_id, const char* unit, Buyer& buyer) {
  SqlConnection& db = ProgramConnection();
  SqlStatement sql(db, "SELECT Nazwa,Adres,NIP,REGON FROM Odb WHERE ID=?", buyer_id);
  auto res = db.Query(sql, {unit, __LINE__});
  if (!res) return false;
  // A missing buyer stops the printout and is told here, so callers need only pass the false on.
  if (!res->Next()) {
    Inform("Brak danych odbiorcy !?");
    return false;
  }
  buyer = {std::string(res->Text(0)), std::string(res->Text(1)), std::string(res->Text(2)),
           std::string(res->Text(3))};
  return true;
}

bool ReadPrintoutPayment(long payment_id, const char* unit, std::string* name, long* days) {
  SqlConnection& db = ProgramConnection();
  SqlStatement sql(db, "SELECT Nazwa,Czas FROM Zaplata WHERE ID=?", payment_id);
  auto res = db.Query(sql, {unit, __LINE__});
  if (!res) return false;
  if (!res->Next()) {
    Inform(D("Brak danych o sposobie zapłaty !?"_cp852));
    return false;
  }
  // Either pointer may be null when the caller needs just the other value.
  if (name != nullptr) *name = res->Text(0);
  if (days != nullptr) *days = TextToLong(res->CStr(1));
  return true;
}

bool ReadInvoicePrintout(long invoice_id, InvoicePrintout& p) {
  SqlConnection& db = ProgramConnection();
  // The invoice has to belong to the active warehouse: the number text, the services filter and
  // the user's name come from here, not from the Fakt row.
  const WarehouseContext where = ActiveWarehouse();
  SqlStatement head(
      db,
      "SELECT Nr,WZH_ID,Odb_ID,Data_sp,Data_wyst,Zaplata_ID,Info,Uslugi,WZInfo,WZSWW,WZIlosc,WZJM,Odebral,VATStawki,?,Brutto FROM Fakt WHERE Fakt.ID=?",
      MadeForReceiptColumn(), invoice_id);
  auto res = db.Query(head, {kUnit, __LINE__});
  if (!res) return false;
  if (!res->Next()) {
    Inform("Brak danych o pozycjach faktury !?");
    return false;
  }
  const std::string number(res->Text(0));
  const long wzh_id = TextToLong(res->CStr(1));
  const long buyer_id = TextToLong(res->CStr(2));
  p.sale_date = res->Text(3);
  p.issue_date = res->Text(4);
  const long payment_id = TextToLong(res->CStr(5));
  p.info = res->Text(6);
  const bool services = res->Text(7) == "T";
  // The unit (column 11) comes before the quantity (column 10) to follow the field order of the
  // single entry.
  p.single = {std::string(res->Text(8)), std::string(res->Text(9)), std::string(res->Text(11)),
              TextToDouble(res->CStr(10))};
  p.receiver = res->Text(12);
  p.reckoning = ReckoningOf(res->Text(13), TextToLong(res->CStr(14)) != 0);
  // From here on, the presence of `p.receipt` chooses the path: it holds the Brutto now, gets its
  // lines below, and makes the goods and services reads for net prices be skipped.
  if (p.reckoning == Reckoning::kPerRateGross) p.receipt = ReceiptInvoiceLines{TextToDouble(res->CStr(15)), {}, {}};
  p.number = DocumentNumberText(number, where.symbol, where.index);

  // Every column has been copied by now, so the head's result is released before further queries
  // use the connection.
  res.reset();
  if (!ReadPrintoutBuyer(buyer_id, kUnit, p.buyer) ||
      !ReadPrintoutPayment(payment_id, kUnit, &p.payment, &p.payment_days)) {
    return false;
  }

  bool ok = true;
  if (p.receipt && !ReadReceiptInvoiceLines(wzh_id, TextToLong(number.c_str()), services, kUnit, *p.receipt)) {
    return false;
  }
  // A WZH_ID of 0 means there is no issue note to read; the goods stay empty and the invoice can
  // still print its services.
  if (!p.receipt && wzh_id != 0) {
    IssueNote note;
    const NoteRead found = ReadIssueNote(wzh_id, kUnit, note);
    if (found != NoteRead::kFound) {
      // Only a missing note is told here; a failed query returns without a further message.
      if (found == NoteRead::kMissing) Inform("Brak danych o pozycjach faktury !?");
      return false;
    }
    SqlStatement lines(
        db,
        "SELECT Magazyn.Nazwa,WZ.Ilosc,Magazyn.Il_Jedn,WZ.Cena,StVAT.Nazwa,StVAT.Procent,Magazyn.SWW,StVAT.ID,Magazyn.Kod FROM WZ,Magazyn,StVAT WHERE WZ.Magazyn_ID=Magazyn.ID AND WZ.StVAT_ID=StVAT.ID AND ? ORDER BY WZ.ID",
        IssueNoteFilter(note));
    p.goods = ReadInvoiceItems(lines, kUnit, true, ok);
    if (!ok) return false;
  }
  if (!p.receipt && services) {
    // An invoice made from a receipt has the receipt's service lines,
    // stored under the receipt's number.
    SqlStatement sql(
        db,
        "SELECT Uslugi.Nazwa,US.Ilosc,Uslugi.Il_Jedn,US.Cena,StVAT.Nazwa,StVAT.Procent,Uslugi.SWW,StVAT.ID FROM US,Uslugi,StVAT WHERE US.Uslugi_ID=Uslugi.ID AND US.StVAT_ID=StVAT.ID AND ");
    // Continues the SQL text above, which ends in "AND ", so the filter has to be added before the
    // ORDER BY.
    AppendInvoiceServices(sql, TextToLong(number.c_str()), where.id);
    sql.Add(" ORDER BY US.ID");
    p.services = ReadInvoiceItems(sql, kUnit, false, ok);
    if (!ok) return false;
  }

  // Missing seller keys do not stop the printout; SellerLines leaves out the lines it has no
  // values for.
  p.seller = ReadSeller(kUnit);
  p.note = ReadInvoiceNote();
  p.user = where.first_name + " " + where.last_name;
  // Without a loaded configuration the code rows are left out.
  p.codes = gConf != nullptr && gConf->sales.kody != 0;
  return true;
}

}  // namespace krx
