// Host facts the engine asks for while sizing itself (worker threads) and the environment.
#pragma once

#include "Core/Strings/UnrealString.h"

struct FPlatformMisc
{
    // Physical cores this process may run on (hyperthread siblings count once); at least 1.
    static int32 NumberOfCores();
    // Logical processors this process may run on (its CPU affinity, so a container's limit shows); at least 1.
    static int32 NumberOfCoresIncludingHyperthreads();

    // "" when the variable is not set.
    static FString GetEnvironmentVariable(const char* name);
    static void SetEnvironmentVar(const char* name, const char* value);

    // Asks the main loop to exit at the end of the frame (GIsRequestingExit); bForce flushes the log
    // and ends the process at once.
    static void RequestExit(bool bForce);

    // The physical-core count from /proc/cpuinfo text: distinct (physical id, core id) pairs; when the
    // text has no core ids, the number of processors listed. 0 for text that lists none.
    static int32 CountPhysicalCores(const char* cpuInfo);
};
