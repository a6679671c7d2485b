/*
 * Shows the purchase or sales invoices of a period with what remains to be paid, and lets the user
 * issue a payment voucher or print an invoice's settlement. Control turns the typed period into
 * SQL dates and runs TSettlementWindow, which fills its list through LoadSettlementRows. The
 * buttons act on the focused row's invoice ID and read the invoice afresh from the database, and
 * the list is reloaded after a voucher. Both sides share this code; a Variant supplies the
 * statements and wordings that differ. The list and the printed settlement both take the due date
 * from DueDate.
 */
#include "cash/settlements.h"

#include <cstdio>
#include <string>

#include "app/toolkit/company_header.h"
#include "app/toolkit/dates.h"
#include "app/toolkit/toolkit_display.h"
#include "cash/period_dialog.h"
#include "cash/report_text.h"
#include "cash/vouchers.h"
#include "mgbase/tconf.h"
#include "tesselkit/busybox.h"
#include "tesselkit/application.h"
#include "tesselkit/button.h"
#include "tesselkit/clock.h"
#include "tesselkit/collection.h"
#include "tesselkit/column.h"
#include "tesselkit/date_order.h"
#include "tesselkit/desktop.h"
#include "tesselkit/encoding.h"
#include "tesselkit/event.h"
#include "tesselkit/frame.h"
#include "tesselkit/label.h"
#include "tesselkit/listbox.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/numtext.h"
#include "tesselkit/prnmgr.h"
#include "tesselkit/screen.h"
#include "tesselkit/scrollbar.h"
#include "tesselkit/statictext.h"
#include "tesselkit/window.h"

