/*
 * Keeps the process-wide table of statistics and answers lookups, group listings, frame steps and
 * resets. Registration creates an entry in a deque, then files its address in the name map and in
 * the entry's group, so one object serves lookups, groups and handles alike. One mutex guards
 * these containers: public instance methods take it directly or through FindStat. The two timing
 * switches are separate atomics outside that mutex.
 */
#include "Core/Stats/StatsRegistry.h"

#include "Core/Stats/ScopeCycleCounter.h"

#include "Core/Logging/LogMacros.h"

#include <atomic>

DEFINE_LOG_CATEGORY_STATIC(LogStats, Log, All);

// The registry is built on the first call; a function-local static is initialised once even when
// several threads arrive together.
FStatsRegistry& FStatsRegistry::Get()
{
    // Never destroyed: stats are updated from static destructors and threads that outlive main.
    static FStatsRegistry* registry = new FStatsRegistry;
    return *registry;
}

// Search and insertion share one lock, so two threads declaring the same name end up with the same
// entry.
TStatId FStatsRegistry::RegisterStat(const char* statName, const char* description, const char* groupName,
                                     const char* groupDescription, const char* groupCategory, EStatKind kind)
{
    std::lock_guard lock(m_mutex);
    const FString key(statName);
    if (FStatEntry* const* existing = m_statsByName.Find(key))
    {
        if ((*existing)->GetKind() != kind || (*existing)->GetGroupName() != FString(groupName))
        {
            UE_LOG(LogStats, Warning, "FStatsRegistry::RegisterStat: %s is declared again with another kind or group; the first declaration stays",
                   statName);
        }
        return TStatId(*existing);
    }
    FStatEntry& entry = m_stats.emplace_back(statName, description, groupName, kind);
    m_statsByName.Add(key, &entry);

    FGroup* group = nullptr;
    for (FGroup& candidate : m_groups)
    {
        // At most one group can match, because a group is added only when this scan finds none.
        if (candidate.info.Name == FString(groupName)) group = &candidate;
    }
    if (!group)
    {
        group = &m_groups.emplace_back();
        // Description and category come from the first stat that names the group; later stats only
        // join it.
        group->info = FStatGroupInfo{FString(groupName), FString(groupDescription), FString(groupCategory)};
    }
    group->stats.Add(&entry);
    return TStatId(&entry);
}

// The map is tried first, then descriptions in registration order, so the earliest stat wins when
// two share a description.
const FStatEntry* FStatsRegistry::FindStat(const FString& nameOrDescription) const
{
    std::lock_guard lock(m_mutex);
    if (FStatEntry* const* byName = m_statsByName.Find(nameOrDescription)) return *byName;
    for (const FStatEntry& entry : m_stats)
    {
        if (entry.GetDescription() == nameOrDescription) return &entry;
    }
    return nullptr;
}

// Takes no lock itself: FindStat locks m_mutex, which is not recursive, so holding it here would
// deadlock. The value is read after that lock is released.
int64 FStatsRegistry::GetIntValue(const FString& nameOrDescription) const
{
    const FStatEntry* entry = FindStat(nameOrDescription);
    return entry ? entry->GetInt() : 0;
}

double FStatsRegistry::GetFloatValue(const FString& nameOrDescription) const
{
    const FStatEntry* entry = FindStat(nameOrDescription);
    return entry ? entry->GetFloat() : 0.0;
}

// The caller must hold m_mutex. Two passes let an id in a later group win over an equal
// description in an earlier one.
const FStatsRegistry::FGroup* FStatsRegistry::FindGroupLocked(const FString& groupNameOrDescription) const
{
    for (const FGroup& group : m_groups)
    {
        if (group.info.Name == groupNameOrDescription) return &group;
    }
    for (const FGroup& group : m_groups)
    {
        if (group.info.Description == groupNameOrDescription) return &group;
    }
    return nullptr;
}

// Returns a copied list, so the caller can walk it without the lock; stats registered afterwards
// are not in it.
TArray<const FStatEntry*> FStatsRegistry::GetGroupStats(const FString& groupNameOrDescription) const
{
    std::lock_guard lock(m_mutex);
    TArray<const FStatEntry*> result;
    if (const FGroup* group = FindGroupLocked(groupNameOrDescription))
    {
        for (FStatEntry* entry : group->stats) result.Add(entry);
    }
    return result;
}

// When no group matches, outGroup is left as it was.
bool FStatsRegistry::FindGroup(const FString& groupNameOrDescription, FStatGroupInfo& outGroup) const
{
    std::lock_guard lock(m_mutex);
    const FGroup* group = FindGroupLocked(groupNameOrDescription);
    if (!group) return false;
    outGroup = group->info;
    return true;
}

TArray<FStatGroupInfo> FStatsRegistry::GetGroups() const
{
    std::lock_guard lock(m_mutex);
    TArray<FStatGroupInfo> result;
    for (const FGroup& group : m_groups) result.Add(group.info);
    return result;
}

void FStatsRegistry::AdvanceFrame()
{
    std::lock_guard lock(m_mutex);
    for (FStatEntry& entry : m_stats) entry.AdvanceFrame();
}

void FStatsRegistry::ResetAll()
{
    std::lock_guard lock(m_mutex);
    for (FStatEntry& entry : m_stats) entry.Reset();
}

// Relaxed ordering is enough for a plain switch that publishes no other data; another thread may
// notice the change slightly later.
void FStatsRegistry::SetCycleTimingEnabled(bool enabled) { StatsPrivate::GCycleTimingEnabled.store(enabled, std::memory_order_relaxed); }

bool FStatsRegistry::IsCycleTimingEnabled() { return StatsPrivate::GCycleTimingEnabled.load(std::memory_order_relaxed); }

void FStatsRegistry::SetFramePartTimingEnabled(bool enabled) { StatsPrivate::GFramePartTimingEnabled.store(enabled, std::memory_order_relaxed); }

bool FStatsRegistry::IsFramePartTimingEnabled() { return StatsPrivate::GFramePartTimingEnabled.load(std::memory_order_relaxed); }
