#include "app/toolkit/dates.h"

#include <ctime>

#include "tesselkit/control_seams.h"

namespace krx {

namespace {

std::string WithSeparators(std::string_view date, char separator, const char* empty) {
  if (date.size() != 10) return empty;
  std::string out(date);
  out[4] = separator;
  out[7] = separator;
  return out;
}

// Midnight of the date with summer time declared off: two dates converted
// this way lie a whole number of 86400-second days apart, so the day
// arithmetic never slips by an hour across a change of the clocks.
std::time_t MidnightOf(TPackedDate date) {
  std::tm tm{};
  tm.tm_year = date.year - 1900;
  tm.tm_mon = date.month - 1;
  tm.tm_mday = date.day;
  tm.tm_isdst = 0;
  return std::mktime(&tm);
}

constexpr long kSecondsPerDay = 86400;

}  // namespace

std::string DateToSql(std::string_view screen_date) { return WithSeparators(screen_date, '-', "0000-00-00"); }

std::string DateFromSql(std::string_view sql_date) { return WithSeparators(sql_date, '.', "0000.00.00"); }

void DateTextToPacked(std::string_view text, TPackedDate& date) {
  if (text.size() != 10) return;
  ParsePackedDate(WithSeparators(text, '.', "").c_str(), &date);
}

TPackedDate AddDaysToDate(TPackedDate date, long days, int direction) {
  const std::time_t start = MidnightOf(date);
  if (start == static_cast<std::time_t>(-1)) return date;
  const std::time_t moved = start + (direction == 1 ? days : -days) * kSecondsPerDay;
  std::tm tm{};
  if (localtime_r(&moved, &tm) == nullptr) return date;
  TPackedDate out;
  out.year = static_cast<std::uint16_t>(tm.tm_year + 1900);
  out.month = static_cast<std::uint8_t>(tm.tm_mon + 1);
  out.day = static_cast<std::uint8_t>(tm.tm_mday);
  return out;
}

long DaysBetweenDates(TPackedDate first, TPackedDate second) {
  const double seconds = std::difftime(MidnightOf(second), MidnightOf(first));
  return static_cast<long>(seconds / kSecondsPerDay);
}

std::string FirstDayOfMonth() {
  std::string today = ControlToday();
  if (today.size() == 10) today.replace(8, 2, "01");
  return today;
}

}  // namespace krx
