/*
 * Asks for the print options, reads the period's entries from the Kpir table and turns them into a
 * report the user can handle from a menu. PrintLedger drives it: AskOptions yields the choices or
 * nothing, ComposeBook runs the queries and feeds each row to BookFolios, whose lines go straight
 * into the report. The ordinal and the sums of the earlier entries are read first, because the
 * first folio continues from them. A failed query ends the run with a null report; whoever
 * receives a report has to dispose of it.
 */
#include "ledger/book_printout.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>

#include "app/toolkit/dates.h"
#include "app/toolkit/toolkit_display.h"
#include "ledger/book_layouts.h"
#include "ledger/book_lines.h"
#include "ledger/ledger_conf.h"
#include "ledger/ledger_sums.h"
#include "ledger/period_fields.h"
#include "ledger/report_header.h"
#include "tesselkit/application.h"
#include "tesselkit/cluster.h"
#include "tesselkit/frame.h"
#include "tesselkit/inputline.h"
#include "tesselkit/label.h"
#include "tesselkit/literal.h"
#include "tesselkit/numtext.h"
#include "tesselkit/prnmgr.h"
#include "tesselkit/statictext.h"
#include "tesselkit/validator.h"
#include "tesselkit/window.h"

namespace krx::ledger {

namespace {

constexpr const char* kUnit = "u_wydruk";

// The ordinal of the period's first entry: one after every earlier entry,
// whatever its year.
std::optional<long> FirstOrdinal(SqlConnection& db, const std::string& from) {
  // The strict comparison complements the "Data>=?" of the main query, so an entry on the first
  // day is counted in the period and not before it. With 41 earlier entries the first ordinal is
  // 42.
  SqlStatement sql(db, "SELECT ID FROM Kpir WHERE Data<?", from);
  auto rows = db.Query(sql, {kUnit, __LINE__});
  if (!rows) return std::nullopt;
  return static_cast<long>(rows->RowCount()) + 1;
}

// A stored amount as the server sends it ("-12.50"), 0 for none. The same
// value strtod gives, found in a fraction of its time: a long book reads
// nine of them an entry.
double StoredAmount(std::string_view text) {
  double value = 0;
  // from_chars takes the point as decimal sign whatever the locale. An empty text is an error to
  // it and so gives 0.
  if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc()) return 0;
  return value;
}

// "Opcje wydruku": the period, the column set and the entries per folio.
std::optional<BookOptions> AskOptions() {
  TDialog* dialog = new TDialog(TRectangle(0, 0, 52, 15), "Opcje wydruku");
  dialog->options |= of::kCentreX | of::kCentreY;
  const PeriodFields period = InsertPeriodFields(dialog);
  // The order is that of the column sets 0 to 4, as the index of the chosen button is used as the
  // set number.
  const std::string items[kColumnSetCount] = {
      ToDisplayCharset("Cała tabela (kolumny 1-17)"_cp852), ToDisplayCharset("Liczba prządkowa i kolumy 2-6"_cp852),
      ToDisplayCharset("Liczba prządkowa i kolumy 7-17"_cp852),
      ToDisplayCharset("Liczba prządkowa i kolumy 7-15"_cp852),
      ToDisplayCharset("Liczba prządkowa i kolumy 15-17"_cp852)};
  TStrItem* list = nullptr;
  // Runs backwards because each item is given the one that follows it; the list thus ends up
  // starting with item 0.
  for (int i = kColumnSetCount - 1; i >= 0; --i) list = MakeStrItem(items[i].c_str(), list);
  auto* sets = new TRadioButtons(TRectangle(2, 5, 51, 10), list);
  dialog->Insert(sets);
  dialog->Insert(new TLabel(TRectangle(2, 4, 50, 5), "~K~olumny tabeli do wydruku", sets));
  auto* rows = new TInputLine(TRectangle(28, 11, 31, 12), 2);
  rows->SetValidator(new TCyfryValidator(1));
  dialog->Insert(rows);
  dialog->Insert(new TLabel(TRectangle(2, 11, 27, 12), ToDisplayCharset("Ilość pozycji ~n~a stronie:"_cp852).c_str(),
                            rows));
  dialog->Insert(new TStaticChar(TRectangle(1, 12, 52, 13), FrameChars[frame::kHLine]));
  InsertOkAndCancel(dialog, 24, 13);
  dialog->FocusSubview(period.from);
  std::optional<BookOptions> chosen;
  // Any result other than OK leaves `chosen` empty, which the caller takes as a cancelled
  // printout.
  if (gDeskTop->RunModal(dialog) == cm::kOK) {
    std::uint16_t set = 0;
    sets->GetData(&set);
    // The fields are read while the dialog still exists; they must not be touched after it is
    // disposed of below.
    chosen = BookOptions{DateToSql(period.from->text), DateToSql(period.to->text), set, rows->text};
  }
  dialog->DisposeObject(dialog);
  return chosen;
}

}  // namespace

