// The cost of the stat macros in hot code: an empty timed scope, and a counter update.
#include "Core/Stats/Stats.h"
#include "Core/Stats/StatsRegistry.h"

#include <benchmark/benchmark.h>

DECLARE_STATS_GROUP("StatsBench", STATGROUP_StatsBench, STATCAT_Advanced);
DECLARE_CYCLE_STAT("StatsBench Scope", STAT_StatsBench_Scope, STATGROUP_StatsBench);
DECLARE_DWORD_COUNTER_STAT("StatsBench Counter", STAT_StatsBench_Counter, STATGROUP_StatsBench);

// An empty SCOPE_CYCLE_COUNTER: with timing on, two clock reads and the sample; off (the default),
// one flag read.
static void BM_ScopeCycleCounter(benchmark::State& state)
{
    const bool bWasEnabled = FStatsRegistry::IsCycleTimingEnabled();
    FStatsRegistry::SetCycleTimingEnabled(state.range(0) != 0);
    for (auto _ : state)
    {
        SCOPE_CYCLE_COUNTER(STAT_StatsBench_Scope);
        benchmark::ClobberMemory();
    }
    FStatsRegistry::SetCycleTimingEnabled(bWasEnabled);
}
BENCHMARK(BM_ScopeCycleCounter)->ArgName("timing")->Arg(0)->Arg(1);

static void BM_IncDwordStat(benchmark::State& state)
{
    for (auto _ : state) INC_DWORD_STAT(STAT_StatsBench_Counter);
}
BENCHMARK(BM_IncDwordStat);
