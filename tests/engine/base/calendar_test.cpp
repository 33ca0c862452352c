/*
 * Checks the day-of-year arithmetic against fixed dates, and that Calendar::Today() reads an
 * injected calendar until SetCurrent(nullptr) brings the system one back.
 */
#include "engine/base/calendar.h"

#include <ctime>

#include <gtest/gtest.h>

namespace {

using engine::Calendar;
using engine::LocalDate;

TEST(Calendar, DayOfYearCountsLeapDays) {
  struct Case {
    LocalDate date;
    int dayOfYear;
  };
  // Century years matter here: 1900 is no leap year, so 1 March is 31 + 28 + 1 = 60, while 2000 is
  // one and gives 61.
  constexpr Case kCases[] = {
      {{2023, 1, 1}, 1},   {{2023, 2, 28}, 59},   {{2023, 3, 1}, 60},    {{2023, 12, 31}, 365},
      {{2024, 2, 29}, 60}, {{2024, 3, 1}, 61},    {{2024, 12, 31}, 366}, {{1900, 3, 1}, 60},
      {{2000, 3, 1}, 61},  {{2026, 12, 26}, 360},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.date.year << "-" << c.date.month << "-" << c.date.day);
    EXPECT_EQ(c.date.DayOfYear(), c.dayOfYear);
  }
}

TEST(Calendar, InjectedCalendarReplacesTheSystemOneUntilRestored) {
  engine::FixedCalendar fixed({2025, 6, 15});
  Calendar::SetCurrent(&fixed);
  EXPECT_EQ(Calendar::Today(), (LocalDate{2025, 6, 15}));
  fixed.Set({2026, 1, 1});
  EXPECT_EQ(Calendar::Today().DayOfYear(), 1);
  // The injected calendar is a local, so the pointer is cleared before it goes out of scope.
  Calendar::SetCurrent(nullptr);

  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  LocalDate today = Calendar::Today();
  // Right at midnight the two readings may straddle the change of day.
  if (today.day == local.tm_mday) {
    // tm_yday counts from 0 and tm_year from 1900.
    EXPECT_EQ(today.DayOfYear(), local.tm_yday + 1);
    EXPECT_EQ(today.year, local.tm_year + 1900);
  }
}

}  // namespace