namespace krx {

namespace {

using namespace report_text;

constexpr const char* kUnit = "u_kn";
// Sent by the window's own buttons and answered in HandleEvent.
constexpr std::uint16_t kCmSettlement = 224, kCmCashPayment = 225, kCmBankPayment = 226;

// A row fills the list's 73 characters: the amount takes 14, so that the
// largest one a column holds, and minus it (an overpaid invoice), show
// whole, and the name gives up 2 of its 27 for them. The overdue mark
// stands on the line before the amount and the blank after it.
constexpr std::size_t kNameWidth = 25;
// Counted from 0 this is 57: the mark overwrites positions 57 and 58, and the amount fills 59 to
// 72.
constexpr std::size_t kOverdueMark = 10 + 1 + 20 + 1 + kNameWidth;


TPackedDate Today() {
  TPackedDate today;
  DateTextToPacked(TodayText(), today);
  return today;
}

// The total ends where the rows' amounts end, however many digits it has.
std::string TotalText(double total) {
  // The label's 29 characters, a blank and 44 places for the amount make 74, the width of the list
  // box.
  return Format("%s %44.2lf", D("Razem niezapłacone należności"_cp852).c_str(), total);
}

// What tells the two variants apart.
struct Variant {
  const char* title_side;  // code page 852
  const char* party;       // heading column
  const char* cash_button;
  const char* bank_button;
  // The unpaid invoices of a warehouse issued in a period: Filia_ID, from, to.
  SqlText<long, std::string_view, std::string_view> list_query;
  SqlText<long> payment_query;  // an invoice's number, party and unpaid amount: ID
  SqlText<long> invoice_query;  // an invoice's head for its settlement: ID
  // Shown when the invoice query finds no row.
  const char* unreadable;
  // A printf format with one %s for the party's name.
  const char* party_line;
  SqlText<long> payments_query;  // the vouchers that paid an invoice: its ID
  // A printf format with two %s, the voucher number and then the document index.
  const char* voucher_text;
  const char* condensed_off;
};

// Callers read the results by column position, so a statement must keep the same column order in
// both variants. The one difference is the sales invoice query, which has the sale date as an
// additional last column. The variants are static, so the returned reference stays valid for the
// life of the program.
const Variant& VariantOf(SettlementSide side) {
  // The list takes only PZH rows with SP=0 and runs by date, while the sales list runs by invoice
  // number.
  static const Variant purchases{
      "zakupy",
      "Dostawca",
      "Wystaw KW",
      "Wyst.Przel.Bankowy",
      "SELECT PZH.ID,PZH.NrFakt,Data,Dost.Nazwa,(Brutto-BruttoZ),Zaplata.Czas FROM PZH,Dost,Zaplata WHERE Dost_ID=Dost.ID AND Zaplata_ID=Zaplata.ID AND Filia_ID=? AND SP=0 AND Data>=? AND Data<=? ORDER BY Data",
      "SELECT NrFakt,Dost_ID,(Brutto-BruttoZ) FROM PZH WHERE ID=?",
      "SELECT PZH.NrFakt,Data,Dost.Nazwa,Brutto,BruttoZ,Zaplata.Nazwa,Zaplata.Czas FROM PZH,Dost,Zaplata WHERE Dost_ID=Dost.ID AND Zaplata_ID=Zaplata.ID AND PZH.ID=?",
      "Nie można odczytać danych PZ!"_cp852,
      "           Dostawca: %s",
      "SELECT Data,Nr,Kwota,Bank FROM KW WHERE PZH_ID=?",
      "KW %s/%s",
      "%CONDENSED_OFF ",
  };
  static const Variant sales{
      "sprzedaż"_cp852,
      "Odbiorca",
      "Wystaw KP",
      "Przyjmij Przelew B",
      "SELECT Fakt.ID,Fakt.Nr,Data_wyst,Odb.Nazwa,(Brutto-BruttoZ),Zaplata.Czas FROM Fakt,Odb,Zaplata WHERE Odb_ID=Odb.ID AND Zaplata_ID=Zaplata.ID AND Filia_ID=? AND Data_wyst>=? AND Data_wyst<=? ORDER BY Fakt.Nr",
      "SELECT Nr,Odb_ID,(Brutto-BruttoZ) FROM Fakt WHERE ID=?",
      "SELECT Fakt.Nr,Data_wyst,Odb.Nazwa,Brutto,BruttoZ,Zaplata.Nazwa,Zaplata.Czas,Data_sp FROM Fakt,Odb,Zaplata WHERE Odb_ID=Odb.ID AND Zaplata_ID=Zaplata.ID AND Fakt.ID=?",
      "Nie można odczytać danych Faktury!"_cp852,
      "           Odbiorca: %s",
      "SELECT Data,Nr,Kwota,Bank FROM KP WHERE Fakt_ID=?",
      "KP %s/%s",
      " %CONDENSED_OFF ",
  };
  return side == SettlementSide::kPurchases ? purchases : sales;
}

void Inform(const std::string& cp852) { MessageBox(D(cp852).c_str(), mf::kInformation | mf::kOKButton); }

// The signature block: "-" in the template stands for the horizontal line.
std::string SignatureRules() {
  std::string line = " ------------ ------------- ---------------";
  for (char& c : line)
    if (c == '-') c = static_cast<char>(FrameChars[frame::kHLine]);
  return line;
}

// The modal list window. It keeps the collection behind the list box in rows_, where each item
// carries the invoice ID as its index, and it reads that ID back when a button is pressed.
class TSettlementWindow : public TDialog {
 public:
  // `from` and `to` must already be SQL dates, as they go into the list query unchanged.
  TSettlementWindow(SettlementSide side, const std::string& title, std::string from, std::string to)
      : TDialog(TRectangle(0, 0, 79, 20), title.c_str()), side_(side), from_(std::move(from)), to_(std::move(to)) {
    options |= of::kCentreX | of::kCentreY;
    const Variant& v = VariantOf(side);
    auto* bar = new TScrollBar(TRectangle(77, 2, 78, 15));
    list_ = new TIdxListBox(TRectangle(2, 2, 76, 15), 1, bar);
    Insert(bar);
    Insert(list_);
    const char vl = VLine();
    const std::string heading = Format(" Data      %c Nr faktury         %c %-23s %c %s", vl, vl, v.party, vl,
                                       D("Do zapłaty"_cp852).c_str());
    Insert(new TLabel(TRectangle(2, 1, 76, 2), heading.c_str(), list_));
    // The total reads 0.00 until a load succeeds.
    total_ = new TStaticText(TRectangle(2, 16, 79, 17), TotalText(0).c_str());
    Insert(total_);
    Insert(new TButton(TRectangle(2, 18, 15, 20), D("Szczegóły"_cp852).c_str(), kCmSettlement, bf::kDefault));
    Insert(new TButton(TRectangle(16, 18, 31, 20), v.cash_button, kCmCashPayment, 0));
    Insert(new TButton(TRectangle(32, 18, 53, 20), v.bank_button, kCmBankPayment, 0));
    close_ = new TButton(TRectangle(67, 18, 78, 20), "Z~a~mknij", cm::kCancel, 0);
    Insert(close_);
    // This comes last because Load works on the list, the total and the close button created
    // above.
    Load();
  }

