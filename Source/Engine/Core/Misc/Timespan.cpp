/*
 * Implements the parts of a tick-based duration that need rounding, text, hashing or archives.
 * Conversions and scaling by a double go through TicksFrom, which rounds and clamps, while the
 * integer constructors add up their parts directly. ToString splits the absolute tick count and
 * leaves the walk over the format to ExpandPercentFormat. Parse reads that layout back with
 * ReadNumber and writes its output only once the whole text is accepted. Printing cuts off what
 * lies below a millisecond, though Parse takes fractions down to one tick.
 */
#include "Core/Misc/Timespan.h"

#include "Core/Misc/PercentFormat.h"

#include "Core/Serialization/Archive.h"
#include "Core/Templates/TypeHash.h"

#include <cmath>

namespace
{
int64 TicksFrom(double value, double ticksPerUnit)
{
    // Halves round away from zero. A NaN fails every comparison, which is why the lower test is
    // negated: NaN is caught there and gives 0.
    const double ticks = std::round(value * ticksPerUnit);
    // Clamp before converting: a double beyond int64 has no defined conversion.
    if (!(ticks > static_cast<double>(ETimespan::MinTicks))) return std::isnan(ticks) ? 0 : ETimespan::MinTicks;
    // MaxTicks has no exact double and becomes 2^63, one past the range, so the test must be
    // strict: a value equal to it is clamped, not converted.
    if (!(ticks < static_cast<double>(ETimespan::MaxTicks))) return ETimespan::MaxTicks;
    return static_cast<int64>(ticks);
}

uint64 AbsTicks(int64 ticks)
{
    // Negating in uint64 gives the right magnitude even for MinTicks, 2^63, where negating the
    // int64 would overflow.
    return ticks < 0 ? static_cast<uint64>(0) - static_cast<uint64>(ticks) : static_cast<uint64>(ticks);
}

// Reads one run of decimal digits at text[pos]; false when none or too many for an int64.
bool ReadNumber(std::string_view text, SIZE_T& pos, int64& out, SIZE_T maxDigits = 18)
{
    const SIZE_T start = pos;
    int64 value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < maxDigits)
    {
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    // A digit left after maxDigits means the number is too long; the default of 18 digits always
    // fits an int64. On failure pos may have moved, but out has not.
    if (pos == start || (pos < text.size() && text[pos] >= '0' && text[pos] <= '9'))
    {
        return false;
    }
    out = value;
    return true;
}
}

// Parts may be negative or exceed their usual range: (0, 90, 0) equals (1, 30, 0). Nothing is
// clamped here, so the total has to fit an int64.
FTimespan::FTimespan(int32 hours, int32 minutes, int32 seconds)
    : m_ticks(hours * ETimespan::TicksPerHour + minutes * ETimespan::TicksPerMinute + seconds * ETimespan::TicksPerSecond)
{
}

FTimespan::FTimespan(int32 days, int32 hours, int32 minutes, int32 seconds, int32 milliseconds, int32 microseconds)
    : m_ticks(days * ETimespan::TicksPerDay + hours * ETimespan::TicksPerHour + minutes * ETimespan::TicksPerMinute +
              seconds * ETimespan::TicksPerSecond + milliseconds * ETimespan::TicksPerMillisecond +
              microseconds * ETimespan::TicksPerMicrosecond)
{
}

FTimespan FTimespan::FromDays(double days) { return FTimespan(TicksFrom(days, ETimespan::TicksPerDay)); }
FTimespan FTimespan::FromHours(double hours) { return FTimespan(TicksFrom(hours, ETimespan::TicksPerHour)); }
FTimespan FTimespan::FromMinutes(double minutes) { return FTimespan(TicksFrom(minutes, ETimespan::TicksPerMinute)); }
FTimespan FTimespan::FromSeconds(double seconds) { return FTimespan(TicksFrom(seconds, ETimespan::TicksPerSecond)); }
FTimespan FTimespan::FromMilliseconds(double ms) { return FTimespan(TicksFrom(ms, ETimespan::TicksPerMillisecond)); }
FTimespan FTimespan::FromMicroseconds(double us) { return FTimespan(TicksFrom(us, ETimespan::TicksPerMicrosecond)); }

FTimespan FTimespan::operator*(double scalar) const
{
    // A double holds every whole number only up to 2^53, about 10,400 days of ticks; longer spans
    // may be rounded even by a scalar of 1.
    return FTimespan(TicksFrom(static_cast<double>(m_ticks), scalar));
}

