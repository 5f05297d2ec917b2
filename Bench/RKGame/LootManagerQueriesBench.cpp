// The loot manager's lookups on a map of 1,000, 10,000 and 50,000 placed loot positions with 8 players,
// each player holding a definition at every fourth position: the loot director's radius query, the
// script library's box query, and one radius query around every position of the map (what the loot
// directors of a full server ask over time), which must grow as n log n, never n².
#include "RKGame/LootBenchMap.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QPickupStatic.h"
#include "Loot/QLootManager.h"
#include "PlayerController/QPlayerController.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32 NumPlayers = 8;
constexpr float PositionSpacing = 300.0f;  // one position per 300 x 300 units, as dense as a town
constexpr float DirectorRadius = 1500.0f;
constexpr float BoxHalfExtent = 1500.0f;

struct FLootBenchWorld : FLootBenchMap
{
    explicit FLootBenchWorld(int32 numPositions)
        : FLootBenchMap("/Game/Bench/LootMap", numPositions, PositionSpacing, 117)
    {
        for (int32 i = 0; i < NumPlayers; ++i) players.Add(world->SpawnActor<AQPlayerController>());
        FQLootDefinition definition;
        definition.m_lootActor = AQPickupStatic::StaticClass();
        definition.m_lootItemSetup.m_itemBlueprintAsset = UQInventoryItem::StaticClass();
        // two players of the eight at each position
        for (int32 i = 0; i < numPositions; ++i)
        {
            FQLootPositionInfo* info = manager->GetLootInfo(world->PersistentLevel, i);
            if (!info) continue;
            info->m_lootDefinitionsPerPlayer.Add(players[i % NumPlayers], definition);
            info->m_lootDefinitionsPerPlayer.Add(players[(i + 3) % NumPlayers], definition);
        }
    }
    TArray<AQPlayerController*> players;
};

void ReportFound(benchmark::State& state, int64 found)
{
    state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
    if (found == 0) state.SkipWithError("the queries found no loot: nothing was measured");
}

void BM_GetAllItemsInRadius(benchmark::State& state)
{
    const int32 n = static_cast<int32>(state.range(0));
    FLootBenchWorld bench(n);
    if (!bench.manager->GetLootInfo(bench.world->PersistentLevel, 0)) state.SkipWithError("no positions registered");
    TArray<FQLootItemInfo> items;
    int64 found = 0;
    int32 next = 0;
    for (auto _ : state)
    {
        items.Reset();
        const int32 at = (next * 7919) % n;
        bench.manager->GetAllItemsInRadius(items, bench.players[next % NumPlayers], bench.points[at], DirectorRadius * DirectorRadius);
        found += items.Num();
        ++next;
    }
    ReportFound(state, found);
}
BENCHMARK(BM_GetAllItemsInRadius)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_GatherLootInBox(benchmark::State& state)
{
    const int32 n = static_cast<int32>(state.range(0));
    FLootBenchWorld bench(n);
    TArray<FQLootRequestInfo> positions;
    int64 found = 0;
    int32 next = 0;
    for (auto _ : state)
    {
        positions.Reset();
        const FVector& at = bench.points[(next++ * 7919) % n];
        bench.manager->GatherLootInBox(FBox(at - FVector(BoxHalfExtent), at + FVector(BoxHalfExtent)), positions);
        found += positions.Num();
    }
    ReportFound(state, found);
}
BENCHMARK(BM_GatherLootInBox)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// One neighbour query per position of the map, for the player who holds loot there.
void BM_NeighbourQueryPerPosition(benchmark::State& state)
{
    const int32 n = static_cast<int32>(state.range(0));
    FLootBenchWorld bench(n);
    TArray<FQLootItemInfo> items;
    int64 found = 0;
    for (auto _ : state)
    {
        for (int32 i = 0; i < n; ++i)
        {
            items.Reset();
            bench.manager->GetAllItemsInRadius(items, bench.players[i % NumPlayers], bench.points[i], DirectorRadius * DirectorRadius);
            found += items.Num();
        }
    }
    ReportFound(state, found);
    state.SetComplexityN(n);
}
BENCHMARK(BM_NeighbourQueryPerPosition)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);
}
