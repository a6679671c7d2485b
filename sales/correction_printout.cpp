/*
 * Prints a correction of a sales invoice as three tables: the lines as they stood before it, the
 * change, and the lines after it. ReadCorrectionPrintout fills a CorrectionPrintout from the
 * database, and StandBefore moves its lines from the issued state to the one earlier corrections
 * left. CorrectionPrintoutText then places each line twice, before and after, sums both sets per
 * VAT rate and takes the change as their difference. Money is added and subtracted in whole
 * grosze, so the first table plus the second gives the third exactly. PrintCorrection runs the two
 * stages in that order and sends the text to the preview or the printer.
 */
#include "sales/correction_printout.h"

#include <algorithm>
#include <utility>

#include "app/db/sql.h"
#include "app/toolkit/toolkit_display.h"
#include "mgbase/tconf.h"
#include "sales/invoice_money.h"
#include "sales/invoice_register.h"
#include "tesselkit/frame.h"
#include "tesselkit/literal.h"
#include "tesselkit/money.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/numtext.h"
#include "tesselkit/prnmgr.h"
#include "warehouse/report_common.h"
#include "warehouse/stock.h"
#include "warehouse/text_format.h"

namespace krx {

namespace {

std::string D(const char* cp852) { return ToDisplayCharset(cp852); }
void Inform(const std::string& text) { MessageBox(text.c_str(), mf::kInformation | mf::kOKButton); }

// Figures in grosze: of a row, of a rate or of a table.
struct Figures {
  // Integers, so sums and differences carry no binary fraction error; FromCents turns them back
  // into zlotys only for output.
  long long net = 0, vat = 0, gross = 0;

