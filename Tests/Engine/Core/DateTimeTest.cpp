/*
 * Checks the calendar date and time span types through a shared idea: both are a signed 64-bit
 * count of 100-nanosecond ticks, and years, hours or text are only views of it. Tables of literal
 * rows are run through building, splitting, printing and parsing, so an error in one direction
 * can't hide behind the same error in the other. One fixed sample moment serves many of the date
 * tests, and the parse tests also check that a refused text leaves the caller's value alone.
 */
#include "Core/CoreMinimal.h"
#include "Core/Misc/DateTime.h"
#include "Core/Misc/Timespan.h"

#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"

#include <gtest/gtest.h>

namespace
{
// 2026-12-19 12:34:56.789, a Saturday, day 353 of the year
const FDateTime Sample(2026, 12, 19, 12, 34, 56, 789);
}

// Each row is used in both directions: the components must build the literal tick count, and that
// count alone must give back the components, weekday and day of the year.
TEST(DateTimeTest, TicksCountFromYearOne)
{
    struct FCase
    {
        int32 Year, Month, Day, Hour, Minute, Second, Millisecond;
        // Ticks count from 0001-01-01 00:00, which is tick 0. 1970-01-01 lies 719162 days later,
        // and 719162 * 864000000000 ticks per day gives the 621355968000000000 in the table.
        int64 Ticks;
        EDayOfWeek DayOfWeek;
        int32 DayOfYear;
    };
    const FCase cases[] = {
        {1, 1, 1, 0, 0, 0, 0, 0, EDayOfWeek::Monday, 1},
        {1970, 1, 1, 0, 0, 0, 0, 621355968000000000LL, EDayOfWeek::Thursday, 1},
        {2000, 2, 29, 23, 59, 59, 0, 630874655990000000LL, EDayOfWeek::Tuesday, 60},
        {2024, 12, 31, 0, 0, 0, 0, 638712000000000000LL, EDayOfWeek::Tuesday, 366},
        {2026, 12, 19, 12, 34, 56, 789, 639332804967890000LL, EDayOfWeek::Saturday, 353},
        {9999, 12, 31, 23, 59, 59, 999, 3155378975999990000LL, EDayOfWeek::Friday, 365},
    };
    for (const FCase& c : cases)
    {
        // The checks below print no row of their own, so the trace puts the tick count into the
        // failure message to tell which date broke.
        SCOPED_TRACE(c.Ticks);
        const FDateTime date(c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Second, c.Millisecond);
        EXPECT_EQ(date.GetTicks(), c.Ticks);

        // and every component comes back out of the ticks
        const FDateTime fromTicks(c.Ticks);
        int32 year = 0, month = 0, day = 0;
        fromTicks.GetDate(year, month, day);
        EXPECT_EQ(year, c.Year);
        EXPECT_EQ(month, c.Month);
        EXPECT_EQ(day, c.Day);
        EXPECT_EQ(fromTicks.GetYear(), c.Year);
        EXPECT_EQ(fromTicks.GetMonth(), c.Month);
        EXPECT_EQ(fromTicks.GetDay(), c.Day);
        EXPECT_EQ(fromTicks.GetHour(), c.Hour);
        EXPECT_EQ(fromTicks.GetMinute(), c.Minute);
        EXPECT_EQ(fromTicks.GetSecond(), c.Second);
        EXPECT_EQ(fromTicks.GetMillisecond(), c.Millisecond);
        EXPECT_EQ(fromTicks.GetDayOfWeek(), c.DayOfWeek);
        EXPECT_EQ(fromTicks.GetDayOfYear(), c.DayOfYear);
    }
    // A millisecond is 10000 ticks, so the largest date is the last tick of the last millisecond
    // of year 9999, 9999 ticks past what the constructor can reach with milliseconds.
    EXPECT_EQ(FDateTime::MaxValue().GetTicks(), FDateTime(9999, 12, 31, 23, 59, 59, 999).GetTicks() + 9999);
}

