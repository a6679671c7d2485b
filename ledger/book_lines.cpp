/*
 * Composes the variable lines of the ledger book and decides where each folio starts and ends.
 * Cells are appended with their left edge, and the right edge is added last, so a column set is
 * printed simply by skipping the cells it lacks. BookFolios opens a folio only when an entry
 * arrives for it, passes the lines to its sink, and closes the folio when it is full or when
 * Finish is called. PrintsAmount governs both the printed cells and the page sums, which keeps the
 * two consistent. Finish has to follow the last Add, or a partly filled folio stays without its
 * sums.
 */
#include "ledger/book_lines.h"

#include <charconv>
#include <cstdio>
#include <utility>

#include "ledger/book_layouts.h"
#include "tesselkit/column.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/money.h"

namespace krx::ledger {

namespace {

// Widths of the text cells; each stored text prints in two rows at most.
constexpr std::size_t kOrdinalWidth = 5, kDateWidth = 10, kNumberCell = 20, kFirmCell = 25, kAddressCell = 30,
                      kDescriptionCell = 30, kAmountCell = 12, kRemarksCell = 20;
// Where the sum block starts in the sets that print the texts: under the
// first amount column.
constexpr std::size_t kTextColumnsWidth = 126;
// An amount index is the book column minus 7, so column 16 has index 9.
constexpr std::size_t kColumn16 = 9;

bool PrintsTexts(int set) { return set <= 1; }
bool PrintsRemarks(int set) { return set == 0 || set == 2 || set == 4; }

// Row `row` (0 the entry line, 1 the continuation) of a text printed in
// cells of `width`.
std::string_view Part(std::string_view text, int row, std::size_t width) {
  // With a width of 25, a text of 60 bytes gives bytes 0 to 24 in row 0 and 25 to 49 in row 1; the
  // last 10 are not printed.
  const std::size_t from = row * width;
  // The test is needed because substr throws when it starts beyond the end, as it would for row 1
  // of a short text.
  return from < text.size() ? text.substr(from, width) : std::string_view();
}

// `value` rounded to grosze, as "%12.2lf" prints it. A long book has a
// dozen amounts a line and snprintf was most of its composing time;
// to_chars gives the same digits and sign.
void AppendAmount(std::string& out, char vline, double value, bool zero_blank) {
  out += vline;
  // Tested before rounding: only an exact zero is left blank, so 0.001 still prints as 0.00.
  if (zero_blank && value == 0) {
    out.append(kAmountCell, ' ');
    return;
  }
  char text[64];
  const std::to_chars_result end = std::to_chars(text, text + sizeof text, Round2(value), std::chars_format::fixed, 2);
  const auto n = static_cast<std::size_t>(end.ptr - text);
  // Pads on the left only: 1234.5 becomes "1234.50" after five blanks. A longer number is written
  // whole, as printf does with a minimum width.
  if (n < kAmountCell) out.append(kAmountCell - n, ' ');
  out.append(text, n);
}

// The firm, address and description cells of row `row` of an entry.
void AppendTextRow(std::string& out, const BookEntry& entry, int row, char vline) {
  out += vline;
  AppendColumn(out, Part(entry.firm, row, kFirmCell), kFirmCell);
  out += vline;
  AppendColumn(out, Part(entry.address, row, kAddressCell), kAddressCell);
  out += vline;
  AppendColumn(out, Part(entry.description, row, kDescriptionCell), kDescriptionCell);
}

// The remarks cell of row `row` where the set prints it, and the right edge.
void AppendEnd(std::string& out, int set, const BookEntry& entry, int row, char vline) {
  if (PrintsRemarks(set)) {
    out += vline;
    AppendColumn(out, Part(entry.remarks, row, kRemarksCell), kRemarksCell);
  }
  out += vline;
}

}  // namespace

// Column 16 is decided apart from columns 7 to 15, because set 3 prints only the latter and set 4
// only the former. Set 1 prints no amounts at all.
bool PrintsAmount(int set, std::size_t index) {
  if (index == kColumn16) return set == 0 || set == 2 || set == 4;
  return set == 0 || set == 2 || set == 3;
}

std::string EntryLine(int set, long ordinal, const BookEntry& entry, char vline) {
  std::string out;
  out.reserve(BookLineWidth(set) + 16);
  char number[32];
  std::snprintf(number, sizeof number, "%c%5ld", vline, ordinal);
  out += number;
  if (PrintsTexts(set)) {
    out += vline;
    out += entry.date;
    out += vline;
    AppendColumn(out, Part(entry.number, 0, kNumberCell), kNumberCell);
    AppendTextRow(out, entry, 0, vline);
  }
  // After BookColumns the index runs over the printed book columns, not over the stored amounts.
  const BookAmounts amounts = BookColumns(entry.amounts);
  for (std::size_t i = 0; i < kSummedColumns; ++i) {
    if (PrintsAmount(set, i)) AppendAmount(out, vline, amounts[i], true);
  }
  AppendEnd(out, set, entry, 0, vline);
  return out;
}

std::string ContinuationLine(int set, const BookEntry& entry, char vline) {
  std::string out;
  out.reserve(BookLineWidth(set));
  out += vline;
  out.append(kOrdinalWidth, ' ');
  if (PrintsTexts(set)) {
    out += vline;
    out.append(kDateWidth, ' ');
    out += vline;
    // The number wraps like the other texts: its first 20 bytes stand in the entry line, the next
    // 20 here.
    AppendColumn(out, Part(entry.number, 1, kNumberCell), kNumberCell);
    AppendTextRow(out, entry, 1, vline);
  }
  for (std::size_t i = 0; i < kSummedColumns; ++i) {
    if (!PrintsAmount(set, i)) continue;
    out += vline;
    out.append(kAmountCell, ' ');
  }
  AppendEnd(out, set, entry, 1, vline);
  return out;
}

std::string SumLine(int set, std::string_view label, const BookAmounts& amounts, char vline) {
  std::string out;
  if (PrintsTexts(set)) {
    // "Suma folio" has 10 bytes and gets 116 blanks before it, which puts the first amount's edge
    // at offset 126, under the cross of the table end.
    if (label.size() < kTextColumnsWidth) out.append(kTextColumnsWidth - label.size(), ' ');
    out += label;
  } else {
    out.append(kOrdinalWidth + 1, ' ');
  }
  // Set 1 prints no amounts, so its sum lines are just the label and must not get a right edge.
  bool any = false;
  for (std::size_t i = 0; i < kSummedColumns; ++i) {
    if (!PrintsAmount(set, i)) continue;
    AppendAmount(out, vline, amounts[i], false);
    any = true;
  }
  if (any) out += vline;
  return out;
}

BookFolios::BookFolios(int set, unsigned rows_per_page, long first_ordinal, const BookAmounts& carries,
                       std::array<std::string, 3> header, LineSink add)
    : set_(set),
      rows_per_page_(rows_per_page),
      ordinal_(first_ordinal),
      carries_(carries),
      header_(std::move(header)),
      add_(std::move(add)) {}

void BookFolios::StartFolio() {
  for (const std::string& line : header_) add_(line);
  for (const std::string& line : BookLayoutFor(set_, gEncoding).heading) add_(line);
  folio_due_ = false;
  on_page_ = 0;
}

void BookFolios::Add(const BookEntry& entry) {
  // Opening late means that a last folio filled exactly is not followed by an empty one: with 2
  // entries a page, the third entry opens folio two, not the second.
  if (folio_due_) StartFolio();
  const char vline = static_cast<char>(FrameChars[frame::kVLine]);
  add_(BookLayoutFor(set_, gEncoding).heading[kRowSeparatorLine]);
  add_(EntryLine(set_, ordinal_, entry, vline));
  add_(ContinuationLine(set_, entry, vline));
  const BookAmounts amounts = BookColumns(entry.amounts);
  for (std::size_t i = 0; i < kSummedColumns; ++i) {
    if (PrintsAmount(set_, i)) page_[i] += amounts[i];
  }
  // The count is raised before the comparison, so it starts at 1 and a `rows_per_page_` of 0 does
  // not match it; the entries then stay in one folio.
  if (++on_page_ == rows_per_page_) {
    EndFolio();
    folio_due_ = true;
  }
  ++ordinal_;
}

void BookFolios::Finish() {
  // Also covers a book without entries, since a folio is due from construction on, and a second
  // call of Finish.
  if (folio_due_) return;
  EndFolio();
  folio_due_ = true;
}

void BookFolios::EndFolio() {
  const char vline = static_cast<char>(FrameChars[frame::kVLine]);
  add_(BookLayoutFor(set_, gEncoding).table_end);
  add_(SumLine(set_, "Suma folio", page_, vline));
  add_(SumLine(set_, "Przeniesienie folio", carries_, vline));
  // Must stand between the second and third sum lines. With 100 on the page and 250 carried, the
  // lines read 100.00, 250.00 and 350.00, and 350.00 is what the next folio shows as carried.
  // Clearing the page sums here prepares them for that folio.
  for (std::size_t i = 0; i < kSummedColumns; ++i) {
    carries_[i] += page_[i];
    page_[i] = 0;
  }
  add_(SumLine(set_, "RAZEM", carries_, vline));
  add_(BookLayoutFor(set_, gEncoding).sums_end);
}

}  // namespace krx::ledger
