/*
 * Turns a timer length in seconds into ticks and refuses unusable ones.
 */
#include "QuestSystem/QQuestTimerLength.h"

#include "QuestSystem/QQuestCollection.h"

#include <cmath>

bool QQuestTimerLength::SecondsToTicks(double seconds, int64& r_ticks, FName questId, const char* function)
{
    // Negative lengths down to -604'800 s pass. On a refusal r_ticks is left unwritten.
    if (!std::isfinite(seconds) || std::fabs(seconds) > MaxSeconds)
    {
        UE_LOG(LogQQuest, Error, "%s. Timer length %f s is not a usable length (at most %.0f s). Quest=%s", function, seconds, MaxSeconds,
               *questId.ToString());
        return false;
    }
    r_ticks = static_cast<int64>(std::llround(seconds * static_cast<double>(TicksPerSecond)));
    return true;
}