  void HandleEvent(TEventRecord* event) override {
    TDialog::HandleEvent(event);
    if (event->kind != evkind::kCommand) return;
    switch (event->command) {
      case kCmSettlement: PrintSettlement(); break;
      case kCmCashPayment: IssuePayment(true); break;
      case kCmBankPayment: IssuePayment(false); break;
      // Returning here leaves a foreign command unmarked, so others can still handle it.
      default: return;
    }
    MarkEventHandled(event);
  }

  // The collection is disposed here, before the base class releases its own parts; clearing the
  // pointer makes a second call harmless.
  void ReleaseParts() override {
    if (rows_ != nullptr) rows_->DisposeObject(rows_);
    rows_ = nullptr;
    TDialog::ReleaseParts();
  }

 private:
  // Builds the new rows completely before touching the window, so a failed reload leaves the
  // previous list and total in place.
  void Load() {
    // Both ways out of this method have to close the box again.
    OpenBusyBox(0, nullptr);
    // The position is remembered, not the invoice, so the focus may land on another invoice if the
    // rows have changed.
    const int remembered = list_->range != 0 ? list_->focused : 0;
    auto rows = LoadSettlementRows(ProgramConnection(), side_, gConf->warehouse_id, from_, to_, Today());
    if (!rows) {
      CloseBusyBox();
      // Without an owner the window is still being constructed; with no list to offer, the close
      // button gets the focus.
      if (owner == nullptr && rows_ == nullptr) FocusSubview(close_);
      return;
    }
    auto* fresh = new TCollection;
    double total = 0;
    for (const SettlementRow& row : *rows) {
      auto* item = new TLBItem;
      // The item needs its own copy, because the loaded rows are gone when this method returns.
      item->text = DupString(row.text.c_str());
      item->index = static_cast<std::int32_t>(row.id);
      fresh->Insert(item);
      // An overpaid invoice has a negative amount and lowers the total: 100 and -20 give 80.
      total += row.unpaid;
    }
    total_->SetText(TotalText(total).c_str());
    // rows_ must follow the list at once, since FocusedId and ReleaseParts work from it.
    list_->ReplaceList(fresh);
    rows_ = fresh;
    const int count = fresh->Count();
    // If the list has become shorter, the focus falls back to the last row: position 5 remembered
    // with 4 rows left gives 3.
    if (count > 0) list_->SetFocusedItem(remembered < count ? remembered : count - 1);
    if (owner == nullptr) {
      FocusSubview(count > 0 ? static_cast<TView*>(list_) : close_);
    } else {
      // A reload after a voucher leaves the focus on the button the user
      // pressed; only an emptied list hands it to the close button, and
      // through the focus broadcast, so the button shown focused is the one
      // that takes the keys.
      if (count == 0 && current != close_) SendEvent(this, evkind::kBroadcast, cm::kReceivedFocus, close_);
      DrawAll();
      if (gScreen != nullptr) gScreen->FlushView(this);
    }
    CloseBusyBox();
  }

