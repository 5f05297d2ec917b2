/*
 * Converts between tick counts and calendar fields, reads the clocks, and formats and parses
 * dates. Calendar work goes through two inverse helpers, CivilFromDays and DaysFromCivil, with
 * TicksOf adding the time of day; the getters recompute the date from m_ticks on each call, as
 * nothing is cached. TicksOf does no range checking, so the constructor and both parsers run
 * Validate first. The parsers write their output only once their checks have passed.
 */
#include "Core/Misc/DateTime.h"

#include "Core/Misc/AssertionMacros.h"
#include "Core/Misc/PercentFormat.h"
#include "Core/Serialization/Archive.h"
#include "Core/Templates/TypeHash.h"

#include <chrono>
#include <ctime>

namespace
{
// Day 0 is 0001-01-01; 1970-01-01 is this many days later.
constexpr int64 DaysToUnixEpoch = 719162;
constexpr int64 UnixEpochTicks = DaysToUnixEpoch * ETimespan::TicksPerDay;

struct FCivilDate
{
    int32 Year;
    int32 Month;
    int32 Day;
};

// Rounds toward minus infinity where C++ division rounds toward zero: -1 / 7 gives 0, but
// FloorDiv(-1, 7) gives -1. Moments before an epoch need this to land in the earlier day or
// second. The divisor must not be zero.
int64 FloorDiv(int64 value, int64 divisor)
{
    const int64 q = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? q - 1 : q;
}

// Gregorian calendar arithmetic on 400-year eras, counting years from March so that the
// leap day falls at the end of a year.
FCivilDate CivilFromDays(int64 daysSinceYearOne)
{
    // Shifts day 0 to 0000-03-01, the start of an era. For 1970-01-01 the input 719162 becomes z =
    // 719468, which gives era 4 and doe 135080.
    const int64 z = daysSinceYearOne - DaysToUnixEpoch + 719468;
    const int64 era = FloorDiv(z, 146097);
    const int64 doe = z - era * 146097;
    // The correction terms take out the leap days passed so far, so that dividing by 365 yields a
    // year of 0..399. For doe 135080 this is (135080 - 92 + 3 - 0) / 365 = 369.
    const int64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0, and 153 is the number of days in five successive months from
    // March. With doy 306, mp is 10 and day is 1; mp 10 maps to January, which belongs to the next
    // civil year, so year is 369 + 1600 + 1 = 1970.
    const int64 mp = (5 * doy + 2) / 153;
    const int64 day = doy - (153 * mp + 2) / 5 + 1;
    const int64 month = mp < 10 ? mp + 3 : mp - 9;
    const int64 year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return {static_cast<int32>(year), static_cast<int32>(month), static_cast<int32>(day)};
}

// Inverse of CivilFromDays, with January and February counted as months 10 and 11 of the previous
// year. 1970-01-01 gives y = 1969, era 4, yoe 369 and doy 306, so doe is 135080 and the result
// 719162.
int64 DaysFromCivil(int32 year, int32 month, int32 day)
{
    const int64 y = static_cast<int64>(year) - (month <= 2 ? 1 : 0);
    const int64 era = FloorDiv(y, 400);
    const int64 yoe = y - era * 400;
    const int64 doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + DaysToUnixEpoch;
}

FCivilDate CivilOf(int64 ticks)
{
    return CivilFromDays(FloorDiv(ticks, ETimespan::TicksPerDay));
}

int64 TicksOf(int32 year, int32 month, int32 day, int32 hour, int32 minute, int32 second, int64 fractionTicks)
{
    return DaysFromCivil(year, month, day) * ETimespan::TicksPerDay + hour * ETimespan::TicksPerHour +
           minute * ETimespan::TicksPerMinute + second * ETimespan::TicksPerSecond + fractionTicks;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Exactly `count` digits at text[pos].
bool ReadFixed(std::string_view text, SIZE_T& pos, SIZE_T count, int32& out)
{
    if (pos + count > text.size())
    {
        return false;
    }
    int32 value = 0;
    for (SIZE_T i = 0; i < count; ++i)
    {
        if (!IsDigit(text[pos + i])) return false;
        value = value * 10 + (text[pos + i] - '0');
    }
    pos += count;
    out = value;
    return true;
}

// One to nine digits at text[pos].
bool ReadDateNumber(std::string_view text, SIZE_T& pos, int32& out)
{
    const SIZE_T start = pos;
    int32 value = 0;
    // Nine digits reach 999999999 at most, which fits int32. A tenth digit makes the check below
    // fail instead of being left for the caller as a separate number.
    while (pos < text.size() && IsDigit(text[pos]) && pos - start < 9)
    {
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    if (pos == start || (pos < text.size() && IsDigit(text[pos])))
    {
        return false;
    }
    out = value;
    return true;
}

int64 UtcNowTicks()
{
    using namespace std::chrono;
    const int64 micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return UnixEpochTicks + micros * ETimespan::TicksPerMicrosecond;
}

// The offset is looked up for the given instant, so daylight saving time in force then is
// included. tm_gmtoff is in seconds east of UTC. If the conversion fails the offset is 0 and local
// time equals UTC.
int64 LocalOffsetTicks(int64 utcTicks)
{
    const std::time_t seconds = static_cast<std::time_t>(FloorDiv(utcTicks - UnixEpochTicks, ETimespan::TicksPerSecond));
    std::tm local{};
    if (!localtime_r(&seconds, &local))
    {
        return 0;
    }
    return static_cast<int64>(local.tm_gmtoff) * ETimespan::TicksPerSecond;
}
}

FDateTime::FDateTime(int32 year, int32 month, int32 day, int32 hour, int32 minute, int32 second, int32 millisecond)
{
    if (!ensureMsgf(Validate(year, month, day, hour, minute, second, millisecond),
                    "FDateTime: invalid date %d-%d-%d %d:%d:%d.%d", year, month, day, hour, minute, second, millisecond))
    {
        // m_ticks keeps its default of 0, which is MinValue.
        return;
    }
    m_ticks = TicksOf(year, month, day, hour, minute, second, millisecond * ETimespan::TicksPerMillisecond);
}

FDateTime FDateTime::Now()
{
    const int64 utc = UtcNowTicks();
    return FDateTime(utc + LocalOffsetTicks(utc));
}

FDateTime FDateTime::UtcNow()
{
    return FDateTime(UtcNowTicks());
}

FDateTime FDateTime::Today()
{
    return Now().GetDate();
}

bool FDateTime::IsLeapYear(int32 year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32 FDateTime::DaysInMonth(int32 year, int32 month)
{
    static constexpr int32 days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
    {
        return 0;
    }
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

int32 FDateTime::DaysInYear(int32 year)
{
    return IsLeapYear(year) ? 366 : 365;
}

bool FDateTime::Validate(int32 year, int32 month, int32 day, int32 hour, int32 minute, int32 second, int32 millisecond)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
           hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59 && millisecond >= 0 &&
           millisecond <= 999;
}

void FDateTime::GetDate(int32& outYear, int32& outMonth, int32& outDay) const
{
    const FCivilDate date = CivilOf(m_ticks);
    outYear = date.Year;
    outMonth = date.Month;
    outDay = date.Day;
}

int32 FDateTime::GetYear() const { return CivilOf(m_ticks).Year; }
int32 FDateTime::GetMonth() const { return CivilOf(m_ticks).Month; }
int32 FDateTime::GetDay() const { return CivilOf(m_ticks).Day; }

EDayOfWeek FDateTime::GetDayOfWeek() const
{
    // The enum starts with Monday at 0, matching day 0. 1970-01-01 is day 719162, and 719162 % 7 =
    // 3 is Thursday.
    return static_cast<EDayOfWeek>(FloorDiv(m_ticks, ETimespan::TicksPerDay) % 7);
}

int32 FDateTime::GetDayOfYear() const
{
    const FCivilDate date = CivilOf(m_ticks);
    return static_cast<int32>(FloorDiv(m_ticks, ETimespan::TicksPerDay) - DaysFromCivil(date.Year, 1, 1)) + 1;
}

int32 FDateTime::GetHour12() const
{
    const int32 hour = GetHour() % 12;
    return hour == 0 ? 12 : hour;
}

int64 FDateTime::ToUnixTimestamp() const
{
    // Floor division puts half a second before 1970 at -1 rather than 0.
    return FloorDiv(m_ticks - UnixEpochTicks, ETimespan::TicksPerSecond);
}

FDateTime FDateTime::FromUnixTimestamp(int64 unixTime)
{
    return FDateTime(UnixEpochTicks + unixTime * ETimespan::TicksPerSecond);
}

FString FDateTime::ToString() const
{
    return ToString("%Y.%m.%d-%H.%M.%S");
}

FString FDateTime::ToString(const char* format) const
{
    const FCivilDate date = CivilOf(m_ticks);
    return FormatPrivate::ExpandPercentFormat(format, [&](char spec, FString& result) {
        switch (spec)
        {
        case 'a': result += IsMorning() ? "am" : "pm"; break;
        case 'A': result += IsMorning() ? "AM" : "PM"; break;
        case 'd': result += FString::Printf("%02d", date.Day); break;
        case 'D': result += FString::Printf("%03d", GetDayOfYear()); break;
        case 'm': result += FString::Printf("%02d", date.Month); break;
        case 'y': result += FString::Printf("%02d", date.Year % 100); break;
        case 'Y': result += FString::Printf("%04d", date.Year); break;
        case 'h': result += FString::Printf("%02d", GetHour12()); break;
        case 'H': result += FString::Printf("%02d", GetHour()); break;
        case 'M': result += FString::Printf("%02d", GetMinute()); break;
        case 'S': result += FString::Printf("%02d", GetSecond()); break;
        case 's': result += FString::Printf("%03d", GetMillisecond()); break;
        default: return false;
        }
        return true;
    });
}

FString FDateTime::ToIso8601() const
{
    // The Z is literal text and no offset is applied, so the value must already be in UTC, for
    // example from UtcNow, for the result to be true.
    return ToString("%Y-%m-%dT%H:%M:%S.%sZ");
}

bool FDateTime::Parse(const FString& text, FDateTime& outDateTime)
{
    const std::string_view view = text.View();
    int32 parts[7] = {};
    int32 count = 0;
    SIZE_T pos = 0;
    while (count < 7)
    {
        // Numbers have no fixed width: 2024.1.5-7.3.9 is accepted. The year is taken literally, so
        // 24 means year 24.
        if (!ReadDateNumber(view, pos, parts[count]))
        {
            return false;
        }
        ++count;
        if (pos == view.size())
        {
            break;
        }
        const char separator = view[pos++];
        if (separator != '.' && separator != '-' && separator != ':' && separator != ' ')
        {
            return false;
        }
    }
    if (pos != view.size() || count < 6)
    {
        return false;
    }
    if (!Validate(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6]))
    {
        return false;
    }
    // The seventh part is a count of milliseconds, not a decimal fraction: .5 means 5 ms.
    outDateTime = FDateTime(TicksOf(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5],
                                    parts[6] * ETimespan::TicksPerMillisecond));
    return true;
}

bool FDateTime::ParseIso8601(const FString& text, FDateTime& outDateTime)
{
    const std::string_view view = text.View();
    SIZE_T pos = 0;
    int32 year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int64 fraction = 0;  // ticks
    int64 offset = 0;    // ticks east of UTC

    // Each bounds check has to stand before its view[pos++], since the conditions run left to
    // right and the read also advances pos.
    if (!ReadFixed(view, pos, 4, year) || pos >= view.size() || view[pos++] != '-' || !ReadFixed(view, pos, 2, month) ||
        pos >= view.size() || view[pos++] != '-' || !ReadFixed(view, pos, 2, day))
    {
        return false;
    }
    if (pos < view.size() && (view[pos] == 'T' || view[pos] == 't'))
    {
        ++pos;
        if (!ReadFixed(view, pos, 2, hour) || pos >= view.size() || view[pos++] != ':' || !ReadFixed(view, pos, 2, minute))
        {
            return false;
        }
        if (pos < view.size() && view[pos] == ':')
        {
            ++pos;
            if (!ReadFixed(view, pos, 2, second)) return false;
            if (pos < view.size() && (view[pos] == '.' || view[pos] == ','))
            {
                ++pos;
                // Keep tick precision (7 digits); further digits are read and dropped.
                int64 scale = ETimespan::TicksPerSecond;
                const SIZE_T start = pos;
                while (pos < view.size() && IsDigit(view[pos]))
                {
                    // scale drops to 1000000 at the first digit, so .25 adds 2 * 1000000 + 5 *
                    // 100000 = 2500000 ticks. At the eighth digit it reaches 0 and nothing more is
                    // added.
                    scale /= 10;
                    fraction += (view[pos] - '0') * scale;
                    ++pos;
                }
                if (pos == start) return false;
            }
        }
        if (pos < view.size() && (view[pos] == 'Z' || view[pos] == 'z'))
        {
            ++pos;
        }
        else if (pos < view.size() && (view[pos] == '+' || view[pos] == '-'))
        {
            const bool west = view[pos++] == '-';
            int32 offsetHours = 0, offsetMinutes = 0;
            if (!ReadFixed(view, pos, 2, offsetHours)) return false;
            // +hh, +hhmm or +hh:mm
            const bool colon = pos < view.size() && view[pos] == ':';
            if (colon) ++pos;
            // After a colon the minutes are mandatory. Without one they are read only if text
            // remains, so +05 is complete while +05: fails.
            if ((colon || pos < view.size()) && !ReadFixed(view, pos, 2, offsetMinutes)) return false;
            if (offsetHours > 23 || offsetMinutes > 59) return false;
            offset = offsetHours * ETimespan::TicksPerHour + offsetMinutes * ETimespan::TicksPerMinute;
            if (west) offset = -offset;
        }
    }
    // A date without a time cannot carry a zone: its Z is left unread and fails the length test.
    // Text with no zone is taken as UTC. Second 60 is refused by Validate.
    if (pos != view.size() || !Validate(year, month, day, hour, minute, second, 0))
    {
        return false;
    }
    // Local time minus its offset gives UTC: 02:00+02:00 becomes 00:00. The shift can push a valid
    // date out of range, as 0001-01-01T00:00+01:00 does, hence the second range test.
    const int64 ticks = TicksOf(year, month, day, hour, minute, second, fraction) - offset;
    if (ticks < MinValue().GetTicks() || ticks > MaxValue().GetTicks())
    {
        return false;
    }
    outDateTime = FDateTime(ticks);
    return true;
}

uint32 GetTypeHash(const FDateTime& dateTime)
{
    return GetTypeHash(dateTime.m_ticks);
}

FArchive& operator<<(FArchive& ar, FDateTime& dateTime)
{
    return ar << dateTime.m_ticks;
}
