/*
 * Converts time_t values to day numbers, whose fraction is the time of day, and day numbers to
 * text, and compares both with known dates. A test starts in the fixture's zone and may switch
 * with FixedTimeZone::Use, which holds for the calls after it. Expected texts such as 01/01/00 are
 * what %x and %X give in the C locale.
 */
#include "platform/LocaleFormat.h"
#include "support/FixedTimeZone.h"

#include <cmath>
#include <ctime>
#include <gtest/gtest.h>
#include <limits>
#include <string_view>

using namespace sarnaby::platform;
using sarnaby::test::FixedTimeZone;

namespace {

constexpr double Second = 1.0 / 86400;
constexpr std::time_t Year2000 = 946684800; // 2000-01-01 00:00:00 UTC
constexpr double Year2000Day = 36526;       // its day number

class LocaleFormatTest : public ::testing::Test {
  protected:
    // Googletest builds a new fixture for each test, so a zone that one test chose with Use does
    // not carry over into the next.
    FixedTimeZone utc;
};

} // namespace

TEST_F(LocaleFormatTest, DayNumbersCountDaysSince1899December30) {
    EXPECT_DOUBLE_EQ(DayNumberFromTime(0), 25569);
    EXPECT_DOUBLE_EQ(DayNumberFromTime(Year2000), Year2000Day);
    EXPECT_DOUBLE_EQ(DayNumberFromTime(Year2000 + 6 * 3600), Year2000Day + 0.25);
    // 2209161600 is 25569 days of 86400 seconds, which cancels the 25569 of 1970-01-01.
    EXPECT_DOUBLE_EQ(DayNumberFromTime(-2209161600), 0); // 1899-12-30 itself
}

TEST_F(LocaleFormatTest, FileTimesAreTakenToTheEvenSecondBelow) {
    EXPECT_DOUBLE_EQ(DayNumberFromTime(Year2000 + 1), Year2000Day);
    EXPECT_DOUBLE_EQ(DayNumberFromTime(Year2000 + 3), Year2000Day + 2 * Second);
    // 23:59:59 becomes 23:59:58, two seconds before midnight: an odd second goes down before
    // midnight as well, never up into the next day.
    EXPECT_DOUBLE_EQ(DayNumberFromTime(Year2000 - 1), Year2000Day - 2 * Second);
}

TEST_F(LocaleFormatTest, DayNumbersAreLocalTime) {
    // The sign in a POSIX zone string counts westward, so a minus means east.
    FixedTimeZone::Use("EET-2"); // two hours east of UTC, no summer time
    EXPECT_DOUBLE_EQ(DayNumberFromTime(Year2000), Year2000Day + 2.0 / 24);
    // 22:00 UTC on December 31 is midnight here, so the text is the bare date.
    EXPECT_EQ(DateTimeText(DayNumberFromTime(Year2000 - 2 * 3600)), "01/01/00");
}

TEST_F(LocaleFormatTest, TimesSurviveTheWayThroughDayNumbers) {
    FixedTimeZone::Use("CET-1CEST,M3.5.0,M10.5.0/3"); // with summer time
    const std::time_t winter = Year2000 + 12 * 3600;
    const std::time_t summer = 962409600 - 2; // 2000-06-30 23:59:58 UTC
    // None of these falls on local midnight, where DateTimeText would leave out the time that
    // strftime writes, and all are even seconds, so nothing is rounded away.
    for (const std::time_t time : {winter, summer, std::time_t{0}, std::time_t{-86400 * 365}}) {
        std::tm local{};
        localtime_r(&time, &local);
        char expected[64];
        std::strftime(expected, sizeof expected, "%x %X", &local);
        EXPECT_EQ(DateTimeText(DayNumberFromTime(time)), expected) << time;
    }
    // Summer time is two hours ahead of UTC, which carries 23:59:58 into the next day and month.
    EXPECT_EQ(DateTimeText(DayNumberFromTime(summer)), "07/01/00 01:59:58");
}

