/*
 * Turns a chosen period into a one-page summary of the book. A modal dialog yields two SQL dates,
 * one query sums the eight stored amounts, and a formatting step makes text lines that are added
 * to a report object and offered in its menu. A cancelled dialog or a failed query comes back as
 * an empty optional and ends the run before the menu. Amounts are matched by position alone, so
 * the SELECT list, the amounts array and the code that indexes it must change together.
 */
#include "ledger/ledger_sums.h"

#include <cstdio>
#include <optional>

#include "app/toolkit/dates.h"
#include "app/toolkit/toolkit_display.h"
#include "ledger/ledger_conf.h"
#include "ledger/period_fields.h"
#include "ledger/report_header.h"
#include "tesselkit/application.h"
#include "tesselkit/frame.h"
#include "tesselkit/inputline.h"
#include "tesselkit/literal.h"
#include "tesselkit/money.h"
#include "tesselkit/numtext.h"
#include "tesselkit/prnmgr.h"
#include "tesselkit/statictext.h"
#include "tesselkit/window.h"

namespace krx::ledger {

namespace {

constexpr const char* kUnit = "u_sumy";

std::string HLine(std::size_t count) { return std::string(count, static_cast<char>(FrameChars[frame::kHLine])); }

// "%-60s %12.2lf" (a column) or "%-15s %12.2lf" (a total).
std::string Row(const char* cp852_label, int width, double value) {
  char line[128];
  // Value 1250.5 under "Wydatki" with width 15 gives the label, eight blanks of padding, one space
  // and "     1250.50". Both widths are minimums, so a longer number moves the right edge instead
  // of losing digits.
  std::snprintf(line, sizeof line, "%-*s %12.2lf", width, ToDisplayCharset(cp852_label).c_str(), Round2(value));
  return line;
}

struct Period {
  std::string from, to;  // SQL dates
};

// "Okres sumowania": both dates required, empty at the start.
std::optional<Period> AskPeriod() {
  TDialog* dialog = new TDialog(TRectangle(0, 0, 52, 6), "Okres sumowania");
  dialog->options |= of::kCentreX | of::kCentreY;
  const PeriodFields period = InsertPeriodFields(dialog);
  dialog->Insert(new TStaticChar(TRectangle(1, 3, 52, 4), FrameChars[frame::kHLine]));
  InsertOkAndCancel(dialog, 24, 4);
  dialog->FocusSubview(period.from);
  std::optional<Period> chosen;
  // The two lines belong to the dialog, so their text is turned into strings here, before
  // DisposeObject. Any result other than kOK leaves `chosen` empty.
  if (gDeskTop->RunModal(dialog) == cm::kOK) chosen = Period{DateToSql(period.from->text), DateToSql(period.to->text)};
  dialog->DisposeObject(dialog);
  return chosen;
}

void PrintSums(const Period& period) {
  TPrnMgr* report = new TPrnMgr("./cfg", gConf->temp_dir.c_str());
  for (const std::string& line : CompanyHeaderLines(OpcjeReader(kUnit))) report->AddText(line.c_str());
  report->AddText(HLine(80).c_str());
  report->AddText(("Sumy za okres od " + period.from + " do " + period.to).c_str());
  report->AddText(HLine(80).c_str());
  const std::optional<EntryAmounts> sums = ReadAmountSums(ProgramConnection(), period.from, period.to, kUnit);
  // The header lines are already in the report by now; it is dropped whole, so no half-filled page
  // reaches the menu.
  if (!sums) {
    report->DisposeObject(report);
    return;
  }
  for (const std::string& line : SumsReportLines(*sums)) report->AddText(line.c_str());
  report->ReportMenu("Sumy PKPiR");
  report->DisposeObject(report);
}

}  // namespace

std::optional<EntryAmounts> ReadAmountSums(SqlConnection& db, const std::string& from, const std::string& to,
                                           const char* unit) {
  // The condition is a statement of its own that fills the single "?" of the SELECT, so one query
  // text serves both kinds of period.
  const SqlStatement period = to.empty() ? SqlStatement(db, "Data<?", from)
                                         : SqlStatement(db, "Data>=? AND Data<=?", from, to);
  SqlStatement sql(
      db,
      "SELECT sum(Przychod1),sum(Przychod2),sum(Koszt1),sum(Koszt2),sum(Koszt3),sum(Koszt4),sum(Koszt5),sum(Inne) FROM Kpir WHERE ?",
      period);
  auto rows = db.Query(sql, {unit, __LINE__});
  if (!rows) return std::nullopt;
  // An aggregate without GROUP BY gives one row even when no entry matches, so a missing row is an
  // error and not an empty period. It is reported here because the query itself succeeded.
  if (!rows->Next()) {
    ReportSqlError(db.LastError(), {unit, __LINE__});
    return std::nullopt;
  }
  EntryAmounts sums{};
  // Result column i goes to amount i, which holds only while the SELECT names the columns in table
  // order.
  for (std::size_t i = 0; i < kAmountCount; ++i) sums[i] = TextToDouble(rows->CStr(i));
  return sums;
}

std::vector<std::string> SumsReportLines(const EntryAmounts& sums) {
  // Row i of the table pairs label i with columns[i]. Labels without the _cp852 suffix are plain
  // ASCII, whose bytes are the same in that code page.
  static constexpr const char* kColumnLabels[kSummedColumns] = {
      " 7 - Wartość sprzedanych towarów i usług"_cp852,
      " 8 - Pozostałe przychody"_cp852,
      " 9 - Razem przychód"_cp852,
      "10 - Zakup towarów handlowych i materiałów wg cen zakupu"_cp852,
      "11 - Koszty uboczne zakupu",
      "12 - Koszty reprezentacji i reklamy objęte limitem"_cp852,
      "13 - Wynagrodzenia w gotówce i naturze"_cp852,
      "14 - Pozostałe wydatki"_cp852,
      "15 - Razem wydatki (12+13+14)",
      "16 - Inne",
  };
  const BookAmounts columns = BookColumns(sums);
  const double revenue = sums[0] + sums[1];
  // All six cost amounts count, not just those named in the label of column 15: costs of 10, 20,
  // 30, 40 and 50 with 5 in Inne give 155, while 12+13+14 is 120.
  const double expenses = sums[2] + sums[3] + sums[4] + sums[5] + sums[6] + sums[7];
  // Decided on whole grosze: a difference of float rounding between equal
  // revenue and expenses is no loss (nor a "-0.00").
  const double result = Round2(revenue - expenses);

  std::vector<std::string> lines;
  char heading[128];
  std::snprintf(heading, sizeof heading, "%-60s %12s", ToDisplayCharset("Kolumna księgi"_cp852).c_str(),
                ToDisplayCharset("Wartość"_cp852).c_str());
  lines.emplace_back(heading);
  lines.push_back(HLine(78));
  for (std::size_t i = 0; i < kSummedColumns; ++i) lines.push_back(Row(kColumnLabels[i], 60, columns[i]));
  lines.push_back(HLine(78));
  lines.emplace_back(" ");
  lines.push_back(Row("Przychód"_cp852, 15, revenue));
  lines.push_back(Row("Wydatki", 15, expenses));
  lines.push_back(HLine(30));
  // Zero counts as income. Revenue of 1000.00 against expenses of 1250.50 prints "Strata" with
  // -250.50, the minus sign kept.
  lines.push_back(Row(result < 0 ? "Strata" : "Dochód"_cp852, 15, result));
  return lines;
}

void ShowLedgerSums() {
  const std::optional<Period> period = AskPeriod();
  if (period) PrintSums(*period);
}

}  // namespace krx::ledger
