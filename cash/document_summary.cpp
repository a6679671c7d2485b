/*
 * Builds the printed summary of one kind of document issued in the configured warehouse over a
 * period, and offers it for printing. PrintDocumentSummary asks for the period, fills a
 * SummaryContext and hands it with a new report to ComposeDocumentSummary, where a Summary picks
 * the composer for the type. Each composer prints a header, reads its documents into a vector,
 * then queries what it needs for the single documents and prints rows and totals. It ends with
 * Footer, whose result is the print job's title. A failed query gives no title, and the lines
 * added by then are not offered for printing.
 */
#include "cash/document_summary.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/toolkit/dates.h"
#include "app/toolkit/toolkit_display.h"
#include "cash/period_dialog.h"
#include "cash/report_text.h"
#include "mgbase/tconf.h"
#include "sales/invoice_money.h"
#include "sales/invoice_printout.h"
#include "tesselkit/clock.h"
#include "tesselkit/column.h"
#include "tesselkit/frame.h"
#include "tesselkit/literal.h"
#include "tesselkit/money.h"
#include "tesselkit/numtext.h"
#include "tesselkit/prnmgr.h"
#include "tesselkit/window.h"

namespace krx {

namespace {

using namespace report_text;

constexpr const char* kUnit = "u_zest_dok";

// One document row of a summary.
struct Document {
  // What the two numbers hold depends on the composer: goods documents use only `number`, purchase
  // invoices only `second` (the PZH number). A sales invoice has its own number in `number` and
  // its WZ in `second`; a receipt has its WZH_ID in `number` and the number found for it in
  // `second`. The composers fill the struct by position, so the order of the fields matters.
  long number = 0;
  long second = 0;
  // Copies, because the documents outlive the query result they were read from. `first` is the
  // buyer, the supplier or the receipt's number, and `second_text` is the supplier invoice's
  // number (NrFakt).
  std::string date, first, second_text;
  bool flag = false;
  double amount = 0;
  Reckoning reckoning = Reckoning::kPerRateNet;  // of a sales invoice
};

// Composes one summary into the caller's report. Every query failure travels up as nullopt, so a
// composer stops at the first one.
class Summary {
 public:
  Summary(SqlConnection& db, TPrnMgr* report, const SummaryContext& c) : db_(db), report_(report), c_(c) {}

  // The numbers are the menu's document types; one without a case prints nothing and gives no
  // title. The last argument of the goods documents is the SP they are stored under, 0 for PZ and
  // WZ and 2 for the MM pair.
  std::optional<std::string> Build(int type) {
    switch (type) {
      case 0: return SalesInvoices();
      case 1: return GoodsDocuments("PZ", true, 0);
      case 2: return GoodsDocuments("WZ", false, 0);
      case 3: return GoodsDocuments("MM+", true, 2);
      case 4: return GoodsDocuments("MM-", false, 2);
      case 7: return PurchaseInvoices();
      case 10: return Receipts();
      default: return std::nullopt;
    }
  }

