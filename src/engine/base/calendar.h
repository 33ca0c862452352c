#pragma once

namespace engine {

/// A date of the device's local calendar.
struct LocalDate {
  int year = 1970;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31

  /// Day number within the year, 1 to 366 (Gregorian leap years). For a valid date only.
  int DayOfYear() const;
  static bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

  friend bool operator==(const LocalDate&, const LocalDate&) = default;
};

/// Source of today's local date, injectable so that day-based rules can be tested.
class ICalendar {
 public:
  virtual ~ICalendar() = default;
  virtual LocalDate Today() const = 0;
};

/// The device's clock and time zone (`localtime_r`).
class SystemCalendar final : public ICalendar {
 public:
  LocalDate Today() const override;
};

/// A calendar that shows whatever date it is given.
class FixedCalendar final : public ICalendar {
 public:
  explicit FixedCalendar(LocalDate date) : m_Date(date) {}
  LocalDate Today() const override { return m_Date; }
  void Set(LocalDate date) { m_Date = date; }

 private:
  LocalDate m_Date;
};

/// The calendar every caller asks. Defaults to the system calendar.
class Calendar {
 public:
  static const ICalendar& Current();
  /// Installs `calendar` (borrowed: it must outlive its use); nullptr restores the system one.
  static void SetCurrent(const ICalendar* calendar);
  /// Shorthand for Current().Today().
  static LocalDate Today() { return Current().Today(); }
};

}  // namespace engine