// Returns null when one of the three reads fails. A period without entries is no failure: it gives
// a report to which no line was added.
TPrnMgr* ComposeBook(SqlConnection& db, const BookOptions& options, const std::string& temp_dir) {
  const unsigned rows_per_page = TextToUShort(options.rows_per_page.c_str());
  const std::optional<long> ordinal = FirstOrdinal(db, options.from);
  // This check and the one on the sums come before the report is created, so these two exits have
  // nothing to dispose of.
  if (!ordinal) return nullptr;
  // Every entry before the period, carried into its first folio.
  const std::optional<EntryAmounts> carries = ReadAmountSums(db, options.from, "", kUnit);
  if (!carries) return nullptr;
  TPrnMgr* report = new TPrnMgr("./cfg", temp_dir.c_str());
  std::array<std::string, 3> header = CompanyHeaderLines(OpcjeReader(kUnit));
  SqlStatement sql(
      db,
      "SELECT Data,Nr_dowodu,Firma,Adres,Opis,Przychod1,Przychod2,Koszt1,Koszt2,Koszt3,Koszt4,Koszt5,Inne,Uwagi FROM Kpir WHERE Data>=? AND Data<=? ORDER BY Data",
      options.from, options.to);
  auto rows = db.Query(sql, {kUnit, __LINE__});
  if (!rows) {
    report->DisposeObject(report);
    return nullptr;
  }
  // The carried sums go through BookColumns as the entries' amounts do, so that both are indexed
  // by book column when they are added. The sink keeps the bare report pointer, which is valid
  // because `folios` ends with this function.
  BookFolios folios(options.column_set, rows_per_page, *ordinal, BookColumns(*carries), std::move(header),
                    [report](const std::string& line) { report->AddText(line.c_str()); });
  BookEntry entry;
  while (rows->Next()) {
    entry.date = rows->Text(0);
    entry.number = rows->Text(1);
    entry.firm = rows->Text(2);
    entry.address = rows->Text(3);
    entry.description = rows->Text(4);
    // The positions follow the SELECT list: Przychod1 to Inne are 5 to 12 and Uwagi is 13. A
    // change to the list has to be carried over to these numbers.
    for (std::size_t i = 0; i < kAmountCount; ++i) entry.amounts[i] = StoredAmount(rows->Text(5 + i));
    entry.remarks = rows->Text(13);
    folios.Add(entry);
  }
  // Writes the sums of a last folio that is not full; does nothing when the last entry already
  // closed it.
  folios.Finish();
  return report;
}

void PrintLedger() {
  const std::optional<BookOptions> options = AskOptions();
  if (!options) return;
  TPrnMgr* report = ComposeBook(ProgramConnection(), *options, gConf->temp_dir);
  if (report == nullptr) return;
  report->ReportMenu("PKPiR");
  report->DisposeObject(report);
}

}  // namespace krx::ledger
