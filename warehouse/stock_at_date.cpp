/*
 * Builds two stock printouts as lines and tables in a TPrnMgr and opens its report menu on them.
 * The current stock comes straight from the Stan column of the goods cards. The stock at a date is
 * computed instead: the goods cards are loaded first, FillSums then gives each its receipts and
 * issues up to that date, and the loop prints the difference and gathers the totals. The Build
 * functions write into the report as they go, so a caller must look at the result before showing
 * it and must dispose of the report either way.
 */
#include "warehouse/stock_at_date.h"

#include <cstdlib>
#include <optional>
#include <unordered_map>
#include <vector>

#include "app/registers/record_form_fields.h"
#include "app/toolkit/company_header.h"
#include "app/toolkit/dates.h"
#include "app/toolkit/toolkit_display.h"
#include "tesselkit/application.h"
#include "tesselkit/busybox.h"
#include "tesselkit/money.h"
#include "tesselkit/button.h"
#include "tesselkit/clock.h"
#include "tesselkit/cluster.h"
#include "tesselkit/column.h"
#include "tesselkit/desktop.h"
#include "tesselkit/frame.h"
#include "tesselkit/inputline.h"
#include "tesselkit/label.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/prnmgr.h"
#include "tesselkit/statictext.h"
#include "tesselkit/table.h"
#include "tesselkit/validator.h"
#include "tesselkit/window.h"