  Figures& operator+=(const Figures& o) {
    net += o.net;
    vat += o.vat;
    gross += o.gross;
    return *this;
  }
  // The result is negative where the correction lowers a figure: 80.00 after 100.00 gives -2000.
  Figures operator-(const Figures& o) const { return {net - o.net, vat - o.vat, gross - o.gross}; }
};

double FromCents(long long cents) { return static_cast<double>(cents) / 100; }
Figures FiguresOf(double net, double vat, double gross) { return {Cents(net), Cents(vat), Cents(gross)}; }

// How a line stands in the first or the last table.
struct Standing {
  double price = 0, quantity = 0;
  // Either flag takes a line off the old rule in Place; `repriced` also makes Place ignore the
  // gross the invoice stored for the line.
  bool repriced = false, returned = false;
};

// Relies on StandBefore having run: by then `price` and `item.quantity` hold the state earlier
// corrections left, not the one the invoice was issued with.
Standing Before(const CorrectedLine& line) { return {line.price, line.item.quantity, line.repriced, line.returned}; }

// The meaning of `line.after` depends on the kind: the new unit price in a price correction, the
// quantity taken back in a return. With 10 billed and `after` 3, a return leaves 7 at an unchanged
// price.
Standing After(CorrectionKind kind, const CorrectedLine& line) {
  Standing s = Before(line);
  if (kind == CorrectionKind::kPrice) {
    s.price = line.after;
    s.repriced = true;
  } else {
    // Rounding drops the residue of subtracting doubles: 0.3 less 0.1 would otherwise stay just
    // under 0.2.
    s.quantity = Round2(s.quantity - line.after);
    s.returned = true;
  }
  return s;
}

// A line in one table: the unit price and the figures of its row, and
// what it adds to its rate.
struct Placed {
  double unit_price = 0;
  Figures own;
  bool old_rule = false;
  StoredLine stored;  // old_rule: the line as that rule takes it
  MoneyLine value;    // else: its net, or its gross, summed per rate
};

// An invoice stored before the tax was reckoned per rate keeps its rule
// for a line until a correction changes the line: the first correction
// starts from the invoice's figures, and each later one from what the one
// before it stated.
Placed Place(const CorrectionPrintout& p, const CorrectedLine& line, const Standing& s) {
  // `own` is reckoned from this line alone and only fills its row; `stored` or `value` is what
  // MoneyOf later sums with the other lines of the rate.
  const double percent = line.item.vat_percent;
  Placed out;
  // Before and after can fall under different rules. The first correction of such a line places
  // its earlier state by the old rule and its later state, now flagged, by the per-rate net rule
  // further down.
  if (p.reckoning == Reckoning::kStoredBefore && !s.repriced && !s.returned) {
    out.old_rule = true;
    out.stored = {line.rate, percent, s.quantity, s.price, 0};
    const InvoiceMoney m = InvoiceMoneyOf(std::vector<StoredLine>{out.stored}, Reckoning::kStoredBefore);
    out.unit_price = Round2(s.price);
    out.own = FiguresOf(m.net, m.vat, m.gross);
    return out;
  }
  if (p.reckoning == Reckoning::kPerRateGross) {
    // A price typed as a net gives its gross as the receipt's printer did.
    StoredLine stored{line.rate, percent, s.quantity, s.price, s.repriced ? 0 : line.unit_gross};
    // With gross prices the standing price is already the unit gross. Otherwise it is a net, and
    // the gross comes from the stored one, or is worked out from the net when an earlier or this
    // correction set the price and 0 is passed.
    out.unit_price = p.gross_prices ? Round2(s.price) : ReceiptLineUnitGross(stored);
    const double gross = LineValue(out.unit_price, s.quantity);
    const long long vat = Cents(LineVat(gross, percent, TaxBasis::kGross));
    // The net is what remains of the gross after its tax, so the three figures of a row agree to
    // the grosz: 123.00 with 23.00 of tax leaves 100.00.
    out.own = {Cents(gross) - vat, vat, Cents(gross)};
    out.value = {line.rate, percent, gross};
    return out;
  }
  const double net = LineValue(s.price, s.quantity);
  const long long vat = Cents(LineVat(net, percent, TaxBasis::kNet));
  out.unit_price = Round2(s.price);
  // Here the gross is the derived figure: a net of 29.97 at 23% has 6.89 of tax and so a gross of
  // 36.86.
  out.own = {Cents(net), vat, Cents(net) + vat};
  // Only the net goes on, because the tax is reckoned again on the rate's sum. Rows therefore need
  // not add up to the totals: two nets of 1.02 at 23% show 0.23 of tax each, while 2.04 together
  // bears 0.47.
  out.value = {line.rate, percent, net};
  return out;
}

// A table's figures: each rate's, in order of first use, and the table's.
struct TableMoney {
  std::vector<std::pair<long, Figures>> rates;
  Figures total;
};

// Splits the lines by the rule they fall under, reckons each group as a whole and adds the two
// results, so a rate used under both rules ends up as one entry.
TableMoney MoneyOf(const std::vector<Placed>& lines, TaxBasis basis) {
  TableMoney t;
  std::vector<StoredLine> old_rule;
  std::vector<MoneyLine> values;
  for (const Placed& line : lines) {
    // Place fills only one of `stored` and `value`, so the rate must be read from the one in use.
    const long rate = line.old_rule ? line.stored.rate : line.value.rate;
    // Rates are entered from the lines themselves, before any reckoning. The order then depends
    // only on the lines, which is what lets ChangeOf pair two tables by position.
    if (std::none_of(t.rates.begin(), t.rates.end(), [rate](const auto& r) { return r.first == rate; })) {
      t.rates.push_back({rate, {}});
    }
    if (line.old_rule) {
      old_rule.push_back(line.stored);
    } else {
      values.push_back(line.value);
    }
  }
  auto add = [&t](const InvoiceMoney& m) {
    for (const RateMoney& r : m.rates) {
      for (auto& [rate, figures] : t.rates) {
        if (rate == r.rate) figures += FiguresOf(r.net, r.vat, r.gross);
      }
    }
    t.total += FiguresOf(m.net, m.vat, m.gross);
  };
  add(InvoiceMoneyOf(old_rule, Reckoning::kStoredBefore));
  add(InvoiceMoneyOf(values, basis));
  return t;
}

// The after less the before, rate by rate; both hold the same rates in
// the same order, those of the same lines.
TableMoney ChangeOf(const TableMoney& before, const TableMoney& after) {
  TableMoney t;
  // Pairs by index without comparing rates, so both tables must come from the same lines in the
  // same order. The tax change is the difference of two reckoned taxes, not a tax reckoned on the
  // difference: 23.00 before and 18.40 after give -4.60.
  for (std::size_t i = 0; i < after.rates.size(); ++i) {
    t.rates.push_back({after.rates[i].first, after.rates[i].second - before.rates[i].second});
  }
  t.total = after.total - before.total;
  return t;
}

// Sets each printed line (`ids` its WZ.ID or US.ID, goods then services)
// to how it stood before correction `number`: at the price the latest
// earlier price correction gave it, and for goods at the quantity the
// earlier returns left billed. Correction after correction then adds up
// to what is still billed at its latest price. False when a read failed
// (reported).
bool StandBefore(long number, long wzh_id, long invoice_number, long warehouse_id, const char* unit,
                 std::vector<CorrectionItem>& ids, CorrectionPrintout& p) {
  if (ids.empty()) return true;
  SqlConnection& db = ProgramConnection();
  std::vector<CorrectedLine*> lines;
  // `lines[i]` and `ids[i]` must be the same line, so the caller has to fill `ids` with goods
  // first and services second, one for each printed line. The pointers hold because the lists of
  // `p` do not grow in here.
  for (auto* list : {&p.goods, &p.services}) {
    for (CorrectedLine& line : *list) lines.push_back(&line);
  }
  // The issued price is the starting point; ApplyLatestPrices replaces it only for lines that have
  // an earlier correction row.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const CorrectedLine& line = *lines[i];
    ids[i].current = IssuedPrice(
        {line.rate, line.item.vat_percent, line.item.quantity, line.item.unit_net, line.unit_gross}, p.gross_prices);
  }
  // `number` bounds the rows to corrections below it, so neither this correction nor a later one
  // shifts the state it started from.
  auto res = db.Query(PriceCorrectionRowsQuery(db, ids, warehouse_id, number), {unit, __LINE__});
  if (!res) return false;
  const std::vector<PriceCorrectionRow> rows = PriceCorrectionRowsOf(*res);
  res.reset();
  ApplyLatestPrices(ids, rows, false);
  const std::optional<std::vector<CorrectionItem>> billed =
      ReadBilledGoodsLines(wzh_id, invoice_number, warehouse_id, number, {unit, __LINE__});
  if (!billed) return false;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    lines[i]->price = ids[i].current;
    // The mark depends on an earlier row being there, not on the price differing, so a line
    // corrected back to its issued price still counts as repriced.
    lines[i]->repriced = std::any_of(rows.begin(), rows.end(), [&](const PriceCorrectionRow& row) {
      // A goods line and a service line may carry the same id number, so the kind of line decides
      // which column is compared.
      return (ids[i].goods ? row.wz_id : row.us_id) == ids[i].id;
    });
    // Returns concern goods only; a service keeps the quantity on the invoice.
    if (!ids[i].goods) continue;
    for (const CorrectionItem& line : *billed) {
      if (line.id != ids[i].id) continue;
      lines[i]->item.quantity = line.current;
      // Compared in hundredths so that a rounding residue does not pass for a return: 7 left of 10
      // sold is 700 against 1000 and sets the mark.
      lines[i]->returned = Cents(line.current) < Cents(line.sold);
    }
  }
  return true;
}

