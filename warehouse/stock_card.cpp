/*
 * Asks for a period, lists the active warehouse's goods, and previews or prints the movement card
 * of the goods in focus. The window holds the period, the warehouse context and the rows, and each
 * row carries its goods id so that the card can be built from the focused line alone. The card is
 * written section by section straight into the report, while running sums are kept for the closing
 * totals. The window is built first, then loaded, then run modally; a later change of list kind
 * reloads the rows and the header.
 */
#include "warehouse/stock_card.h"

#include <cstdlib>
#include <vector>

#include "app/registers/sql_listbox.h"
#include "app/registers/std_dial.h"
#include "app/toolkit/company_header.h"
#include "app/toolkit/dates.h"
#include "app/toolkit/toolkit_display.h"
#include "tesselkit/application.h"
#include "tesselkit/busybox.h"
#include "tesselkit/button.h"
#include "tesselkit/column.h"
#include "tesselkit/desktop.h"
#include "tesselkit/frame.h"
#include "tesselkit/inputline.h"
#include "tesselkit/label.h"
#include "tesselkit/literal.h"
#include "tesselkit/money.h"
#include "tesselkit/prnmgr.h"
#include "tesselkit/screen.h"
#include "tesselkit/scrollbar.h"
#include "tesselkit/statictext.h"
#include "tesselkit/validator.h"
#include "tesselkit/window.h"
#include "warehouse/goods_value_list.h"
#include "warehouse/stock.h"

namespace krx {

namespace {

constexpr const char* kUnit = "u_kartoteka";
constexpr const char* kNoDate = "----.--.--";
constexpr std::uint16_t kCmDetails = 221;

std::string D(std::string_view cp852) { return ToDisplayCharset(cp852); }

// The lines of the card, each section in the same columns.
class CardWriter {
 public:
  // `ctx` is held by reference and must outlive the writer. The bar character is fetched once, so
  // the rows and totals of one card share it.
  CardWriter(TPrnMgr* report, const WarehouseContext& ctx) : report_(report), ctx_(ctx), bar_(FrameBar()) {}

  void Text(const std::string& line) { report_->AddText(line.c_str()); }
  void Blank() { Text(" "); }
  void DoubleRule() { Text(FrameRule(frame::kDHLine, 75)); }
  void Heading(const std::string& bold) {
    Blank();
    Text("%BOLD_ON" + bold + "%BOLD_OFF");
    Blank();
    Text(Sprintf("%-10s %-18s %-12s %-12s %-12s   %s", "  Data", " Numer", D("  Ilość"_cp852).c_str(), " Cena netto",
                "Wart. netto", "VAT"));
    DoubleRule();
  }
  // One movement; its value, quantity x price.
  double Row(std::string_view date, const std::string& number, double quantity, double price, std::string_view vat) {
    // The unrounded product is returned and only the printed figure is rounded, so a section total
    // can differ from the sum of its printed rows. Two rows of 1.20 x 0.12 print 0.14 each, but
    // add up to 0.288 and print as 0.29.
    const double value = quantity * price;
    std::string shown;
    AppendNumberColumn(shown, number, 18);
    // `vat` is copied into a string because %s needs a terminated text, which a string_view does
    // not promise.
    Text(Sprintf("%s%c%s%c%12.2lf%c%12.2lf%c%12.2lf%c  %s", FitColumn(date, 10).c_str(), bar_, shown.c_str(), bar_,
                 quantity, bar_, price, bar_, Round2(value), bar_, std::string(vat).c_str()));
    return value;
  }
  void Totals(double quantity, double value) {
    // Keeps the column positions of Row: a space stands where the first bar would be, and the
    // price column is left blank because a total has no single price.
    Text(Sprintf("%-10s %18s%c%12.2lf%c%12s%c%12.2lf%c", "", "RAZEM", bar_, quantity, bar_, "", bar_, Round2(value), bar_));
  }
  // A receipt's or an issue's number by its kind; `receipt` picks the
  // receipt labels.
  std::string Number(bool receipt, long kind, std::string_view nr) const {
    // The kind alone does not decide the label: the main kind gives PZ for a receipt and WZ for an
    // issue, and a transfer gives MM+ or MM-. A return among the issues, like an unknown kind,
    // leaves the number column empty.
    const std::string text = DocumentNumberText(nr, ctx_.symbol, ctx_.index);
    switch (kind) {
      case doc_kind::kMain: return (receipt ? "PZ " : "WZ ") + text;
      case doc_kind::kOpening: return "BO???";
      case doc_kind::kTransfer: return (receipt ? "MM+ " : "MM- ") + text;
      case doc_kind::kStocktaking: return "PN " + text;
      case doc_kind::kReturn: return receipt ? "ZWR " + text : std::string();
      default: return {};
    }
  }

