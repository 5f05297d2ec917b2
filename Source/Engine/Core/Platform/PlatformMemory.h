// Memory facts for the frame-time and memory metrics and the memory reporter, read from Linux's
// /proc/self/status and /proc/meminfo.
#pragma once

#include "Core/Platform/PlatformMemoryStats.h"

struct FPlatformMemory
{
    static FPlatformMemoryStats GetStats();
    // The size of a memory page in bytes.
    static uint64 GetPageSize();

    // The parsers behind GetStats, for text already read: fill the fields they find (values in kB in
    // the text, bytes in the stats) and leave the others as they were. False when none was found.
    static bool ParseProcStatus(const char* text, FPlatformMemoryStats& stats);
    static bool ParseMemInfo(const char* text, FPlatformMemoryStats& stats);
};