TEST(DateTimeTest, CalendarFacts)
{
    // 2000 and 1900 separate the century rule from the plain divide-by-four rule: both divide by
    // 100, but only 2000 divides by 400 and keeps its leap day.
    EXPECT_TRUE(FDateTime::IsLeapYear(2000));
    EXPECT_FALSE(FDateTime::IsLeapYear(1900));
    EXPECT_TRUE(FDateTime::IsLeapYear(2024));
    EXPECT_FALSE(FDateTime::IsLeapYear(2026));
    EXPECT_EQ(FDateTime::DaysInMonth(2000, 2), 29);
    EXPECT_EQ(FDateTime::DaysInMonth(1900, 2), 28);
    EXPECT_EQ(FDateTime::DaysInMonth(2024, 2), 29);
    EXPECT_EQ(FDateTime::DaysInMonth(2026, 4), 30);
    EXPECT_EQ(FDateTime::DaysInMonth(2026, 12), 31);
    // A month outside the calendar has zero days, so a day number from 1 upwards can't fit in it.
    EXPECT_EQ(FDateTime::DaysInMonth(2026, 13), 0);
    EXPECT_EQ(FDateTime::DaysInYear(2024), 366);
    EXPECT_EQ(FDateTime::DaysInYear(1900), 365);

    struct FCase
    {
        int32 Year, Month, Day, Hour, Minute, Second, Millisecond;
        bool Valid;
    };
    // The refused rows each have a single component just outside its range, so a failure points at
    // one bound. Hours end at 23, and second 60 is refused, which leaves no room for leap seconds.
    const FCase cases[] = {
        {2024, 2, 29, 0, 0, 0, 0, true},   {2026, 2, 29, 0, 0, 0, 0, false}, {1900, 2, 29, 0, 0, 0, 0, false},
        {2000, 2, 29, 23, 59, 59, 999, true}, {0, 1, 1, 0, 0, 0, 0, false}, {10000, 1, 1, 0, 0, 0, 0, false},
        {2026, 0, 1, 0, 0, 0, 0, false},   {2026, 1, 0, 0, 0, 0, 0, false},  {2026, 1, 1, 24, 0, 0, 0, false},
        {2026, 1, 1, 0, 60, 0, 0, false},  {2026, 1, 1, 0, 0, 60, 0, false}, {2026, 1, 1, 0, 0, 0, 1000, false},
        {2026, 1, 1, -1, 0, 0, 0, false},
    };
    // Components that fail validation give the zero date (and an ensure) rather than a wrong one.
    EXPECT_EQ(FDateTime(2026, 2, 29).GetTicks(), 0);

    for (const FCase& c : cases)
    {
        EXPECT_EQ(FDateTime::Validate(c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Second, c.Millisecond), c.Valid)
            << c.Year << "-" << c.Month << "-" << c.Day << " " << c.Hour << ":" << c.Minute << ":" << c.Second << "." << c.Millisecond;
    }
}