namespace krx {

namespace {

constexpr const char* kUnit = "u_magazyn";

// Polish literals here are written in code page 852 and must pass through this before they are
// joined to other text; column values are printed as they were read.
std::string D(std::string_view cp852) { return ToDisplayCharset(cp852); }

// One goods card of the report (the Part's TSTMItem).
struct StockItem {
  long id = 0;
  std::string group, name, code, unit;
  // Totals up to the chosen date, receipts as in and issues as out; the two values stay 0 when the
  // report runs without values.
  double in_quantity = 0, out_quantity = 0, in_value = 0, out_value = 0;
};

struct Sums {
  double quantity = 0, value = 0;
};

// The receipts (`receipts`) or issues up to `date` of one card.
SqlStatement CardSumStatement(bool receipts, bool values, long card, const WarehouseContext& ctx,
                              const std::string& date) {
  SqlConnection& db = ProgramConnection();
  // Lines meet their header by Nr, SP and Filia_ID together, because a number repeats between
  // kinds and warehouses. The header is needed for its date, which limits the sum.
  if (receipts && values)
    return SqlStatement(db,
                        "SELECT SUM(Ilosc),SUM(PZ.Ilosc*PZ.Cena) FROM PZ,PZH WHERE PZ.Nr=PZH.Nr AND PZ.SP=PZH.SP AND PZ.Filia_ID=PZH.Filia_ID AND PZ.Magazyn_ID=? AND PZ.Filia_ID=? AND PZH.Data<=?",
                        card, ctx.id, date);
  if (receipts)
    return SqlStatement(db,
                        "SELECT SUM(Ilosc) FROM PZ,PZH WHERE PZ.Nr=PZH.Nr AND PZ.SP=PZH.SP AND PZ.Filia_ID=PZH.Filia_ID AND PZ.Magazyn_ID=? AND PZ.Filia_ID=? AND PZH.Data<=?",
                        card, ctx.id, date);
  // An issue is valued at the purchase price of the batch it was taken from, reached through
  // PZ_ID: 3 pieces from a batch bought at 2.50 count 7.50. A line is summed here only when that
  // batch row exists.
  if (values)
    return SqlStatement(db,
                        "SELECT SUM(WZ.Ilosc),SUM(WZ.Ilosc*PZ.Cena) FROM WZ,WZH,PZ WHERE WZ.Nr=WZH.Nr AND WZ.SP=WZH.SP AND WZ.Filia_ID=WZH.Filia_ID AND WZ.PZ_ID=PZ.ID AND WZ.Magazyn_ID=? AND WZ.Filia_ID=? AND WZH.Data<=?",
                        card, ctx.id, date);
  return SqlStatement(db,
                      "SELECT SUM(Ilosc) FROM WZ,WZH WHERE WZ.Nr=WZH.Nr AND WZ.SP=WZH.SP AND WZ.Filia_ID=WZH.Filia_ID AND WZ.Magazyn_ID=? AND WZ.Filia_ID=? AND WZH.Data<=?",
                      card, ctx.id, date);
}

// The same sums for every card of the warehouse, a row per card. The
// headers up to the date are picked by number and kind in a subquery, not
// joined: the server then reads the headers once into a lookup table and
// every line looks its header up there, where a join looks each line's
// header up in the table itself (and, without a key on the number, reads
// all headers for every line). A header's number and kind are unique in
// its warehouse, so each line still counts once.
// SQL_BIG_RESULT has the server sort the lines by card and sum each card's
// run as it comes, instead of keeping a running sum per card in a table
// that every line looks up: with a hundred thousand cards that table
// outgrows the processor's caches and its cost per line climbs with the
// cards, where the sort's grows only with the logarithm of the lines.
// Sorted, the issue lines of one card also come together, and with them
// the look-ups of its batches' prices.
SqlStatement GroupedSumStatement(bool receipts, bool values, const WarehouseContext& ctx, const std::string& date) {
  SqlConnection& db = ProgramConnection();
  // The warehouse is bound twice, for the lines and for the headers in the subquery. Without the
  // second, a header of another warehouse with the same number and kind could let in a line whose
  // own header is later than the date. The arguments must keep the order of the question marks.
  if (receipts && values)
    return SqlStatement(db,
                        "SELECT SQL_BIG_RESULT PZ.Magazyn_ID,SUM(Ilosc),SUM(PZ.Ilosc*PZ.Cena) FROM PZ WHERE PZ.Filia_ID=? AND (PZ.Nr,PZ.SP) IN (SELECT Nr,SP FROM PZH WHERE Filia_ID=? AND Data<=?) GROUP BY PZ.Magazyn_ID",
                        ctx.id, ctx.id, date);
  if (receipts)
    return SqlStatement(db,
                        "SELECT SQL_BIG_RESULT PZ.Magazyn_ID,SUM(Ilosc) FROM PZ WHERE PZ.Filia_ID=? AND (PZ.Nr,PZ.SP) IN (SELECT Nr,SP FROM PZH WHERE Filia_ID=? AND Data<=?) GROUP BY PZ.Magazyn_ID",
                        ctx.id, ctx.id, date);
  if (values)
    return SqlStatement(db,
                        "SELECT SQL_BIG_RESULT WZ.Magazyn_ID,SUM(WZ.Ilosc),SUM(WZ.Ilosc*PZ.Cena) FROM WZ,PZ WHERE WZ.PZ_ID=PZ.ID AND WZ.Filia_ID=? AND (WZ.Nr,WZ.SP) IN (SELECT Nr,SP FROM WZH WHERE Filia_ID=? AND Data<=?) GROUP BY WZ.Magazyn_ID",
                        ctx.id, ctx.id, date);
  return SqlStatement(db,
                      "SELECT SQL_BIG_RESULT WZ.Magazyn_ID,SUM(Ilosc) FROM WZ WHERE WZ.Filia_ID=? AND (WZ.Nr,WZ.SP) IN (SELECT Nr,SP FROM WZH WHERE Filia_ID=? AND Data<=?) GROUP BY WZ.Magazyn_ID",
                      ctx.id, ctx.id, date);
}

// The sums of one grouped statement by card; cards without rows are absent.
std::unordered_map<long, Sums> GroupedSums(bool receipts, bool values, const WarehouseContext& ctx,
                                           const std::string& date) {
  std::unordered_map<long, Sums> sums;
  SilentSql silent;
  auto rows = ProgramConnection().Query(GroupedSumStatement(receipts, values, ctx, date), {kUnit, 0});
  // A failed statement gives an empty map, so FillSums later takes 0 for all cards; the reporter
  // muted above comes back when the function returns.
  if (!rows) return sums;
  while (rows->Next()) {
    // GROUP BY gives one row per card, so the figures are assigned, not added up.
    Sums& s = sums[std::atol(rows->CStr(0))];
    s.quantity = ColumnDouble(*rows, 1);
    if (values) s.value = ColumnDouble(*rows, 2);
  }
  return sums;
}

Sums CardSums(bool receipts, bool values, long card, const WarehouseContext& ctx, const std::string& date) {
  Sums s;
  SilentSql silent;
  auto rows = ProgramConnection().Query(CardSumStatement(receipts, values, card, ctx, date), {kUnit, 0});
  // SUM over no lines still gives a row, holding NULL, which ColumnDouble reads as 0. A card
  // without documents therefore ends with the same zeros as a failed read.
  if (!rows || !rows->Next()) return s;
  s.quantity = ColumnDouble(*rows, 0);
  if (values) s.value = ColumnDouble(*rows, 1);
  return s;
}

void FillSums(std::vector<StockItem>& items, bool values, const WarehouseContext& ctx, const std::string& date,
              StockSums how) {
  auto put = [](StockItem& item, const Sums& in, const Sums& out) {
    item.in_quantity = in.quantity;
    item.in_value = in.value;
    item.out_quantity = out.quantity;
    item.out_value = out.value;
  };
  // This way runs two statements for each card, 400 for 200 cards, where the grouped way below
  // runs two in all. A change to the conditions of one statement builder must be made in the other
  // too, or the two ways stop agreeing.
  if (how == StockSums::kPerCard) {
    for (StockItem& item : items)
      put(item, CardSums(true, values, item.id, ctx, date), CardSums(false, values, item.id, ctx, date));
    return;
  }
  const auto in = GroupedSums(true, values, ctx, date);
  const auto out = GroupedSums(false, values, ctx, date);
  for (StockItem& item : items) {
    const auto i = in.find(item.id);
    const auto o = out.find(item.id);
    // A card missing from a map had no receipts or no issues up to the date and gets zeros for
    // that side.
    put(item, i != in.end() ? i->second : Sums{}, o != out.end() ? o->second : Sums{});
  }
}

}  // namespace

bool BuildCurrentStock(TPrnMgr* report, const WarehouseContext& ctx) {
  PrintCompanyHeader(report, nullptr);
  report->AddText("%CONDENSED_ON ");
  // Columns are chained from the last to the first: each call takes the list built so far and puts
  // the new column before it. The printed order is thus Kod, Grupa, Nazwa, VAT, Stan, Jedn., the
  // reverse of these lines.
  TTableColumn* columns = NewTableColumn("Jedn.", kCellText, 10, kAlignLeft, nullptr);
  columns = NewTableColumn("Stan", kCellDouble, 12, kAlignRight, columns);
  columns = NewTableColumn("VAT", kCellText, 10, kAlignLeft, columns);
  columns = NewTableColumn("Nazwa", kCellText, 40, kAlignLeft, columns);
  columns = NewTableColumn("Grupa", kCellText, 10, kAlignLeft, columns);
  columns = NewTableColumn("Kod", kCellText, 13, kAlignLeft, columns);
  auto* table = new TTable(columns, nullptr, nullptr);
  // The table joins the report while still empty and is filled through this pointer further down.
  // It is not disposed of here.
  report->AddTable(table);
  SqlStatement sql(ProgramConnection(),
                   "SELECT Magazyn.Nazwa,StVAT.Nazwa,Stan,Il_Jedn,Magazyn.Kod,Kategoria.Nazwa FROM Magazyn,StVAT,Kategoria WHERE Stan<>0 AND StVAT_ID=StVAT.ID AND Filia_ID=? AND Kategoria_ID=Kategoria.ID",
                   ctx.id);
  auto rows = ProgramConnection().Query(sql, {kUnit, 60, 64});
  // The company header and the empty table are already in the report by now, so false tells the
  // caller not to show it.
  if (!rows) return false;
  // The cells follow the printed columns, not the SELECT: Kod is result column 4 and Grupa column
  // 5, while Nazwa is column 0. Changing either list means renumbering here.
  while (rows->Next())
    table->AddRow({rows->CStr(4), rows->CStr(5), rows->CStr(0), rows->CStr(1), ColumnDouble(*rows, 2), rows->CStr(3)});
  report->AddText("%CONDENSED_OFF ");
  return true;
}

StockAtDateResult BuildStockAtDate(TPrnMgr* report, const StockAtDateChoice& choice, const WarehouseContext& ctx,
                                   StockSums sums) {
  const bool values = choice.with_values;
  std::string city;
  // The header call also fills in the city, which the next line needs, so it must come first.
  PrintCompanyHeader(report, &city);
  report->AddText(Sprintf("%63s, dnia %s", city.c_str(), TodayText()).c_str());
  report->AddText(
      Sprintf("%5sStany magazynowe na %s: %s", "", D("dzień"_cp852).c_str(), choice.date.c_str()).c_str());
  report->AddText(Sprintf("%5sMagazyn: %s /%s", "", ctx.name.c_str(), ctx.index.c_str()).c_str());
  if (values) report->AddText(Sprintf("%14s%s w cenach zakupu netto", "", D("Wartość"_cp852).c_str()).c_str());
  report->AddText(FrameRule(frame::kHLine, 80).c_str());
  report->AddText("%CONDENSED_ON ");
  // The widths 13, 10, 40, three times 12 and 10 make 109, and six separators bring the line to
  // 115, the length of the rules below. The headings, the card lines and the total share this
  // layout, so a changed width has to be changed in all of them.
  report->AddText(Sprintf("%-13s %-10s %-40s %12s %12s %12s %-10s", "Kod", "GRUPA", "Nazwa",
                         D("BO+Przychód"_cp852).c_str(), D("Rozchód"_cp852).c_str(), "Stan", "Il.jedn.")
                      .c_str());
  if (values)
    report->AddText(Sprintf("%-13s %-10s %-40s %12s %12s %12s", "", "", "", "Wart.netto", "Wart.netto", "Wart.netto")
                        .c_str());
  report->AddText(FrameRule(frame::kDHLine, 115).c_str());

  std::vector<StockItem> items;
  {
    // The inner block ends this result set before FillSums sends its own statements over the same
    // connection. The ORDER BY sets the order of the printout, since the items are never sorted
    // again.
    SqlStatement sql(ProgramConnection(),
                     "SELECT Magazyn.ID,Kategoria.Nazwa,Magazyn.Nazwa,Il_Jedn,Kod FROM Magazyn,Kategoria WHERE Kategoria_ID=Kategoria.ID AND Filia_ID=? ORDER BY Kategoria.Nazwa, Magazyn.Nazwa",
                     ctx.id);
    auto rows = ProgramConnection().Query(sql, {kUnit, 188, 190});
    if (!rows) return StockAtDateResult::kFailed;
    // StockItem is filled by position, with the code before the unit, while the SELECT returns
    // Il_Jedn before Kod; hence column 4 is taken before column 3.
    while (rows->Next())
      items.push_back({std::atol(rows->CStr(0)), rows->CStr(1), rows->CStr(2), rows->CStr(4), rows->CStr(3)});
  }
  if (items.empty()) return StockAtDateResult::kNoGoods;
  // The statements compare with the converted date; the headings show it as typed.
  const std::string date = DateToSql(choice.date);
  FillSums(items, values, ctx, date, sums);

  const char c = FrameBar();
  const std::string zl = D("zł"_cp852);
  double in_total = 0, out_total = 0;
  for (const StockItem& item : items) {
    const double stock = item.in_quantity - item.out_quantity;
    // A card left out here also stays out of the totals. With 10 received and 10 issued, each
    // worth 50, both total columns lack that 50 while their difference is unchanged.
    if (stock == 0 && !choice.zero_stocks) continue;
    report->AddText(Sprintf("%s%c%s%c%s%c%12.2lf%c%12.2lf%c%12.2lf%c%s", FitColumn(item.code, 13).c_str(), c,
                           FitColumn(item.group, 10).c_str(), c, FitColumn(item.name, 40).c_str(), c,
                           item.in_quantity, c, item.out_quantity, c, stock, c, FitColumn(item.unit, 10).c_str())
                        .c_str());
    if (!values) continue;
    // Rounding is done for printing only, and the totals below add the unrounded values. Two cards
    // worth 1.004 each print as 1.00, yet their total of 2.008 prints as 2.01.
    report->AddText(Sprintf("%-13s%c%-10s%c%-40s%c%12.2lf%c%12.2lf%c%12.2lf%c%-10s", "", c, "", c, "", c,
                           Round2(item.in_value), c, Round2(item.out_value), c, Round2(item.in_value - item.out_value),
                           c, zl.c_str())
                        .c_str());
    // Cards take two lines when values are shown, and this rule keeps the pairs apart; without
    // values the loop has already moved on.
    report->AddText(FrameRule(frame::kHLine, 115).c_str());
    in_total += item.in_value;
    out_total += item.out_value;
  }
  report->AddText(FrameRule(frame::kDHLine, 115).c_str());
  if (values)
    report->AddText(Sprintf("%-13s %-10s %40s%c%12.2lf%c%12.2lf%c%12.2lf%c%-10s", "", "",
                           D("RAZEM wartość netto:"_cp852).c_str(), c, Round2(in_total), c, Round2(out_total), c,
                           Round2(in_total - out_total),
                           c, zl.c_str())
                        .c_str());
  report->AddText("%CONDENSED_OFF ");
  report->AddText(" ");
  report->AddText(Sprintf("%s %s", ctx.first_name.c_str(), ctx.last_name.c_str()).c_str());
  // Three signature lines of 18, 13 and 15 characters, spaced so that each lies over its word in
  // the next line; the user's name stands above the first.
  report->AddText((" " + FrameRule(frame::kHLine, 18) + "   " + FrameRule(frame::kHLine, 13) + " " +
                   FrameRule(frame::kHLine, 15))
                      .c_str());
  report->AddText(D("       Wystawił         Sprawdził     Zatwierdził"_cp852).c_str());
  return StockAtDateResult::kBuilt;
}

std::string StockAtDateTitle(const std::string& date) {
  return Sprintf("Stan magazynu na %s %s", D("dzień"_cp852).c_str(), date.c_str());
}

void PrintCurrentStock() {
  const WarehouseContext ctx = ActiveWarehouse();
  auto* report = new TPrnMgr("./cfg", ctx.temp_dir.c_str());
  // After a failed query the menu is skipped, but the report is still disposed of.
  if (BuildCurrentStock(report, ctx)) report->ReportMenu(" Aktualny stan magazynu ");
  report->DisposeObject(report);
}

namespace {

// " Stan magazynu na dzień "; nothing unless confirmed.
std::optional<StockAtDateChoice> AskStockAtDate() {
  if (gDeskTop == nullptr) return std::nullopt;
  auto* dialog = new TDialog(TRectangle(0, 0, 45, 9), D(" Stan magazynu na dzień "_cp852).c_str());
  dialog->options |= of::kCentreX | of::kCentreY;
  auto* date = new TDataInputLine(TRectangle(17, 2, 28, 3), 10);
  date->SetValidator(new TDataValidator(1));
  dialog->Insert(date);
  dialog->Insert(new TLabel(TRectangle(2, 2, 16, 3), D("Stan na dzień:"_cp852).c_str(), date));
  // Two rows, so that both items show.
  auto* options = new TCheckBoxes(
      TRectangle(17, 4, 43, 6),
      MakeStrItem("Drukuj stany zerowe", MakeStrItem(D("Z wartością zakupu"_cp852).c_str(), nullptr)));
  // 1 + 2, so both options start ticked.
  options->value = 3;
  dialog->Insert(options);
  dialog->Insert(new TLabel(TRectangle(10, 4, 16, 5), "Opcje:", options));
  dialog->Insert(new TStaticChar(TRectangle(1, 6, 45, 7), FrameChars[frame::kHLine]));
  dialog->Insert(new TButton(TRectangle(20, 7, 31, 9), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(32, 7, 43, 9), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  SetLineText(date, TodayText());
  // The date is already filled with today's, so the cursor starts on the options.
  dialog->FocusSubview(options);
  std::optional<StockAtDateChoice> choice;
  // The fields belong to the dialog, so the choice is copied out before DisposeObject destroys
  // them. Any other way of closing leaves choice empty, and PrintStockAtDate then stops.
  if (gDeskTop->RunModal(dialog) == cm::kOK) {
    choice.emplace();
    choice->date = date->text;
    choice->zero_stocks = (options->value & 1) != 0;
    choice->with_values = (options->value & 2) != 0;
  }
  dialog->DisposeObject(dialog);
  return choice;
}

}  // namespace

void PrintStockAtDate() {
  const auto choice = AskStockAtDate();
  if (!choice) return;
  const WarehouseContext ctx = ActiveWarehouse();
  auto* report = new TPrnMgr("./cfg", ctx.temp_dir.c_str());
  OpenBusyBox(0, "Przygotowanie raportu");
  const StockAtDateResult result = BuildStockAtDate(report, *choice, ctx);
  // Closed before the menu or the message opens, whatever the result was.
  CloseBusyBox();
  if (result == StockAtDateResult::kBuilt) report->ReportMenu(StockAtDateTitle(choice->date).c_str());
  report->DisposeObject(report);
  // Only the empty warehouse needs a message here; a failed goods query has already been reported.
  if (result == StockAtDateResult::kNoGoods)
    MessageBox(D("^cNie znazeziono^n^cżadnego towaru"_cp852).c_str(), 1026);
}

}  // namespace krx
