// Dates as the index pages show them: day numbers (whole days since 1899-12-30 in local time,
// the fraction being the time of day) and their texts in the user's locale formats.
#pragma once

#include <ctime>
#include <string>
#include <unordered_map>

namespace sarnaby::platform {

// The local day number of a file time, taken to the even second below (the resolution of the
// file times that the index pages have always shown).
double DayNumberFromTime(std::time_t Time);
// The current local time as a day number.
double NowDayNumber();

// The date of a day number in the locale's short date format (strftime "%x").
std::string ShortDateText(double Day);
// The short date, a blank and the locale's time of day ("%X"); only the date at midnight.
std::string DateTimeText(double Day);

// The local date and time of a day number as "YYYY-MM-DDTHH:MM:SS", whatever the locale.
std::string IsoDateTimeText(double Day);

// DateTimeText with the texts made kept, for the locale they were made in, up to a bound: the
// pages of a tree share few times (copied or unpacked together, and times go by two seconds).
// Used by one thread, the one that builds the pages.
class DateTexts {
  public:
    std::string Text(double Day);

  private:
    std::unordered_map<double, std::string> texts_;
    std::string locale_; // the LC_TIME locale they were made in
};

} // namespace sarnaby::platform
