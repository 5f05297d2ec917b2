// Quest timer lengths come from content (a timer node's m_time): one that is not finite, or beyond
// MaxSeconds either way, would overflow the 64-bit tick arithmetic of the end times or stand for no
// timer anyone could play, so it is refused with an error naming the quest.
#pragma once

#include "Core/CoreMinimal.h"

namespace QQuestTimerLength
{
constexpr double MaxSeconds = 7.0 * 24.0 * 3600.0;
constexpr int64 TicksPerSecond = 10'000'000;
// [out] r_ticks: the seconds as UTC date-time ticks. False, with an error from function, otherwise.
bool SecondsToTicks(double seconds, int64& r_ticks, FName questId, const char* function);
}  // namespace QQuestTimerLength
