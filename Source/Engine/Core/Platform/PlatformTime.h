// Time for measuring: a monotonic clock that never jumps with the wall clock.
// Seconds() counts from the start of the process. Cycles are microseconds from the start as well, so
// Cycles() wraps after about 71 minutes (differences of nearby readings stay right) and Cycles64()
// does not; both convert with GetSecondsPerCycle().
#pragma once

#include "Core/CoreTypes.h"

struct FPlatformTime
{
    static double Seconds();
    static uint32 Cycles();
    static uint64 Cycles64();
    static double GetSecondsPerCycle() { return 1e-6; }
    static double GetSecondsPerCycle64() { return 1e-6; }

    static float ToMilliseconds(uint32 cycles) { return static_cast<float>(cycles * GetSecondsPerCycle() * 1000.0); }
    static float ToSeconds(uint32 cycles) { return static_cast<float>(cycles * GetSecondsPerCycle()); }
    static double ToMilliseconds64(uint64 cycles) { return static_cast<double>(cycles) * GetSecondsPerCycle64() * 1000.0; }
    static double ToSeconds64(uint64 cycles) { return static_cast<double>(cycles) * GetSecondsPerCycle64(); }
};