// The sample lies in the hour after noon, where the 12-hour and 24-hour forms are both 12. The
// later dates in this test are what tell %h and %H apart.
TEST(DateTimeTest, ToStringFormatsEveryLetter)
{
    struct FCase
    {
        const char* Format;
        const char* Expected;
    };
    const FCase cases[] = {
        {"%a", "pm"}, {"%A", "PM"}, {"%d", "19"}, {"%D", "353"}, {"%m", "12"}, {"%y", "26"}, {"%Y", "2026"},
        {"%h", "12"}, {"%H", "12"}, {"%M", "34"}, {"%S", "56"}, {"%s", "789"},
        {"%q%%", "q%"},           // unknown letters are copied without their '%'
        {"100%", "100%"},         // a lone trailing '%' stays
        {"at %H:%M on %d/%m/%Y", "at 12:34 on 19/12/2026"},
    };
    for (const FCase& c : cases)
    {
        EXPECT_STREQ(*Sample.ToString(c.Format), c.Expected) << c.Format;
    }
    // The default form stops at whole seconds, while the ISO form also carries the milliseconds
    // and a Z for UTC.
    EXPECT_STREQ(*Sample.ToString(), "2026.12.19-12.34.56");
    EXPECT_STREQ(*Sample.ToIso8601(), "2026-12-19T12:34:56.789Z");

    // the small hours, with every field padded
    const FDateTime early(205, 3, 4, 0, 5, 6, 7);
    // Midnight is hour 0 but reads 12am on a 12-hour clock. Day 063 is 31 + 28 + 4, as year 205 is
    // no leap year, and %y keeps the last two digits of the year, padded to 05.
    EXPECT_STREQ(*early.ToString("%Y-%y %h%a %H %s %D"), "0205-05 12am 00 007 063");
    EXPECT_STREQ(*FDateTime(2026, 1, 2, 13, 0, 0).ToString("%h %A"), "01 PM");
}

TEST(DateTimeTest, ParseReadsTheDefaultFormBack)
{
    FDateTime parsed;
    ASSERT_TRUE(FDateTime::Parse(Sample.ToString(), parsed));
    // The default text has no milliseconds, so the 789 of the sample is lost on the way and the
    // result equals the date built without them.
    EXPECT_EQ(parsed, FDateTime(2026, 12, 19, 12, 34, 56));
    ASSERT_TRUE(FDateTime::Parse("2026.12.19-12.34.56.789", parsed));
    EXPECT_EQ(parsed, Sample);
    // The separators may also be dashes, a space and colons, and the milliseconds may be left out.
    ASSERT_TRUE(FDateTime::Parse("2024-02-29 01:02:03", parsed));
    EXPECT_EQ(parsed, FDateTime(2024, 2, 29, 1, 2, 3));

    // The rows cover missing parts, values outside the calendar, too many parts, stray characters
    // at either end, and a year too large for 32 bits. The whole text has to match, so even one
    // trailing space is refused.
    const char* bad[] = {
        "", "2026.12.19", "2026.12.19-12.34", "2026.13.19-12.34.56", "2026.02.29-12.34.56", "2026.12.19-24.00.00",
        "2026.12.19-12.34.56.1000", "2026.12.19-12.34.56.789.1", "2026.12.19-12.34.5x", "2026..12.19-12.34.56",
        "2026.12.19/12.34.56", "-2026.12.19-12.34.56", "2026.12.19-12.34.56 ", "99999999999.1.1-0.0.0",
    };
    for (const char* text : bad)
    {
        // Starting from 42 ticks, a value no row could produce, shows that a failed parse doesn't
        // write to its output.
        FDateTime out(42);
        EXPECT_FALSE(FDateTime::Parse(text, out)) << text;
        EXPECT_EQ(out.GetTicks(), 42) << text;
    }
}

