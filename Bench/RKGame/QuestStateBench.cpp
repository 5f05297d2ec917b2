// The quest state component's two costs that grow with the world: a reload of a collection of 500
// quests for every player (what a map start and a late joiner's client pay), and one change of a
// quest everybody shares carried to 8, 16 and 32 players (each player's item, its records and the
// game state's). The propagation should grow linearly with the players.
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QWorldSettings.h"
#include "Core/Misc/CommandLine.h"
#include "Engine/World.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestDefinition.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32 MainQuests = 100;
constexpr int32 SubQuestsEach = 4;  // 100 main quests with 4 sub-quests each: 500 quests

void LinkQuestNodes(UQQuestNode* from, const char* pin, UQQuestNode* to)
{
    FQQuestNodeConnectionsEntry entry;
    entry.PinName = pin;
    entry.Target = to;
    from->Connections.Add(entry);
}

// 500 quests in five definitions; every last sub-quest depends on the one before it, and the
// first main quest is everybody's.
UQQuestCollection* MakeQuestBenchCollection()
{
    UQQuestCollection* collection = NewObject<UQQuestCollection>(GetTransientPackage(), UQQuestCollection::StaticClass(), FName("QC_Bench"));
    collection->AddToRoot();
    for (int32 d = 0; d < 5; ++d)
    {
        UQQuestDefinition* definition = NewObject<UQQuestDefinition>(collection, UQQuestDefinition::StaticClass(), FName(*FString::Printf("QD_Bench%d", d)));
        collection->m_QuestDefinitions.Add(definition);
        for (int32 m = 0; m < MainQuests / 5; ++m)
        {
            UQQuestNodeItem* main = NewObject<UQQuestNodeItem>(definition);
            main->Id = FName(*FString::Printf("QI_Bench_%d_%d", d, m));
            main->scope = (d == 0 && m == 0) ? EQQuestItemScope::QQIS_All : EQQuestItemScope::QQIS_Player;
            definition->GraphNodes.Add(main);
            UQQuestNodeItem* previous = nullptr;
            for (int32 s = 0; s < SubQuestsEach; ++s)
            {
                UQQuestNodeItem* sub = NewObject<UQQuestNodeItem>(definition);
                sub->Id = FName(*FString::Printf("QI_Bench_%d_%d_%d", d, m, s));
                sub->scope = main->scope;
                definition->GraphNodes.Add(sub);
                LinkQuestNodes(main, "Sub Quests", sub);
                if (previous && s == SubQuestsEach - 1) LinkQuestNodes(sub, "Depends On", previous);
                previous = sub;
            }
        }
    }
    return collection;
}

struct FQuestBenchWorld
{
    explicit FQuestBenchWorld(int32 players)
    {
        FCommandLine::Set("");
        collection = MakeQuestBenchCollection();
        world = UWorld::CreateWorld(EWorldType::Game, "/Game/Bench/QuestMap", AQWorldSettings::StaticClass());
        world->SetNetMode(NM_DedicatedServer);
        Cast<AQWorldSettings>(world->GetWorldSettings(false, false))->m_levelQuestCollection = collection;
        FURL url(nullptr, "/Game/Bench/QuestMap", TRAVEL_Absolute);
        world->InitializeActorsForPlay(url);
        world->BeginPlay();
        gameState = world->SpawnActor<AQGameReplicationInfo>();
        FActorSpawnParameters params;
        params.bNoFail = true;
        for (int32 i = 0; i < players; ++i)
            controllers.Add(world->SpawnActor<AQPlayerController>(AQPlayerController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params));
    }
    ~FQuestBenchWorld()
    {
        world->DestroyWorld();
        collection->RemoveFromRoot();
    }
    UQQuestCollection* collection = nullptr;
    UWorld* world = nullptr;
    AQGameReplicationInfo* gameState = nullptr;
    TArray<AQPlayerController*> controllers;
};
}  // namespace

// Every one of 8 players rebuilds its 500 quests.
static void BM_ReloadQuests500For8Players(benchmark::State& state)
{
    FQuestBenchWorld bench(8);
    int64 items = 0;
    for (auto _ : state)
    {
        for (AQPlayerController* controller : bench.controllers)
        {
            controller->m_questStateComponent->ReloadQuests(bench.collection);
            items += controller->m_questStateComponent->GetNumQuestItems();
        }
    }
    if (items == 0) state.SkipWithError("no quest items were built");
    state.counters["items"] = benchmark::Counter(static_cast<double>(items), benchmark::Counter::kIsRate);
    state.counters["itemsPerPlayer"] = static_cast<double>(bench.controllers[0]->m_questStateComponent->GetNumQuestItems());
}
BENCHMARK(BM_ReloadQuests500For8Players)->Unit(benchmark::kMillisecond);

// One change of a quest everybody shares (its activation or its taking back, with its four
// sub-quests), carried from the first player to every other.
static void BM_SharedQuestChangeToPlayers(benchmark::State& state)
{
    const int32 players = static_cast<int32>(state.range(0));
    FQuestBenchWorld bench(players);
    FQS_QuestItem* shared = bench.controllers[0]->m_questStateComponent->GetQuestItem(FName("QI_Bench_0_0"));
    FQS_QuestItem* last = bench.controllers.Last()->m_questStateComponent->GetQuestItem(FName("QI_Bench_0_0"));
    if (!shared || !last)
    {
        state.SkipWithError("the shared quest is missing");
        return;
    }
    bool active = false;
    int64 reached = 0;
    for (auto _ : state)
    {
        active = !active;
        shared->SetActive(active);
        reached += last->IsActive() == active ? 1 : 0;
    }
    if (reached == 0) state.SkipWithError("the change never reached the last player");
    state.counters["reachedLast"] = static_cast<double>(reached) / static_cast<double>(state.iterations());
    state.SetComplexityN(players);
}
BENCHMARK(BM_SharedQuestChangeToPlayers)->Arg(8)->Arg(16)->Arg(32)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
