// An inventory change of one player with 8, 16 and 32 players in the world, each holding 50 shared
// quests with an inventory condition: the changed player's conditions are marked dirty and every
// player's shared quests are updated, re-reading only the changed player's count (once per quest)
// and the others' from their cached values. One iteration is one inventory change; items per second
// are the quest items updated; the counter "reads" is the player counts re-read per change.
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "Inventory/QInventoryItem.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/Nodes/QQuestNodeConditionable.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestConditionCache.h"
#include "QuestSystem/QQuestDefinition.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32 NumSharedQuests = 50;

class FSharedQuestWorld
{
public:
    explicit FSharedQuestWorld(int32 players)
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Bench/QuestConditionsMap");
        m_world->BeginPlay();
        m_collection = NewObject<UQQuestCollection>();
        m_collection->AddToRoot();
        UQQuestDefinition* definition = NewObject<UQQuestDefinition>(m_collection);
        for (int32 q = 0; q < NumSharedQuests; ++q)
        {
            UQQuestNodeItem* node = NewObject<UQQuestNodeItem>(definition);
            node->Id = FName(*FString::Printf("QI_BenchShared%d", q));
            node->scope = EQQuestItemScope::QQIS_All;
            UQQuestNodeConditionableInventory* condition = NewObject<UQQuestNodeConditionableInventory>(definition);
            condition->Item = TAssetSubclassOf<UQInventoryItem>(UQInventoryItem::StaticClass());
            condition->Operation = QQNCIT_LargerThan;
            condition->scope = QQNCS_Together;
            condition->amount = 60000;  // never reached: the quests stay open
            FQQuestNodeConnectionsEntry entry;
            entry.PinName = "Auto Completion Condition";
            entry.Target = condition;
            node->Connections.Add(entry);
            definition->GraphNodes.Add(node);
        }
        m_collection->m_QuestDefinitions.Add(definition);
        for (int32 i = 0; i < players; ++i)
        {
            AQPlayerController* player = m_world->SpawnActor<AQPlayerController>();
            player->m_playerUniqueName = FName(*FString::Printf("BenchPlayer%d", i));
            player->m_questStateComponent->ReloadQuests(m_collection);
            m_players.Add(player);
        }
        for (AQPlayerController* player : m_players)
        {
            player->m_questStateComponent->ForEachQuestItem([](FQS_QuestItem& item) { item.SetActive(true); });
        }
        // every player's count read once
        m_players[0]->m_questStateComponent->UpdateAllAutoCompletionStates(7);
    }
    ~FSharedQuestWorld()
    {
        m_world->DestroyWorld();
        m_collection->RemoveFromRoot();
        CollectGarbage();
    }
    UQQuestStateComponent* Changed() const { return m_players[0]->m_questStateComponent; }

    UWorld* m_world = nullptr;
    UQQuestCollection* m_collection = nullptr;
    TArray<AQPlayerController*> m_players;
};

void BM_QuestConditionsInventoryChange(benchmark::State& state)
{
    const int32 players = static_cast<int32>(state.range(0));
    FSharedQuestWorld world(players);
    const int32 readsBefore = FQQuestConditionCache::s_countReads;
    for (auto _ : state) world.Changed()->OnPawnInventoryChanged(nullptr, nullptr);
    state.SetItemsProcessed(state.iterations() * players * NumSharedQuests);
    state.counters["reads"] = static_cast<double>(FQQuestConditionCache::s_countReads - readsBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_QuestConditionsInventoryChange)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);
}  // namespace
