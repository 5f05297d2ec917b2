// The dynamic quest selection's two costs that grow with the players: the scoring of 16, 32 and 64
// players against 64 selectors of 4 candidates each, run on a worker as the process task runs it
// (the time includes handing the work to the worker and waiting for it), and the collect phase on
// the game thread over the same world (the players' pass, then every selector's candidates, members
// in process and each player's completions). Both should grow linearly with the players.
#include "Core/Platform/Async.h"
#include "QuestSystem/Components/QQuestDynamicSelectionManagerComponent.h"
#include "QuestSystem/QQuestSelectionScoring.h"
#include "RKGame/TestSupport/QuestSelectionWorld.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32 SelectionBenchSelectors = 64;
constexpr int32 SelectionBenchCandidates = 4;

// The manager of the benchmark world (no game mode there), initialised as the game mode's is.
UQQuestDynamicSelectionManagerComponent* MakeSelectionBenchManager(FQuestSelectionWorld& bench)
{
    UQQuestDynamicSelectionManagerComponent* manager = NewObject<UQQuestDynamicSelectionManagerComponent>(bench.gameState);
    manager->PostInitProperties();
    return manager;
}

UQQuestDynamicSelectionManagerComponent::FPlayerList SelectionBenchPlayers(const FQuestSelectionWorld& bench)
{
    UQQuestDynamicSelectionManagerComponent::FPlayerList players;
    for (AQPlayerController* controller : bench.controllers) players.Add(TWeakObjectPtr<AQPlayerController>(controller));
    return players;
}
}  // namespace

// One scoring run on a worker, over what the manager collected from the world.
static void BM_QuestSelectionScoringOnWorker(benchmark::State& state)
{
    const int32 players = static_cast<int32>(state.range(0));
    FQuestSelectionWorld bench(players, SelectionBenchSelectors, SelectionBenchCandidates, true);
    UQQuestDynamicSelectionManagerComponent* manager = MakeSelectionBenchManager(bench);
    UQQuestDynamicSelectionManagerComponent::FPlayerList list = SelectionBenchPlayers(bench);
    FQQuestSelectionProcessData data;
    if (!manager->CollectQuests(list, true, data) || data.m_selectors.Num() != SelectionBenchSelectors)
    {
        state.SkipWithError("the world's players and selectors were not collected");
        return;
    }
    int64 chosen = 0;
    for (auto _ : state)
    {
        TFuture<int32> done = Async(EAsyncExecution::ThreadPool, [&data]() { return FQQuestSelectionScoring::Score(data).Num(); });
        chosen += done.Get();
    }
    if (chosen == 0) state.SkipWithError("no player was given a quest");
    state.counters["resultsPerRun"] = static_cast<double>(chosen) / static_cast<double>(state.iterations());
    state.counters["candidatesPerPlayer"] = static_cast<double>(SelectionBenchSelectors * SelectionBenchCandidates);
    state.SetComplexityN(players);
}
BENCHMARK(BM_QuestSelectionScoringOnWorker)->Arg(16)->Arg(32)->Arg(64)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

// The collect phase on the game thread: every player enforced, so none is left out by a cool-down.
static void BM_QuestSelectionCollect(benchmark::State& state)
{
    const int32 players = static_cast<int32>(state.range(0));
    FQuestSelectionWorld bench(players, SelectionBenchSelectors, SelectionBenchCandidates, true);
    UQQuestDynamicSelectionManagerComponent* manager = MakeSelectionBenchManager(bench);
    const UQQuestDynamicSelectionManagerComponent::FPlayerList all = SelectionBenchPlayers(bench);
    int64 collected = 0;
    for (auto _ : state)
    {
        UQQuestDynamicSelectionManagerComponent::FPlayerList list = all;
        FQQuestSelectionProcessData data;
        manager->CollectQuests(list, true, data);
        collected += data.m_playerLocations.Num();
        benchmark::DoNotOptimize(data.m_selectors.Num());
    }
    if (collected == 0) state.SkipWithError("no player was collected");
    state.counters["playersPerRun"] = static_cast<double>(collected) / static_cast<double>(state.iterations());
    state.SetComplexityN(players);
}
BENCHMARK(BM_QuestSelectionCollect)->Arg(16)->Arg(32)->Arg(64)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
