// Memory facts for the frame-time and memory metrics and the memory reporter, read from Linux's
// /proc/self/status and /proc/meminfo.
#pragma once

#include <string>

#include "Core/Platform/PlatformMemoryStats.h"

struct FPlatformMemory
{
    static FPlatformMemoryStats GetStats();
    // While set, GetStats gives this reading instead of the process's. The server replicates its
    // resident size to every client, so a session that must play the same game on every run (a
    // benchmark's) can not let the allocator's page use change what is sent. Null gives the process's
    // own reading back.
    static void SetFixedStats(const FPlatformMemoryStats* stats);
    // The size of a memory page in bytes.
    static uint64 GetPageSize();
    // Asks the processor for the cache lines that hold these bytes, ahead of their use by a walk over
    // objects spread across the heap. Nothing is read: an address no longer valid does no harm.
    static void Prefetch(const void* first, int64 size = 1)
    {
        constexpr uintptr_t Line = 64;
        const uintptr_t end = reinterpret_cast<uintptr_t>(first) + static_cast<uintptr_t>(size > 0 ? size : 0);
        for (uintptr_t line = reinterpret_cast<uintptr_t>(first) & ~(Line - 1); line < end; line += Line) __builtin_prefetch(reinterpret_cast<const void*>(line));
    }

    // Puts the C library's heap on transparent huge pages. A server frame reads objects spread over tens
    // of megabytes, and with 4 KiB pages most of those reads first walk the page tables (twice over in
    // a virtual machine). Where the machine gives huge pages on request and the heap is not on them
    // yet, this starts the program again in the same process, with the same arguments and the
    // allocator's tunable set; otherwise it returns. First thing in main, before anything allocates
    // what must outlive it. An operator keeps 4 KiB pages with GLIBC_TUNABLES=glibc.malloc.hugetlb=0.
    static void RestartWithHeapOnHugePages(char** argv);
    // The GLIBC_TUNABLES to start again with, or empty for no restart: from the tunables now (null when
    // unset) and the machine's setting (the text of transparent_hugepage/enabled, null when unknown).
    static std::string HugePageHeapTunables(const char* currentTunables, const char* machineSetting);

    // The parsers behind GetStats, for text already read: fill the fields they find (values in kB in
    // the text, bytes in the stats) and leave the others as they were. False when none was found.
    static bool ParseProcStatus(const char* text, FPlatformMemoryStats& stats);
    static bool ParseMemInfo(const char* text, FPlatformMemoryStats& stats);
};