  // Gives 0 when there is no row to act on, which the callers take as nothing to do.
  long FocusedId() const {
    if (rows_ == nullptr || rows_->Count() == 0 || list_->focused >= rows_->Count()) return 0;
    return static_cast<TLBItem*>(rows_->ItemAt(list_->focused))->index;
  }

  // Issues a voucher for the focused invoice. Number, party and unpaid amount are queried again,
  // so the voucher starts from the current amount even if the list is older.
  void IssuePayment(bool cash) {
    const long id = FocusedId();
    if (id == 0) return;
    const Variant& v = VariantOf(side_);
    SqlConnection& db = ProgramConnection();
    auto res = db.Query(SqlStatement(db, v.payment_query, id), {kUnit, __LINE__});
    if (!res) return;
    if (!res->Next()) {
      Inform("^Błąd bazy danych."_cp852);
      return;
    }
    const std::string number(res->Text(0));
    const long party = TextToLong(res->CStr(1));
    const double unpaid = TextToDouble(res->CStr(2));
    // The values are already copied, and the result is released before the voucher does its own
    // work.
    res.reset();
    if (unpaid == 0) {
      Inform("^cPozostała kwota do załaty^n^cwynosi zero."_cp852);
      return;
    }
    // Purchases are paid out with a KW and sales are taken in with a KP; the constructor argument
    // is 1 for cash and 0 for bank in both.
    if (side_ == SettlementSide::kPurchases) {
      TKW voucher(cash ? 1 : 0);
      voucher.RunForPurchase(number, id, party, unpaid);
    } else {
      TKP voucher(cash ? 1 : 0);
      voucher.RunForInvoice(TextToLong(number.c_str()), id, party, unpaid);
    }
    // The reload does not depend on how the voucher ended; the list then shows what the database
    // holds.
    Load();
  }

  // Reads the invoice and its vouchers first and creates the report only when both queries have
  // succeeded, so the early returns have no report to dispose.
  void PrintSettlement() {
    const long id = FocusedId();
    if (id == 0) return;
    const Variant& v = VariantOf(side_);
    SqlConnection& db = ProgramConnection();
    SettlementInvoice invoice;
    {
      auto res = db.Query(SqlStatement(db, v.invoice_query, id), {kUnit, __LINE__});
      if (!res) return;
      if (!res->Next()) {
        Inform(v.unreadable);
        return;
      }
      invoice.number = res->Text(0);
      // Sales invoices are stored with a bare number, so the printed form is put together here:
      // number 15, symbol M1 and index A give 15/M1/A. A purchase invoice's number is printed as
      // stored.
      if (side_ == SettlementSide::kSales)
        invoice.number += "/" + gConf->warehouse_symbol + "/" + gConf->document_index;
      invoice.date = res->Text(1);
      invoice.name = res->Text(2);
      invoice.gross = TextToDouble(res->CStr(3));
      invoice.payment = res->Text(5);
      invoice.days = res->Text(6);
      // Only the sales query has a column 7.
      if (side_ == SettlementSide::kSales) invoice.sale_date = res->Text(7);
    }
    std::vector<SettlementPayment> payments;
    {
      auto res = db.Query(SqlStatement(db, v.payments_query, id), {kUnit, __LINE__});
      if (!res) return;
      while (res->Next()) {
        // "T" in the Bank column marks a bank transfer; an empty or different value counts as a
        // cash voucher. The test for empty protects the access to the first character.
        payments.push_back({std::string(res->Text(0)), std::string(res->Text(1)), TextToDouble(res->CStr(2)),
                            !res->Text(3).empty() && res->Text(3)[0] == 'T'});
      }
    }
    auto* report = new TPrnMgr("./cfg", gConf->temp_dir.c_str());
    PrintCompanyHeader(report, nullptr);
    ComposeSettlement(report, side_, invoice, payments, gConf->document_index, Today());
    report->ReportMenu(" Rozliczenie faktury ");
    report->DisposeObject(report);
  }

