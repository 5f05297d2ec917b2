#include "Core/Platform/PlatformMemory.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

namespace
{
struct FKeyField
{
    const char* key;  // with its colon
    uint64 FPlatformMemoryStats::*field;
};

// "Key:   1234 kB" lines; a value without a unit is taken as bytes.
bool ParseKeyedKilobytes(const char* text, const FKeyField* fields, SIZE_T numFields, FPlatformMemoryStats& stats)
{
    if (!text) return false;
    bool bFound = false;
    for (const char* line = text; *line;)
    {
        const char* end = std::strchr(line, '\n');
        const SIZE_T length = end ? static_cast<SIZE_T>(end - line) : std::strlen(line);
        for (SIZE_T i = 0; i < numFields; ++i)
        {
            const SIZE_T keyLength = std::strlen(fields[i].key);
            if (length <= keyLength || std::strncmp(line, fields[i].key, keyLength) != 0) continue;
            const std::string rest(line + keyLength, length - keyLength);
            unsigned long long value = 0;
            char unit[8] = {};
            const int read = std::sscanf(rest.c_str(), " %llu %7s", &value, unit);
            if (read < 1) continue;
            const bool bKilobytes = read == 2 && (std::strcmp(unit, "kB") == 0 || std::strcmp(unit, "KB") == 0);
            stats.*(fields[i].field) = bKilobytes ? value * 1024ull : value;
            bFound = true;
        }
        if (!end) break;
        line = end + 1;
    }
    return bFound;
}

// The memory reporter may read from another thread than the one that sets the reading.
std::mutex GFixedMemoryStatsLock;
std::optional<FPlatformMemoryStats> GFixedMemoryStats;

std::string ReadWholeMemoryFile(const char* path)
{
    std::string text;
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return text;
    char buffer[4096];
    SIZE_T read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0) text.append(buffer, read);
    std::fclose(file);
    return text;
}
}

bool FPlatformMemory::ParseProcStatus(const char* text, FPlatformMemoryStats& stats)
{
    static const FKeyField fields[] = {
        {"VmRSS:", &FPlatformMemoryStats::UsedPhysical},
        {"VmHWM:", &FPlatformMemoryStats::PeakUsedPhysical},
        {"VmSize:", &FPlatformMemoryStats::UsedVirtual},
        {"VmPeak:", &FPlatformMemoryStats::PeakUsedVirtual},
    };
    return ParseKeyedKilobytes(text, fields, ARRAY_COUNT(fields), stats);
}

bool FPlatformMemory::ParseMemInfo(const char* text, FPlatformMemoryStats& stats)
{
    static const FKeyField fields[] = {
        {"MemTotal:", &FPlatformMemoryStats::TotalPhysical},
        {"MemAvailable:", &FPlatformMemoryStats::AvailablePhysical},
        {"SwapTotal:", &FPlatformMemoryStats::TotalSwap},
    };
    return ParseKeyedKilobytes(text, fields, ARRAY_COUNT(fields), stats);
}

void FPlatformMemory::SetFixedStats(const FPlatformMemoryStats* stats)
{
    std::lock_guard<std::mutex> lock(GFixedMemoryStatsLock);
    if (stats) GFixedMemoryStats = *stats;
    else GFixedMemoryStats.reset();
}

FPlatformMemoryStats FPlatformMemory::GetStats()
{
    {
        std::lock_guard<std::mutex> lock(GFixedMemoryStatsLock);
        if (GFixedMemoryStats) return *GFixedMemoryStats;
    }
    FPlatformMemoryStats stats;
    ParseProcStatus(ReadWholeMemoryFile("/proc/self/status").c_str(), stats);
    ParseMemInfo(ReadWholeMemoryFile("/proc/meminfo").c_str(), stats);
    return stats;
}

uint64 FPlatformMemory::GetPageSize()
{
    const long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<uint64>(size) : 4096;
}

std::string FPlatformMemory::HugePageHeapTunables(const char* currentTunables, const char* machineSetting)
{
    // "always" has the heap on huge pages already, "never" gives none; only "madvise" waits to be asked
    if (!machineSetting || !std::strstr(machineSetting, "[madvise]")) return std::string();
    const std::string current = currentTunables ? currentTunables : "";
    // set either way by whoever started us, which is theirs to decide (and what ends the restart)
    if (current.find("glibc.malloc.hugetlb=") != std::string::npos) return std::string();
    return current.empty() ? std::string("glibc.malloc.hugetlb=1") : current + ":glibc.malloc.hugetlb=1";
}

void FPlatformMemory::RestartWithHeapOnHugePages(char** argv)
{
#if defined(__SANITIZE_ADDRESS__)
    // the sanitizer has its own allocator, which the tunable does not reach
    (void)argv;
#else
    if (!argv || !argv[0]) return;
    // under valgrind a new program would run outside it
    const char* preload = std::getenv("LD_PRELOAD");
    if (preload && std::strstr(preload, "vgpreload")) return;
    const std::string setting = ReadWholeMemoryFile("/sys/kernel/mm/transparent_hugepage/enabled");
    const char* before = std::getenv("GLIBC_TUNABLES");
    const std::string tunables = HugePageHeapTunables(before, setting.empty() ? nullptr : setting.c_str());
    if (tunables.empty()) return;
    // setenv may free the string getenv returned
    const std::string previous = before ? before : "";
    if (setenv("GLIBC_TUNABLES", tunables.c_str(), 1) != 0) return;
    execv("/proc/self/exe", argv);
    // still here: this run goes on with 4 KiB pages, and its children as it was started
    if (before) setenv("GLIBC_TUNABLES", previous.c_str(), 1);
    else unsetenv("GLIBC_TUNABLES");
    std::fprintf(stderr, "Could not restart with the heap on huge pages (%s); going on without\n", std::strerror(errno));
#endif
}