FTimespan FTimespan::operator/(double scalar) const
{
    // A zero scalar makes the reciprocal infinite: a nonzero span then clamps to an end of the
    // range, while a zero span gives NaN and so zero.
    return FTimespan(TicksFrom(static_cast<double>(m_ticks), 1.0 / scalar));
}

FString FTimespan::ToString() const
{
    return ToString(GetDays() == 0 ? "%n%h:%m:%s.%f" : "%n%d.%h:%m:%s.%f");
}

FString FTimespan::ToString(const char* format) const
{
    // Components are printed without their sign; %n carries it once.
    const uint64 ticks = AbsTicks(m_ticks);
    const uint64 days = ticks / ETimespan::TicksPerDay;
    const uint64 hours = ticks / ETimespan::TicksPerHour % 24;
    const uint64 minutes = ticks / ETimespan::TicksPerMinute % 60;
    const uint64 seconds = ticks / ETimespan::TicksPerSecond % 60;
    const uint64 milliseconds = ticks / ETimespan::TicksPerMillisecond % 1000;

    return FormatPrivate::ExpandPercentFormat(format, [&](char spec, FString& result) {
        switch (spec)
        {
        // Returns true even when nothing is added; otherwise the 'n' itself would be copied out
        // for a positive span.
        case 'n': if (m_ticks < 0) result.AppendChar('-'); break;
        case 'd': result += FString::Printf("%llu", static_cast<unsigned long long>(days)); break;
        case 'D': result += FString::Printf("%08llu", static_cast<unsigned long long>(days)); break;
        case 'h': result += FString::Printf("%02llu", static_cast<unsigned long long>(hours)); break;
        case 'm': result += FString::Printf("%02llu", static_cast<unsigned long long>(minutes)); break;
        case 's': result += FString::Printf("%02llu", static_cast<unsigned long long>(seconds)); break;
        case 'f': result += FString::Printf("%03llu", static_cast<unsigned long long>(milliseconds)); break;
        default: return false;
        }
        return true;
    });
}

bool FTimespan::Parse(const FString& text, FTimespan& outTimespan)
{
    // [-][d.]hh:mm:ss[.fff]
    const std::string_view view = text.View();
    SIZE_T pos = 0;
    const bool negative = !view.empty() && view[0] == '-';
    if (negative) ++pos;

    // The next character decides what this number is: in "1.12:00:00" the dot makes 1 the days,
    // and 12 is read as the hours.
    int64 first = 0;
    if (!ReadNumber(view, pos, first)) return false;
    int64 days = 0;
    int64 hours = first;
    if (pos < view.size() && view[pos] == '.')
    {
        ++pos;
        days = first;
        if (!ReadNumber(view, pos, hours)) return false;
    }
    int64 minutes = 0;
    int64 seconds = 0;
    if (pos >= view.size() || view[pos++] != ':' || !ReadNumber(view, pos, minutes)) return false;
    if (pos >= view.size() || view[pos++] != ':' || !ReadNumber(view, pos, seconds)) return false;
    int64 fraction = 0;
    if (pos < view.size() && view[pos] == '.')
    {
        ++pos;
        const SIZE_T start = pos;
        // The seventh digit is one tick, so an eighth is refused. A fraction of "5" is scaled
        // below to 5,000,000 ticks, half a second.
        if (!ReadNumber(view, pos, fraction, 7)) return false;
        // Scale the fraction of a second to ticks whatever its number of digits.
        for (SIZE_T digits = pos - start; digits < 7; ++digits) fraction *= 10;
    }
    // The largest day count accepted is 10,675,198, one below the whole days an int64 can hold, so
    // adding the time of day cannot overflow.
    if (pos != view.size() || hours > 23 || minutes > 59 || seconds > 59 || days > ETimespan::MaxTicks / ETimespan::TicksPerDay - 1)
    {
        return false;
    }
    const int64 ticks = days * ETimespan::TicksPerDay + hours * ETimespan::TicksPerHour + minutes * ETimespan::TicksPerMinute +
                        seconds * ETimespan::TicksPerSecond + fraction;
    outTimespan = FTimespan(negative ? -ticks : ticks);
    return true;
}

uint32 GetTypeHash(const FTimespan& span)
{
    return GetTypeHash(span.m_ticks);
}

FArchive& operator<<(FArchive& ar, FTimespan& span)
{
    return ar << span.m_ticks;
}