std::vector<std::string> BuyerBlock(const Buyer& b) {
  std::vector<std::string> out = BoldNameLines("  ODBIORCA: %BOLD_ON", "            %BOLD_ON", b.name);
  out.push_back(Sprintf("%12s  Adres: %s", "", b.address.c_str()));
  out.push_back(Sprintf("%12s    NIP: %s", "", b.nip.c_str()));
  out.push_back(Sprintf("%12s  REGON: %s", "", b.regon.c_str()));
  out.push_back(Sprintf("%12s%s: j.w.", "", D("Płatnik"_cp852).c_str()));
  return out;
}

}  // namespace

// The name goes with the line number into the site given to each query, so a reported error points
// to the view of the right kind.
const char* CorrectionViewUnit(CorrectionKind kind) {
  return kind == CorrectionKind::kPrice ? "u_fakview" : "u_fazview";
}

PrintoutText CorrectionPrintoutText(const CorrectionPrintout& p) {
  PrintoutText out;
  auto add = [&out](std::vector<std::string> lines) {
    for (std::string& line : lines) out.lines.push_back(std::move(line));
  };
  const std::string rule80(80, static_cast<char>(FrameChars[frame::kHLine]));
  const bool price = p.kind == CorrectionKind::kPrice;
  add(SellerLines(p.seller, true));
  add({rule80});
  add(BuyerBlock(p.buyer));
  add({" ", InvoiceTitleLine(D("FAKTURA KORYGUJĄCA VAT"_cp852), p.number),
       Sprintf("%4sfaktura korygowana nr %s (%s)", "", p.invoice_number.c_str(), p.sale_date.c_str()), rule80,
       Sprintf("  Data %s: %s", D("sprzedaży"_cp852).c_str(), p.date.c_str()), "%CONDENSED_ON "});

  // The three vectors run in parallel: index i is the same line in each, goods before services,
  // and the tables below depend on it.
  std::vector<const CorrectedLine*> lines;
  std::vector<Placed> before, after;
  for (const auto* list : {&p.goods, &p.services}) {
    for (const CorrectedLine& line : *list) {
      lines.push_back(&line);
      before.push_back(Place(p, line, Before(line)));
      after.push_back(Place(p, line, After(p.kind, line)));
    }
  }
  const bool gross = p.reckoning == Reckoning::kPerRateGross;
  // For an invoice under the old rule this is the net basis, and it applies only to the lines a
  // correction has changed.
  const TaxBasis basis = gross ? TaxBasis::kGross : TaxBasis::kNet;
  const TableMoney money_before = MoneyOf(before, basis), money_after = MoneyOf(after, basis);
  const TableMoney tables[3] = {money_before, ChangeOf(money_before, money_after), money_after};
  auto rate_name = [&lines](long rate) {
    for (const CorrectedLine* line : lines) {
      if (line->rate == rate) return line->item.vat_name;
    }
    return std::string();
  };
  const char* headings[3] = {"     POZYCJE KORYGOWANE:", price ? "     KOREKTY CENY:" : "     KOREKTY ILOŚCI:"_cp852,
                             "     POZYCJE PO KOREKCIE:"};
  // Counts on through all three tables: with two lines the rows are numbered 1 and 2, then 3 and
  // 4, then 5 and 6.
  long lp = 0;
  for (int table = 0; table < 3; ++table) {
    add({D(headings[table])});
    add(InvoiceTableHead(gross));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const InvoiceItem& item = lines[i]->item;
      const Placed &b = before[i], &a = after[i];
      // Starts from the values of the first table; the other two replace only what differs in
      // them.
      double quantity = item.quantity, unit_price = b.unit_price;
      Figures own = b.own;
      if (table == 1) {
        own = a.own - b.own;
        if (price) {
          // Subtracted in grosze, so 10.10 less 9.90 prints as exactly 0.20. The quantity stays
          // the full billed one, as the new price applies to all of it.
          unit_price = FromCents(Cents(a.unit_price) - Cents(b.unit_price));
        } else {
          // Goods taken back show as a negative quantity at the unit price before the correction:
          // 3 returned prints as -3.
          quantity = -lines[i]->after;
        }
      } else if (table == 2) {
        own = a.own;
        unit_price = a.unit_price;
        quantity = After(p.kind, *lines[i]).quantity;
      }
      add({InvoiceTableRow({++lp, item.name, item.sww, item.unit, item.vat_name, quantity, unit_price,
                            FromCents(own.net), FromCents(own.vat), FromCents(own.gross)})});
    }
    // Totals and the VAT summary come from the per-rate reckoning, not from adding up the rows
    // just printed.
    const TableMoney& money = tables[table];
    VatSlots slots;
    for (const auto& [rate, f] : money.rates) {
      slots.Add(rate_name(rate), FromCents(f.net), FromCents(f.vat), FromCents(f.gross));
    }
    const Figures& total = money.total;
    add({InvoiceClosingRule(), InvoiceTotalsRow(FromCents(total.net), FromCents(total.vat), FromCents(total.gross))});
    add(VatSummaryLines(slots.slots(), p.info, p.note));
  }
  const long long second_gross = tables[1].total.gross, second_vat = tables[1].total.vat;
  add({" %CONDENSED_OFF ", "Przyczyna korekty:", p.reason, " "});
  // The sign of the change table decides the wording: a rise is an amount due, a fall a refund
  // printed as a positive figure. No change at all falls to the refund side with 0.00.
  if (second_gross > 0) {
    out.amount_in_words = FromCents(second_gross);
    add({AmountDueLine(out.amount_in_words)});
  } else {
    out.amount_in_words = FromCents(-second_gross);
    // The doubled percent signs leave single ones in the text, so the printer tags survive the
    // formatting.
    add({Sprintf("Do zwrotu: %%BOLD_ON%.2lf %s%%BOLD_OFF%%CONDENSED_ON ", out.amount_in_words, D("zł"_cp852).c_str())});
  }
  out.tail.push_back(" ");
  // The tax is judged by its own sign, apart from the gross; a change of zero is stated as a
  // reduction of 0.00.
  out.tail.push_back(second_vat > 0 ? Sprintf("w tym %s podatku VAT: %.2lf %s", D("zwiększenie"_cp852).c_str(),
                                              FromCents(second_vat), D("zł"_cp852).c_str())
                                    : Sprintf("w tym zmniejszenie podatku VAT: %.2lf %s", FromCents(-second_vat),
                                              D("zł"_cp852).c_str()));
  // The invoice's signature block, with the issuer alone on its line (a
  // correction names no receiver).
  std::vector<std::string> signatures = InvoiceSignatureLines(p.user, "");
  // Needs the signature block to have at least four lines with the issuer on the fourth; a change
  // to that layout has to be followed here.
  signatures[3] = p.user;
  for (std::string& line : signatures) out.tail.push_back(std::move(line));
  out.tail.push_back("%CONDENSED_ONKRX - Kramix v.2.0 (c) Veldor%CONDENSED_OFF");
  return out;
}

