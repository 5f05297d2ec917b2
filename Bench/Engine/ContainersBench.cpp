/*
 * Times filling a fresh integer map with keys 0 to 999, then finding each again, the map's
 * destruction included.
 */
#include "Core/CoreMinimal.h"

#include <benchmark/benchmark.h>

static void BM_MapAddFind(benchmark::State& state)
{
    for (auto _ : state)
    {
        TMap<int32, int32> map;
        for (int32 i = 0; i < state.range(0); ++i) map.Add(i, i);
        int32 sum = 0;
        for (int32 i = 0; i < state.range(0); ++i) sum += map.FindRef(i);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_MapAddFind)->Arg(1000);
