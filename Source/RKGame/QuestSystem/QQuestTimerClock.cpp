/*
 * Reads the time in UTC ticks, or from a test's replacement clock, and turns timer lengths in
 * seconds into ticks.
 */
#include "QuestSystem/QQuestTimerClock.h"

#include "Core/Misc/DateTime.h"
#include "Net/NetTestHooks.h"
#include "QuestSystem/QQuestCollection.h"

#include <cmath>

namespace QQuestTimerClock
{
std::function<int64()>& Clock()
{
    // Empty until a test sets it, and emptied again by the reset hook below.
    static std::function<int64()> clock;
    return clock;
}

const bool GQuestTimerClockReset = (UE::Net::AddResetForTestsHook([] { Clock() = nullptr; }), true);
}  // namespace QQuestTimerClock

int64 QQuestTimerClock::NowTicks()
{
    return Clock() ? Clock()() : FDateTime::UtcNow().GetTicks();
}

void QQuestTimerClock::SetClockForTests(std::function<int64()> clock)
{
    Clock() = std::move(clock);
}

bool QQuestTimerClock::SecondsToTicks(double seconds, int64& r_ticks, FName questId, const char* function)
{
    if (!std::isfinite(seconds) || std::fabs(seconds) > MaxSeconds)
    {
        UE_LOG(LogQQuest, Error, "%s. Timer length %f s is not a usable length (at most %.0f s). Quest=%s", function, seconds, MaxSeconds,
               *questId.ToString());
        return false;
    }
    // Rounds to the nearest tick: 1.5 s gives 15'000'000, and the longest length, 604'800 s, gives
    // 6'048'000'000'000, well inside int64.
    r_ticks = static_cast<int64>(std::llround(seconds * static_cast<double>(TicksPerSecond)));
    return true;
}
