// The ledger book printout's composed lines and its folios: an entry's line
// and continuation line, the three sum lines of a folio's end, and where the
// company header, the table heading, the separators and the page end blocks
// go, with the page sums and the sums carried from folio to folio. The
// fixed frame lines are ledger/book_layouts.h.
#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "ledger/entry_rows.h"

namespace krx::ledger {

// Whether column set `set` prints book column 7 + `index`.
bool PrintsAmount(int set, std::size_t index);

// One entry as the book prints it; texts in the bytes stored.
struct BookEntry {
  std::string date;  // as the server returns it, YYYY-MM-DD
  std::string number, firm, address, description, remarks;
  EntryAmounts amounts{};
};

// The entry's line in `set`: the ordinal, the texts cut to their columns
// (the number whole), the amounts of the set (a zero as blanks); `vline`
// between the cells and at both edges.
std::string EntryLine(int set, long ordinal, const BookEntry& entry, char vline);
// What did not fit the entry line: the rest of firm, address, description
// and remarks, each cut to its column; every other cell blank.
std::string ContinuationLine(int set, const BookEntry& entry, char vline);
// A sum line of a folio's end: in sets 0 and 1 `label` right-aligned in
// the width of the text columns, in the others no label; then the set's
// amounts, a zero as 0.00.
std::string SumLine(int set, std::string_view label, const BookAmounts& amounts, char vline);

// Lays the entries out in folios of `rows_per_page` entries (0: one folio
// for everything), handing each line to `add` in order. The ordinals and
// the carried sums continue from the values given. The frame lines and the
// vertical line are those of the display encoding at the moment each line
// is added. With no entry nothing at all is added.
class BookFolios {
 public:
  using LineSink = std::function<void(const std::string&)>;

  BookFolios(int set, unsigned rows_per_page, long first_ordinal, const BookAmounts& carries,
             std::array<std::string, 3> header, LineSink add);

  void Add(const BookEntry& entry);
  // Closes the last folio unless it was just closed.
  void Finish();

 private:
  void StartFolio();
  void EndFolio();

  int set_;
  unsigned rows_per_page_;
  long ordinal_;
  BookAmounts page_{};
  BookAmounts carries_;
  std::array<std::string, 3> header_;
  LineSink add_;
  unsigned on_page_ = 0;
  bool folio_due_ = true;
};

}  // namespace krx::ledger