TEST(DateTimeTest, ParseIso8601)
{
    struct FCase
    {
        const char* Text;
        FDateTime Expected;
    };
    // An offset is subtracted to reach UTC: 14:34 at +02:00 and 07:04 at -05:30 are both 12:34,
    // and 00:34 on the 20th at +12 falls back to the 19th. A fraction is scaled by its digit
    // count, so .7 is 700 ms. Seven digits reach single ticks, and an eighth is dropped without
    // rounding.
    const FCase cases[] = {
        {"2026-12-19T12:34:56.789Z", Sample},
        {"2026-12-19", FDateTime(2026, 12, 19)},
        {"2026-12-19T12:34", FDateTime(2026, 12, 19, 12, 34, 0)},
        {"2026-12-19T12:34:56", FDateTime(2026, 12, 19, 12, 34, 56)},
        {"2026-12-19T12:34:56.7Z", FDateTime(2026, 12, 19, 12, 34, 56, 700)},
        {"2026-12-19T12:34:56.1234567Z", FDateTime(2026, 12, 19, 12, 34, 56) + FTimespan(1234567)},
        {"2026-12-19T12:34:56.12345678Z", FDateTime(2026, 12, 19, 12, 34, 56) + FTimespan(1234567)},
        {"2026-12-19T14:34:56.789+02:00", Sample},
        {"2026-12-19T07:04:56.789-05:30", Sample},
        {"2026-12-19T13:34:56.789+0100", Sample},
        {"2026-12-20T00:34:56.789+12", Sample},
    };
    for (const FCase& c : cases)
    {
        FDateTime parsed;
        EXPECT_TRUE(FDateTime::ParseIso8601(c.Text, parsed)) << c.Text;
        EXPECT_EQ(parsed, c.Expected) << c.Text << " gave " << *parsed.ToIso8601();
    }

    // Unlike Parse, this reader wants the T between date and time. A time needs at least hours and
    // minutes, and a point needs digits after it. The first moment of year 1 at +01:00 is refused
    // because its UTC value would lie an hour before tick 0.
    const char* bad[] = {
        "", "2026-12", "26-12-19", "2026/12/19", "2026-12-19T", "2026-12-19T12", "2026-12-19T12:34:56.",
        "2026-12-19T12:34:56Q", "2026-13-01", "2026-02-30", "2026-12-19T25:00", "2026-12-19T12:34:56+24:00",
        "2026-12-19T12:34:56+02:", "0001-01-01T00:00:00+01:00", "2026-12-19 12:34:56",
    };
    for (const char* text : bad)
    {
        FDateTime out(42);
        EXPECT_FALSE(FDateTime::ParseIso8601(text, out)) << text;
        EXPECT_EQ(out.GetTicks(), 42) << text;
    }
}

TEST(DateTimeTest, UnixTimestamps)
{
    EXPECT_EQ(FDateTime::FromUnixTimestamp(0).GetTicks(), 621355968000000000LL);
    EXPECT_EQ(FDateTime(1970, 1, 1).ToUnixTimestamp(), 0);
    // The sample is 1797683696.789 seconds after the epoch. The fraction is dropped, so converting
    // the number back gives the date without its milliseconds.
    EXPECT_EQ(Sample.ToUnixTimestamp(), 1797683696);
    EXPECT_EQ(FDateTime::FromUnixTimestamp(1797683696), FDateTime(2026, 12, 19, 12, 34, 56));
    // half a second before the epoch belongs to second -1
    EXPECT_EQ((FDateTime(1970, 1, 1) - FTimespan::FromMilliseconds(500)).ToUnixTimestamp(), -1);
}

TEST(DateTimeTest, ArithmeticAndParts)
{
    // The five arguments are days, hours, minutes, seconds and milliseconds. 12:34:56.789 plus
    // 11:25:03.211 is exactly 24 hours, so the carry runs through every field.
    const FDateTime later = Sample + FTimespan(1, 11, 25, 3, 211);  // to 2026-12-21 00:00:00
    EXPECT_EQ(later, FDateTime(2026, 12, 21));
    EXPECT_EQ(later - Sample, FTimespan(1, 11, 25, 3, 211));
    EXPECT_EQ(later - FTimespan(1, 11, 25, 3, 211), Sample);
    EXPECT_LT(Sample, later);
    EXPECT_GT(later, Sample);
    EXPECT_NE(Sample, later);

    EXPECT_EQ(Sample.GetDate(), FDateTime(2026, 12, 19));
    EXPECT_EQ(Sample.GetTimeOfDay(), FTimespan(0, 12, 34, 56, 789));
    EXPECT_EQ(Sample.GetMonthOfYear(), EMonthOfYear::December);
    EXPECT_TRUE(Sample.IsAfternoon());
    EXPECT_TRUE(FDateTime(2026, 12, 19, 11, 59, 59).IsMorning());

    FDateTime moving = FDateTime(2024, 2, 28, 23, 0, 0);
    moving += FTimespan::FromHours(2);
    EXPECT_EQ(moving, FDateTime(2024, 2, 29, 1, 0, 0));
    // Going back 365 days from 29 February 2024 would reach 1 March 2023, so 366 days land on 28
    // February. The span is a fixed number of days and not a calendar year.
    moving -= FTimespan::FromDays(366);
    EXPECT_EQ(moving, FDateTime(2023, 2, 28, 1, 0, 0));
}

