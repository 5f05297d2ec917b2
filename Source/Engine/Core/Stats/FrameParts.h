// The parts of the server's frame (STATGROUP_FrameParts), for frame benchmarks and profiles: each an
// exclusive cycle stat, the time of its scopes without the exclusive scopes nested in them, so that
// a frame's parts (behaviour, movement, the physics queries they make) add up to no more than the
// frame. These are the engine's; the game adds its own to the group (RKGameFrameParts.h).
//
//   { SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_PhysicsQueries); ... }
//
// They measure while cycle timing is on (FStatsRegistry::SetCycleTimingEnabled) or while only they are
// switched on (SetFramePartTimingEnabled): a frame benchmark reads the parts alone, so that the
// frame it times pays for no clock reads in the thousands of other scopes a server runs.
#pragma once

#include "Core/Stats/Stats.h"

namespace StatsPrivate
{
inline std::atomic<bool> GFramePartTimingEnabled{false};
}

DECLARE_STATS_GROUP("Frame parts", STATGROUP_FrameParts, STATCAT_Advanced);

// path, projection and raycast queries on the navigation mesh, and the game's path finding and following
DECLARE_CYCLE_STAT_EXTERN("Navigation", STAT_FramePart_Navigation, STATGROUP_FrameParts, );
// character movement (its own sweeps count as physics queries)
DECLARE_CYCLE_STAT_EXTERN("Movement", STAT_FramePart_Movement, STATGROUP_FrameParts, );
// line traces, sweeps and overlaps of the physics scene
DECLARE_CYCLE_STAT_EXTERN("Physics queries", STAT_FramePart_PhysicsQueries, STATGROUP_FrameParts, );
// the physics scene's step: the bodies' simulation, their contacts and overlap events
DECLARE_CYCLE_STAT_EXTERN("Physics simulation", STAT_FramePart_PhysicsSimulation, STATGROUP_FrameParts, );
// the net driver's flush: gathering, comparing and sending the actors
DECLARE_CYCLE_STAT_EXTERN("Replication", STAT_FramePart_Replication, STATGROUP_FrameParts, );

// Times a scope into a cycle stat without the exclusive scopes nested in it. Each thread keeps its
// innermost open scope; a nested one pauses its parent until it closes.
class FExclusiveCycleCounter
{
public:
    explicit FExclusiveCycleCounter(TStatId statId)
    {
        if (statId.IsValidStat() && (StatsPrivate::GFramePartTimingEnabled.load(std::memory_order_relaxed) ||
                                     StatsPrivate::GCycleTimingEnabled.load(std::memory_order_relaxed)))
        {
            Open(statId.GetEntry());
        }
    }
    ~FExclusiveCycleCounter()
    {
        if (m_entry) Close();
    }
    FExclusiveCycleCounter(const FExclusiveCycleCounter&) = delete;
    FExclusiveCycleCounter& operator=(const FExclusiveCycleCounter&) = delete;

private:
    // out of line: the thread's innermost scope points at this one while it is open
    void Open(FStatEntry* entry);
    void Close();

    FStatEntry* m_entry = nullptr;
    FExclusiveCycleCounter* m_parent = nullptr;
    int64 m_resumed = 0;  // when this scope last started counting
    int64 m_ticks = 0;    // counted before that
};

#define SCOPE_EXCLUSIVE_CYCLE_COUNTER(StatId) FExclusiveCycleCounter ExclusiveCycleCount_##StatId(GET_STATID(StatId))
