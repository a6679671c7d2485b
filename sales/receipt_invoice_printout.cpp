/*
 * Builds the item table of an invoice made for a receipt, with the gross as the base of its money.
 * ReadReceiptInvoiceLines fills the goods and services lists; BuildReceiptInvoiceTable turns each
 * item into a row, then reckons the totals and VAT slots per rate over goods and services
 * together. The items are passed on as pointers into those lists, which must stay unchanged until
 * the table is built.
 */
#include "sales/receipt_invoice_printout.h"

#include <algorithm>

#include "app/db/sql.h"
#include "sales/invoice_printout.h"
#include "tesselkit/money.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/numtext.h"
#include "warehouse/report_common.h"

namespace krx {

SqlStatement ReceiptGoodsQuery(const IssueNote& note) {
  // ReadReceiptItems takes the ten columns by position, so this list and the services one must
  // keep the same order.
  return SqlStatement(
      ProgramConnection(),
      "SELECT Magazyn.Nazwa,WZ.Ilosc,Magazyn.Il_Jedn,WZ.Cena,WZ.CenaBrutto,StVAT.ID,StVAT.Nazwa,StVAT.Procent,Magazyn.SWW,Magazyn.Kod FROM WZ,Magazyn,StVAT WHERE WZ.Magazyn_ID=Magazyn.ID AND WZ.StVAT_ID=StVAT.ID AND ? ORDER BY WZ.ID",
      IssueNoteFilter(note));
}

SqlStatement ReceiptServicesQuery() {
  // Ends in an open AND that the caller must complete. The last literal holds the place of the
  // goods code.
  return SqlStatement(
      ProgramConnection(),
      "SELECT Uslugi.Nazwa,US.Ilosc,Uslugi.Il_Jedn,US.Cena,US.CenaBrutto,StVAT.ID,StVAT.Nazwa,StVAT.Procent,Uslugi.SWW,\"\" FROM US,Uslugi,StVAT WHERE US.Uslugi_ID=Uslugi.ID AND US.StVAT_ID=StVAT.ID AND ");
}

std::vector<ReceiptItem> ReadReceiptItems(const SqlStatement& sql, const char* unit, bool& ok) {
  std::vector<ReceiptItem> items;
  auto res = ProgramConnection().Query(sql, {unit, __LINE__});
  if (!res) {
    // ok is only ever cleared here, so the caller sets it beforehand; it tells a failed read from
    // a receipt with no items.
    ok = false;
    return items;
  }
  while (res->Next()) {
    ReceiptItem item;
    item.name = res->Text(0);
    item.stored.quantity = TextToDouble(res->CStr(1));
    item.unit = res->Text(2);
    item.stored.unit_net = TextToDouble(res->CStr(3));
    item.stored.unit_gross = TextToDouble(res->CStr(4));
    item.stored.rate = TextToLong(res->CStr(5));
    item.vat_name = res->Text(6);
    item.stored.vat_percent = TextToDouble(res->CStr(7));
    item.sww = res->Text(8);
    item.code = res->Text(9);
    items.push_back(std::move(item));
  }
  return items;
}

double ReceiptItemGross(const ReceiptItem& item) { return StoredLineValue(item.stored, Reckoning::kPerRateGross); }

ReceiptMoney ReceiptMoneyOf(const std::vector<const ReceiptItem*>& items) {
  std::vector<StoredLine> lines;
  lines.reserve(items.size());
  for (const ReceiptItem* item : items) lines.push_back(item->stored);
  ReceiptMoney out{InvoiceMoneyOf(lines, Reckoning::kPerRateGross), {}};
  for (const RateMoney& rate : out.money.rates) {
    const auto first = std::find_if(items.begin(), items.end(),
                                    [&](const ReceiptItem* item) { return item->stored.rate == rate.rate; });
    // The search result is used untested because each rate came from one of these same items.
    // Names are pushed in step with money.rates, and ReceiptVatSlots pairs the two by index.
    out.rate_names.push_back((*first)->vat_name);
  }
  return out;
}

VatSlots ReceiptVatSlots(const ReceiptMoney& money) {
  VatSlots slots;
  for (std::size_t i = 0; i < money.money.rates.size(); ++i) {
    const RateMoney& rate = money.money.rates[i];
    slots.Add(money.rate_names[i], rate.net, rate.vat, rate.gross);
  }
  return slots;
}

bool ReadReceiptInvoiceLines(long wzh_id, long invoice_number, bool services, const char* unit,
                             ReceiptInvoiceLines& lines) {
  bool ok = true;
  if (wzh_id != 0) {
    IssueNote note;
    const NoteRead found = ReadIssueNote(wzh_id, unit, note);
    if (found != NoteRead::kFound) {
      // Only a missing note is announced here; other failures just return false.
      if (found == NoteRead::kMissing)
        MessageBox("Brak danych o pozycjach faktury !?", mf::kInformation | mf::kOKButton);
      return false;
    }
    lines.goods = ReadReceiptItems(ReceiptGoodsQuery(note), unit, ok);
    if (!ok) return false;
  }
  if (services) {
    // The receipt's service lines carry its number, not the invoice's.
    SqlStatement sql = ReceiptServicesQuery();
    AppendInvoiceServices(sql, invoice_number, ActiveWarehouse().id);
    sql.Add(" ORDER BY US.ID");
    lines.services = ReadReceiptItems(sql, unit, ok);
  }
  return ok;
}

InvoiceTable BuildReceiptInvoiceTable(const ReceiptInvoiceLines& lines, bool codes) {
  InvoiceTable t;
  std::vector<const ReceiptItem*> items;
  long lp = 0;
  for (const std::vector<ReceiptItem>* part : {&lines.goods, &lines.services}) {
    for (const ReceiptItem& item : *part) {
      const double gross = ReceiptItemGross(item);
      // The net is what remains of the gross after tax, so each row adds up: gross 10.00 with tax
      // 1.87 leaves 8.13.
      const double vat = LineVat(gross, item.stored.vat_percent, TaxBasis::kGross);
      // The price column carries the unit gross on this table.
      t.rows.push_back(InvoiceTableRow({++lp, item.name, item.sww, item.unit, item.vat_name, item.stored.quantity,
                                        ReceiptLineUnitGross(item.stored), Round2(gross - vat), vat, gross}));
      // Code rows follow goods only and take no running number.
      if (codes && part == &lines.goods) t.rows.push_back(InvoiceCodeRow(item.code));
      items.push_back(&item);
    }
  }
  // Totals are reckoned per rate and not summed from the rows, whose separate rounding may give a
  // different figure.
  const ReceiptMoney money = ReceiptMoneyOf(items);
  t.net = money.money.net;
  t.vat = money.money.vat;
  t.gross = money.money.gross;
  t.slots = ReceiptVatSlots(money);
  return t;
}

}  // namespace krx
