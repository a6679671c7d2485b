/*
 * Builds the report of money paid in and out over a chosen period, for the cash register or for
 * the bank, and shows and prints it. ShowCashReport asks for the period and opens a modal window,
 * whose constructor has LoadCashReport query the vouchers and receipts, add them up and order them
 * through CashRowOrder. The list, the totals and the printout all work from that one loaded
 * CashReport, so they agree without asking the server again. The rows take their texts from the
 * query results, which is why the report keeps those results beside the rows. A bound of the
 * period that is not set adds no condition to the queries.
 */
#include "cash/cash_report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "app/toolkit/company_header.h"
#include "app/toolkit/dates.h"
#include "app/toolkit/toolkit_display.h"
#include "cash/report_text.h"
#include "cash/voucher_page.h"
#include "mgbase/tconf.h"
#include "tesselkit/busybox.h"
#include "tesselkit/application.h"
#include "tesselkit/button.h"
#include "tesselkit/clock.h"
#include "tesselkit/column.h"
#include "tesselkit/date_order.h"
#include "tesselkit/desktop.h"
#include "tesselkit/event.h"
#include "tesselkit/frame.h"
#include "tesselkit/inputline.h"
#include "tesselkit/label.h"
#include "tesselkit/listbox.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/numtext.h"
#include "tesselkit/prnmgr.h"
#include "tesselkit/scrollbar.h"
#include "tesselkit/statictext.h"
#include "tesselkit/validator.h"
#include "tesselkit/window.h"

