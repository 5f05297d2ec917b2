// One reading of the process's and the machine's memory, in bytes. Zero where the system did not say.
#pragma once

#include "Core/CoreTypes.h"

struct FPlatformMemoryStats
{
    // this process
    uint64 UsedPhysical = 0;      // resident set now (VmRSS)
    uint64 PeakUsedPhysical = 0;  // largest resident set so far (VmHWM)
    uint64 UsedVirtual = 0;       // address space now (VmSize)
    uint64 PeakUsedVirtual = 0;   // largest address space so far (VmPeak)
    // the machine
    uint64 TotalPhysical = 0;      // MemTotal
    uint64 AvailablePhysical = 0;  // MemAvailable: what could be had without swapping
    uint64 TotalSwap = 0;          // SwapTotal: with TotalPhysical, the machine's virtual memory
    uint64 TotalVirtual() const { return TotalPhysical + TotalSwap; }
};
