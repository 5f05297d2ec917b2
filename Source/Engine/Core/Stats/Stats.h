// The engine's statistics macros. Groups and stats are declared once and updated from anywhere;
// values are real and readable through FStatsRegistry.
//
//   DECLARE_STATS_GROUP(TEXT("QRepManager"), STATGROUP_QRepManager, STATCAT_Advanced);
//   DECLARE_DWORD_ACCUMULATOR_STAT(TEXT("Server Data Elements"), STAT_QRepManager_ServerElements, STATGROUP_QRepManager);
//   DECLARE_CYCLE_STAT(TEXT("LootManager_Tick"), QSTAT_LootManagerTick, STATGROUP_QLoot);
//
//   INC_DWORD_STAT(STAT_QRepManager_ServerElements);
//   { SCOPE_CYCLE_COUNTER(QSTAT_LootManagerTick); ... }
//   { QUICK_SCOPE_CYCLE_COUNTER(QSTAT_QAIDespawnAI); ... }     a stat of STATGROUP_Quick, declared in place
//
// A group is a type (FStatGroup_<GroupId>) and must be declared before its stats. A stat declaration
// leaves a handle StatPtr_<StatId> (GET_STATID). DECLARE_*_STAT gives a handle private to the source
// file; DECLARE_*_STAT_EXTERN in a header plus DEFINE_STAT in one source file gives a shared one.
// Declaring the same stat in several files is allowed: they all reach one entry.
#pragma once

#include "Core/Stats/ScopeCycleCounter.h"
#include "Core/Stats/StatsRegistry.h"

#define STATS 1
#define STAT(x) x

// groups
#define DECLARE_STATS_GROUP(GroupDesc, GroupId, GroupCat)           \
    struct FStatGroup_##GroupId                                     \
    {                                                               \
        static constexpr const char* Name = #GroupId;               \
        static constexpr const char* Description = GroupDesc;       \
        static constexpr const char* Category = #GroupCat;          \
    }
#define DECLARE_STATS_GROUP_VERBOSE(GroupDesc, GroupId, GroupCat) DECLARE_STATS_GROUP(GroupDesc, GroupId, GroupCat)
#define DECLARE_STATS_GROUP_MAYBE_COMPILED_OUT(GroupDesc, GroupId, GroupCat, CompileIn) DECLARE_STATS_GROUP(GroupDesc, GroupId, GroupCat)