 private:
  // The text goes to the report as it is, so printer marks such as %CONDENSED_ON need a single
  // percent sign here, but a doubled one in lines that pass through Format first.
  void Add(const std::string& line) { report_->AddText(line.c_str()); }
  static std::string Rule(int width) { return report_text::Rule(frame::kHLine, width); }
  static std::string DoubleRule(int width) { return report_text::Rule(frame::kDHLine, width); }
  // Number 7 with the symbol "A" and the index "B" gives "7/A/B".
  std::string Number(long number) const {
    return Format("%ld/%s/%s", number, c_.warehouse_symbol.c_str(), c_.index.c_str());
  }
  std::optional<SqlResult> Query(const SqlStatement& sql) { return db_.Query(sql, {kUnit, 1}); }
  // Adds the net and VAT sums of the statement's row (none: 0); false
  // when the statement failed.
  bool AddSums(const SqlStatement& sql, double& net, double& vat) {
    auto res = Query(sql);
    if (!res) return false;
    if (res->Next()) {
      net += TextToDouble(res->CStr(0));
      vat += TextToDouble(res->CStr(1));
    }
    return true;
  }
  // Adds the statement's lines (rate id, percent, quantity, unit net, unit
  // gross kept); false when the statement failed.
  bool AddLines(const SqlStatement& sql, std::vector<StoredLine>& lines) {
    auto res = Query(sql);
    if (!res) return false;
    while (res->Next()) {
      lines.push_back({TextToLong(res->CStr(0)), TextToDouble(res->CStr(1)), TextToDouble(res->CStr(2)),
                       TextToDouble(res->CStr(3)), TextToDouble(res->CStr(4))});
    }
    return true;
  }
  // Net, VAT and gross, summed over the documents.
  struct Totals {
    double net = 0, vat = 0, gross = 0;
    void Add(double n, double v, double g) {
      net += n;
      vat += v;
      gross += g;
    }
  };
  // Keeps three outcomes apart: nullopt when the statement failed, 0 when it found no row,
  // otherwise the number. The callers stop on the first and treat 0 as a document without a WZ.
  std::optional<long> LookUpNumber(const SqlStatement& sql) {
    auto res = Query(sql);
    if (!res) return std::nullopt;
    return res->Next() ? TextToLong(res->CStr(0)) : 0;
  }

  // A null `basis` means net purchase prices, as the goods documents use.
  void Header(const char* title, const char* basis) {
    std::string city;
    // Has to come before the next line, which prints the city this call fills in.
    PrintCompanyHeader(report_, &city, c_.read);
    Add(Format("%63s, dnia %s", city.c_str(), c_.today.c_str()));
    Add(Format("%5sZestwienie %s: %%FONT1_ON%s%%FONT1_OFF", "", D("dokumentów"_cp852).c_str(), title));
    Add(Format("%5sza okres od: %s do %s", "", c_.from.c_str(), c_.to.c_str()));
    Add(Format("%5s    Magazyn: %s / %s", "", c_.warehouse_name.c_str(), c_.index.c_str()));
    if (basis != nullptr) {
      Add(Format("%5s   %s: %s", "", D("wartości"_cp852).c_str(), basis));
    } else {
      Add(Format("%5s   %s: w cenach zakupu netto", "", D("wartości"_cp852).c_str()));
    }
    Add(Rule(80));
    // The tables are wider than the 80 characters of the rule above, so they print condensed.
    // Footer switches this off again, which is why a composer that succeeds must end with it.
    Add("%CONDENSED_ON ");
  }

  std::string Footer(const std::string& job) {
    Add(" ");
    Add(" ");
    Add(Format("  %s %s%%CONDENSED_OFF ", c_.first_name.c_str(), c_.last_name.c_str()));
    // Three signature lines; the captions below are spaced to fall under them, so the two lines
    // change together.
    Add(" " + Rule(20) + "   " + Rule(13) + "    " + Rule(15));
    Add(D("       Wystawił           Sprawdził        Zatwierdził"_cp852));
    return Format("%s [od %s do %s]", job.c_str(), c_.from.c_str(), c_.to.c_str());
  }