namespace krx {

namespace {

using namespace report_text;

// Goes with a line number into the queries made here, to tell where each came from.
constexpr const char* kUnit = "u_rapkas";
// Commands of the window's own buttons, told apart in TCashReportWindow::HandleEvent.
constexpr std::uint16_t kCmPrint = 203, kCmPreview = 221, kCmVoucher = 224;
// Stands in titles and headings for a bound that was left out.
constexpr const char* kNoDate = "----.--.--";


std::string DateText(TPackedDate date) {
  char text[16];
  FormatPackedDate(date, text);
  return text;
}

// KP vouchers and receipts both count as income. The answer decides the amount's column on the
// printout and, within one day, the place in the order.
bool Income(const CashRow& row) { return row.kind != CashRowKind::kKW; }

// Every receipt has the same description, so its rows do not keep it.
std::string DescriptionOf(const CashRow& row) {
  return row.kind == CashRowKind::kReceipt ? "Paragon detaliczny" : std::string(row.description);
}

// A whole number as the server sends it.
long ReadLong(const char* text) {
  // Stops at the first character that is not a digit, so an empty text gives 0. The sign is put
  // back at the end: "-12" is read as 12 and returned as -12.
  bool negative = *text == '-';
  if (negative) ++text;
  long value = 0;
  while (*text >= '0' && *text <= '9') value = value * 10 + (*text++ - '0');
  return negative ? -value : value;
}

// An amount as the server sends a two-decimal column ("-1234.56"); any
// other form goes to the C library. Whole grosze divided by 100 give the
// same double as the library's reading of the text.
double ReadAmount(const char* text) {
  // "-1234.56" goes through as 1234, then 1234 * 100 + 50 + 6 = 123456 grosze, then 1234.56, and
  // the sign comes last.
  const char* p = text;
  const bool negative = *p == '-';
  if (negative) ++p;
  long long grosze = 0;
  int digits = 0;
  // Fifteen digits and the two decimals make at most 17, which fits a long long. A longer number
  // stops here on a digit instead of the point and so goes to TextToDouble.
  while (*p >= '0' && *p <= '9' && digits < 15) {
    grosze = grosze * 10 + (*p++ - '0');
    ++digits;
  }
  // The tests run left to right and stop at the first mismatch, so a text that ends early is not
  // read past its terminator.
  if (digits == 0 || p[0] != '.' || p[1] < '0' || p[1] > '9' || p[2] < '0' || p[2] > '9' || p[3] != '\0')
    return TextToDouble(text);
  grosze = grosze * 100 + (p[1] - '0') * 10 + (p[2] - '0');
  const double value = static_cast<double>(grosze) / 100;
  return negative ? -value : value;
}

// "YYYY-MM-DD" as the server sends a date; anything else leaves `date`.
void ReadDate(std::string_view text, TPackedDate& date) {
  // The length is settled first because the parts are read from fixed positions: 0-3, 5-6 and 8-9.
  if (text.size() != 10) return;
  auto digits = [&](std::size_t from, std::size_t count, unsigned& value) {
    value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return true;
  };
  // The parts are read into locals and stored only once all three are good, so a bad day cannot
  // leave a new year beside an old month.
  unsigned year, month, day;
  if (!digits(0, 4, year) || !digits(5, 2, month) || !digits(8, 2, day)) return;
  date.year = static_cast<std::uint16_t>(year);
  date.month = static_cast<std::uint8_t>(month);
  date.day = static_cast<std::uint8_t>(day);
}

// "SUM(...)" of one statement; nothing for a NULL sum or a failure (shown).
std::optional<double> Sum(SqlConnection& db, const SqlStatement& sql, long line) {
  // SUM over no rows is NULL, so a period without documents ends here as well. The callers then
  // keep the value they had.
  auto res = db.Query(sql, {kUnit, line});
  if (!res || !res->Next() || res->IsNull(0)) return std::nullopt;
  return TextToDouble(res->CStr(0));
}

// The period's bounds that are set, each after " AND ".
SqlStatement DateClauses(SqlConnection& db, const std::optional<std::string>& from,
                         const std::optional<std::string>& to) {
  // Both bounds belong to the period. With neither set the statement stays empty and adds nothing
  // where it is put in.
  SqlStatement sql(db);
  if (from) sql.Add(" AND Data>=?", *from);
  if (to) sql.Add(" AND Data<=?", *to);
  return sql;
}

// One of the three row statements, its rows still in the result.
struct Fetched {
  // Holds a result whenever an entry is in the list, since only successful queries are added;
  // AddRows relies on that.
  std::optional<SqlResult> result;
  // Tells AddRows which columns to expect and the loader which sum the amounts go to.
  CashRowKind kind;
};

// Adds the rows of `fetched` to `rows` and their amounts to `sum`.
void AddRows(Fetched& fetched, std::vector<CashRow>& rows, double& sum) {
  // Columns are read by position, so this must change together with the SELECT lists in
  // LoadCashReport: four columns for receipts, seven for KP and KW. The rows are appended, so
  // calls for several results build up one list.
  SqlResult& res = *fetched.result;
  const bool receipt = fetched.kind == CashRowKind::kReceipt;
  while (res.Next()) {
    CashRow& row = rows.emplace_back();
    row.kind = fetched.kind;
    row.id = ReadLong(res.CStr(0));
    row.number = ReadLong(res.CStr(1));
    if (receipt) {
      ReadDate(res.Text(2), row.date);
      row.amount = ReadAmount(res.CStr(3));
    } else {
      row.party = res.Text(2);
      ReadDate(res.Text(3), row.date);
      row.amount = ReadAmount(res.CStr(4));
      row.description = res.Text(5);
      row.document_id = ReadLong(res.CStr(6));
    }
    sum += row.amount;
  }
}

std::string NumberText(const CashRow& row, bool cash, bool printout) {
  // Bank rows show a word instead of a number. On screen each form is 7 characters wide for
  // numbers up to four digits, so the columns line up: number 12 gives "KP   12", and "wpłata"
  // gets a trailing space to match "wypłata". The printout leaves out the padding, as FitColumn
  // sets the width there.
  if (!cash) return D(row.kind == CashRowKind::kKW ? "wypłata"_cp852 : (printout ? "wpłata"_cp852 : "wpłata "_cp852));
  const char* format = row.kind == CashRowKind::kKP ? (printout ? "KP %ld" : "KP %4ld")
                       : row.kind == CashRowKind::kKW ? (printout ? "KW %ld" : "KW %4ld")
                                                      : (printout ? "Par%ld" : "Par%4ld");
  return Format(format, row.number);
}

std::string PeriodText(const std::optional<std::string>& from, const std::optional<std::string>& to) {
  // With only the first bound set this gives that date, " do: " and the dashes of kNoDate.
  return (from ? *from : kNoDate) + std::string(" do: ") + (to ? *to : kNoDate);
}

// A date line of the period dialog; empty is allowed.
TInputLine* DateLine(TDialog* dialog, int left) {
  // The line is inserted into the dialog, so the returned pointer is of use only until the dialog
  // is disposed of.
  auto* line = new TDataInputLine(TRectangle(left, 2, left + 11, 3), 10);
  line->SetValidator(new TDataValidator(0));
  dialog->Insert(line);
  return line;
}

// The period dialog: the typed dates, empty when left out.
std::uint16_t AskCashReportPeriod(std::string& from, std::string& to) {
  // `from` and `to` change only when the dialog is closed with OK; after any other command they
  // keep what the caller passed.
  auto* dialog = new TDialog(TRectangle(0, 0, 52, 8), " Raport kasowy ");
  dialog->options |= of::kCentreX | of::kCentreY;
  dialog->Insert(new TStaticText(TRectangle(2, 2, 21, 3), D("Przedział czasu od:"_cp852).c_str()));
  TInputLine* start = DateLine(dialog, 22);
  dialog->Insert(new TStaticText(TRectangle(35, 2, 38, 3), "do:"));
  TInputLine* end = DateLine(dialog, 39);
  dialog->Insert(new TStaticChar(TRectangle(1, 5, 52, 6), FrameChars[frame::kHLine]));
  dialog->Insert(new TButton(TRectangle(25, 6, 36, 8), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(37, 6, 48, 8), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  dialog->FocusSubview(start);
  const std::uint16_t command = gDeskTop->RunModal(dialog);
  // The texts are copied before the dialog, which holds both lines, is disposed of.
  if (command == cm::kOK) {
    from = start->text;
    to = end->text;
  }
  dialog->DisposeObject(dialog);
  return command;
}

// Makes the text of a row only when the list asks for it, so a long report needs no second copy of
// itself as text.
class TCashListBox : public TListBox {
 public:
  TCashListBox(TRectangle rect, TScrollBar* bar, const CashReport& report, bool cash)
      : TListBox(rect, 1, bar), report_(report), cash_(cash) {}
  const char* ItemText(int index, int) override {
    // Any index outside the report gets nullptr. Otherwise the pointer leads into text_ and holds
    // only until the next call, which overwrites it.
    if (index < 0 || static_cast<std::size_t>(index) >= report_.size()) return nullptr;
    text_ = CashRowText(report_[static_cast<std::size_t>(index)], cash_);
    return text_.c_str();
  }

 private:
  // Refers to the window's own data_, which Load fills after this box is made; the report must
  // outlive the box.
  const CashReport& report_;
  bool cash_;
  std::string text_;
};

// Shows one loaded report with its totals and prints it, or the voucher of the focused row. The
// bounds are kept in the form the queries take.
class TCashReportWindow : public TDialog {
 public:
  TCashReportWindow(const std::string& title, bool cash, std::optional<std::string> from,
                    std::optional<std::string> to)
      : TDialog(TRectangle(0, 0, 79, 21), title.c_str()), cash_(cash), from_(std::move(from)), to_(std::move(to)) {
    options |= of::kCentreX | of::kCentreY;
    auto* bar = new TScrollBar(TRectangle(78, 3, 79, 14));
    // data_ is still empty here. The list keeps a reference to it and learns the number of rows
    // from Load.
    list_ = new TCashListBox(TRectangle(1, 3, 77, 14), bar, data_, cash);
    Insert(bar);
    Insert(list_);
    const char vl = VLine();
    Insert(new TLabel(TRectangle(2, 2, 70, 3),
                      Format(" Data     %c Nr    %c %s     %c %s      %c Kontrahent", vl, vl,
                             D("Przychód"_cp852).c_str(), vl, D("Rozchód"_cp852).c_str(), vl)
                          .c_str(),
                      list_));
    // Each label is 17 characters long and starts in column 2, so its text ends before column 20,
    // where the totals begin. The order of the labels is the order in which Load fills totals_.
    const char* labels[3] = {"           Przed:", "      W wybranym:", "Na ostatni dzień:"_cp852};
    for (int i = 0; i < 3; ++i) {
      Insert(new TStaticText(TRectangle(2, 15 + i, 26, 16 + i), D(labels[i]).c_str()));
      totals_[i] = new TStaticText(TRectangle(20, 15 + i, 79, 16 + i), "");
      Insert(totals_[i]);
    }
    Insert(new TButton(TRectangle(2, 19, 14, 21), D("Szczegóły"_cp852).c_str(), kCmPreview, bf::kDefault));
    Insert(new TButton(TRectangle(16, 19, 28, 21), "~D~rukuj", kCmPrint, 0));
    // Offered for the cash report only, since bank rows show no voucher number.
    if (cash) Insert(new TButton(TRectangle(30, 19, 52, 21), "dokument ~K~P/KW", kCmVoucher, 0));
    // Kept in a member because Load puts the focus here when there are no rows.
    close_ = new TButton(TRectangle(67, 19, 78, 21), "Zamknij", cm::kCancel, 0);
    Insert(close_);
    // Has to come last: it uses the list, the three totals and the closing button made above.
    Load();
  }

  void HandleEvent(TEventRecord* event) override {
    // The dialog goes first, and the kind is looked at only afterwards, as the base class may have
    // dealt with the event.
    TDialog::HandleEvent(event);
    if (event->kind != evkind::kCommand) return;
    switch (event->command) {
      case kCmPrint: PrintReport(false); break;
      case kCmPreview: PrintReport(true); break;
      case kCmVoucher: PrintVoucher(); break;
      default: return;
    }
    // Reached only for the three commands above; any other leaves through `default` still
    // unhandled.
    MarkEventHandled(event);
  }

 private:
  // Fills data_ and then brings the list, the focus and the totals in line with it. The item count
  // must be set after the data, because ItemText answers from data_.
  void Load() {
    OpenBusyBox(0, nullptr);
    data_ = LoadCashReport(ProgramConnection(), cash_, gConf->warehouse_id, from_, to_);
    CloseBusyBox();
    list_->SetItemCount(static_cast<int>(data_.size()));
    if (data_.size() != 0) {
      list_->SetFocusedItem(0);
      FocusSubview(list_);
    } else {
      FocusSubview(close_);
    }
    const CashTotals& t = data_.totals;
    // The last line adds the period to what came before it: 100 in and 40 out before, then 50 in
    // and 20 out, show as 150, 60 and 90.
    totals_[0]->SetText(CashTotalText(t.before_in, t.before_out).c_str());
    totals_[1]->SetText(CashTotalText(t.in, t.out).c_str());
    totals_[2]->SetText(CashTotalText(t.before_in + t.in, t.before_out + t.out).c_str());
  }

  const CashRow* Focused() const {
    // A negative index becomes a huge unsigned number, so this one comparison also covers it, as
    // well as an empty report.
    if (static_cast<std::size_t>(list_->focused) >= data_.size())
      return nullptr;
    return &data_[static_cast<std::size_t>(list_->focused)];
  }

  // Preview and printing share one composed text, so what is shown is what gets printed. An empty
  // report does nothing.
  void PrintReport(bool preview) {
    if (data_.size() == 0) return;
    auto* report = new TPrnMgr("./cfg", gConf->temp_dir.c_str());
    CashReportHeading heading;
    // Comes before ComposeCashReport for two reasons: it puts the company header at the top, and
    // it supplies the city for the date line.
    PrintCompanyHeader(report, &heading.city);
    heading.today = TodayText();
    heading.index = gConf->document_index;
    heading.first_name = gConf->first_name;
    heading.last_name = gConf->last_name;
    heading.from = from_;
    heading.to = to_;
    ComposeCashReport(report, cash_, data_, heading);
    if (preview) {
      report->Preview(" Raport kasowy ");
    } else {
      report->Print();
    }
    report->DisposeObject(report);
  }

  void PrintVoucher() {
    const CashRow* row = Focused();
    if (row == nullptr) return;
    // A receipt comes from Paragon and has neither party nor linked document, so there is no
    // voucher page to make for it.
    if (row->kind == CashRowKind::kReceipt) {
      MessageBox(D("^cOpcja dostępna tylko^n^cdla dokumentów KP/KW"_cp852).c_str(), mf::kInformation | mf::kOKButton);
      return;
    }
    const bool kp = row->kind == CashRowKind::kKP;
    VoucherPage page;
    page.table = kp ? VoucherTable::kKP : VoucherTable::kKW;
    page.date = DateText(row->date);
    page.number = row->number;
    page.index = gConf->document_index;
    page.name = std::string(row->party);
    page.name_split = 60;
    page.description = std::string(row->description);
    page.amount = row->amount;
    page.first_name = gConf->first_name;
    page.last_name = gConf->last_name;
    // Zero means that the voucher is linked to no document. A KP leads to an invoice in Fakt,
    // whose number gets the warehouse symbol and the index after slashes; a KW leads to PZH, whose
    // NrFakt is used as stored.
    if (row->document_id != 0) {
      SqlConnection& db = ProgramConnection();
      SqlStatement sql(db);
      if (kp) {
        sql.Add("SELECT Nr FROM Fakt WHERE ID=?", row->document_id);
      } else {
        sql.Add("SELECT NrFakt FROM PZH WHERE ID=?", row->document_id);
      }
      auto res = db.Query(sql, {kUnit, __LINE__});
      // When the look-up fails or finds nothing, the voucher is still composed, without a document
      // number from here.
      if (res && res->Next()) {
        page.document = std::string(res->Text(0));
        if (kp) page.document += "/" + gConf->warehouse_symbol + "/" + gConf->document_index;
      }
    }
    auto* report = new TPrnMgr("./cfg", gConf->temp_dir.c_str());
    ComposeVoucherPage(report, page, [](const char* key) { return ReadCompanySetting(key); });
    report->ReportMenu(Format(kp ? " KP %ld/%s " : " KW %ld/%s ", row->number, page.index.c_str()).c_str());
    report->DisposeObject(report);
  }

  bool cash_;
  std::optional<std::string> from_, to_;
  // Filled by Load; list_ holds a reference to it, so it is assigned in place and never exchanged
  // for another object.
  CashReport data_;
  TCashListBox* list_ = nullptr;
  // From top to bottom: before the period, within it, and both together.
  TStaticText* totals_[3] = {};
  TButton* close_ = nullptr;
};

}  // namespace

// Returns the positions of `rows` in report order and leaves the rows where they are. Equal rows
// keep the order in which they came.
std::vector<std::uint32_t> CashRowOrder(const std::vector<CashRow>& rows) {
  std::vector<std::uint32_t> order(rows.size());
  // The ranges below start from rows[0], so an empty report must leave here.
  if (rows.empty()) return order;
  // Each row's place as one number: its day, its kind (income before KW)
  // and its number, each counted from the smallest in the report and given
  // just the bits its range needs.
  const auto day = [](const CashRow& row) {
    // Five bits for the day and four for the month keep dates in calendar order: 2026-01-31 gives
    // 1037375 and 2026-02-01 gives 1037377. The gaps do no harm, as only the order counts.
    return static_cast<std::uint64_t>(row.date.year) * 512 + row.date.month * 32u + row.date.day;
  };
  std::uint64_t first_day = day(rows[0]), last_day = first_day;
  long low = rows[0].number, high = low;
  for (const CashRow& row : rows) {
    first_day = std::min(first_day, day(row));
    last_day = std::max(last_day, day(row));
    low = std::min(low, row.number);
    high = std::max(high, row.number);
  }
  // A range of 30 needs 5 bits. Zero is handled apart because __builtin_clzll is undefined for it;
  // a part that is the same in all rows then takes no bits at all.
  const auto bits = [](std::uint64_t range) { return range == 0 ? 0 : 64 - __builtin_clzll(range); };
  // Subtracted as unsigned numbers, since the distance between a very low and a very high long can
  // overflow a signed one.
  const int number_bits = bits(static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low));
  const int day_bits = bits(last_day - first_day);
  // The 1 is the bit for the kind. Numbers 1 to 1500 within one January take 11 + 1 + 5 = 17 bits.
  // Passing this test also keeps number_bits below 64, which the shift further down needs.
  if (number_bits + 1 + day_bits > 64) {
    // Too wide for one number: the plain comparison.
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    // Must give the same order as the keys below: day, income before KW, number, and for equals
    // the order of arrival.
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      const CashRow &ra = rows[a], &rb = rows[b];
      if (day(ra) != day(rb)) return day(ra) < day(rb);
      if (Income(ra) != Income(rb)) return Income(ra);
      return ra.number < rb.number;
    });
    return order;
  }
  // A stable radix sort by that number, 11 bits a pass (few enough
  // buckets to stay in the cache), leaving out the passes over bits that
  // all keys share.
  struct Key {
    // Day, kind and number packed together, with the day in the highest bits so that it decides
    // first.
    std::uint64_t order;
    // Where the row stands in `rows`; it travels with the key, and in the end it is the only part
    // returned.
    std::uint32_t index;
  };
  std::vector<Key> keys(rows.size());
  std::uint64_t varying = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const CashRow& row = rows[i];
    // Income gets 0 and KW 1, so KW comes later within a day. With 11 number bits and lowest
    // number 1, KW 12 on the fourth day gives 3 * 2 + 1 = 7, then 7 * 2048 + 11 = 14347.
    const std::uint64_t day_and_kind = (day(row) - first_day) << 1 | static_cast<std::uint64_t>(!Income(row));
    keys[i] = {day_and_kind << number_bits | (static_cast<std::uint64_t>(row.number) - static_cast<std::uint64_t>(low)),
               static_cast<std::uint32_t>(i)};
    // A bit stays clear here only if it is 0 in every key, so a digit that is 0 here cannot change
    // the order.
    varying |= keys[i].order;
  }
  std::vector<Key> spare(keys.size());
  constexpr int kDigitBits = 11;
  constexpr std::uint64_t kDigit = (1u << kDigitBits) - 1;
  // One place more than there are digit values, because each count is stored one place up.
  std::vector<std::uint32_t> count(kDigit + 2);
  // Goes from the lowest digit to the highest, so the last pass, over the most significant bits,
  // has the final word.
  for (int shift = 0; shift < 64; shift += kDigitBits) {
    if (((varying >> shift) & kDigit) == 0) continue;
    std::fill(count.begin(), count.end(), 0);
    for (const Key& key : keys) ++count[((key.order >> shift) & kDigit) + 1];
    // Turns the counts into starting places. For the digits 2, 0, 2 the counts are 1 at place 1
    // and 2 at place 3; summed up, digit 0 starts at 0 and digit 2 at 1.
    for (std::size_t d = 1; d < count.size(); ++d) count[d] += count[d - 1];
    // Walking forward puts equal digits down in the order they already had. Without that, each
    // pass would undo the work of the lower ones.
    for (const Key& key : keys) spare[count[(key.order >> shift) & kDigit]++] = key;
    // The sorted keys are in `keys` again after each pass, so a skipped pass needs no copying.
    keys.swap(spare);
  }
  for (std::size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].index;
  return order;
}

