// FStatsRegistry: every statistic of the process, grouped as declared (DECLARE_STATS_GROUP), so that
// the stats console commands, the metrics reporter and tests read values by the stat's id or by its
// description ("Server Data Elements"), list a group, step frames and start from zero.
// Stats register themselves when their declaration is initialised (namespace-scope declarations at
// start-up, function-local ones on first use); entries are never removed, so TStatId handles stay valid.
#pragma once

#include "Core/Containers/Array.h"
#include "Core/Containers/Map.h"
#include "Core/Stats/StatId.h"

#include <deque>
#include <mutex>

struct FStatGroupInfo
{
    FString Name;         // "STATGROUP_QActorPool"
    FString Description;  // "QActorPool"
    FString Category;     // "STATCAT_Advanced"
};

class FStatsRegistry
{
public:
    static FStatsRegistry& Get();

    // registration, for the declaration macros: returns the entry of statName, made on first call
    TStatId RegisterStat(const char* statName, const char* description, const char* groupName, const char* groupDescription,
                         const char* groupCategory, EStatKind kind);

    // reading; names and descriptions match ignoring case, the stat id first
    const FStatEntry* FindStat(const FString& nameOrDescription) const;
    // 0 for an unknown stat
    int64 GetIntValue(const FString& nameOrDescription) const;
    double GetFloatValue(const FString& nameOrDescription) const;
    // The group's stats in the order they registered; the group by id or description. Empty when unknown.
    TArray<const FStatEntry*> GetGroupStats(const FString& groupNameOrDescription) const;
    bool FindGroup(const FString& groupNameOrDescription, FStatGroupInfo& outGroup) const;
    TArray<FStatGroupInfo> GetGroups() const;

    // frames and resets
    // Ends a frame: counters and cycle timers keep this frame's value as the last and restart at zero.
    void AdvanceFrame();
    // Every value back to zero, registrations kept (for tests and map changes).
    void ResetAll();

    // Cycle scopes measure only while enabled (off by default: whoever reads their timings switches them on).
    static void SetCycleTimingEnabled(bool enabled);
    static bool IsCycleTimingEnabled();
    // The frame parts' exclusive scopes alone (Core/Stats/FrameParts.h), the other cycle scopes left off.
    static void SetFramePartTimingEnabled(bool enabled);
    static bool IsFramePartTimingEnabled();

private:
    struct FGroup
    {
        FStatGroupInfo info;
        TArray<FStatEntry*> stats;
    };

    FStatsRegistry() = default;
    const FGroup* FindGroupLocked(const FString& groupNameOrDescription) const;

    mutable std::mutex m_mutex;
    std::deque<FStatEntry> m_stats;  // a deque keeps entries in place as it grows
    TMap<FString, FStatEntry*> m_statsByName;
    std::deque<FGroup> m_groups;
};
