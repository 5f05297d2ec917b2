// FTimespan: a signed duration in ticks of 100 nanoseconds, the unit FDateTime counts in, so
// that date arithmetic is exact integer arithmetic.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Strings/UnrealString.h"

#include <compare>

class FArchive;

namespace ETimespan
{
constexpr int64 TicksPerMicrosecond = 10;
constexpr int64 TicksPerMillisecond = 1000 * TicksPerMicrosecond;
constexpr int64 TicksPerSecond = 1000 * TicksPerMillisecond;
constexpr int64 TicksPerMinute = 60 * TicksPerSecond;
constexpr int64 TicksPerHour = 60 * TicksPerMinute;
constexpr int64 TicksPerDay = 24 * TicksPerHour;
constexpr int64 TicksPerWeek = 7 * TicksPerDay;
constexpr int64 MaxTicks = MAX_int64;
constexpr int64 MinTicks = MIN_int64;
}

class FTimespan
{
public:
    constexpr FTimespan() = default;
    constexpr explicit FTimespan(int64 ticks) : m_ticks(ticks) {}
    FTimespan(int32 hours, int32 minutes, int32 seconds);
    FTimespan(int32 days, int32 hours, int32 minutes, int32 seconds, int32 milliseconds = 0, int32 microseconds = 0);

    // from a length in the given unit, rounded to the nearest tick and clamped to the range
    static FTimespan FromDays(double days);
    static FTimespan FromHours(double hours);
    static FTimespan FromMinutes(double minutes);
    static FTimespan FromSeconds(double seconds);
    static FTimespan FromMilliseconds(double milliseconds);
    static FTimespan FromMicroseconds(double microseconds);
    static constexpr FTimespan Zero() { return FTimespan(0); }
    static constexpr FTimespan MaxValue() { return FTimespan(ETimespan::MaxTicks); }
    static constexpr FTimespan MinValue() { return FTimespan(ETimespan::MinTicks); }

    // components, carrying the sign of the span (-1.5 hours has hours -1, minutes -30)
    int32 GetDays() const { return static_cast<int32>(m_ticks / ETimespan::TicksPerDay); }
    int32 GetHours() const { return static_cast<int32>((m_ticks / ETimespan::TicksPerHour) % 24); }
    int32 GetMinutes() const { return static_cast<int32>((m_ticks / ETimespan::TicksPerMinute) % 60); }
    int32 GetSeconds() const { return static_cast<int32>((m_ticks / ETimespan::TicksPerSecond) % 60); }
    int32 GetMilliseconds() const { return static_cast<int32>((m_ticks / ETimespan::TicksPerMillisecond) % 1000); }
    int32 GetMicroseconds() const { return static_cast<int32>((m_ticks / ETimespan::TicksPerMicrosecond) % 1000); }

    // the whole span in the given unit
    double GetTotalDays() const { return static_cast<double>(m_ticks) / ETimespan::TicksPerDay; }
    double GetTotalHours() const { return static_cast<double>(m_ticks) / ETimespan::TicksPerHour; }
    double GetTotalMinutes() const { return static_cast<double>(m_ticks) / ETimespan::TicksPerMinute; }
    double GetTotalSeconds() const { return static_cast<double>(m_ticks) / ETimespan::TicksPerSecond; }
    double GetTotalMilliseconds() const { return static_cast<double>(m_ticks) / ETimespan::TicksPerMillisecond; }
    double GetTotalMicroseconds() const { return static_cast<double>(m_ticks) / ETimespan::TicksPerMicrosecond; }

    constexpr int64 GetTicks() const { return m_ticks; }
    FTimespan GetDuration() const { return FTimespan(m_ticks < 0 ? -m_ticks : m_ticks); }
    bool IsZero() const { return m_ticks == 0; }

    // "[-][d.]hh:mm:ss.fff": the day part only when there is a whole day.
    FString ToString() const;
    // %n minus sign when negative, %d days, %D days as 8 digits, %h %m %s two digits, %f
    // milliseconds as 3 digits; other characters after % are copied.
    FString ToString(const char* format) const;
    // Reads the ToString() form back; false (out untouched) on anything else.
    static bool Parse(const FString& text, FTimespan& outTimespan);

    constexpr FTimespan operator+(const FTimespan& other) const { return FTimespan(m_ticks + other.m_ticks); }
    constexpr FTimespan operator-(const FTimespan& other) const { return FTimespan(m_ticks - other.m_ticks); }
    constexpr FTimespan operator-() const { return FTimespan(-m_ticks); }
    FTimespan operator*(double scalar) const;
    FTimespan operator/(double scalar) const;
    FTimespan& operator+=(const FTimespan& other) { m_ticks += other.m_ticks; return *this; }
    FTimespan& operator-=(const FTimespan& other) { m_ticks -= other.m_ticks; return *this; }
    friend constexpr auto operator<=>(const FTimespan&, const FTimespan&) = default;

    friend uint32 GetTypeHash(const FTimespan& span);
    friend FArchive& operator<<(FArchive& ar, FTimespan& span);

private:
    int64 m_ticks = 0;
};