CashReport LoadCashReport(SqlConnection& db, bool cash, long warehouse, const std::optional<std::string>& from,
                          const std::optional<std::string>& to) {
  // Gathers the totals before the period, then the rows and totals within it. A failed query for
  // the opening or for an earlier sum leaves that figure as it was, while a failed row query ends
  // the loading with sums but no rows.
  CashReport report;
  CashTotals& t = report.totals;
  const char* bank = cash ? "N" : "T";
  {
    SqlStatement sql(db, "SELECT Kwota FROM KP WHERE Nr=0 AND Bank=?", bank);
    auto res = db.Query(sql, {kUnit, __LINE__});
    // The opening also serves as the income before the period until the KP sum below replaces it.
    if (res && res->Next()) t.opening = t.before_in = TextToDouble(res->CStr(0));
  }
  if (from) {
    SqlStatement kp(db, "SELECT SUM(Kwota) FROM KP WHERE Data<? AND Bank=?", *from, bank);
    if (auto sum = Sum(db, kp, __LINE__)) t.before_in = *sum;
    SqlStatement kw(db, "SELECT SUM(Kwota) FROM KW WHERE Data<? AND Bank=?", *from, bank);
    if (auto sum = Sum(db, kw, __LINE__)) t.before_out = *sum;
    // Receipts belong to the cash report only and are limited to one warehouse, unlike the
    // vouchers. Their sum is added, since before_in already holds the vouchers.
    if (cash) {
      SqlStatement receipts(db, "SELECT SUM(Brutto) FROM Paragon WHERE Data<? AND Filia_ID=?", *from, warehouse);
      if (auto sum = Sum(db, receipts, __LINE__)) t.before_in += *sum;
    }
  }
  // The three results are fetched first, so that the rows can be made in
  // one block of the right size, in the order KP, receipts, KW, which the
  // ordering keeps for equal rows. When one of the statements fails, the
  // rows of those before it still count in the sums.
  std::vector<Fetched> fetched;
  std::vector<CashRow> rows;
  const auto fetch = [&](const SqlStatement& sql, long line, CashRowKind kind) {
    auto res = db.Query(sql, {kUnit, line});
    if (!res) return false;
    // Reached only after a successful query, so a failure leaves the list with just the results
    // before it.
    fetched.push_back({std::move(res), kind});
    return true;
  };
  // Returns a reference into the report's totals, so AddRows adds straight to the right one.
  const auto sum_of = [&](Fetched& f) -> double& { return f.kind == CashRowKind::kKW ? t.out : t.in; };
  const auto give_up = [&] {
    // Runs only for the sums: the rows go into the local vector and are dropped, and the returned
    // report has none.
    for (Fetched& f : fetched) AddRows(f, rows, sum_of(f));
    return std::move(report);
  };
  // The period's bounds take the "?" right after each statement's own
  // condition: nothing when no bound is set.
  const SqlStatement period = DateClauses(db, from, to);
  // The join leaves out vouchers whose party is not in Odb, from the rows and so from the period's
  // sum as well.
  SqlStatement kp(db,
                  "SELECT KP.ID,Nr,Odb.Nazwa,Data,Kwota,Opis,Fakt_ID FROM KP,Odb WHERE Odb_ID=Odb.ID? AND KP.Bank=?",
                  period, bank);
  if (!fetch(kp, __LINE__, CashRowKind::kKP)) return give_up();
  if (cash) {
    // The first "?" takes the warehouse and the second the period's conditions.
    SqlStatement receipts(db, "SELECT Paragon.ID,Nr,Data,Brutto FROM Paragon WHERE Filia_ID=??", warehouse, period);
    if (!fetch(receipts, __LINE__, CashRowKind::kReceipt)) return give_up();
  }
  SqlStatement kw(db,
                  "SELECT KW.ID,Nr,Dost.Nazwa,Data,Kwota,Opis,PZH_ID FROM KW,Dost WHERE Dost_ID=Dost.ID? AND KW.Bank=?",
                  period, bank);
  if (!fetch(kw, __LINE__, CashRowKind::kKW)) return give_up();
  std::size_t total = 0;
  for (const Fetched& f : fetched) total += f.result->RowCount();
  rows.reserve(total);
  for (Fetched& f : fetched) AddRows(f, rows, sum_of(f));
  // Has to follow AddRows, which still reads through `fetched`. The results go along with the
  // report because the rows' texts come from them.
  for (Fetched& f : fetched) report.results.push_back(std::move(*f.result));
  // Worked out before the rows are moved away on the next line.
  report.order = CashRowOrder(rows);
  report.rows = std::move(rows);
  return report;
}

