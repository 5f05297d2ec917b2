// The players' loot on a map of 10,000 and 50,000 placed loot positions, one per 200 x 200 units: a
// player's vicinity rebuild (a walk over every position of the map, so it grows linearly with the
// map), a static pass over the vicinity (the positions within twice the request distance: as many
// on either map), and the server answering 8 players' requests of one tick (64 positions each, through
// the request checks and the manager, with the answers sent), which must not grow with the map.
#include "RKGame/LootBenchMap.h"
#include "GameFramework/Pawn.h"
#include "Loot/QLootPosition.h"
#include "Loot/QPlayerLootManagerComponent.h"
#include "PlayerController/QPlayerController.h"

#include <benchmark/benchmark.h>

// A position that hands every player a plain actor class at once.
class AQBenchLootPosition : public AQLootPosition
{
    DECLARE_CLASS(AQBenchLootPosition, AQLootPosition)

public:
    explicit AQBenchLootPosition(const FObjectInitializer& init) : Super(init) { m_lootAssetOverride = TAssetPtr<UObject>(FStringAssetReference("/Script/Engine.Actor")); }
    bool ShouldCreateLoot() override { return true; }
};
IMPLEMENT_CLASS(AQBenchLootPosition, "/Script/RKGameBench", CLASS_None)

namespace
{
constexpr float PlayerLootSpacing = 200.0f;
constexpr int32 PlayerLootPlayers = 8;
constexpr int32 RequestsPerPlayer = 64;

struct FPlayerLootBenchWorld : FLootBenchMap
{
    explicit FPlayerLootBenchWorld(int32 numPositions) : FLootBenchMap("/Game/Bench/PlayerLootMap", numPositions, PlayerLootSpacing, 311)
    {
        AQBenchLootPosition* owner = world->SpawnActor<AQBenchLootPosition>();
        for (FQManagedLootPosition& position : world->PersistentLevel->m_staticLootPositions) position.m_owningActor = owner;
        manager->InitialiseStaticLootPositions(world->PersistentLevel);
        side = FMath::Sqrt(static_cast<float>(numPositions)) * PlayerLootSpacing;
    }
    // A player's machine's component, standing on its own actor.
    UQPlayerLootManagerComponent* MakeComponent()
    {
        AActor* holder = world->SpawnActor<AActor>();
        UQPlayerLootManagerComponent* component = NewObject<UQPlayerLootManagerComponent>(holder);
        component->InitializeComponent();
        return component;
    }
    float side = 0.0f;
};

void BM_PlayerLootVicinityRebuild(benchmark::State& state)
{
    FPlayerLootBenchWorld bench(static_cast<int32>(state.range(0)));
    UQPlayerLootManagerComponent* component = bench.MakeComponent();
    TArray<FQLootRequestInfo> requests;
    int32 step = 0;
    for (auto _ : state)
    {
        requests.Reset();
        const float x = bench.side * (0.25f + 0.5f * static_cast<float>(step++ % 2));
        component->RefreshLootVicinity(FVector(x, bench.side * 0.5f, 0.0f), requests);
        benchmark::DoNotOptimize(component->GetLootVicinity().Num());
    }
    state.counters["vicinity"] = static_cast<double>(component->GetLootVicinity().Num());
    state.SetComplexityN(state.range(0));
}

void BM_PlayerLootStaticPass(benchmark::State& state)
{
    FPlayerLootBenchWorld bench(static_cast<int32>(state.range(0)));
    UQPlayerLootManagerComponent* component = bench.MakeComponent();
    const FVector at(bench.side * 0.5f, bench.side * 0.5f, 0.0f);
    TArray<FQLootRequestInfo> requests;
    component->EvaluateLootVicinity(at, requests);
    for (auto _ : state)
    {
        requests.Reset();
        component->EvaluateLootVicinity(at, requests);
        benchmark::DoNotOptimize(requests.Num());
    }
    state.counters["managed"] = static_cast<double>(component->GetNumManagedLootPositions());
    if (component->GetNumManagedLootPositions() == 0) state.SkipWithError("no positions near the player: nothing was measured");
}

void BM_PlayerLootServerAnswersEightPlayers(benchmark::State& state)
{
    FPlayerLootBenchWorld bench(static_cast<int32>(state.range(0)));
    TArray<AQPlayerController*> players;
    TArray<TArray<FQLootRequestInfo>> requests;
    for (int32 p = 0; p < PlayerLootPlayers; ++p)
    {
        AQPlayerController* player = bench.world->SpawnActor<AQPlayerController>();
        const FVector at(bench.side * (0.1f + 0.1f * static_cast<float>(p)), bench.side * 0.5f, 0.0f);
        APawn* pawn = bench.world->SpawnActor<APawn>(APawn::StaticClass(), at, FRotator::ZeroRotator);
        player->Possess(pawn);
        // the bench's clock stands still: the per-second budget is not what is measured
        player->m_playerLootManagerComp->m_maxRequestedPositionsPerSecond = 1e9f;
        players.Add(player);
        // the positions nearest the pawn, as its machine would ask for them
        TArray<FQLootRequestInfo>& mine = requests.Emplace_GetRef();
        for (int32 i = 0; i < bench.points.Num() && mine.Num() < RequestsPerPlayer; ++i)
        {
            if (FVector::DistSquared(bench.points[i], at) > FMath::Square(1500.0f)) continue;
            FQLootRequestInfo& request = mine.Emplace_GetRef();
            request.m_level = bench.world->PersistentLevel;
            request.m_positionID = i;
        }
    }
    int64 answered = 0;
    for (auto _ : state)
    {
        // every tick's requests are new to the server: the last tick's answers are forgotten, untimed
        state.PauseTiming();
        for (int32 p = 0; p < PlayerLootPlayers; ++p)
            for (const FQLootRequestInfo& request : requests[p])
                bench.manager->GetLootInfo(request.m_level.Get(), request.m_positionID)->m_lootDefinitionsPerPlayer.Remove(players[p]);
        state.ResumeTiming();
        for (int32 p = 0; p < PlayerLootPlayers; ++p)
        {
            players[p]->m_playerLootManagerComp->ServerRequestLootDefinitions_Implementation(requests[p]);
            answered += requests[p].Num();
        }
        bench.manager->TickQueuedResponses();
    }
    state.SetItemsProcessed(answered);
}
}  // namespace

BENCHMARK(BM_PlayerLootVicinityRebuild)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);
BENCHMARK(BM_PlayerLootStaticPass)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayerLootServerAnswersEightPlayers)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);
