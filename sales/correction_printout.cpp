#include "sales/correction_printout.h"

#include <utility>

#include "app/db/sql.h"
#include "app/toolkit/toolkit_display.h"
#include "mgbase/tconf.h"
#include "sales/invoice_register.h"
#include "sales/sale_lines.h"
#include "tesselkit/frame.h"
#include "tesselkit/literal.h"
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

// A line's money in the three tables: before, the correction, after. The
// correction is the after less the before, value by value, so the three
// add up to the grosz.
struct ThreeMoneys {
  double quantity[3];
  LineMoney money[3];
};

ThreeMoneys MoneysOf(CorrectionKind kind, const CorrectedLine& line) {
  const InvoiceItem& item = line.item;
  ThreeMoneys t{};
  if (kind == CorrectionKind::kPrice) {
    t.money[0] = InvoiceLineMoney(item.unit_net, item.quantity, item.vat_percent);
    t.money[2] = InvoiceLineMoney(line.after, item.quantity, item.vat_percent);
    t.quantity[0] = t.quantity[1] = t.quantity[2] = item.quantity;
  } else {
    t.money[0] = InvoiceLineMoney(item.unit_net, item.quantity, item.vat_percent);
    t.money[2] = InvoiceLineMoney(item.unit_net, item.quantity - line.after, item.vat_percent);
    t.quantity[0] = item.quantity;
    t.quantity[1] = -line.after;
    t.quantity[2] = item.quantity - line.after;
  }
  const LineMoney &a = t.money[0], &c = t.money[2];
  t.money[1] = {c.unit_net - a.unit_net, c.unit_gross - a.unit_gross, c.net - a.net, c.gross - a.gross, c.vat - a.vat};
  if (kind == CorrectionKind::kReturn) t.money[1].unit_net = item.unit_net;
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
  for (auto* list : {&p.goods, &p.services}) {
    for (CorrectedLine& line : *list) lines.push_back(&line);
  }
  for (std::size_t i = 0; i < ids.size(); ++i) ids[i].current = lines[i]->item.unit_net;
  auto res = db.Query(PriceCorrectionRowsQuery(db, ids, warehouse_id, number), {unit, __LINE__});
  if (!res) return false;
  ApplyLatestPrices(ids, PriceCorrectionRowsOf(*res), false);
  res.reset();
  const std::optional<std::vector<CorrectionItem>> billed =
      ReadBilledGoodsLines(wzh_id, invoice_number, warehouse_id, number, {unit, __LINE__});
  if (!billed) return false;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    lines[i]->item.unit_net = ids[i].current;
    if (!ids[i].goods) continue;
    for (const CorrectionItem& line : *billed) {
      if (line.id == ids[i].id) lines[i]->item.quantity = line.current;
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

  std::vector<ThreeMoneys> moneys;
  std::vector<const CorrectedLine*> lines;
  for (const auto* list : {&p.goods, &p.services}) {
    for (const CorrectedLine& line : *list) {
      moneys.push_back(MoneysOf(p.kind, line));
      lines.push_back(&line);
    }
  }
  const char* headings[3] = {"     POZYCJE KORYGOWANE:", price ? "     KOREKTY CENY:" : "     KOREKTY ILOŚCI:"_cp852,
                             "     POZYCJE PO KOREKCIE:"};
  long lp = 0;
  double second_vat = 0, second_gross = 0;
  for (int table = 0; table < 3; ++table) {
    add({D(headings[table])});
    add(InvoiceTableHead());
    double net = 0, vat = 0, gross = 0;
    VatSlots slots;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const InvoiceItem& item = lines[i]->item;
      const LineMoney& m = moneys[i].money[table];
      add({InvoiceTableRow({++lp, item.name, item.sww, item.unit, item.vat_name, moneys[i].quantity[table], m.unit_net,
                            m.net, m.vat, m.gross})});
      net += m.net;
      vat += m.vat;
      gross += m.gross;
      slots.Add(item.vat_name, m.net, m.vat, m.gross);
    }
    add({InvoiceClosingRule(), InvoiceTotalsRow(net, vat, gross)});
    add(VatSummaryLines(slots.slots(), p.info, p.note));
    if (table == 1) {
      second_vat = vat;
      second_gross = gross;
    }
  }
  add({" %CONDENSED_OFF ", "Przyczyna korekty:", p.reason, " "});
  if (Cents(second_gross) > 0) {
    add({AmountDueLine(second_gross)});
    out.amount_in_words = second_gross;
  } else {
    out.amount_in_words = Round2(-second_gross);
    add({Sprintf("Do zwrotu: %%BOLD_ON%.2lf %s%%BOLD_OFF%%CONDENSED_ON ", out.amount_in_words,
                 D("zł"_cp852).c_str())});
  }
  out.tail.push_back(" ");
  out.tail.push_back(Cents(second_vat) > 0
                         ? Sprintf("w tym %s podatku VAT: %.2lf %s", D("zwiększenie"_cp852).c_str(), Round2(second_vat),
                                   D("zł"_cp852).c_str())
                         : Sprintf("w tym zmniejszenie podatku VAT: %.2lf %s", Round2(-second_vat),
                                   D("zł"_cp852).c_str()));
  // The invoice's signature block, with the issuer alone on its line (a
  // correction names no receiver).
  std::vector<std::string> signatures = InvoiceSignatureLines(p.user, "");
  signatures[3] = p.user;
  for (std::string& line : signatures) out.tail.push_back(std::move(line));
  out.tail.push_back("%CONDENSED_ONKRX - Kramix v.2.0 (c) Veldor%CONDENSED_OFF");
  return out;
}