// One line of the list, laid out to stand under the window's column label. The side without an
// amount is filled with 14 blanks, so the separators stay in line.
std::string CashRowText(const CashRow& row, bool cash) {
  const char vl = VLine();
  const std::string date = DateText(row.date);
  const std::string number = NumberText(row, cash, false);
  const std::string amount = Format("%14.2lf", row.amount);
  switch (row.kind) {
    case CashRowKind::kKP:
      return Format("%s%c%s%c%14s%c%14s%c%s", date.c_str(), vl, number.c_str(), vl, amount.c_str(), vl, "", vl,
                    std::string(row.party).c_str());
    case CashRowKind::kKW:
      return Format("%s%c%s%c%14s%c%14s%c%s", date.c_str(), vl, number.c_str(), vl, "", vl, amount.c_str(), vl,
                    std::string(row.party).c_str());
    case CashRowKind::kReceipt:
      break;
  }
  // Receipts end after the last separator, as they have no party to name.
  return Format("%s%c%s%c%14s%c%14s%c", date.c_str(), vl, number.c_str(), vl, amount.c_str(), vl, "", vl);
}

// Income, expenditure and their difference: 100 and 40 give 60 in the last column.
std::string CashTotalText(double in, double out) { return Format("%14.2lf %14.2lf %14.2lf", in, out, in - out); }

