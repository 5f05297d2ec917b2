// Loot table evaluations as tasks: how many item-randomizer evaluations three workers finish per
// second, and what the game thread pays to flush 500 and 5,000 finished definitions whose callbacks
// queue them for 8 players (the queueing stands in for the players' requests; the cost should grow
// linearly with the definitions), and what it pays at dispatch to read a director's answers to the
// needs and conditions of pools of 8 and 64 rows (a director with no pawn stands in: it answers at
// once, so this is the gathering's own cost).
#include "Core/Platform/TaskGraph.h"
#include "Core/Platform/WorkerPool.h"
#include "DataTable/QDataTable.h"
#include "Inventory/QItemRandomizer.h"
#include "Loot/QLootDefinition.h"
#include "Loot/QLootEvaluationParams.h"
#include "Loot/QLootManager.h"
#include "Loot/QLootPool.h"
#include "Pawn/Component/QLootDirectorComponent.h"

#include <benchmark/benchmark.h>

namespace
{
UQDataTable* LootTaskBenchTable()
{
    // workers re-read no table only once the game thread is named, as the server's main does
    FTaskGraph::InitGameThread();
    UQDataTable* table = NewObject<UQDataTable>(GetTransientPackage());
    table->ReadFromText("RowStruct=QItemRandomizerDataTableRow\n[ItemCount]\nm_valueRaw=1:500\n[DurabilityPercentage]\nm_valueRaw=0:1\n"
                        "[InitialAmmo]\nm_valueRaw=0:30\n[MaterialVariation]\nm_valueRaw=Rust\n[LevelRange]\nm_valueRaw=-2:2\n",
                        "bench.tablesrc");
    return table;
}

void BM_LootEvaluationsOnThreeWorkers(benchmark::State& state)
{
    FWorkerPool pool(3);
    UQLootManager* manager = NewObject<UQLootManager>(GetTransientPackage());
    manager->SetEvaluationPool(&pool);
    UQDataTable* table = LootTaskBenchTable();
    const int32 count = static_cast<int32>(state.range(0));
    int64 answered = 0;
    for (auto _ : state)
    {
        for (int32 i = 0; i < count; ++i)
            manager->EvaluateLootDatatableAsync(TAssetPtr<UQDataTable>(table), QLootEvaluationParams(),
                                                FQLootDefinitionCreatedDelegate::CreateLambda([&answered](const FQLootDefinition&) { ++answered; }));
        manager->WaitForRunningEvaluations(60.0);
        manager->FlushResponses();
    }
    state.SetItemsProcessed(answered);
    pool.Shutdown();
}

void BM_LootFlushToEightPlayers(benchmark::State& state)
{
    FWorkerPool pool(3);
    UQLootManager* manager = NewObject<UQLootManager>(GetTransientPackage());
    manager->SetEvaluationPool(&pool);
    UQDataTable* table = LootTaskBenchTable();
    const int32 count = static_cast<int32>(state.range(0));
    TArray<FQLootDefinition> players[8];
    for (auto _ : state)
    {
        state.PauseTiming();
        for (TArray<FQLootDefinition>& queued : players) queued.Reset();
        for (int32 i = 0; i < count; ++i)
            manager->EvaluateLootDatatableAsync(TAssetPtr<UQDataTable>(table), QLootEvaluationParams(),
                                                FQLootDefinitionCreatedDelegate::CreateLambda([&players, i](const FQLootDefinition& definition) {
                                                    players[i % 8].Add(definition);
                                                }));
        manager->WaitForRunningEvaluations(60.0);
        state.ResumeTiming();
        manager->FlushResponses();
        benchmark::DoNotOptimize(players[0].Num());
    }
    state.SetItemsProcessed(state.iterations() * count);
    pool.Shutdown();
}
void BM_LootDirectorAnswersAtDispatch(benchmark::State& state)
{
    FTaskGraph::InitGameThread();
    const int32 rows = static_cast<int32>(state.range(0));
    FString text("RowStruct=QItemPoolTableRow\n");
    for (int32 i = 0; i < rows; ++i)
        text += FString::Printf("[Row%d]\nm_itemRaw=Item%d\nm_needUsed=LowHealth; LowAmmo(Rounds%d); QuestActive(Q_%d, 5); Equipped(Gun%d)\n"
                                "m_excludeConditions=PlayerClass=Class%d; ItemCarried(Item%d&rare)\n",
                                i, i, i % 4, i % 8, i, i % 3, i);
    UQDataTable* table = NewObject<UQDataTable>(GetTransientPackage());
    table->ReadFromText(text, "bench pool");
    UQLootDirectorComponent* director = NewObject<UQLootDirectorComponent>(GetTransientPackage());
    QLootDirectorAnswers answers;
    for (auto _ : state)
    {
        UQLootPool::GatherDirectorAnswers(table, *director, FVector(1.0f, 2.0f, 3.0f), answers);
        benchmark::DoNotOptimize(answers.m_equippedNeeds.Num());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
}  // namespace

BENCHMARK(BM_LootDirectorAnswersAtDispatch)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LootEvaluationsOnThreeWorkers)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LootFlushToEightPlayers)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond)->UseRealTime();