  // Received goods (PZ, MM+) or issued goods (WZ, MM-); `kind` is the
  // documents' SP.
  std::optional<std::string> GoodsDocuments(const char* title, bool received, int kind) {
    Header(title, nullptr);
    std::vector<Document> docs;
    {
      SqlStatement sql(db_);
      if (received) {
        // Both ends of the period are included.
        sql.Add("SELECT Data,Nr FROM PZH WHERE Filia_ID=? AND SP=? AND Data>=? AND Data<=? ORDER BY Nr", c_.warehouse,
                kind, c_.from, c_.to);
      } else {
        sql.Add("SELECT Data,Nr FROM WZH WHERE Filia_ID=? AND SP=? AND Data>=? AND Data<=? ORDER BY Nr", c_.warehouse,
                kind, c_.from, c_.to);
      }
      auto res = Query(sql);
      if (!res) return std::nullopt;
      while (res->Next()) docs.push_back({TextToLong(res->CStr(1)), 0, std::string(res->Text(0)), {}, {}, false, 0});
    }
    Add(Format("%3s %-10s %-12s %-40s %12s %-10s %12s %12s", "Lp.", "Data", "Numer", "Nazwa towaru",
               D("Ilość"_cp852).c_str(), "J.M.", "Cena", D("Wartość"_cp852).c_str()));
    double grand = 0;
    int count = 0;
    for (const Document& doc : docs) {
      ++count;
      // 118 is the sum of the column widths in the heading, 3+10+12+40+12+10+12+12, and the 7
      // blanks between them.
      Add(DoubleRule(118));
      SqlStatement sql(db_);
      if (received) {
        // Lines are tied to their document by Nr, SP and Filia_ID together and not by an id, so
        // these conditions must match those the documents were selected with.
        sql.Add(
            "SELECT Magazyn.Nazwa,Ilosc,Magazyn.Il_Jedn,PZ.Cena FROM PZ,Magazyn WHERE PZ.Nr=? AND Magazyn_ID=Magazyn.ID AND SP=? AND PZ.Filia_ID=?",
            doc.number, kind, c_.warehouse);
      } else {
        // Issued goods are valued at CenaPZ, not at the selling price, in keeping with the price
        // basis the header names.
        sql.Add(
            "SELECT Magazyn.Nazwa,Ilosc,Magazyn.Il_Jedn,CenaPZ FROM WZ,Magazyn WHERE WZ.Nr=? AND Magazyn_ID=Magazyn.ID AND SP=? AND WZ.Filia_ID=?",
            doc.number, kind, c_.warehouse);
      }
      auto res = Query(sql);
      if (!res) return std::nullopt;
      double total = 0;
      bool first = true;
      const std::string number = Number(doc.number);
      while (res->Next()) {
        const double quantity = TextToDouble(res->CStr(1)), unit_price = TextToDouble(res->CStr(3));
        const double value = quantity * unit_price;
        // The sum takes the unrounded value and only the printout rounds. Three lines of 0.1 at
        // 1.13 each print 0.11, yet their RAZEM is 0.34 and not 0.33.
        total += value;
        // The document's count, date and number on its first line only.
        std::string row = first ? Format("%3d %s ", count, FitColumn(doc.date, 10).c_str()) : std::string(15, ' ');
        AppendNumberAndText(row, first ? number : std::string(), 12, " ", res->Text(0), 40);
        Add(row + Format(" %12.2lf %s %12.2lf %12.2lf", quantity, FitColumn(res->Text(2), 10).c_str(), unit_price,
                         Round2(value)));
        first = false;
      }
      Add(Rule(118));
      Add(Format("%3s %-10s %-12s %-40s %12s %-10s %12s %12.2lf", "", "", "", "", "", "", "RAZEM", Round2(total)));
      grand += total;
    }
    Add(" ");
    Add(DoubleRule(118));
    Add(Format("%3s %-10s %-12s %-40s %12s %-10s %12s %12.2lf", "", "", "", "", "", "", "RAZEM", Round2(grand)));
    return Footer(title);
  }