// Only appends lines to `report`; the caller prints the company header first and previews or
// prints afterwards. The sums come from the loaded totals and are not added up again from the
// rows.
void ComposeCashReport(TPrnMgr* report, bool cash, const CashReport& data, const CashReportHeading& heading) {
  auto add = [report](const std::string& line) { report->AddText(line.c_str()); };
  const char vl = VLine();
  const CashTotals& t = data.totals;
  add(Rule(frame::kHLine, 80));
  add(Format("%63s, dnia %s", heading.city.c_str(), heading.today.c_str()));
  add(Format(cash ? "%5sRAPORT KASOWY ........./%s" : "%5sRAPORT BANKOWY ......../%s", "", heading.index.c_str()));
  add(Format("%5sIndeks %s: %s", "", D("główny"_cp852).c_str(), heading.index.c_str()));
  add(Format("%5s  za okres od: ", "") + PeriodText(heading.from, heading.to));
  // Switches to condensed print for the wide table; the line with the name near the end switches
  // it off again.
  add("%CONDENSED_ON ");
  add(Format("%-4s %-10s %-13s %12s %12s %-80s", "LP.", "Data", "Numer", D("Przychód"_cp852).c_str(),
             D("Rozchód"_cp852).c_str(), "Opis"));
  add(Rule(frame::kDHLine, 130));
  long count = 0;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const CashRow& row = data[i];
    // Formatted once and then placed in one of the two columns, while the other gets an empty text
    // of the same width.
    const std::string amount = Format("%12.2lf", row.amount);
    const bool in = Income(row);
    add(Format("%4ld%c%s%c%s%c%12s%c%12s%c%s", ++count, vl,
               FitColumn(DateText(row.date), 10, ColumnAlign::kRight).c_str(), vl,
               FitColumn(NumberText(row, cash, true), 13).c_str(), vl, in ? amount.c_str() : "", vl,
               in ? "" : amount.c_str(), vl, FitColumn(DescriptionOf(row), 80).c_str()));
  }
  add(Rule(frame::kDHLine, 130));
  add(Format("%4s %10s %13s%c%12.2lf%c%12.2lf", "", "", "RAZEM:", vl, t.in, vl, t.out));
  add(" ");
  add(" ");
  add(Format("%29s %12s %12s %12s", "", D("Przychód"_cp852).c_str(), D("Rozchód"_cp852).c_str(), "Saldo"));
  add(Rule(frame::kDHLine, 68));
  // The opening has no expenditure, so that column stays blank and the balance repeats the amount.
  add(Format("%29s%c%12.2lf%c%12s%c%12.2lf", "Bilans otwarcia", vl, t.opening, vl, "", vl, t.opening));
  const auto balance = [&](const char* label, double in, double out) {
    add(Format("%29s%c%12.2lf%c%12.2lf%c%12.2lf", label, vl, in, vl, out, vl, in - out));
  };
  balance("Przed wybranym okresem", t.before_in, t.before_out);
  balance("Za wybrany okres", t.in, t.out);
  // Added up here in the same way as the last line of the window's totals.
  balance("Na koniec okresu", t.before_in + t.in, t.before_out + t.out);
  add(" ");
  add(" ");
  // This text goes through Format, so the percent sign is doubled to come out as one; the
  // switching-on line above is added directly and has a single one.
  add(Format("  %s %s%%CONDENSED_OFF ", heading.first_name.c_str(), heading.last_name.c_str()));
  const std::string run(16, static_cast<char>(FrameChars[frame::kHLine]));
  add(" " + run + "    " + run + "    " + run);
  add(D("    wystawił           zatwierdził            kasjer"_cp852));
}