TEST_F(LocaleFormatTest, DateTimeTextLeavesOutTheTimeOnlyAtMidnight) {
    const struct {
        double day;
        const char* text;
    } cases[] = {
        {Year2000Day, "01/01/00"},
        {Year2000Day + Second, "01/01/00 00:00:01"},
        {Year2000Day + 0.5, "01/01/00 12:00:00"},
        {Year2000Day + 1 - Second, "01/01/00 23:59:59"},
        {Year2000Day + 1 - Second / 10, "01/02/00"}, // rounds up to the next midnight
        {25569 + 0.75, "01/01/70 18:00:00"},
    };
    // The kept texts give the same, each for its own day, when asked first and again.
    DateTexts kept;
    // Five of the rows share the whole part 36526, so a text kept under the whole day alone would
    // be wrong for some of them.
    for (const char* pass : {"made", "kept"}) {
        for (const auto& c : cases) {
            EXPECT_EQ(DateTimeText(c.day), c.text) << c.day;
            EXPECT_EQ(kept.Text(c.day), c.text) << c.day << " " << pass;
        }
    }
}

// More days than are kept: the texts made anew after the bound are the right ones.
TEST_F(LocaleFormatTest, DateTextsBeyondTheKeptOnesAreMadeAgain) {
    DateTexts kept;
    for (int pass = 0; pass < 2; ++pass) {
        for (int day = 0; day < 600; ++day) {
            const double time = Year2000Day + day + 0.5;
            ASSERT_EQ(kept.Text(time), DateTimeText(time)) << day << " " << pass;
        }
    }
}

TEST_F(LocaleFormatTest, ShortDateTextIsTheDateAlone) {
    EXPECT_EQ(ShortDateText(Year2000Day + 0.75), "01/01/00");
    EXPECT_EQ(ShortDateText(44621), "03/01/22"); // the day after 2022-02-28
}

TEST_F(LocaleFormatTest, NowIsTodaysDayNumber) {
    const double expected = static_cast<double>(std::time(nullptr)) / 86400 + 25569;
    // The plain formula fits because the zone is UTC; three seconds leave room for rounding and
    // for the clock moving on between the two calls.
    EXPECT_NEAR(NowDayNumber(), expected, 3 * Second);
}

TEST_F(LocaleFormatTest, DatesOutsideYears1To9999AreShownAsTheNearestDateInRange) {
    constexpr double LastDay = 2958465;  // 9999-12-31
    constexpr double FirstDay = -693593; // 0001-01-01
    // 86398 seconds are 23:59:58, the last even second of a day.
    const double lastSecond = LastDay + 86398 * Second;
    const struct {
        std::time_t time;
        double day;
    } cases[] = {
        {67768036191676799, lastSecond}, // the last time whose year fits the calendar fields
        {253402300799, lastSecond},      // 9999-12-31 23:59:59, to the even second below
        {253402300800, lastSecond},      // 10000-01-01
        {std::numeric_limits<std::time_t>::max(), lastSecond},
        {-62135596800, FirstDay}, // 0001-01-01 00:00:00
        {-62135596801, FirstDay},
        {-67768040609740800, FirstDay},
        {std::numeric_limits<std::time_t>::min(), FirstDay},
    };
    // Two hours east, the local year of the first row no longer fits the calendar fields; five
    // hours west, the same happens to the lowest calendar time in the table.
    for (const char* zone : {"UTC0", "EET-2", "EST5"}) {
        FixedTimeZone::Use(zone);
        for (const auto& c : cases) {
            const double day = DayNumberFromTime(c.time);
            EXPECT_GE(day, FirstDay) << zone << " " << c.time;
            EXPECT_LE(day, lastSecond) << zone << " " << c.time;
            // Elsewhere the offset shifts the result: in EST5, 9999-12-31 23:59:59 UTC is
            // 18:59:58.
            if (std::string_view(zone) == "UTC0") {
                EXPECT_DOUBLE_EQ(day, c.day) << c.time;
            }
        }
    }
    FixedTimeZone::Use("UTC0");
    EXPECT_EQ(DateTimeText(DayNumberFromTime(67768036191676799)), "12/31/99 23:59:58");
    // No time_t stands behind these numbers, so DateTimeText has to keep the range itself;
    // converting 1e300 to an integer type would be undefined.
    EXPECT_EQ(DateTimeText(1e300), "12/31/99 23:59:58");
    EXPECT_EQ(DateTimeText(-1e300), "01/01/01");
}
