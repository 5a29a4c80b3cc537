#include "platform/LocaleFormat.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>

namespace sarnaby::platform {

namespace {

constexpr int64_t SecondsPerDay = 86400;

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
constexpr int64_t DaysFromCivil(int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The date of a count of days since 1970-01-01, as the fields of a std::tm.
void CivilFromDays(int64_t days, std::tm& out) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int64_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    out.tm_year = static_cast<int>(year - 1900);
    out.tm_mon = static_cast<int>(month - 1);
    out.tm_mday = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
}

constexpr int64_t DayNumberZero = DaysFromCivil(1899, 12, 30);

// The dates shown are those of the years 1 to 9999; a file time outside them (possible on
// some file systems) is shown as the nearest of them, and never reaches the calendar fields,
// whose year would overflow.
constexpr double FirstDayNumber = static_cast<double>(DaysFromCivil(1, 1, 1) - DayNumberZero);
constexpr double LastDayNumber =
    static_cast<double>(DaysFromCivil(9999, 12, 31) - DayNumberZero) + 86398.0 / SecondsPerDay;
// A day either side, for the offset of any time zone.
constexpr std::time_t FirstSafeTime = (DaysFromCivil(1, 1, 1) - 1) * SecondsPerDay;
constexpr std::time_t LastSafeTime = (DaysFromCivil(9999, 12, 31) + 2) * SecondsPerDay;

double ClampedDay(double day) {
    return std::clamp(day, FirstDayNumber, LastDayNumber);
}

// The local calendar fields of a day number, the week day and year day included, so that
// every strftime conversion of the locale has what it needs.
std::tm LocalFields(double day) {
    day = ClampedDay(day);
    auto whole = static_cast<int64_t>(std::floor(day));
    auto seconds = static_cast<int64_t>(
        std::llround((day - static_cast<double>(whole)) * static_cast<double>(SecondsPerDay)));
    if (seconds >= SecondsPerDay) {
        ++whole;
        seconds -= SecondsPerDay;
    }
    const int64_t days = whole + DayNumberZero;
    std::tm fields{};
    CivilFromDays(days, fields);
    fields.tm_hour = static_cast<int>(seconds / 3600);
    fields.tm_min = static_cast<int>(seconds / 60 % 60);
    fields.tm_sec = static_cast<int>(seconds % 60);
    fields.tm_wday = static_cast<int>(((days + 4) % 7 + 7) % 7); // 1970-01-01 was a Thursday
    fields.tm_yday = static_cast<int>(days - DaysFromCivil(fields.tm_year + 1900, 1, 1));
    fields.tm_isdst = -1;
    return fields;
}

std::string Format(const char* pattern, const std::tm& fields) {
    char text[128];
    const std::size_t length = std::strftime(text, sizeof text, pattern, &fields);
    return std::string(text, length);
}

} // namespace

double DayNumberFromTime(std::time_t Time) {
    if (Time < FirstSafeTime) {
        return FirstDayNumber;
    }
    if (Time > LastSafeTime) {
        return LastDayNumber;
    }
    Time -= ((Time % 2) + 2) % 2;
    std::tm local{};
    localtime_r(&Time, &local);
    const int64_t days = DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    const int64_t seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    return ClampedDay(static_cast<double>(days - DayNumberZero) +
                      static_cast<double>(seconds) / static_cast<double>(SecondsPerDay));
}

double NowDayNumber() {
    return DayNumberFromTime(std::time(nullptr));
}

std::string ShortDateText(double Day) {
    return Format("%x", LocalFields(Day));
}

std::string DateTimeText(double Day) {
    const std::tm fields = LocalFields(Day);
    const bool midnight = fields.tm_hour == 0 && fields.tm_min == 0 && fields.tm_sec == 0;
    return Format(midnight ? "%x" : "%x %X", fields);
}

std::string IsoDateTimeText(double Day) {
    return Format("%Y-%m-%dT%H:%M:%S", LocalFields(Day));
}

std::string DateTexts::Text(double Day) {
    constexpr std::size_t KeptTexts = 256;
    const char* locale = std::setlocale(LC_TIME, nullptr);
    if (locale == nullptr || locale_ != locale || texts_.size() >= KeptTexts) {
        texts_.clear();
        locale_ = locale != nullptr ? locale : "";
    }
    if (const auto text = texts_.find(Day); text != texts_.end()) {
        return text->second;
    }
    return texts_.emplace(Day, DateTimeText(Day)).first->second;
}

} // namespace sarnaby::platform
