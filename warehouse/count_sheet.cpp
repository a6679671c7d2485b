/*
 * Prints the stocktaking sheet in three steps: a window asks for a goods group and whether zero
 * stocks are listed, a statement is put together from the answers, and each row becomes a numbered
 * line with a rule under it. PrintCountSheet drives them: it stops when there is no choice, and
 * offers the report only when BuildCountSheet returned true. The group's id is looked up from the
 * text left in the window's line.
 */
#include "warehouse/count_sheet.h"

#include <optional>

#include "app/registers/pick_lists.h"
#include "app/toolkit/company_header.h"
#include "app/toolkit/sinput_line.h"
#include "app/registers/record_form_fields.h"
#include "app/toolkit/toolkit_display.h"
#include "tesselkit/application.h"
#include "tesselkit/button.h"
#include "tesselkit/clock.h"
#include "tesselkit/cluster.h"
#include "tesselkit/column.h"
#include "tesselkit/desktop.h"
#include "tesselkit/frame.h"
#include "tesselkit/history.h"
#include "tesselkit/label.h"
#include "tesselkit/literal.h"
#include "tesselkit/prnmgr.h"
#include "tesselkit/validator.h"
#include "tesselkit/window.h"

namespace krx {

namespace {

// Serves as the list's extra entry and as the line's first text, which IndexOfText then looks up,
// so both uses must share this exact string, blanks included. Its 13 characters are also the
// length the group line is made with.
constexpr const char* kAllGroupsText = " <wszystkie> ";
// The widths 4+10+13+40+10+12+12 make 101 and the six blanks between them bring a line to 107, the
// length of the rules. The goods lines put a bar in place of each blank, so a width changed here
// must change there too.
constexpr const char* kLineFormat = "%4s %-10s %-13s %-40s %-10s %12s %12s";

std::string D(std::string_view cp852) { return ToDisplayCharset(cp852); }

// The choice window; nothing when it was not confirmed.
std::optional<CountSheetChoice> AskCountSheetChoice() {
  if (gDeskTop == nullptr) return std::nullopt;
  auto* dialog = new TDialog(TRectangle(0, 0, 41, 8), " Karta spisowa ");
  dialog->options |= of::kCentreX | of::kCentreY;
  auto* group = new TSInputLine(TRectangle(21, 2, 35, 3), 13);
  group->SetValidator(new THistoryValidator(1));
  dialog->Insert(group);
  dialog->Insert(new TLabel(TRectangle(2, 2, 20, 3), D("Dla grupy towarów:"_cp852).c_str(), group));
  auto* groups = new THistory(TRectangle(36, 2, 39, 3), group);
  FillListFromTable("Kategoria", "Nazwa", "Nazwa", groups, nullptr);
  groups->AddItem(kAllGroupsText, static_cast<std::int32_t>(kAllGroups));
  dialog->Insert(groups);
  auto* options = new TCheckBoxes(TRectangle(2, 4, 30, 5), MakeStrItem(D("Drukawać stany zerowe"_cp852).c_str(), nullptr));
  options->value = 1;
  dialog->Insert(options);
  dialog->Insert(new TButton(TRectangle(17, 6, 28, 8), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(29, 6, 40, 8), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  SetLineText(group, kAllGroupsText);
  dialog->FocusSubview(group);
  std::optional<CountSheetChoice> choice;
  if (gDeskTop->RunModal(dialog) == cm::kOK) {
    choice.emplace();
    // The line, the list and the check box belong to the dialog, so their values are copied out
    // before DisposeObject.
    choice->group_text = group->text;
    choice->group_id = groups->IndexOfText(group->text);
    choice->zero_stocks = (options->value & 1) != 0;
  }
  dialog->DisposeObject(dialog);
  return choice;
}

}  // namespace

bool BuildCountSheet(TPrnMgr* report, const CountSheetChoice& choice, const WarehouseContext& ctx) {
  std::string city;
  PrintCompanyHeader(report, &city);
  const bool one_group = choice.group_id != kAllGroups;
  report->AddText(Sprintf("%63s, dnia %s", city.c_str(), TodayText()).c_str());
  report->AddText(Sprintf("%5sStany magazynowe na %s: %s", "", D("dzień"_cp852).c_str(), TodayText()).c_str());
  report->AddText(Sprintf("%5sMagazyn: %s /%s", "", ctx.name.c_str(), ctx.index.c_str()).c_str());
  if (one_group) report->AddText(Sprintf("%7sGrupa: %s", "", choice.group_text.c_str()).c_str());
  report->AddText(FrameRule(frame::kHLine, 80).c_str());
  report->AddText("%CONDENSED_ON ");
  report->AddText(Sprintf(kLineFormat, " ", " ", " ", " ", " ", "Stan", "Stan").c_str());
  report->AddText(Sprintf(kLineFormat, "Lp.", "Grupa", "Kod", "Nazwa", "Jedn.", D("bieżący"_cp852).c_str(),
                         "wg spisu")
                      .c_str());
  report->AddText(FrameRule(frame::kDHLine, 107).c_str());

  SqlConnection& db = ProgramConnection();
  SqlStatement sql(
      db,
      "SELECT Kod,Kategoria.Nazwa,Magazyn.Nazwa,Il_Jedn,Stan FROM Magazyn,Kategoria WHERE Kategoria_ID=Kategoria.ID");
  // Each condition joins only when chosen, and ORDER BY comes with the last part because no
  // condition may follow it. For group 7 without zero stocks the added text is " AND
  // Magazyn.Kategoria_ID=? AND Stan<>0.00 AND Magazyn.Filia_ID=? ORDER BY Kategoria.Nazwa", taking
  // 7 and then ctx.id.
  if (one_group) sql.Add(" AND Magazyn.Kategoria_ID=?", choice.group_id);
  if (!choice.zero_stocks) sql.Add(" AND Stan<>0.00");
  sql.Add(" AND Magazyn.Filia_ID=? ORDER BY Kategoria.Nazwa", ctx.id);
  auto rows = db.Query(sql, {"u_spis", 118, 120});
  // The heading is already in the report here, so on false the caller must drop the report. A
  // statement that finds no rows is not a failure and leaves a sheet with its heading alone.
  if (!rows) return false;
  const char bar = FrameBar();
  const std::string separator = FrameRule(frame::kHLine, 107);
  for (long number = 1; rows->Next(); ++number) {
    // Group and code change places: the statement gives Kod as column 0 and the group name as
    // column 1. The bar after the stock stands at column 95, which leaves 12 of the 107 for the
    // quantity written by hand.
    report->AddText(Sprintf("%4ld%c%s%c%s%c%s%c%s%c%12.2lf%c", number, bar, FitColumn(rows->Text(1), 10).c_str(), bar,
                           FitColumn(rows->Text(0), 13).c_str(), bar, FitColumn(rows->Text(2), 40).c_str(), bar,
                           FitColumn(rows->Text(3), 10).c_str(), bar, ColumnDouble(*rows, 4), bar)
                        .c_str());
    report->AddText(separator.c_str());
  }
  return true;
}

void PrintCountSheet() {
  const auto choice = AskCountSheetChoice();
  if (!choice) return;
  const WarehouseContext ctx = ActiveWarehouse();
  auto* report = new TPrnMgr("./cfg", ctx.temp_dir.c_str());
  if (BuildCountSheet(report, *choice, ctx)) report->ReportMenu("Karta spisowa");
  report->DisposeObject(report);
}

void EnterCountedStock() {}

}  // namespace krx
