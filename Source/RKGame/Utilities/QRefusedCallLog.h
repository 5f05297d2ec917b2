// FQRefusedCallLog: the warning a server writes when it refuses a client's call. A client that keeps
// sending bad calls must not flood the log, so one object writes at most one line per interval and
// counts the lines it held back; the next line it writes says how many.
#pragma once

#include "Core/CoreMinimal.h"

class AActor;
class UObject;
struct FLogCategoryBase;

class FQRefusedCallLog
{
public:
    // Seconds of world time between two lines.
    static constexpr float MinSecondsBetweenLines = 1.0f;

    // "<call>: refused for <player>: <reason>" at Warning on the category, unless a line went out
    // less than MinSecondsBetweenLines ago (by the world time of context [opt]). player [opt] is the
    // actor whose owner made the call. Returns whether a line was written.
    bool Refuse(const FLogCategoryBase& category, const UObject* context, const char* call, const AActor* player, const FString& reason);

    int32 GetRefusedCount() const { return m_refusedCount; }

private:
    double m_lastLineTime = -1.0;  // world seconds; negative before the first line
    int32 m_heldBack = 0;          // refusals since the last line that were not written
    int32 m_refusedCount = 0;      // every refusal
};