  SettlementSide side_;
  // Kept for the reloads, so that each one covers the same period.
  std::string from_, to_;
  TIdxListBox* list_ = nullptr;
  TStaticText* total_ = nullptr;
  TButton* close_ = nullptr;
  // The collection shown by list_, null until the first successful load.
  TCollection* rows_ = nullptr;
};

void Control(SettlementSide side) {
  Period period;
  if (AskPeriod(" Dokumenty z okresu ", period) != cm::kOK) return;
  // The same converted dates appear in the title and go into the query.
  const std::string from = DateToSql(period.from), to = DateToSql(period.to);
  const std::string title = Format(" Kontrola %s - %s ( dokumeny od: %s do %s ) ", D("należności"_cp852).c_str(),
                                   D(VariantOf(side).title_side).c_str(), from.c_str(), to.c_str());
  auto* window = new TSettlementWindow(side, title, from, to);
  gDeskTop->RunModal(window);
  window->DisposeObject(window);
}

}  // namespace

// Fits date, number and name to fixed widths, which the position of the overdue mark relies on.
// The mark replaces two characters instead of adding any, so marked and unmarked rows are equally
// long.
std::string SettlementRowText(std::string_view date, std::string_view number, std::string_view name,
                              double unpaid, bool overdue) {
  const char vl = VLine();
  char line[512];
  std::snprintf(line, sizeof line, "%s%c%s%c%s%c %14.2lf", FitColumn(date, 10, ColumnAlign::kRight).c_str(), vl,
                FitColumn(number, 20).c_str(), vl, FitColumn(name, kNameWidth).c_str(), vl, unpaid);
  std::string text = line;
  if (overdue) {
    text[kOverdueMark] = '!';
    text[kOverdueMark + 1] = '>';
  }
  return text;
}

// An invoice of 10 March with 14 days to pay is due on 24 March.
TPackedDate DueDate(std::string_view invoice_date, long days) {
  TPackedDate date;
  DateTextToPacked(invoice_date, date);
  return AddDaysToDate(date, days, 1);
}

// The due day itself is still in time: due on the 24th, an invoice becomes overdue on the 25th.
// One with nothing left to pay is not overdue, however old it is.
bool IsOverdue(TPackedDate due, double unpaid, TPackedDate today) {
  return ComparePackedDates(due, today) < 0 && unpaid != 0;
}

// An empty vector means the period has no invoices, while nullopt means the query failed. The
// query does not filter by the remaining amount, so fully paid invoices are listed too, with 0.00.
std::optional<std::vector<SettlementRow>> LoadSettlementRows(SqlConnection& db, SettlementSide side, long warehouse,
                                                            std::string_view from, std::string_view to,
                                                            TPackedDate today) {
  auto res = db.Query(SqlStatement(db, VariantOf(side).list_query, warehouse, from, to), {kUnit, __LINE__});
  if (!res) return std::nullopt;
  std::vector<SettlementRow> rows;
  while (res->Next()) {
    SettlementRow row;
    row.id = TextToLong(res->CStr(0));
    row.unpaid = TextToDouble(res->CStr(4));
    const bool overdue = IsOverdue(DueDate(res->Text(2), TextToLong(res->CStr(5))), row.unpaid, today);
    row.text = SettlementRowText(res->Text(2), res->Text(1), res->Text(3), row.unpaid, overdue);
    rows.push_back(std::move(row));
  }
  return rows;
}

// Writes the settlement as a small ledger: the invoice's head, the gross amount as the opening
// entry, a line per payment with the balance after it, the sums, and a note on the payment term.
// It runs no queries and gets today's date from the caller, so its output depends only on the
// arguments and the configured frame characters.
void ComposeSettlement(TPrnMgr* report, SettlementSide side, const SettlementInvoice& invoice,
                       const std::vector<SettlementPayment>& payments, std::string_view index, TPackedDate today) {
  const Variant& v = VariantOf(side);
  const char vl = VLine();
  auto add = [report](const std::string& line) { report->AddText(line.c_str()); };
  add(Rule(frame::kHLine, 80));
  add(Format("Rozliczenie faktury: %s", invoice.number.c_str()));
  const std::string first = invoice.name.substr(0, 50);
  add(Format(v.party_line, first.c_str()));
  // The rest of a long name goes on a second line, indented by 21 blanks to stand under its
  // beginning: 60 characters split into 50 and 10.
  if (invoice.name.size() > 50) add(Format("                     %s", invoice.name.substr(50).c_str()));
  add(Format("     %s: %s", D("Sposób zapłaty"_cp852).c_str(), invoice.payment.c_str()));
  add(Format("   Data wystawienia: %s", invoice.date.c_str()));
  if (side == SettlementSide::kSales)
    add(Format("     Data %s: %s", D("sprzedaży"_cp852).c_str(), invoice.sale_date.c_str()));
  const TPackedDate due = DueDate(invoice.date, TextToLong(invoice.days.c_str()));
  char due_text[16];
  FormatPackedDate(due, due_text);
  add(Format("     Termin %s: %s (%s dni)", D("zapłaty"_cp852).c_str(), due_text, invoice.days.c_str()));
  add(Rule(frame::kHLine, 80));
  add(" ");
  add(Format("%-10s %-20s %12s %12s %12s", "", "", "Kwota", "Kwota", ""));
  add(Format("%-10s %-20s %12s %12s %12s", "Data", "Numer", D("zwiększenia"_cp852).c_str(),
             D("zmniejszenia"_cp852).c_str(), "Saldo"));
  add(Rule(frame::kDHLine, 70));
  // The opening entry carries the due date, not the issue date, and its balance is the whole gross
  // amount.
  add(Format("%-10s%c%-20s%c%12.2lf%c%12s%c%12.2lf", due_text, vl, D("Należność"_cp852).c_str(), vl, invoice.gross,
             vl, "", vl, invoice.gross));
  add(Rule(frame::kHLine, 70));
  double paid = 0;
  const std::string idx(index);
  for (const SettlementPayment& p : payments) {
    // The balance runs down from the gross amount: 1000 with payments of 300 and 500 shows 700 and
    // then 200.
    paid += p.amount;
    // A bank transfer is shown without its number; a voucher gets its number and the document
    // index.
    const std::string text = p.bank ? "przelew bankowy" : Format(v.voucher_text, p.number.c_str(), idx.c_str());
    add(Format("%s%c%s%c%12s%c%12.2lf%c%12.2lf", FitColumn(p.date, 10, ColumnAlign::kRight).c_str(), vl,
               FitColumn(text, 20).c_str(), vl, "", vl, p.amount, vl, invoice.gross - paid));
  }
  add(Rule(frame::kDHLine, 70));
  // The remainder comes from the payments listed above, not from the paid amount stored with the
  // invoice, so the sums agree with the printed lines.
  const double remainder = invoice.gross - paid;
  add(Format("%10s %20s %12.2lf%c%12.2lf%c%12.2lf", "", "RAZEM:", invoice.gross, vl, paid, vl, remainder));
  add(" ");
  if (remainder != 0) {
    // The arguments of DaysBetweenDates change places so that the count is not negative: due on
    // the 24th, the 27th is 3 days late and the 20th leaves 4 days. On the due day itself the
    // second text appears, with 0 days.
    if (ComparePackedDates(due, today) < 0) {
      add(Format("Termin %s przekroczony o %ld dni.", D("zapłaty"_cp852).c_str(), DaysBetweenDates(due, today)));
    } else {
      add(Format("%s %ld dni do %s.", D("Pozostało"_cp852).c_str(), DaysBetweenDates(today, due),
                 D("zapłaty"_cp852).c_str()));
    }
  }
  add(v.condensed_off);
  add(" ");
  add(" ");
  add(SignatureRules());
  add(D("   Wystawił     Sprawdził     Zatwierdził"_cp852));
}

void ControlPurchaseSettlements() { Control(SettlementSide::kPurchases); }
void ControlSalesSettlements() { Control(SettlementSide::kSales); }

}  // namespace krx