bool ReadCorrectionPrintout(CorrectionKind kind, long number, CorrectionPrintout& p) {
  const char* unit = CorrectionViewUnit(kind);
  SqlConnection& db = ProgramConnection();
  const WarehouseContext where = ActiveWarehouse();
  p.kind = kind;
  const SqlStatement head(
      db,
      "SELECT FaktKH.Data,FaktKH.Przyczyna,FaktKH.PZH_ID,Fakt.Nr,Fakt.Odb_ID,Fakt.Data_sp,Fakt.Zaplata_ID,Fakt.Info,Fakt.WZH_ID FROM FaktKH,Fakt WHERE FaktKH.FaktK_Nr=? AND FaktKH.Filia_ID=? AND Fakt.Nr=FaktKH.Fakt_Nr AND Fakt.Filia_ID=?",
      number, where.id, where.id);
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
  p.number = Sprintf(kind == CorrectionKind::kPrice ? "%ld/%s/K/%s" : "%ld/%s/ZW/%s", number, where.symbol.c_str(),
                     where.index.c_str());
  p.invoice_number = DocumentNumberText(invoice_number, where.symbol, where.index);

  res.reset();
  if (!ReadPrintoutBuyer(buyer_id, unit, p.buyer) || !ReadPrintoutPayment(payment_id, unit, nullptr, nullptr)) {
    return false;
  }

  auto item_of = [](const SqlResult& row) {
    InvoiceItem item;
    item.name = row.Text(0);
    item.quantity = TextToDouble(row.CStr(1));
    item.unit = row.Text(2);
    item.unit_net = TextToDouble(row.CStr(3));
    item.vat_name = row.Text(4);
    item.vat_percent = TextToDouble(row.CStr(5));
    item.sww = row.Text(6);
    return item;
  };
  const long invoice_nr = TextToLong(invoice_number.c_str());
  // Each printed line's WZ.ID or US.ID, in the order of goods then services.
  std::vector<CorrectionItem> ids;
  if (kind == CorrectionKind::kPrice) {
    for (bool goods : {true, false}) {
      SqlStatement sql(db);
      if (goods) {
        sql.Add(
            "SELECT Magazyn.Nazwa,WZ.Ilosc,Magazyn.Il_Jedn,WZ.Cena,StVAT.Nazwa,StVAT.Procent,Magazyn.SWW,FaktK.Cena,WZ.ID FROM WZ,Magazyn,StVAT,FaktK WHERE WZ.ID=FaktK.WZ_ID AND WZ.Magazyn_ID=Magazyn.ID AND WZ.StVAT_ID=StVAT.ID AND FaktK.FaktK_Nr=? AND FaktK.Filia_ID=? ORDER BY WZ.ID",
            number, where.id);
      } else {
        sql.Add(
            "SELECT Uslugi.Nazwa,US.Ilosc,Uslugi.Il_Jedn,US.Cena,StVAT.Nazwa,StVAT.Procent,Uslugi.SWW,FaktK.Cena,US.ID FROM US,Uslugi,StVAT,FaktK WHERE FaktK.US_ID=US.ID AND US.Uslugi_ID=Uslugi.ID AND US.StVAT_ID=StVAT.ID AND FaktK.FaktK_Nr=? AND FaktK.Filia_ID=? ORDER BY US.ID",
            number, where.id);
      }
      res = db.Query(sql, {unit, __LINE__});
      if (!res) return false;
      while (res->Next()) {
        (goods ? p.goods : p.services).push_back({item_of(*res), TextToDouble(res->CStr(7))});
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
        "SELECT Magazyn.Nazwa,WZ.Ilosc,Magazyn.Il_Jedn,WZ.Cena,StVAT.Nazwa,StVAT.Procent,Magazyn.SWW,WZ.ID FROM WZ JOIN Magazyn ON WZ.Magazyn_ID=Magazyn.ID JOIN StVAT ON WZ.StVAT_ID=StVAT.ID WHERE 1 AND ? ORDER BY WZ.ID",
        IssueNoteFilter(note));
    res = db.Query(sql, {unit, __LINE__});
    if (!res) return false;
    while (res->Next()) {
      p.goods.push_back({item_of(*res), 0});
      CorrectionItem id;
      id.id = TextToLong(res->CStr(7));
      ids.push_back(id);
    }
  }
  res.reset();
  if (!StandBefore(number, wzh_id, invoice_nr, where.id, unit, ids, p)) return false;
  if (kind == CorrectionKind::kReturn) {
    // What this return took of a line is what was billed before it less
    // what is billed after it, counted as the return dialog counts: a
    // later return of the same line leaves this printout as it was.
    const std::optional<std::vector<CorrectionItem>> after =
        ReadBilledGoodsLines(wzh_id, invoice_nr, where.id, number + 1, {unit, __LINE__});
    if (!after) return false;
    std::vector<CorrectedLine> taken;
    for (std::size_t i = 0; i < p.goods.size(); ++i) {
      for (const CorrectionItem& line : *after) {
        if (line.id != ids[i].id || Cents(p.goods[i].item.quantity - line.current) <= 0) continue;
        p.goods[i].after = Round2(p.goods[i].item.quantity - line.current);
        taken.push_back(std::move(p.goods[i]));
      }
    }
    p.goods = std::move(taken);
  }

  p.seller = ReadSeller(unit);
  p.note = ReadInvoiceNote();
  p.user = where.first_name + " " + where.last_name;
  return true;
}

void PrintCorrection(CorrectionKind kind, long number, bool preview) {
  if (gConf == nullptr) return;
  CorrectionPrintout p;
  if (!ReadCorrectionPrintout(kind, number, p)) return;
  auto* report = new TPrnMgr("./cfg", gConf->temp_dir.c_str());
  AddPrintout(report, CorrectionPrintoutText(p));
  const std::string title = D(kind == CorrectionKind::kPrice ? " Faktura korygująca "_cp852
                                                             : "Faktura korygująca (zwrot)"_cp852);
  OutputReport(report, preview ? ReportOutput::kPreview : ReportOutput::kDefaultPrinter, title.c_str());
  report->DisposeObject(report);
}

}  // namespace krx