  // Works in three passes: reads the invoices, turns each WZH_ID into the number of its WZ, then
  // reckons every invoice from its stored lines.
  std::optional<std::string> SalesInvoices() {
    Header("FA VAT", "w cenach sprzedaży"_cp852);
    std::vector<Document> docs;
    {
      // The last selected column comes from MadeForReceiptColumn(); whether it is nonzero decides,
      // together with VATStawki, how the invoice is reckoned.
      SqlStatement sql(
          db_,
          "SELECT Data_sp,Fakt.Nr,WZH_ID,Odb.Nazwa,Uslugi,VATStawki,? FROM Fakt,Odb WHERE Fakt.Filia_ID=? AND Fakt.Odb_ID=Odb.ID AND Data_sp>=? AND Data_sp<=? ORDER BY Fakt.Nr",
          MadeForReceiptColumn(), c_.warehouse, c_.from, c_.to);
      auto res = Query(sql);
      if (!res) return std::nullopt;
      while (res->Next()) {
        docs.push_back({TextToLong(res->CStr(1)), TextToLong(res->CStr(2)), std::string(res->Text(0)),
                        std::string(res->Text(3)), {}, res->Text(4) == "T", 0,
                        ReckoningOf(res->Text(5), TextToLong(res->CStr(6)) != 0)});
      }
    }
    // From here on `second` holds the number of the WZ instead of its id, because the WZ lines are
    // selected by Nr. When no such WZ is found it becomes 0 and the goods query below is skipped.
    for (Document& doc : docs) {
      if (doc.second == 0) continue;
      auto number =
          LookUpNumber(SqlStatement(db_, "SELECT Nr FROM WZH WHERE ID=? AND Filia_ID=?", doc.second, c_.warehouse));
      if (!number) return std::nullopt;
      doc.second = *number;
    }
    const char v = VLine();
    Add(Format("%3s %-10s %-12s %-50s %12s %12s %12s", "Lp.", "Data", "Numer", "Odbiorca", "Wart.netto", "Wart.VAT",
               "Wart.brutto"));
    // 3+10+12+50 and three amounts of 12 make 111, and the 6 separators bring it to 117.
    Add(DoubleRule(117));
    Totals totals;
    int count = 0;
    for (const Document& doc : docs) {
      // Each invoice reckoned as it was issued, so its figures are those
      // it printed and its Brutto.
      std::vector<StoredLine> lines;
      if (doc.second != 0) {
        SqlStatement sql(
            db_,
            "SELECT WZ.StVAT_ID,StVAT.Procent,WZ.Ilosc,WZ.Cena,WZ.CenaBrutto FROM WZ,StVAT WHERE WZ.Nr=? AND WZ.StVAT_ID=StVAT.ID AND WZ.SP=0 AND WZ.Filia_ID=? ORDER BY WZ.ID",
            doc.second, c_.warehouse);
        if (!AddLines(sql, lines)) return std::nullopt;
      }
      // The services join the goods in the same vector, so that the invoice is reckoned once as a
      // whole.
      if (doc.flag) {
        // Also the services of the receipt an invoice was made for.
        SqlStatement sql(
            db_,
            "SELECT US.StVAT_ID,StVAT.Procent,US.Ilosc,US.Cena,US.CenaBrutto FROM US,StVAT WHERE US.StVAT_ID=StVAT.ID AND ");
        // Completes the WHERE clause, which the text above leaves open after its AND; the ordering
        // can therefore only be added afterwards.
        AppendInvoiceServices(sql, doc.number, c_.warehouse);
        sql.Add(" ORDER BY US.ID");
        if (!AddLines(sql, lines)) return std::nullopt;
      }
      const InvoiceMoney money = InvoiceMoneyOf(lines, doc.reckoning);
      totals.Add(money.net, money.vat, money.gross);
      std::string row = Format("%3d%c%s%c", ++count, v, FitColumn(doc.date, 10).c_str(), v);
      // `shown` is how many characters of the name went into this row; ContinueName prints on from
      // there.
      const std::size_t shown = AppendNumberAndText(row, Number(doc.number), 12, std::string(1, v), doc.first, 50);
      Add(row + Format("%c%12.2lf%c%12.2lf%c%12.2lf", v, Round2(money.net), v, Round2(money.vat), v,
                       Round2(money.gross)));
      ContinueName(doc.first, shown, 10, 12);
    }
    Add(DoubleRule(117));
    Add(Format("%3s %-10s %-12s %50s%c%12.2lf%c%12.2lf%c%12.2lf", "", "", "", "RAZEM:", v, Round2(totals.net), v,
               Round2(totals.vat), v, Round2(totals.gross)));
    return Footer("FA VAT");
  }

