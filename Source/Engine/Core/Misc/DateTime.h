// FDateTime: a point in time as ticks of 100 ns since 0001-01-01 00:00:00 in the proleptic
// Gregorian calendar. Stored records (quest timers, saves) keep the raw tick count, so the
// epoch and the unit are part of the data format.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Misc/Timespan.h"
#include "Core/Strings/UnrealString.h"

#include <compare>

class FArchive;

enum class EDayOfWeek
{
    Monday,
    Tuesday,
    Wednesday,
    Thursday,
    Friday,
    Saturday,
    Sunday,
};

enum class EMonthOfYear
{
    January = 1,
    February,
    March,
    April,
    May,
    June,
    July,
    August,
    September,
    October,
    November,
    December,
};

class FDateTime
{
public:
    constexpr FDateTime() = default;
    constexpr explicit FDateTime(int64 ticks) : m_ticks(ticks) {}
    // Components must pass Validate; invalid ones give the zero date and an ensure.
    FDateTime(int32 year, int32 month, int32 day, int32 hour = 0, int32 minute = 0, int32 second = 0, int32 millisecond = 0);

    // clocks
    static FDateTime Now();     // local time of this machine
    static FDateTime UtcNow();
    static FDateTime Today();   // local midnight
    static constexpr FDateTime MinValue() { return FDateTime(0); }
    static constexpr FDateTime MaxValue() { return FDateTime(3652059 * ETimespan::TicksPerDay - 1); }  // 9999-12-31 23:59:59.9999999

    // calendar facts
    static bool IsLeapYear(int32 year);
    static int32 DaysInMonth(int32 year, int32 month);  // 0 for a month outside 1..12
    static int32 DaysInYear(int32 year);
    // Year 1..9999, month 1..12, day within the month, hour 0..23, minute and second 0..59,
    // millisecond 0..999.
    static bool Validate(int32 year, int32 month, int32 day, int32 hour, int32 minute, int32 second, int32 millisecond);

    // components
    constexpr int64 GetTicks() const { return m_ticks; }
    FDateTime GetDate() const { return FDateTime(m_ticks - m_ticks % ETimespan::TicksPerDay); }
    void GetDate(int32& outYear, int32& outMonth, int32& outDay) const;
    int32 GetYear() const;
    int32 GetMonth() const;
    EMonthOfYear GetMonthOfYear() const { return static_cast<EMonthOfYear>(GetMonth()); }
    int32 GetDay() const;
    EDayOfWeek GetDayOfWeek() const;  // 0001-01-01 was a Monday
    int32 GetDayOfYear() const;       // 1..366
    int32 GetHour() const { return static_cast<int32>(m_ticks / ETimespan::TicksPerHour % 24); }
    int32 GetHour12() const;          // 1..12
    int32 GetMinute() const { return static_cast<int32>(m_ticks / ETimespan::TicksPerMinute % 60); }
    int32 GetSecond() const { return static_cast<int32>(m_ticks / ETimespan::TicksPerSecond % 60); }
    int32 GetMillisecond() const { return static_cast<int32>(m_ticks / ETimespan::TicksPerMillisecond % 1000); }
    FTimespan GetTimeOfDay() const { return FTimespan(m_ticks % ETimespan::TicksPerDay); }
    bool IsMorning() const { return GetHour() < 12; }
    bool IsAfternoon() const { return !IsMorning(); }

    // Unix time in whole seconds (rounded toward the past).
    int64 ToUnixTimestamp() const;
    static FDateTime FromUnixTimestamp(int64 unixTime);

    // text
    // "%Y.%m.%d-%H.%M.%S"
    FString ToString() const;
    // %a am/pm, %A AM/PM, %d day 01-31, %D day of year 001-366, %m month 01-12, %y year 00-99,
    // %Y year 0001-9999, %h hour 01-12, %H hour 00-23, %M minute, %S second, %s millisecond
    // 000-999; any other character after % is copied.
    FString ToString(const char* format) const;
    // "YYYY-MM-DDTHH:MM:SS.sssZ"
    FString ToIso8601() const;
    // Reads "Y.m.d-H.M.S" with an optional ".ms" (any of '.', '-', ':', ' ' between numbers).
    // False (out untouched) for malformed text or invalid components.
    static bool Parse(const FString& text, FDateTime& outDateTime);
    // Reads "YYYY-MM-DD" with an optional "THH:MM[:SS[.fraction]]" and "Z" or "+hh:mm"/"-hh:mm";
    // an offset is folded in, so the result is UTC.
    static bool ParseIso8601(const FString& text, FDateTime& outDateTime);

    // arithmetic
    FDateTime operator+(const FTimespan& span) const { return FDateTime(m_ticks + span.GetTicks()); }
    FDateTime operator-(const FTimespan& span) const { return FDateTime(m_ticks - span.GetTicks()); }
    FTimespan operator-(const FDateTime& other) const { return FTimespan(m_ticks - other.m_ticks); }
    FDateTime& operator+=(const FTimespan& span) { m_ticks += span.GetTicks(); return *this; }
    FDateTime& operator-=(const FTimespan& span) { m_ticks -= span.GetTicks(); return *this; }
    friend constexpr auto operator<=>(const FDateTime&, const FDateTime&) = default;

    friend uint32 GetTypeHash(const FDateTime& dateTime);
    friend FArchive& operator<<(FArchive& ar, FDateTime& dateTime);

private:
    int64 m_ticks = 0;
};