// Mode 0 is the bank report and any other value the cash report. Leaving the dialog without OK
// ends here, before anything is queried.
void ShowCashReport(int mode) {
  std::string from, to;
  if (AskCashReportPeriod(from, to) != cm::kOK) return;
  const bool cash = mode != 0;
  // A date line left empty holds blanks or nothing.
  const auto typed = [](const std::string& text) -> std::optional<std::string> {
    if (text.find_first_not_of(' ') == std::string::npos) return std::nullopt;
    return text;
  };
  const std::optional<std::string> start = typed(from), end = typed(to);
  // The title shows the dates as they were typed, while the queries and the printed heading get
  // them from DateToSql.
  const std::string title = " Raport kasowy (za okres od " + (start ? *start : kNoDate) + " do " +
                            (end ? *end : kNoDate) + " ) ";
  // A bound that was left out stays unset instead of becoming an empty text, which would add a
  // condition on the date.
  std::optional<std::string> sql_from, sql_to;
  if (start) sql_from = DateToSql(*start);
  if (end) sql_to = DateToSql(*end);
  // The constructor already loads the report, so the data is complete before the window starts to
  // run.
  auto* window = new TCashReportWindow(title, cash, sql_from, sql_to);
  gDeskTop->RunModal(window);
  window->DisposeObject(window);
}

}  // namespace krx