TEST(DateTimeTest, ClocksAgree)
{
    const FDateTime utc = FDateTime::UtcNow();
    // The two clocks are read one after the other, so their difference also holds the time between
    // the calls. The 15-hour limit below leaves an hour of room for that, and taking the duration
    // drops the sign for zones west of UTC.
    const FDateTime local = FDateTime::Now();
    EXPECT_GT(utc.GetYear(), 2020);
    EXPECT_LT(utc.GetYear(), 9999);
    // Local time is UTC shifted by a zone offset of at most 14 hours.
    EXPECT_LE((local - utc).GetDuration(), FTimespan(15, 0, 0));
    EXPECT_EQ(FDateTime::Today().GetTimeOfDay(), FTimespan::Zero());
}

TEST(DateTimeTest, ArchiveCarriesTheTicks)
{
    TArray<uint8> bytes;
    FMemoryWriter writer(bytes);
    FDateTime date = Sample;
    FTimespan span = FTimespan(-123456789);
    writer << date << span;
    // Two 64-bit tick counts and nothing else: no version or type mark goes in front, so changing
    // the stored form would break data already written.
    ASSERT_EQ(bytes.Num(), 16);
    FMemoryReader reader(bytes);
    FDateTime dateRead;
    FTimespan spanRead;
    reader << dateRead << spanRead;
    EXPECT_FALSE(reader.IsError());
    EXPECT_EQ(dateRead, Sample);
    EXPECT_EQ(spanRead.GetTicks(), -123456789);
}

TEST(TimespanTest, ConstructionAndTotals)
{
    // Three arguments mean hours, minutes and seconds: 3723 seconds * 10000000 ticks. The
    // six-argument form adds days in front and milliseconds and microseconds behind, worth 40000
    // and 50 ticks here.
    EXPECT_EQ(FTimespan(1, 2, 3).GetTicks(), 37230000000LL);
    EXPECT_EQ(FTimespan(2, 1, 2, 3, 4, 5).GetTicks(), 2 * ETimespan::TicksPerDay + 37230000000LL + 40000 + 50);
    EXPECT_EQ(FTimespan::FromSeconds(1.5).GetTicks(), 15000000);
    EXPECT_EQ(FTimespan::FromSeconds(0.3).GetTicks(), 3000000);  // rounded, not truncated
    EXPECT_EQ(FTimespan::FromMilliseconds(-2.5).GetTicks(), -25000);
    EXPECT_EQ(FTimespan::FromMinutes(90), FTimespan(1, 30, 0));
    EXPECT_EQ(FTimespan::FromHours(36), FTimespan(1, 12, 0, 0));
    EXPECT_EQ(FTimespan::FromDays(0.5), FTimespan(12, 0, 0));
    EXPECT_EQ(FTimespan::FromMicroseconds(3), FTimespan(30));
    // Values beyond the 64-bit range are clamped to the nearest end, where a plain conversion from
    // double would be undefined.
    EXPECT_EQ(FTimespan::FromSeconds(1e300), FTimespan::MaxValue());
    EXPECT_EQ(FTimespan::FromSeconds(-1e300), FTimespan::MinValue());

    const FTimespan span(1, 12, 0, 0);
    EXPECT_DOUBLE_EQ(span.GetTotalDays(), 1.5);
    EXPECT_DOUBLE_EQ(span.GetTotalHours(), 36.0);
    EXPECT_DOUBLE_EQ(span.GetTotalMinutes(), 2160.0);
    EXPECT_DOUBLE_EQ(span.GetTotalSeconds(), 129600.0);
    EXPECT_DOUBLE_EQ(span.GetTotalMilliseconds(), 129600000.0);
    EXPECT_DOUBLE_EQ(FTimespan(15).GetTotalMicroseconds(), 1.5);

    EXPECT_EQ(span * 2.0, FTimespan(3, 0, 0, 0));
    EXPECT_EQ(span / 4.0, FTimespan(9, 0, 0));
    EXPECT_EQ(-span, FTimespan(-1, -12, 0, 0));
    EXPECT_TRUE(FTimespan::Zero().IsZero());
}

