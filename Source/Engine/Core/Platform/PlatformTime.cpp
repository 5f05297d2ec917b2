/*
 * Measures time on the steady clock from one start reading that all the functions share.
 */
#include "Core/Platform/PlatformTime.h"

#include <chrono>

namespace
{
using FClock = std::chrono::steady_clock;

// The static is set by whichever call comes first, so an earlier static initialiser elsewhere
// still gets the same start.
FClock::time_point ProcessStart()
{
    static const FClock::time_point start = FClock::now();
    return start;
}

// Takes the start reading during static initialisation, not at the first question.
[[maybe_unused]] const FClock::time_point GStartAtLoad = ProcessStart();
}

double FPlatformTime::Seconds()
{
    return std::chrono::duration<double>(FClock::now() - ProcessStart()).count();
}

uint64 FPlatformTime::Cycles64()
{
    return static_cast<uint64>(std::chrono::duration_cast<std::chrono::microseconds>(FClock::now() - ProcessStart()).count());
}

uint32 FPlatformTime::Cycles() { return static_cast<uint32>(Cycles64()); }
