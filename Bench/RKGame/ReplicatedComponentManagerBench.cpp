// The game's own replication scheme on the server: property writes against the number of stored
// elements and of players, a player's client hiding and showing a level, and the removal of every
// element when the actors go (a world's teardown), each over a growing number of elements.
#include "Components/QPlayerReplicatedComponentManager.h"
#include "Components/QReplicatedActorComponent.h"
#include "Components/QReplicatedComponentManager.h"
#include "Core/Misc/CommandLine.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QWorldSettings.h"
#include "CoreUObject/GarbageCollection.h"
#include "CoreUObject/Package.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "PlayerController/QPlayerController.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32 PropertiesPerActor = 10;
constexpr const char* LevelPackage = "/Game/Bench/RepMap_Sub";

class AQRepBenchActor : public AActor
{
    DECLARE_CLASS(AQRepBenchActor, AActor)
public:
    explicit AQRepBenchActor(const FObjectInitializer& init) : Super(init)
    {
        RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
        m_repComponent = CreateDefaultSubobject<UQReplicatedActorComponent>("RepComponent");
        for (int32 i = 0; i < PropertiesPerActor; ++i)
        {
            FQReplicatedPropertyDefinition definition;
            definition.m_propertyName = FName("Prop", i + 1);
            m_repComponent->m_propertyDefinitions.Add(definition);
        }
    }
    UQReplicatedActorComponent* m_repComponent = nullptr;
};
}
IMPLEMENT_CLASS(AQRepBenchActor, "/Script/RKGameBench", CLASS_None)

