/*
 * Answers today's local date through a replaceable calendar, falling back to a shared system
 * calendar while none is installed.
 */
#include "engine/base/calendar.h"

#include <atomic>
#include <ctime>

namespace engine {
namespace {

std::atomic<const ICalendar*> g_Current{nullptr};

const SystemCalendar& SystemInstance() {
  static const SystemCalendar calendar;
  return calendar;
}

}  // namespace

int LocalDate::DayOfYear() const {
  static constexpr int kDaysBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  int m = month < 1 ? 1 : (month > 12 ? 12 : month);
  // The leap day counts only after February: 1 March 2024 gives 59 + 1 + 1 = 61, and 1 March 2023
  // gives 60.
  return kDaysBeforeMonth[m - 1] + day + (m > 2 && IsLeapYear(year) ? 1 : 0);
}

LocalDate SystemCalendar::Today() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // A failed conversion yields the default date, 1 January 1970.
  if (!localtime_r(&now, &local)) return {};
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

const ICalendar& Calendar::Current() {
  const ICalendar* current = g_Current.load(std::memory_order_acquire);
  return current ? *current : SystemInstance();
}

void Calendar::SetCurrent(const ICalendar* calendar) {
  g_Current.store(calendar, std::memory_order_release);
}

}  // namespace engine
