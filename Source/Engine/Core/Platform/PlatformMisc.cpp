/*
 * Works out how many cores this process may use, and wraps the environment and exit calls. The
 * physical count comes from /proc/cpuinfo text, matched line by line, and is then bounded by the
 * logical count from the affinity mask. Both counts are taken once, on first use, so a later
 * change of affinity goes unseen.
 */
#include "Core/Platform/PlatformMisc.h"

#include "Core/Logging/LogMacros.h"
#include "Core/Misc/App.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>

namespace
{
// Reads in chunks until fread gives 0, because files under /proc report no useful size beforehand.
// A file that can't be opened gives an empty string, which CountPhysicalCores turns into 0.
std::string ReadWholeFile(const char* path)
{
    std::string text;
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return text;
    char buffer[8192];
    SIZE_T read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0) text.append(buffer, read);
    std::fclose(file);
    return text;
}

// "key\t\t: value" -> value as a number, or -1 when the line is not that key.
long ValueOf(const std::string& line, const char* key)
{
    const SIZE_T keyLength = std::strlen(key);
    if (line.compare(0, keyLength, key) != 0) return -1;
    const SIZE_T colon = line.find(':', keyLength);
    if (colon == std::string::npos) return -1;
    // only blanks may sit between the key and its colon ("core id" must not match "core idle")
    for (SIZE_T i = keyLength; i < colon; ++i)
    {
        if (line[i] != ' ' && line[i] != '\t') return -1;
    }
    return std::strtol(line.c_str() + colon + 1, nullptr, 10);
}
}

int32 FPlatformMisc::CountPhysicalCores(const char* cpuInfo)
{
    if (!cpuInfo) return 0;
    std::set<std::pair<long, long>> cores;
    int32 processors = 0;
    long physicalId = 0;
    long coreId = -1;
    // A processor's ids stand on separate lines, so they are held until the next "processor" line
    // or the end of the text. Pairs (0,0), (0,1), (0,0), (0,1) leave two set entries: 4
    // processors, 2 cores. A missing physical id counts as 0.
    auto endProcessor = [&] {
        if (coreId >= 0) cores.insert({physicalId, coreId});
        physicalId = 0;
        coreId = -1;
    };
    const std::string text(cpuInfo);
    SIZE_T start = 0;
    while (start < text.size())
    {
        SIZE_T end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        long value = 0;
        if ((value = ValueOf(line, "processor")) >= 0)
        {
            endProcessor();
            ++processors;
        }
        else if ((value = ValueOf(line, "physical id")) >= 0)
        {
            physicalId = value;
        }
        else if ((value = ValueOf(line, "core id")) >= 0)
        {
            coreId = value;
        }
    }
    endProcessor();
    return cores.empty() ? processors : static_cast<int32>(cores.size());
}

int32 FPlatformMisc::NumberOfCoresIncludingHyperthreads()
{
    static const int32 count = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        // This fails when the kernel's mask is larger than cpu_set_t; the online count then stands
        // in.
        if (sched_getaffinity(0, sizeof(set), &set) == 0)
        {
            const int32 affinity = CPU_COUNT(&set);
            if (affinity > 0) return affinity;
        }
        const long online = sysconf(_SC_NPROCESSORS_ONLN);
        return online > 0 ? static_cast<int32>(online) : 1;
    }();
    return count;
}

int32 FPlatformMisc::NumberOfCores()
{
    // The logical count is at least 1, as std::clamp needs its bounds in order. 16 physical cores
    // with a mask of 4 give 4.
    static const int32 count = [] {
        const int32 logical = NumberOfCoresIncludingHyperthreads();
        const int32 physical = CountPhysicalCores(ReadWholeFile("/proc/cpuinfo").c_str());
        // /proc/cpuinfo lists the whole host; an affinity mask may allow fewer.
        return std::clamp(physical > 0 ? physical : logical, 1, logical);
    }();
    return count;
}

FString FPlatformMisc::GetEnvironmentVariable(const char* name)
{
    const char* value = name ? std::getenv(name) : nullptr;
    return FString(value ? value : "");
}

void FPlatformMisc::SetEnvironmentVar(const char* name, const char* value)
{
    if (!name || !*name) return;
    // An empty value removes the variable, and GetEnvironmentVariable gives "" for both cases.
    if (value && *value) setenv(name, value, 1);
    else unsetenv(name);
}

void FPlatformMisc::RequestExit(bool bForce)
{
    UE_LOG(LogExit, Log, "Exit requested%s", bForce ? " (forced)" : "");
    GIsRequestingExit = true;
    if (bForce)
    {
        // _Exit runs no static destructors or atexit handlers, so the log has to be flushed by
        // hand first.
        GLog->Flush();
        std::_Exit(0);
    }
}