  // The continuation line of a name longer than the `shown` characters of
  // its first line: blanks in every column but the name.
  void ContinueName(const std::string& name, std::size_t shown, int date_width, int number_width) {
    // Also keeps substr within the name. With 50 characters shown, a name of 70 puts its last 20
    // on the continuation line.
    if (name.size() <= shown) return;
    const std::string rest = name.substr(shown);
    const char v = VLine();
    Add(Format("%3s%c%*s%c%*s%c%s%c%12s%c%12s%c%12s", " ", v, date_width, " ", v, number_width, " ", v,
               FitColumn(rest, 50).c_str(), v, " ", v, " ", v, " "));
  }

  // Lists the PZ documents with their suppliers as purchase invoices, under the invoice number
  // stored in NrFakt.
  std::optional<std::string> PurchaseInvoices() {
    Header(D("FA VAT Zakup towarów"_cp852).c_str(), "w cenach zakupu");
    std::vector<Document> docs;
    {
      SqlStatement sql(
          db_,
          "SELECT Data,NrFakt,Nr,Dost.Nazwa FROM PZH,Dost WHERE PZH.Filia_ID=? AND PZH.Dost_ID=Dost.ID AND Data>=? AND Data<=? ORDER BY Nr",
          c_.warehouse, c_.from, c_.to);
      auto res = Query(sql);
      if (!res) return std::nullopt;
      while (res->Next()) {
        docs.push_back({0, TextToLong(res->CStr(2)), std::string(res->Text(0)), std::string(res->Text(3)),
                        std::string(res->Text(1)), false, 0});
      }
    }
    const char v = VLine();
    Add(Format("%3s %-10s %-20s %-50s %12s %12s %12s", "Lp.", "Data", "Numer fakt.", "Dostawca", "Wart.netto",
               "Wart.VAT", "Wart.brutto"));
    Add(DoubleRule(125));
    Totals totals;
    int count = 0;
    for (const Document& doc : docs) {
      double net = 0, vat = 0;
      if (doc.second != 0) {
        // The database reckons VAT line by line from the rate's percent, without rounding: a net
        // value of 100 at 23 percent adds 23, so the gross is 123.
        SqlStatement sql(
            db_,
            "SELECT SUM(Cena*Ilosc),SUM(Ilosc*Cena*StVAT.Procent/100) FROM PZ,StVAT WHERE Nr=? AND StVAT_ID=StVAT.ID AND PZ.SP=0 AND PZ.Filia_ID=?",
            doc.second, c_.warehouse);
        if (!AddSums(sql, net, vat)) return std::nullopt;
      }
      const double gross = net + vat;
      totals.Add(net, vat, gross);
      Add(Format("%3d%c%s%c%s%c%s%c%12.2lf%c%12.2lf%c%12.2lf", ++count, v, FitColumn(doc.date, 10).c_str(), v,
                 FitColumn(doc.second_text, 20).c_str(), v, FitColumn(doc.first, 50).c_str(), v, Round2(net), v,
                 Round2(vat), v, Round2(gross)));
      // The name column here has a fixed 50 characters, and the number column is 20 wide instead
      // of the sales table's 12.
      ContinueName(doc.first, 50, 10, 20);
    }
    Add(DoubleRule(125));
    Add(Format("%3s %-10s %-20s %50s%c%12.2lf%c%12.2lf%c%12.2lf", "", "", "", "RAZEM:", v, Round2(totals.net), v,
               Round2(totals.vat), v, Round2(totals.gross)));
    return Footer(D("Zakup towarów"_cp852));
  }

