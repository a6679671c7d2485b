// Dates as the screens and statements write them, and the day arithmetic
// of the documents (payment terms, periods, the first day of a month).
//
// A screen date is "YYYY.MM.DD", an SQL date "YYYY-MM-DD"; the empty forms
// are "0000.00.00" and "0000-00-00". Day arithmetic works on the packed
// date and counts calendar days, whatever summer-time change lies between.
#pragma once
#include <string>
#include <string_view>

#include "tesselkit/packed_date.h"

namespace krx {

// A text of exactly 10 characters with "-" put at positions 4 and 7; any
// other length gives "0000-00-00". Nothing else is checked.
std::string DateToSql(std::string_view screen_date);
// The same with "."; any other length gives "0000.00.00".
std::string DateFromSql(std::string_view sql_date);

// A text of exactly 10 characters with either separator into `date`; any
// other length leaves `date` as it was.
void DateTextToPacked(std::string_view text, TPackedDate& date);

// The date `days` calendar days later (direction 1) or earlier (any other
// direction). A date the C library cannot convert comes back unchanged.
TPackedDate AddDaysToDate(TPackedDate date, long days, int direction);
// Whole days from `first` to `second`, negative when `second` is earlier.
long DaysBetweenDates(TPackedDate first, TPackedDate second);

// Today (local time, the library's clock) as a screen date with the day "01".
std::string FirstDayOfMonth();

}  // namespace krx
