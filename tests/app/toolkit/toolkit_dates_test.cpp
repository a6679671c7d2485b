// Screen and SQL dates and the day arithmetic of documents, across the
// summer-time changes of the Polish zone.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "app/toolkit/dates.h"
#include "tesselkit/control_seams.h"

namespace {

using krx::AddDaysToDate;
using krx::DaysBetweenDates;

TPackedDate Date(int y, int m, int d) {
  TPackedDate date;
  date.year = static_cast<std::uint16_t>(y);
  date.month = static_cast<std::uint8_t>(m);
  date.day = static_cast<std::uint8_t>(d);
  return date;
}

std::string Text(TPackedDate date) {
  // Ten characters, as in "2004.12.31", and the closing zero.
  char buffer[11];
  FormatPackedDate(date, buffer);
  return buffer;
}

// Either separator converts to either form. A text of another length gives the zero date in the
// target's form: "2004.1.1" has eight characters and "2004.12.311" has eleven.
TEST(DateTexts, ConvertOnlyTextsOfTenCharacters) {
  struct Case {
    const char* in;
    const char* sql;
    const char* screen;
  } const cases[] = {
      {"2004.12.31", "2004-12-31", "2004.12.31"},
      {"2004-12-31", "2004-12-31", "2004.12.31"},
      {"", "0000-00-00", "0000.00.00"},
      {"2004.1.1", "0000-00-00", "0000.00.00"},
      {"2004.12.311", "0000-00-00", "0000.00.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(krx::DateToSql(c.in), c.sql);
    EXPECT_EQ(krx::DateFromSql(c.in), c.screen);
  }
}

TEST(DateTexts, PackedFromEitherSeparatorOrLeftAlone) {
  // No row's text names this date, so a text that was left unconverted shows up as 1999.09.09.
  const TPackedDate untouched = Date(1999, 9, 9);
  struct Case {
    const char* in;
    std::string expected;
  } const cases[] = {
      {"2004-02-29", "2004.02.29"},
      {"2004.02.29", "2004.02.29"},
      {"2004/02/29", "2004.02.29"},
      {"2004.2.29", "1999.09.09"},
      {"", "1999.09.09"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    TPackedDate date = untouched;
    krx::DateTextToPacked(c.in, date);
    EXPECT_EQ(Text(date), c.expected);
  }
}

TEST(DateTexts, FirstDayOfMonthFromTheClock) {
  // The clock is a global function pointer, so the saved one has to go back before another test
  // asks for today.
  const auto saved = gControlToday;
  gControlToday = [] { return "2026.12.17"; };
  EXPECT_EQ(krx::FirstDayOfMonth(), "2026.12.01");
  gControlToday = saved;
}

// Runs under a time zone with summer time (the Polish rules); restores
// the zone the process had.
class DayArithmetic : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TZ");
    had_tz_ = old != nullptr;
    // Copied, because the text that getenv points to may change with the setenv below.
    if (had_tz_) saved_ = old;
    const std::string zone = GetParam();
    struct stat st;
    // A zone with a comma spells out its own rules and needs no file. For a named zone without
    // data the C library may quietly fall back to UTC, and the rows would then pass without
    // crossing a change of time.
    if (zone.find(',') == std::string::npos && stat(("/usr/share/zoneinfo/" + zone).c_str(), &st) != 0)
      GTEST_SKIP() << "no zone data for " << zone;
    setenv("TZ", zone.c_str(), 1);
    // Makes the C library take up the new TZ; changing the variable alone does not reach its zone
    // state.
    tzset();
  }
  // Runs after a skip in SetUp too, which is why had_tz_ and saved_ are set before the skip can
  // happen.
  void TearDown() override {
    if (had_tz_) {
      setenv("TZ", saved_.c_str(), 1);
    } else {
      // An unset TZ is not the same as an empty one, so it is removed and not set to "".
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  bool had_tz_ = false;
  std::string saved_;
};

// Summer time in 2024 began on 31 March and ended on 27 October.
TEST_P(DayArithmetic, AddingMovesByWholeCalendarDays) {
  // The days of the change last 23 or 25 hours, so counting 86400 seconds a day goes wrong: 48
  // hours after midnight of 2024.10.26 it is still 23:00 on the 27th, while the expected date is
  // the 28th.
  struct Case {
    TPackedDate from;
    long days;
    int direction;
    const char* expected;
  } const cases[] = {
      {Date(2004, 2, 28), 1, 1, "2004.02.29"},
      {Date(2004, 2, 28), 2, 1, "2004.03.01"},
      {Date(2004, 3, 1), 1, 0, "2004.02.29"},
      {Date(2004, 3, 1), 1, 2, "2004.02.29"},   // any direction but 1 goes back
      {Date(2004, 3, 1), 1, -1, "2004.02.29"},
      {Date(2024, 3, 30), 1, 1, "2024.03.31"},
      {Date(2024, 3, 30), 2, 1, "2024.04.01"},
      {Date(2024, 4, 1), 1, 0, "2024.03.31"},
      {Date(2024, 4, 1), 2, 0, "2024.03.30"},
      {Date(2024, 10, 26), 1, 1, "2024.10.27"},
      {Date(2024, 10, 26), 2, 1, "2024.10.28"},
      {Date(2024, 10, 28), 1, 0, "2024.10.27"},
      {Date(2024, 10, 28), 2, 0, "2024.10.26"},
      {Date(2024, 1, 1), 366, 1, "2025.01.01"},
      {Date(2024, 12, 31), 366, 0, "2023.12.31"},
      {Date(2024, 3, 15), 0, 1, "2024.03.15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.from) + " " + std::to_string(c.days) + " dir " + std::to_string(c.direction));
    EXPECT_EQ(Text(AddDaysToDate(c.from, c.days, c.direction)), c.expected);
  }
}

// The sign is that of second minus first. From 30 March to 1 April 2024 only 47 hours pass between
// the midnights, so dividing by 24 and cutting the rest would give 1 where 2 is expected.
TEST_P(DayArithmetic, DaysBetweenCountsCalendarDaysWithSign) {
  struct Case {
    TPackedDate first, second;
    long expected;
  } const cases[] = {
      {Date(2005, 1, 31), Date(2005, 1, 1), -30},
      {Date(2005, 1, 1), Date(2005, 1, 31), 30},
      {Date(2024, 3, 30), Date(2024, 4, 1), 2},
      {Date(2024, 3, 31), Date(2024, 4, 1), 1},
      {Date(2024, 10, 26), Date(2024, 10, 28), 2},
      {Date(2024, 10, 27), Date(2024, 10, 28), 1},
      {Date(2024, 10, 28), Date(2024, 3, 30), -212},
      {Date(2024, 5, 5), Date(2024, 5, 5), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.first) + " -> " + Text(c.second));
    EXPECT_EQ(DaysBetweenDates(c.first, c.second), c.expected);
  }
}

// The zone by name from the system's zone data, and the same rules written
// out, which need no zone data.
INSTANTIATE_TEST_SUITE_P(PolishSummerTime, DayArithmetic,
                         ::testing::Values("Europe/Warsaw", "CET-1CEST,M3.5.0,M10.5.0/3"));

}  // namespace