// Appends to the line lists of `p`, so they must come in empty. When it returns false `p` may be
// partly filled and is not fit to print.
bool ReadCorrectionPrintout(CorrectionKind kind, long number, CorrectionPrintout& p) {
  const char* unit = CorrectionViewUnit(kind);
  SqlConnection& db = ProgramConnection();
  const WarehouseContext where = ActiveWarehouse();
  p.kind = kind;
  // Correction and invoice numbers are looked up together with a warehouse, hence `where.id`
  // twice. The last column comes from MadeForReceiptColumn() and is read below as column 10, "1"
  // for an invoice made for a receipt.
  const SqlStatement head(
      db,
      "SELECT FaktKH.Data,FaktKH.Przyczyna,FaktKH.PZH_ID,Fakt.Nr,Fakt.Odb_ID,Fakt.Data_sp,Fakt.Zaplata_ID,Fakt.Info,Fakt.WZH_ID,Fakt.VATStawki,? FROM FaktKH,Fakt WHERE FaktKH.FaktK_Nr=? AND FaktKH.Filia_ID=? AND Fakt.Nr=FaktKH.Fakt_Nr AND Fakt.Filia_ID=?",
      MadeForReceiptColumn(), number, where.id, where.id);
  auto res = db.Query(head, {unit, __LINE__});
  if (!res) return false;
  if (!res->Next()) {
    ReportSqlError(db.LastError(), {unit, __LINE__}, true);
    return false;
  }
  p.date = res->Text(0);
  p.reason = res->Text(1);
  const long receipt_id = TextToLong(res->CStr(2));
  const std::string invoice_number(res->Text(3));
  const long buyer_id = TextToLong(res->CStr(4));
  p.sale_date = res->Text(5);
  const long payment_id = TextToLong(res->CStr(6));
  p.info = res->Text(7);
  const long wzh_id = TextToLong(res->CStr(8));
  const bool for_receipt = res->Text(10) == "1";
  // The stored VATStawki and the receipt mark settle two separate things: how the money is
  // reckoned, and whether correction prices are grosses or nets.
  p.reckoning = ReckoningOf(res->Text(9), for_receipt);
  p.gross_prices = CorrectsGrossPrices(res->Text(9), for_receipt);
  // The middle part tells the kinds apart within their shared number series: K for a price
  // correction, ZW for a return.
  p.number = Sprintf(kind == CorrectionKind::kPrice ? "%ld/%s/K/%s" : "%ld/%s/ZW/%s", number, where.symbol.c_str(),
                     where.index.c_str());
  p.invoice_number = DocumentNumberText(invoice_number, where.symbol, where.index);

  // All that is needed of the head row has been copied out by now, and `res` is used again for the
  // queries below.
  res.reset();
  // No payment details are taken, but a failed read of the payment still stops the printout.
  if (!ReadPrintoutBuyer(buyer_id, unit, p.buyer) || !ReadPrintoutPayment(payment_id, unit, nullptr, nullptr)) {
    return false;
  }

  // Name, quantity, unit, net, rate name and percent, PKWiU, then from
  // column `more` on the line's gross and rate.
  auto line_of = [](const SqlResult& row, unsigned more) {
    // All three line queries must keep columns 0 to 6 in this order. The price queries put the new
    // price and the line's id in 7 and 8, so `more` is 9; the return query has only the id in 7,
    // so it is 8.
    CorrectedLine line;
    InvoiceItem& item = line.item;
    item.name = row.Text(0);
    item.quantity = TextToDouble(row.CStr(1));
    item.unit = row.Text(2);
    item.unit_net = TextToDouble(row.CStr(3));
    item.vat_name = row.Text(4);
    item.vat_percent = TextToDouble(row.CStr(5));
    item.sww = row.Text(6);
    line.unit_gross = TextToDouble(row.CStr(more));
    line.rate = TextToLong(row.CStr(more + 1));
    return line;
  };
  const long invoice_nr = TextToLong(invoice_number.c_str());
  // Each printed line's WZ.ID or US.ID, in the order of goods then services.
  std::vector<CorrectionItem> ids;
  if (kind == CorrectionKind::kPrice) {
    // Goods are read before services, the order in which StandBefore pairs `ids` with the printed
    // lines.
    for (bool goods : {true, false}) {
      SqlStatement sql(db);
      // Joining FaktK on this correction's number limits the print to the lines it has a row for;
      // unchanged lines of the invoice do not appear.
      if (goods) {
        sql.Add(
            "SELECT Magazyn.Nazwa,WZ.Ilosc,Magazyn.Il_Jedn,WZ.Cena,StVAT.Nazwa,StVAT.Procent,Magazyn.SWW,FaktK.Cena,WZ.ID,WZ.CenaBrutto,StVAT.ID FROM WZ,Magazyn,StVAT,FaktK WHERE WZ.ID=FaktK.WZ_ID AND WZ.Magazyn_ID=Magazyn.ID AND WZ.StVAT_ID=StVAT.ID AND FaktK.FaktK_Nr=? AND FaktK.Filia_ID=? ORDER BY WZ.ID",
            number, where.id);
      } else {
        sql.Add(
            "SELECT Uslugi.Nazwa,US.Ilosc,Uslugi.Il_Jedn,US.Cena,StVAT.Nazwa,StVAT.Procent,Uslugi.SWW,FaktK.Cena,US.ID,US.CenaBrutto,StVAT.ID FROM US,Uslugi,StVAT,FaktK WHERE FaktK.US_ID=US.ID AND US.Uslugi_ID=Uslugi.ID AND US.StVAT_ID=StVAT.ID AND FaktK.FaktK_Nr=? AND FaktK.Filia_ID=? ORDER BY US.ID",
            number, where.id);
      }
      res = db.Query(sql, {unit, __LINE__});
      if (!res) return false;
      while (res->Next()) {
        CorrectedLine line = line_of(*res, 9);
        line.after = TextToDouble(res->CStr(7));
        (goods ? p.goods : p.services).push_back(std::move(line));
        CorrectionItem id;
        id.goods = goods;
        id.id = TextToLong(res->CStr(8));
        ids.push_back(id);
      }
    }
  } else {
    // Every goods line of the invoice; those this return took back stay.
    const SqlStatement receipt(db, "SELECT Nr FROM PZH WHERE ID=?", receipt_id);
    res = db.Query(receipt, {unit, __LINE__});
    if (!res) return false;
    // Only the existence of the receipt matters, its number is not used. A missing receipt is
    // handled like a missing issue note: the user is told and nothing is printed.
    const bool found = res->Next();
    res.reset();
    IssueNote note;
    const NoteRead read = found ? ReadIssueNote(wzh_id, unit, note) : NoteRead::kMissing;
    if (read == NoteRead::kFailed) return false;
    if (read == NoteRead::kMissing) {
      Inform("Brak identyfikatora nr PZ !?");
      return false;
    }
    const SqlStatement sql(
        db,
        "SELECT Magazyn.Nazwa,WZ.Ilosc,Magazyn.Il_Jedn,WZ.Cena,StVAT.Nazwa,StVAT.Procent,Magazyn.SWW,WZ.ID,WZ.CenaBrutto,StVAT.ID FROM WZ JOIN Magazyn ON WZ.Magazyn_ID=Magazyn.ID JOIN StVAT ON WZ.StVAT_ID=StVAT.ID WHERE 1 AND ? ORDER BY WZ.ID",
        IssueNoteFilter(note));
    res = db.Query(sql, {unit, __LINE__});
    if (!res) return false;
    while (res->Next()) {
      p.goods.push_back(line_of(*res, 8));
      // `goods` keeps its default of true, which is right here because a return has no service
      // lines.
      CorrectionItem id;
      id.id = TextToLong(res->CStr(7));
      ids.push_back(id);
    }
  }
  res.reset();
  // Must come before the return branch below, which subtracts from the quantities this call sets.
  if (!StandBefore(number, wzh_id, invoice_nr, where.id, unit, ids, p)) return false;
  if (kind == CorrectionKind::kReturn) {
    // What this return took of a line is what was billed before it less
    // what is billed after it, counted as the return dialog counts: a
    // later return of the same line leaves this printout as it was.
    const std::optional<std::vector<CorrectionItem>> after =
        ReadBilledGoodsLines(wzh_id, invoice_nr, where.id, number + 1, {unit, __LINE__});
    // The bound is exclusive, so `number + 1` counts this return in, while StandBefore with
    // `number` left it out.
    if (!after) return false;
    std::vector<CorrectedLine> taken;
    for (std::size_t i = 0; i < p.goods.size(); ++i) {
      for (const CorrectionItem& line : *after) {
        // With 10 billed before this return and 7 after it, `after` becomes 3; a line with no
        // difference in hundredths is left out.
        if (line.id != ids[i].id || Cents(p.goods[i].item.quantity - line.current) <= 0) continue;
        p.goods[i].after = Round2(p.goods[i].item.quantity - line.current);
        taken.push_back(std::move(p.goods[i]));
      }
    }
    // Replaced only after the loop, since `ids[i]` matches `p.goods[i]` by position until then.
    p.goods = std::move(taken);
  }

  p.seller = ReadSeller(unit);
  p.note = ReadInvoiceNote();
  p.user = where.first_name + " " + where.last_name;
  return true;
}

void PrintCorrection(CorrectionKind kind, long number, bool preview) {
  // The report's temporary directory comes from the configuration, so without one nothing is
  // printed.
  if (gConf == nullptr) return;
  CorrectionPrintout p;
  // Leaves before the report is created, so a failed read has nothing to release.
  if (!ReadCorrectionPrintout(kind, number, p)) return;
  auto* report = new TPrnMgr("./cfg", gConf->temp_dir.c_str());
  AddPrintout(report, CorrectionPrintoutText(p));
  const std::string title = D(kind == CorrectionKind::kPrice ? " Faktura korygująca "_cp852
                                                             : "Faktura korygująca (zwrot)"_cp852);
  OutputReport(report, preview ? ReportOutput::kPreview : ReportOutput::kDefaultPrinter, title.c_str());
  // The report is released through its own DisposeObject, once OutputReport has returned.
  report->DisposeObject(report);
}

}  // namespace krx
