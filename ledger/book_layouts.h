// The fixed lines of the ledger book's table, for each of its five column
// sets: the seven heading lines (the sixth also separates the entries), the
// line that closes a folio's entries and the line under its three sum
// lines. Only the entry, continuation and sum lines are composed at run
// time (ledger/book_lines.h).
#pragma once
#include <array>
#include <cstddef>
#include <string>

namespace krx::ledger {

inline constexpr int kColumnSetCount = 5;
inline constexpr std::size_t kHeadingLineCount = 7;
// The heading line that also stands before every entry.
inline constexpr std::size_t kRowSeparatorLine = 5;

struct BookLayout {
  std::array<std::string, kHeadingLineCount> heading;
  std::string table_end;
  std::string sums_end;
};

// The lines of column set `set` (0 to 4) in the bytes of the display
// encoding `encoding`: code page 852 box characters and letters, or, for
// ISO-8859-2 display, that mode's frame bytes and Polish letters. Built on
// first use and kept for the whole run.
const BookLayout& BookLayoutFor(int set, unsigned char encoding);

// The width in bytes of the heading, separator, table end, entry and
// continuation lines of `set`: 278, 127, 158, 124 or 41.
std::size_t BookLineWidth(int set);

}  // namespace krx::ledger