// stat declarations
#define UE_STATS_REGISTER(StatName, StatDesc, GroupId, Kind)                                                              \
    FStatsRegistry::Get().RegisterStat(#StatName, StatDesc, FStatGroup_##GroupId::Name, FStatGroup_##GroupId::Description, \
                                       FStatGroup_##GroupId::Category, Kind)
#define UE_DECLARE_STAT(StatDesc, StatName, GroupId, Kind) \
    static const TStatId StatPtr_##StatName = UE_STATS_REGISTER(StatName, StatDesc, GroupId, Kind)
#define UE_DECLARE_STAT_EXTERN(StatDesc, StatName, GroupId, Kind)                                        \
    struct FStat_##StatName                                                                              \
    {                                                                                                    \
        static TStatId Register() { return UE_STATS_REGISTER(StatName, StatDesc, GroupId, Kind); }       \
    };                                                                                                   \
    extern const TStatId StatPtr_##StatName

#define DECLARE_CYCLE_STAT(CounterName, StatId, GroupId) UE_DECLARE_STAT(CounterName, StatId, GroupId, EStatKind::Cycle)
#define DECLARE_DWORD_COUNTER_STAT(CounterName, StatId, GroupId) UE_DECLARE_STAT(CounterName, StatId, GroupId, EStatKind::DwordCounter)
#define DECLARE_DWORD_ACCUMULATOR_STAT(CounterName, StatId, GroupId) UE_DECLARE_STAT(CounterName, StatId, GroupId, EStatKind::DwordAccumulator)
#define DECLARE_FLOAT_COUNTER_STAT(CounterName, StatId, GroupId) UE_DECLARE_STAT(CounterName, StatId, GroupId, EStatKind::FloatCounter)
#define DECLARE_FLOAT_ACCUMULATOR_STAT(CounterName, StatId, GroupId) UE_DECLARE_STAT(CounterName, StatId, GroupId, EStatKind::FloatAccumulator)
#define DECLARE_MEMORY_STAT(CounterName, StatId, GroupId) UE_DECLARE_STAT(CounterName, StatId, GroupId, EStatKind::Memory)

#define DECLARE_CYCLE_STAT_EXTERN(CounterName, StatId, GroupId, APIX) UE_DECLARE_STAT_EXTERN(CounterName, StatId, GroupId, EStatKind::Cycle)
#define DECLARE_DWORD_COUNTER_STAT_EXTERN(CounterName, StatId, GroupId, APIX) UE_DECLARE_STAT_EXTERN(CounterName, StatId, GroupId, EStatKind::DwordCounter)
#define DECLARE_DWORD_ACCUMULATOR_STAT_EXTERN(CounterName, StatId, GroupId, APIX) UE_DECLARE_STAT_EXTERN(CounterName, StatId, GroupId, EStatKind::DwordAccumulator)
#define DECLARE_FLOAT_COUNTER_STAT_EXTERN(CounterName, StatId, GroupId, APIX) UE_DECLARE_STAT_EXTERN(CounterName, StatId, GroupId, EStatKind::FloatCounter)
#define DECLARE_FLOAT_ACCUMULATOR_STAT_EXTERN(CounterName, StatId, GroupId, APIX) UE_DECLARE_STAT_EXTERN(CounterName, StatId, GroupId, EStatKind::FloatAccumulator)
#define DECLARE_MEMORY_STAT_EXTERN(CounterName, StatId, GroupId, APIX) UE_DECLARE_STAT_EXTERN(CounterName, StatId, GroupId, EStatKind::Memory)
#define DEFINE_STAT(StatId) const TStatId StatPtr_##StatId = FStat_##StatId::Register()

#define GET_STATID(StatId) (StatPtr_##StatId)

// cycle scopes
#define SCOPE_CYCLE_COUNTER(StatId) FScopeCycleCounter CycleCount_##StatId(GET_STATID(StatId))
#define CONDITIONAL_SCOPE_CYCLE_COUNTER(StatId, bCondition) \
    FScopeCycleCounter CycleCount_##StatId((bCondition) ? GET_STATID(StatId) : TStatId())
#define DECLARE_SCOPE_CYCLE_COUNTER(CounterName, StatId, GroupId) \
    DECLARE_CYCLE_STAT(CounterName, StatId, GroupId);             \
    SCOPE_CYCLE_COUNTER(StatId)
#define QUICK_SCOPE_CYCLE_COUNTER(StatId) DECLARE_SCOPE_CYCLE_COUNTER(#StatId, StatId, STATGROUP_Quick)
// For GetStatId() of tickables and tasks.
#define RETURN_QUICK_DECLARE_CYCLE_STAT(StatId, GroupId) \
    DECLARE_CYCLE_STAT(#StatId, StatId, GroupId);        \
    return GET_STATID(StatId)

// updates; the handle is read at the call so that a stat used before its declaration ran is skipped
namespace StatsPrivate
{
inline void SetInt(TStatId id, int64 value) { if (FStatEntry* e = id.GetEntry()) e->SetInt(value); }
inline void AddInt(TStatId id, int64 delta) { if (FStatEntry* e = id.GetEntry()) e->AddInt(delta); }
inline void SetFloat(TStatId id, double value) { if (FStatEntry* e = id.GetEntry()) e->SetFloat(value); }
inline void AddFloat(TStatId id, double delta) { if (FStatEntry* e = id.GetEntry()) e->AddFloat(delta); }
inline void SetCycles(TStatId id, int64 value) { if (FStatEntry* e = id.GetEntry()) e->SetCycles(value); }
}

#define SET_DWORD_STAT(StatId, Value) StatsPrivate::SetInt(GET_STATID(StatId), static_cast<int64>(Value))
#define INC_DWORD_STAT(StatId) StatsPrivate::AddInt(GET_STATID(StatId), 1)
#define DEC_DWORD_STAT(StatId) StatsPrivate::AddInt(GET_STATID(StatId), -1)
#define INC_DWORD_STAT_BY(StatId, Amount) StatsPrivate::AddInt(GET_STATID(StatId), static_cast<int64>(Amount))
#define DEC_DWORD_STAT_BY(StatId, Amount) StatsPrivate::AddInt(GET_STATID(StatId), -static_cast<int64>(Amount))
#define SET_FLOAT_STAT(StatId, Value) StatsPrivate::SetFloat(GET_STATID(StatId), static_cast<double>(Value))
#define INC_FLOAT_STAT_BY(StatId, Amount) StatsPrivate::AddFloat(GET_STATID(StatId), static_cast<double>(Amount))
#define DEC_FLOAT_STAT_BY(StatId, Amount) StatsPrivate::AddFloat(GET_STATID(StatId), -static_cast<double>(Amount))
#define SET_MEMORY_STAT(StatId, Value) StatsPrivate::SetInt(GET_STATID(StatId), static_cast<int64>(Value))
#define INC_MEMORY_STAT_BY(StatId, Amount) StatsPrivate::AddInt(GET_STATID(StatId), static_cast<int64>(Amount))
#define DEC_MEMORY_STAT_BY(StatId, Amount) StatsPrivate::AddInt(GET_STATID(StatId), -static_cast<int64>(Amount))
#define SET_CYCLE_COUNTER(StatId, Cycles) StatsPrivate::SetCycles(GET_STATID(StatId), static_cast<int64>(Cycles))

// The engine's own groups that game code puts stats into.
DECLARE_STATS_GROUP("Quick", STATGROUP_Quick, STATCAT_Advanced);
DECLARE_STATS_GROUP("Tickables", STATGROUP_Tickables, STATCAT_Advanced);
DECLARE_STATS_GROUP("Task Graph Tasks", STATGROUP_TaskGraphTasks, STATCAT_Advanced);
DECLARE_STATS_GROUP("Game", STATGROUP_Game, STATCAT_Advanced);
DECLARE_STATS_GROUP("Engine", STATGROUP_Engine, STATCAT_Advanced);
DECLARE_STATS_GROUP("Memory", STATGROUP_Memory, STATCAT_Advanced);
