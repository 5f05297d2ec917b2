// Completions for the game thread. Any thread posts; the game thread pumps once per frame and runs,
// in posting order, everything posted before that pump began. Work posted while pumping (a completion
// that posts another) waits for the next pump, so one frame's pump always ends.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Platform/TaskFunction.h"

class FGameThreadTasks
{
public:
    static void Post(FTaskFunction&& task);
    // On the game thread only. Returns how many tasks ran.
    static int32 Pump();
    static int32 GetNumPending();
    // Drops everything pending unrun (between tests, at shutdown).
    static void Reset();
};
