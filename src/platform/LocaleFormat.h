// Dates as the index pages show them: day numbers (whole days since 1899-12-30 in local time,
// the fraction being the time of day) and their texts in the user's locale formats.
#pragma once

#include <ctime>
#include <string>

// The local day number of a file time, taken to the even second below (the resolution of the
// file times that the index pages have always shown).
double DayNumberFromTime(std::time_t Time);
// The current local time as a day number.
double NowDayNumber();

// The date of a day number in the locale's short date format (strftime "%x").
std::string ShortDateText(double Day);
// The short date, a blank and the locale's time of day ("%X"); only the date at midnight.
std::string DateTimeText(double Day);