 private:
  TPrnMgr* report_;
  const WarehouseContext& ctx_;
  char bar_;
};

// " AND Data>=..." and " AND Data<=..." for the period's ends.
SqlStatement PeriodConditions(const SqlConnection& conn, const StockCardPeriod& period) {
  // Both ends are inclusive, and with both ends open the fragment is empty. `Data` carries no
  // table name, so the fragment suits only queries where a single joined table has that column;
  // the corrections query, which joins both PZH and PZK, could not take it.
  SqlStatement sql(conn);
  if (!period.from.empty()) sql.Add(" AND Data>=?", period.from);
  if (!period.to.empty()) sql.Add(" AND Data<=?", period.to);
  return sql;
}

// Starts at zero, so a section that is skipped or cannot be read adds nothing to the closing
// totals.
struct Sum {
  double quantity = 0;
  double value = 0;
};

}  // namespace

std::string StockCardHeader(unsigned kind, char separator) {
  const std::string text = GoodsKindColumns(kind, "KOD", "Grupa", "Nazwa", 37, {"Stan", 4}, separator);
  return Sprintf("%-77s", text.c_str());
}

std::string StockCardRow(unsigned kind, std::string_view code, std::string_view group, std::string_view name,
                         double stock, char separator) {
  // Kinds run from 0 to 2; a higher one gives a placeholder row instead of reaching the column
  // layout.
  if (kind > 2) return "-";
  return GoodsKindColumns(kind, code, group, name, 37, {Fixed2(stock), 12}, separator);
}

bool BuildStockCard(TPrnMgr* report, long goods_id, const StockCardPeriod& period, const WarehouseContext& ctx) {
  SqlConnection& db = ProgramConnection();
  CardWriter card(report, ctx);
  PrintCompanyHeader(report, nullptr);
  card.Text(FrameRule(frame::kHLine, 80));
  card.Text("Kartoteka za okres: od " + (period.from.empty() ? std::string(kNoDate) : period.from) + " do " +
            (period.to.empty() ? std::string(kNoDate) : period.to) + "  w cenach zakupu netto.");
  card.Text(Sprintf("           Magazyn: %s / %s", ctx.name.c_str(), ctx.index.c_str()));
  card.Text(FrameRule(frame::kHLine, 80));

  SqlStatement goods(
      db,
      "SELECT Magazyn.Nazwa,Kategoria.Nazwa,Il_Jedn,Kod,Uwagi FROM Magazyn,Kategoria WHERE Kategoria_ID=Kategoria.ID AND Magazyn.ID=?",
      goods_id);
  auto card_row = db.Query(goods, {kUnit, 335});
  // The join also needs the goods' category, so a card without a matching Kategoria row ends here
  // too. The heading lines are already in `report` by now, which is why the caller must drop the
  // report on false.
  if (!card_row || !card_row->Next()) return false;
  card.Text(Sprintf("     GRUPA : %s", card_row->CStr(1)));
  card.Text(Sprintf("     NAZWA : %s (Kod: %s)", card_row->CStr(0), card_row->CStr(3)));
  card.Text(Sprintf("%s jedn.: %s", D("Ilość"_cp852).c_str(), card_row->CStr(2)));
  card.Text(Sprintf("     UWAGI : %s", card_row->CStr(4)));
  card.Text(FrameRule(frame::kHLine, 80));

  Sum opening;
  // The opening balance is shown only when the period has no start. With a start date it stays at
  // zero, and the closing totals then give the net change over the listed movements.
  if (period.from.empty()) {
    SqlStatement sql(
        db,
        "SELECT Ilosc,Cena,StVAT.Nazwa FROM PZ,StVAT WHERE PZ.Nr=0 AND PZ.SP=1 AND StVAT_ID=StVAT.ID AND Magazyn_ID=? AND PZ.Filia_ID=?",
        goods_id, ctx.id);
    auto rows = db.Query(sql, {kUnit, 353});
    if (rows && rows->Next()) {
      card.Heading("BILANS OTWARCIA:");
      opening.quantity = ColumnDouble(*rows, 0);
      opening.value = card.Row(kNoDate, Sprintf("BO/%s/%s", ctx.symbol.c_str(), ctx.index.c_str()), opening.quantity,
                               ColumnDouble(*rows, 1), rows->Text(2));
      card.DoubleRule();
      card.Blank();
    }
  }

  Sum receipts;
  std::vector<long> batches;
  {
    SqlStatement sql(
        db,
        "SELECT Data,PZH.Nr,Ilosc,Cena,StVAT.Nazwa,PZ.SP,PZ.ID FROM PZH,PZ,StVAT WHERE PZ.Nr=PZH.Nr AND PZ.SP=PZH.SP AND PZ.Filia_ID=PZH.Filia_ID AND StVAT_ID=StVAT.ID AND Magazyn_ID=? AND PZ.Nr<>0 AND PZ.Filia_ID=?? ORDER BY Data",
        goods_id, ctx.id, PeriodConditions(db, period));
    card.Heading(D("PRZYJĘCIA:"_cp852));
    if (auto rows = db.Query(sql, {kUnit, 407})) {
      while (rows->Next()) {
        const double quantity = ColumnDouble(*rows, 2);
        receipts.quantity += quantity;
        receipts.value += card.Row(rows->Text(0), card.Number(true, std::atol(rows->CStr(5)), rows->Text(1)),
                                   quantity, ColumnDouble(*rows, 3), rows->Text(4));
        // Kept for the corrections section, which therefore covers only receipts that fall within
        // the period, whatever the date of the correction itself.
        batches.push_back(std::atol(rows->CStr(6)));
      }
    }
    card.DoubleRule();
    card.Totals(receipts.quantity, receipts.value);
  }

  if (!batches.empty()) {
    card.Heading("W tym korekty:");
    for (long batch : batches) {
      SqlStatement sql(
          db,
          "SELECT PZH.Data,PZH.Nr,PZ.Ilosc,PZ.Cena,StVAT.Nazwa,PZ.SP,PZK.Cena,PZK.Ilosc,PZK.NrFaktK,PZK.Data FROM PZH,PZ,StVAT,PZK WHERE PZK.PZ_ID=PZ.ID AND PZ.ID=? AND PZ.Nr=PZH.Nr AND PZ.SP=PZH.SP AND PZ.Filia_ID=PZH.Filia_ID AND PZ.StVAT_ID=StVAT.ID ORDER BY PZK.Data",
          batch);
      auto rows = db.Query(sql, {kUnit, 475});
      // A receipt without corrections is passed over. Where there are several, only the first row
      // is read, which ORDER BY makes the earliest.
      if (!rows || !rows->Next()) continue;
      // The values before the earliest correction against the values now.
      card.Row(rows->Text(0), card.Number(true, std::atol(rows->CStr(5)), rows->Text(1)), ColumnDouble(*rows, 7),
               ColumnDouble(*rows, 6), rows->Text(4));
      // The results of both Row calls are dropped on purpose, because the receipts total already
      // used the current PZ figures. A receipt of 10 at 5.00 corrected to 8 prints 50.00 and then
      // 40.00 here, while the total above holds just the 40.00.
      card.Row(rows->Text(9), std::string(rows->Text(8)), ColumnDouble(*rows, 2), ColumnDouble(*rows, 3),
               rows->Text(4));
      card.Text(FrameRule(frame::kHLine, 75));
    }
  }
  card.DoubleRule();

  Sum issues;
  {
    // The price comes from the receipt batch each issue line points to through PZ_ID, not from the
    // issue itself, so issues and receipts are valued on the same basis and can be subtracted
    // below.
    SqlStatement sql(
        db,
        "SELECT Data,WZH.Nr,WZ.Ilosc,PZ.Cena,StVAT.Nazwa,WZ.SP FROM WZH,WZ,StVAT,PZ WHERE WZ.Nr=WZH.Nr AND WZ.SP=WZH.SP AND WZ.Filia_ID=WZH.Filia_ID AND WZ.StVAT_ID=StVAT.ID AND WZ.PZ_ID=PZ.ID AND WZ.Magazyn_ID=? AND WZ.Filia_ID=?? ORDER BY Data",
        goods_id, ctx.id, PeriodConditions(db, period));
    card.Heading("WYDANIA:");
    if (auto rows = db.Query(sql, {kUnit, 522})) {
      while (rows->Next()) {
        const double quantity = ColumnDouble(*rows, 2);
        issues.quantity += quantity;
        issues.value += card.Row(rows->Text(0), card.Number(false, std::atol(rows->CStr(5)), rows->Text(1)),
                                 quantity, ColumnDouble(*rows, 3), rows->Text(4));
      }
    }
    card.DoubleRule();
    card.Totals(issues.quantity, issues.value);
  }

  card.Blank();
  card.Text("%BOLD_ONRAZEM:%BOLD_OFF");
  card.Blank();
  card.Text(Sprintf("%-10s %-18s %-12s %-12s %-12s", "", "", D("  Ilość"_cp852).c_str(), "", "Wart. netto"));
  card.DoubleRule();
  // For example, an opening of 10 worth 50.00, receipts of 5 worth 30.00 and issues of 8 worth
  // 42.00 leave 7 worth 38.00.
  card.Totals(opening.quantity + receipts.quantity - issues.quantity, opening.value + receipts.value - issues.value);
  return true;
}

namespace {

// " Zakres ": the period in screen form; false unless confirmed.
bool AskStockCardRange(std::string& from, std::string& to) {
  // ShowStockCard relies on this test: a true result means there is a desktop, so it runs its own
  // window without checking again.
  if (gDeskTop == nullptr) return false;
  auto* dialog = new TDialog(TRectangle(0, 0, 52, 8), " Zakres ");
  dialog->options |= of::kCentreX | of::kCentreY;
  auto* start = new TDataInputLine(TRectangle(22, 2, 33, 3), 10);
  start->SetValidator(new TDataValidator(0));
  dialog->Insert(start);
  dialog->Insert(new TStaticText(TRectangle(2, 2, 21, 3), D("Przedział czasu od:"_cp852).c_str()));
  auto* end = new TDataInputLine(TRectangle(39, 2, 50, 3), 10);
  end->SetValidator(new TDataValidator(0));
  dialog->Insert(end);
  dialog->Insert(new TStaticText(TRectangle(35, 2, 38, 3), "do:"));
  dialog->Insert(new TStaticChar(TRectangle(1, 5, 52, 6), FrameChars[frame::kHLine]));
  dialog->Insert(new TButton(TRectangle(25, 6, 36, 8), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(37, 6, 48, 8), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  dialog->FocusSubview(start);
  const bool confirmed = gDeskTop->RunModal(dialog) == cm::kOK;
  if (confirmed) {
    // The texts belong to the input lines, so they are copied out before the dialog is disposed
    // of. On cancel the caller's strings stay untouched.
    from = start->text;
    to = end->text;
  }
  dialog->DisposeObject(dialog);
  return confirmed;
}

class TKartViewDial : public TDialog {
 public:
  TKartViewDial(TRectangle rect, const char* title, const std::string& from, const std::string& to,
                const WarehouseContext& ctx)
      : TDialog(rect, title), ctx_(ctx) {
    // The dates arrive in screen form and are converted once here; an empty one is left empty,
    // which the queries and the card heading take as an open end.
    if (!from.empty()) period_.from = DateToSql(from);
    if (!to.empty()) period_.to = DateToSql(to);
    options |= of::kCentreX | of::kCentreY;
    auto* bar = new TScrollBar(TRectangle(78, 3, 79, 14));
    list_ = new TSQLListBox(TRectangle(1, 3, 77, 14), 1, bar, listid::kStockCardGoods);
    // Both callbacks go through TextAt, which copes with `rows_` still being null while the window
    // is under construction.
    list_->display = [this](int index) { return TextAt(index); };
    list_->search = [this](int index) { return TextAt(index); };
    Insert(bar);
    Insert(list_);
    header_ = new TLabel(TRectangle(2, 2, 70, 3), " ", list_);
    Insert(header_);
    // The kinds first: a kept kind this list does not have becomes the
    // first, and the header follows the kind in use.
    list_->SetListKinds("KOD,Grupa,Nazwa,Stan Grupa,Nazwa,KOD,Stan Nazwa,KOD,Grupa,Stan");
    UpdateHeader(false);
    Insert(new TButton(TRectangle(2, 16, 14, 18), D("Szczegóły"_cp852).c_str(), kCmDetails, bf::kDefault));
    Insert(new TButton(TRectangle(16, 16, 28, 18), "~D~rukuj", 203, 0));
    close_ = new TButton(TRectangle(67, 16, 78, 18), "Zamknij", cm::kCancel, 0);
    Insert(close_);
    rows_ = new TCollection;
    list_->ReplaceList(rows_);
  }

  void LoadList() {
    const unsigned kind = list_->GetListKind();
    SqlStatement sql(
        ProgramConnection(),
        "SELECT Magazyn.ID,Kategoria.Nazwa,Magazyn.Nazwa,Magazyn.Stan,Kod FROM Magazyn,Kategoria WHERE Kategoria_ID=Kategoria.ID AND Filia_ID=?",
        ctx_.id);
    static constexpr const char* kOrders[] = {" ORDER BY Magazyn.Kod", " ORDER BY Kategoria.Nazwa",
                                              " ORDER BY Magazyn.Nazwa"};
    // A kind beyond the table gets no ORDER BY rather than an index past the end of `kOrders`.
    if (kind < 3) sql.Add(SqlRuntimeText{kOrders[kind]});
    TCollection* fresh = nullptr;
    {
      // Closes the busy box on each way out of the block, the early return after a failed query
      // included.
      struct Busy {
        Busy() { OpenBusyBox(0, nullptr); }
        ~Busy() { CloseBusyBox(); }
      } busy;
      auto rows = ProgramConnection().Query(sql, {kUnit, 159, 161});
      if (!rows) return;  // the list stays as it was
      fresh = new TCollection;
      while (rows->Next())
        fresh->Insert(NewRowItem(
            StockCardRow(kind, rows->Text(4), rows->Text(1), rows->Text(2), ColumnDouble(*rows, 3), FrameBar()),
            std::atol(rows->CStr(0))));
    }
    // Read before the rows are replaced, and kept as a position, not as a goods id: after a change
    // of order the same line may hold other goods. A remembered 7 in a list of 5 becomes 4, the
    // last line.
    const int remembered = list_->range != 0 ? list_->focused : 0;
    list_->ReplaceList(fresh);
    rows_ = fresh;
    const int count = fresh->Count();
    if (count > 0) list_->SetFocusedItem(remembered < count ? remembered : count - 1);
    // An empty list has nothing to focus, so the focus goes to the close button.
    TView* target = count > 0 ? static_cast<TView*>(list_) : close_;
    FocusSubview(target);
    // The first load happens before the window is inserted anywhere, when there is nothing on
    // screen to redraw.
    if (owner == nullptr) return;
    DrawAll();
    if (gScreen != nullptr) gScreen->FlushView(this);
  }

  void UpdateHeader(bool redraw) {
    header_->SetText(StockCardHeader(list_->GetListKind(), FrameBar()).c_str());
    if (!redraw) return;
    DrawViewNow(header_);
  }

  void PrintStockCard(bool preview) {
    if (rows_ == nullptr || rows_->Count() == 0 || list_->focused >= rows_->Count()) return;
    // The item's index is the Magazyn.ID that LoadList stored with the row, not its place in the
    // list.
    const long goods = static_cast<TLBItem*>(rows_->ItemAt(list_->focused))->index;
    auto* report = new TPrnMgr("./cfg", ctx_.temp_dir.c_str());
    // On false nothing is shown or printed, and the partly filled report is simply disposed of
    // below.
    if (BuildStockCard(report, goods, period_, ctx_)) {
      if (preview) {
        report->Preview(" KMT ");
      } else {
        report->Print();
      }
    }
    report->DisposeObject(report);
  }

  void HandleEvent(TEventRecord* event) override {
    // The base class goes first, so a command raised by a button while it handles the event is met
    // in its own later pass, and events it has consumed no longer match the tests below.
    TDialog::HandleEvent(event);
    if (event->kind == evkind::kBroadcast && event->command == kCmListKindChanged) {
      LoadList();
      UpdateHeader(true);
      MarkEventHandled(event);
    } else if (event->kind == evkind::kCommand && (event->command == kCmDetails || event->command == 203)) {
      // The details command previews the card; 203, the print button's command, sends it to the
      // printer.
      PrintStockCard(event->command == kCmDetails);
      MarkEventHandled(event);
    }
  }

  void ReleaseParts() override {
    // The list leaves its rows to the window.
    if (rows_ != nullptr) rows_->DisposeObject(rows_);
    // Cleared before the base class releases the views, so a late request for a text gets a blank
    // from TextAt instead of a freed row.
    rows_ = nullptr;
    list_ = nullptr;
    TDialog::ReleaseParts();
  }

 private:
  const char* TextAt(int index) const {
    if (rows_ == nullptr || index < 0 || index >= rows_->Count()) return " ";
    return static_cast<TLBItem*>(rows_->ItemAt(index))->text;
  }

  // A copy, unlike the reference in CardWriter, so the window keeps the warehouse it was opened
  // for.
  WarehouseContext ctx_;
  StockCardPeriod period_;
  TSQLListBox* list_ = nullptr;
  TLabel* header_ = nullptr;
  TButton* close_ = nullptr;
  TCollection* rows_ = nullptr;
};

}  // namespace

void ShowStockCard() {
  std::string from, to;
  if (!AskStockCardRange(from, to)) return;
  auto* dial = new TKartViewDial(TRectangle(0, 0, 79, 18), D(" Kartoteka magazynowa towarów  "_cp852).c_str(), from,
                                 to, ActiveWarehouse());
  // Loaded before the modal run, so the window first appears with its rows and focus in place.
  dial->LoadList();
  gDeskTop->RunModal(dial);
  dial->DisposeObject(dial);
}

}  // namespace krx