TEST(TimespanTest, ComponentsCarryTheSign)
{
    const FTimespan span(3, 4, 5, 6, 789, 12);
    EXPECT_EQ(span.GetDays(), 3);
    EXPECT_EQ(span.GetHours(), 4);
    EXPECT_EQ(span.GetMinutes(), 5);
    EXPECT_EQ(span.GetSeconds(), 6);
    EXPECT_EQ(span.GetMilliseconds(), 789);
    EXPECT_EQ(span.GetMicroseconds(), 12);

    const FTimespan negative = -FTimespan::FromMinutes(90);
    // Components are cut towards zero and share the sign of the span, so -90 minutes is -1 hour
    // and -30 minutes, not -2 hours and +30.
    EXPECT_EQ(negative.GetHours(), -1);
    EXPECT_EQ(negative.GetMinutes(), -30);
    EXPECT_EQ(negative.GetDuration(), FTimespan(1, 30, 0));
}

TEST(TimespanTest, ToStringAndParse)
{
    struct FCase
    {
        FTimespan Span;
        const char* Text;
    };
    // Days are printed only when there are some, and a single minus sign stands in front of the
    // whole text.
    const FCase cases[] = {
        {FTimespan::Zero(), "00:00:00.000"},
        {FTimespan(0, 1, 2, 3, 4), "01:02:03.004"},
        {FTimespan(2, 3, 4, 5, 678), "2.03:04:05.678"},
        {-FTimespan(0, 0, 0, 1, 500), "-00:00:01.500"},
        {-FTimespan(10, 23, 59, 59, 999), "-10.23:59:59.999"},
    };
    for (const FCase& c : cases)
    {
        EXPECT_STREQ(*c.Span.ToString(), c.Text);
        FTimespan parsed;
        EXPECT_TRUE(FTimespan::Parse(c.Text, parsed)) << c.Text;
        EXPECT_EQ(parsed, c.Span) << c.Text;
    }
    // %D pads the days to eight digits and %d doesn't. %n gives nothing for a positive span, and
    // an unknown letter is copied without its percent sign.
    EXPECT_STREQ(*FTimespan(1, 2, 3, 4, 5).ToString("%D|%d|%h|%m|%s|%f|%n|%x"), "00000001|1|02|03|04|005||x");
    FTimespan parsed;
    ASSERT_TRUE(FTimespan::Parse("12:00:00", parsed));
    EXPECT_EQ(parsed, FTimespan(12, 0, 0));
    ASSERT_TRUE(FTimespan::Parse("00:00:00.1234567", parsed));
    EXPECT_EQ(parsed.GetTicks(), 1234567);

    // Hours stop at 23 because days have their own field. An eighth fraction digit is refused
    // here, while the ISO date reader drops it.
    const char* bad[] = {"", "12", "12:00", "24:00:00", "00:60:00", "00:00:60", "1.2.03:04:05", "+01:00:00",
                         "01:00:00.", "01:00:00.12345678", "01:00:00 ", "a1:00:00", "99999999999999999999.00:00:00"};
    for (const char* text : bad)
    {
        FTimespan out(42);
        EXPECT_FALSE(FTimespan::Parse(text, out)) << text;
        EXPECT_EQ(out.GetTicks(), 42) << text;
    }
}
