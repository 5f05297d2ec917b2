#include "Core/Stats/ScopeCycleCounter.h"

#if DAV_STATS_TSC
namespace
{
// A steady clock reading and the counter at the same moment: of a few tries, the one the counter
// brackets most tightly, so that being interrupted between two reads does not skew the rate.
void ReadClockAndCounter(int64& outNanoseconds, double& outTicks)
{
    int64 best = -1;
    for (int32 attempt = 0; attempt < 8; ++attempt)
    {
        const int64 before = StatsPrivate::FScopeClock::Now();
        const int64 nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
        const int64 after = StatsPrivate::FScopeClock::Now();
        if (best < 0 || after - before < best)
        {
            best = after - before;
            outNanoseconds = nanoseconds;
            outTicks = 0.5 * (static_cast<double>(before) + static_cast<double>(after));
        }
    }
}
}
#endif

double StatsPrivate::FScopeClock::MeasureNanosecondsPerTick()
{
#if DAV_STATS_TSC
    // half a millisecond against the steady clock: well inside a thousandth
    int64 startNanoseconds = 0, endNanoseconds = 0;
    double startTicks = 0.0, endTicks = 0.0;
    ReadClockAndCounter(startNanoseconds, startTicks);
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(500);
    while (std::chrono::steady_clock::now() < until) {}
    ReadClockAndCounter(endNanoseconds, endTicks);
    const double ticks = endTicks - startTicks;
    return ticks > 0.0 ? static_cast<double>(endNanoseconds - startNanoseconds) / ticks : 1.0;
#else
    return 1.0;
#endif
}
