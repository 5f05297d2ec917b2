// The clock of quest timers: UTC date-time ticks (100 ns), which tests may replace. Timer lengths
// come from content (a timer node's m_time): one that is not finite, or beyond MaxSeconds either
// way, would overflow the 64-bit tick arithmetic of the end times or stand for no timer anyone could
// play, so it is refused with an error naming the quest.
#pragma once

#include "Core/CoreMinimal.h"

#include <functional>

namespace QQuestTimerClock
{
constexpr double MaxSeconds = 7.0 * 24.0 * 3600.0;
constexpr int64 TicksPerSecond = 10'000'000;
// Now, as UTC ticks.
int64 NowTicks();
// Null restores the system's clock.
void SetClockForTests(std::function<int64()> clock);
// [out] r_ticks: the seconds as ticks. False, with an error from function, otherwise.
bool SecondsToTicks(double seconds, int64& r_ticks, FName questId, const char* function);
}  // namespace QQuestTimerClock