  std::optional<std::string> Receipts() {
    Header("Paragony", D("w cenach sprzedaży brutto"_cp852).c_str());
    Add(Format("%3s %-10s %-15s %-25s %16s", "Lp.", "Data", "Numer Sys", "Nr WZ", D("Wartość brutto"_cp852).c_str()));
    Add(DoubleRule(75));
    std::vector<Document> docs;
    double total = 0;
    {
      SqlStatement sql(
          db_,
          "SELECT Paragon.Data,Paragon.Nr,WZH_ID,Brutto FROM Paragon WHERE Paragon.Filia_ID=? AND Paragon.Data>=? AND Paragon.Data<=?",
          c_.warehouse, c_.from, c_.to);
      auto res = Query(sql);
      if (!res) return std::nullopt;
      while (res->Next()) {
        // `number` takes the WZH_ID, not the receipt's number, which becomes text: 42 gives
        // "KRX000042".
        Document doc{TextToLong(res->CStr(2)), 0, std::string(res->Text(0)),
                     Format("KRX%06ld", TextToLong(res->CStr(1))), {}, false, TextToDouble(res->CStr(3))};
        total += doc.amount;
        docs.push_back(std::move(doc));
      }
    }
    for (Document& doc : docs) {
      // A receipt without a WZ keeps 0 in `second`, which prints as "-/-/-" below; so does one
      // whose WZ is not found.
      if (doc.number == 0) continue;
      auto number = LookUpNumber(SqlStatement(db_, "SELECT Nr FROM WZH WHERE ID=?", doc.number));
      if (!number) return std::nullopt;
      doc.second = *number;
    }
    long count = 0;
    for (const Document& doc : docs) {
      const std::string issue = doc.second != 0 ? Number(doc.second) : "-/-/-";
      Add(Format("%3ld %s %s %s %16.2lf", ++count, FitColumn(doc.date, 10).c_str(), FitColumn(doc.first, 15).c_str(),
                 FitColumn(issue, 25).c_str(), doc.amount));
      Add(Rule(75));
    }
    Add(Format("%3s %10s %15s %25s %16.2lf", "", "", "", "RAZEM:", total));
    return Footer("Paragony");
  }

  SqlConnection& db_;
  TPrnMgr* report_;
  // Held by reference, as is the connection, so both must outlive the Summary.
  const SummaryContext& c_;
};

}  // namespace

// The report stays the caller's. With nullopt, for an unknown type or a failed query, it may
// already hold part of the summary.
std::optional<std::string> ComposeDocumentSummary(SqlConnection& db, TPrnMgr* report, int type,
                                                  const SummaryContext& context) {
  return Summary(db, report, context).Build(type);
}

void PrintDocumentSummary(int type) {
  Period period;
  // Leaves before the report is created, so there is nothing to release.
  if (AskPeriod(" Zestawienie za okres ", period) != cm::kOK) return;
  SummaryContext context;
  context.warehouse = gConf->warehouse_id;
  context.warehouse_name = gConf->warehouse_name;
  context.warehouse_symbol = gConf->warehouse_symbol;
  context.index = gConf->document_index;
  // These texts serve both as the bounds in the queries and as the dates printed in the header and
  // the job title.
  context.from = DateToSql(period.from);
  context.to = DateToSql(period.to);
  context.today = TodayText();
  context.first_name = gConf->first_name;
  context.last_name = gConf->last_name;
  context.read = [](const char* key) { return ReadCompanySetting(key); };
  auto* report = new TPrnMgr("./cfg", gConf->temp_dir.c_str());
  // The menu opens only for a complete summary. The report is released below in either case, so no
  // return may be put between its creation and DisposeObject.
  if (auto title = ComposeDocumentSummary(ProgramConnection(), report, type, context))
    report->ReportMenu(title->c_str());
  report->DisposeObject(report);
}

}  // namespace krx