namespace
{
FQReplicatedActorData Bag(int32 value)
{
    FQReplicatedActorData bag = UQReplicatedActorComponent::SetIntVar({}, FName("Value"), value);
    return UQReplicatedActorComponent::SetVectorVar(bag, FName("Where"), FVector(static_cast<float>(value), 0, 0));
}

// A dedicated server world with the game's game state, a streamed level holding numElements
// non-default properties, then numPersistentElements more in the persistent level, and numPlayers
// players (no connections: every level counts as shown).
struct FRepBenchWorld
{
    FRepBenchWorld(int32 numElements, int32 numPlayers, int32 numPersistentElements = 0)
    {
        FCommandLine::Set("");
        world = UWorld::CreateWorld(EWorldType::Game, "/Game/Bench/RepMap", AQWorldSettings::StaticClass());
        world->SetNetMode(NM_DedicatedServer);
        level = NewObject<ULevel>(CreatePackage(nullptr, LevelPackage));
        level->OwningWorld = world;
        ULevelStreaming* streaming = NewObject<ULevelStreaming>(world);
        streaming->PackageName = FName(LevelPackage);
        streaming->LoadedLevel = level;
        streaming->bShouldBeLoaded = true;
        streaming->bShouldBeVisible = true;
        world->StreamingLevels.Add(streaming);
        world->AddToWorld(level);
        FURL url(nullptr, "/Game/Bench/RepMap", TRAVEL_Absolute);
        world->InitializeActorsForPlay(url);
        world->BeginPlay();
        world->SpawnActor<AQGameReplicationInfo>();
        manager = UQReplicatedComponentManager::GetInstance(world);
        for (int32 i = 0; i < numPlayers; ++i)
        {
            AQPlayerController* player = world->SpawnActor<AQPlayerController>();
            manager->AddPlayer(player);
            players.Add(player);
        }
        SpawnElements(numElements, level);
        SpawnElements(numPersistentElements, nullptr);
    }
    void SpawnElements(int32 count, ULevel* into)
    {
        FActorSpawnParameters params;
        params.OverrideLevel = into;
        for (int32 i = 0; i < count; i += PropertiesPerActor)
        {
            AQRepBenchActor* actor = world->SpawnActor<AQRepBenchActor>(AQRepBenchActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
            for (int32 p = 0; p < PropertiesPerActor && i + p < count; ++p) actor->m_repComponent->SetProperty(FName("Prop", p + 1), Bag(p));
            actors.Add(actor);
        }
    }
    void DestroyWorld()
    {
        if (!world) return;
        world->DestroyWorld();
        world = nullptr;
    }
    ~FRepBenchWorld()
    {
        DestroyWorld();
        CollectGarbage();
    }

    UWorld* world = nullptr;
    ULevel* level = nullptr;
    UQReplicatedComponentManager* manager = nullptr;
    TArray<AQPlayerController*> players;
    TArray<AQRepBenchActor*> actors;
};

// One changed value per write, spread over the actors; each reaches every player's records.
void BM_PropertyWrite(benchmark::State& state)
{
    FRepBenchWorld bench(static_cast<int32>(state.range(0)), static_cast<int32>(state.range(1)));
    int32 next = 0;
    int32 value = 1000;
    for (auto _ : state)
    {
        AQRepBenchActor* actor = bench.actors[next];
        next = (next + 7) % bench.actors.Num();
        actor->m_repComponent->SetProperty(FName("Prop", 1), Bag(++value));
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["elements"] = static_cast<double>(bench.manager->GetDataArray().Items.Num());
}
BENCHMARK(BM_PropertyWrite)->ArgNames({"elements", "players"})->ArgsProduct({{100, 1000, 10000}, {1, 4, 8, 16}})->Unit(benchmark::kMicrosecond);

// A write of the value already stored: one comparison, nothing sent.
void BM_PropertyWriteUnchanged(benchmark::State& state)
{
    FRepBenchWorld bench(static_cast<int32>(state.range(0)), 4);
    AQRepBenchActor* actor = bench.actors[bench.actors.Num() / 2];
    const FQReplicatedActorData stored = Bag(0);
    for (auto _ : state) actor->m_repComponent->SetProperty(FName("Prop", 1), stored);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PropertyWriteUnchanged)->ArgName("elements")->Arg(10000)->Unit(benchmark::kMicrosecond);

// One player's client hides the level, then shows it again: its records of the level go, then
// come back whole. As many records of the persistent level stay behind them.
void BM_LevelVisibilityToggle(benchmark::State& state)
{
    FRepBenchWorld bench(static_cast<int32>(state.range(0)), 4, static_cast<int32>(state.range(0)));
    AQPlayerController* player = bench.players[0];
    const FName package(LevelPackage);
    for (auto _ : state)
    {
        bench.manager->OnServerLevelVisibilityUpdated(player, package, false);
        bench.manager->OnServerLevelVisibilityUpdated(player, package, true);
    }
    state.counters["records"] = static_cast<double>(player->m_playerRepManagerComp->GetManagedData().Items.Num());
}
BENCHMARK(BM_LevelVisibilityToggle)->ArgName("elements")->Arg(1000)->Arg(3000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

// Every actor goes, as in a world's teardown: each component's unregistration clears its elements
// from the store and from every player's records.
void BM_RemoveAllActors(benchmark::State& state)
{
    const int32 numElements = static_cast<int32>(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            FRepBenchWorld bench(numElements, 4);
            state.ResumeTiming();
            for (AQRepBenchActor* actor : bench.actors) actor->Destroy();
            state.PauseTiming();
            if (!bench.manager->GetDataArray().Items.IsEmpty()) state.SkipWithError("elements left behind");
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * numElements);
}
BENCHMARK(BM_RemoveAllActors)->ArgName("elements")->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);

// Every value is set back to its default, from the first element on: each element leaves the store
// and every player's records while the others stay.
void BM_ResetAllToDefaults(benchmark::State& state)
{
    const int32 numElements = static_cast<int32>(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            FRepBenchWorld bench(numElements, 4);
            state.ResumeTiming();
            for (AQRepBenchActor* actor : bench.actors)
            {
                for (int32 p = 0; p < PropertiesPerActor; ++p) actor->m_repComponent->SetProperty(FName("Prop", p + 1), FQReplicatedActorData());
            }
            state.PauseTiming();
            if (!bench.manager->GetDataArray().Items.IsEmpty()) state.SkipWithError("elements left behind");
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * numElements);
}
BENCHMARK(BM_ResetAllToDefaults)->ArgName("elements")->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);

// The whole world goes at once (the server travels or stops), its actors with it.
void BM_WorldTeardown(benchmark::State& state)
{
    const int32 numElements = static_cast<int32>(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            FRepBenchWorld bench(numElements, 4);
            state.ResumeTiming();
            bench.DestroyWorld();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * numElements);
}
BENCHMARK(BM_WorldTeardown)->ArgName("elements")->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);

// The world goes and the collection after it frees what it held: the whole of a server's teardown,
// wherever the values' storage is let go.
void BM_WorldTeardownAndCollection(benchmark::State& state)
{
    const int32 numElements = static_cast<int32>(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            FRepBenchWorld bench(numElements, 4);
            state.ResumeTiming();
            bench.DestroyWorld();
            CollectGarbage();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * numElements);
}
BENCHMARK(BM_WorldTeardownAndCollection)->ArgName("elements")->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// One actor's elements go from the middle of a full store (its component unregisters).
void BM_ClearOneActor(benchmark::State& state)
{
    FRepBenchWorld bench(static_cast<int32>(state.range(0)), 4);
    FActorSpawnParameters params;
    params.OverrideLevel = bench.level;
    int32 value = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // the actor of the middle goes; a fresh one takes its elements at the end
        const int32 middle = bench.actors.Num() / 2;
        AQRepBenchActor* leaving = bench.actors[middle];
        bench.actors.RemoveAt(middle);
        AQRepBenchActor* fresh = bench.world->SpawnActor<AQRepBenchActor>(AQRepBenchActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        for (int32 p = 0; p < PropertiesPerActor; ++p) fresh->m_repComponent->SetProperty(FName("Prop", p + 1), Bag(++value));
        bench.actors.Add(fresh);
        state.ResumeTiming();
        leaving->Destroy();
    }
    state.counters["elements"] = static_cast<double>(bench.manager->GetDataArray().Items.Num());
}
BENCHMARK(BM_ClearOneActor)->ArgName("elements")->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);
}
