// The statistics' two costs on a long-running server: Add for 8 players at 100 hits a second each
// over an hour of game time (the clock moves 1/800 s per hit; the damage entries' retention keeps
// the memory flat, reported as the entries kept at the end), and QueryPlayerKills over a 30 s window
// of 300 kills behind a history of 10^5 and 10^6 kills: the window's cost should follow the 300
// entries inside it, not the history.
#include "AI/Pawns/QPawnAI.h"
#include "CoreTypes/QDamageType.h"
#include "Inventory/QInventoryItem.h"
#include "Statistics/QStatistics.h"
#include "Statistics/QStatisticsDatabase.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace StatisticsBench
{
constexpr int32 Players = 8;
constexpr int32 HitsPerSecond = 100;
constexpr int64 HourOfHits = static_cast<int64>(Players) * HitsPerSecond * 3600;
constexpr int32 KillsInWindow = 300;
constexpr double WindowSeconds = 30.0;

bool IsSmoke()
{
    return std::getenv("DAV_BENCH_SMOKE") != nullptr;
}

// A fresh statistics object with its clock in the benchmark's hand for the scope.
class FBenchStatistics
{
public:
    FBenchStatistics()
    {
        m_statistics = NewObject<UQStatistics>(GetTransientPackage());
        m_statistics->AddToRoot();
        m_previous = UQStatistics::SwapInstanceForTests(m_statistics);
        UQStatistics::SetClockForTests([this] { return m_now; });
    }
    ~FBenchStatistics()
    {
        UQStatistics::SetClockForTests(nullptr);
        UQStatistics::SwapInstanceForTests(m_previous);
        m_statistics->RemoveFromRoot();
    }
    UQStatistics* operator->() const { return m_statistics; }

    int64 m_now = 638000000000000000;

private:
    UQStatistics* m_statistics = nullptr;
    UQStatistics* m_previous = nullptr;
};
}  // namespace StatisticsBench

using namespace StatisticsBench;

// One iteration is one hit: a deal-damage entry of one of 8 players with the causer, the victim (an
// instance, recorded by its class) and the damage type's default object.
static void BM_StatisticsAddEightPlayersAnHour(benchmark::State& state)
{
    FBenchStatistics statistics;
    const UClass* players[Players] = {UQStatistics::StaticClass(), UQStatisticsDatabase::StaticClass(), UQInventoryItem::StaticClass(), AQPawnAI::StaticClass(),
                                      UQDamageType::StaticClass(), UObject::StaticClass(), UClass::StaticClass(), AActor::StaticClass()};
    UObject* victim = NewObject<UQInventoryItem>(GetTransientPackage());
    victim->AddToRoot();
    const UObject* damageType = UQDamageType::StaticClass()->GetDefaultObject();
    const int64 tick = UQStatistics::TicksPerSecond / (Players * HitsPerSecond);
    int64 hit = 0;
    for (auto _ : state)
    {
        statistics.m_now += tick;
        UQStatistics::Add(nullptr, EQStatisticsEventType::PlayerDealDamage, 57, 0, FVector(1.0f, 2.0f, 3.0f), players[hit % Players], AQPawnAI::StaticClass(), victim,
                          damageType, nullptr);
        ++hit;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["entries kept"] = statistics->GetCurrentDatabase()->NumEntries();
    state.counters["game hours"] = static_cast<double>(hit) / HourOfHits;
    victim->RemoveFromRoot();
}
BENCHMARK(BM_StatisticsAddEightPlayersAnHour)->Iterations(IsSmoke() ? 10000 : HourOfHits)->Unit(benchmark::kNanosecond);

// One iteration is one query of the player's walker kills in the last 30 s.
static void BM_StatisticsQueryPlayerKillsWindow(benchmark::State& state)
{
    FBenchStatistics statistics;
    const int64 history = state.range(0);
    statistics->SetRetention(EQStatisticsEventType::PlayerKill, {0.0, 0});
    const FName player("BenchPlayer0");
    const uint16 playerId = statistics->CreatePlayerContextIndex(player, FName("/Script/RKGame.QPlayerController"));
    const uint16 walker = statistics->CreateContextIndex(AQPawnAI::StaticClass());
    const uint16 other = statistics->CreateContextIndex(UQInventoryItem::StaticClass());
    UQStatisticsDatabase* database = statistics->GetCurrentDatabase();
    FQStatisticsEntry entry;
    entry.m_contextItems.Add(FQStatisticsContextItem(playerId));
    entry.m_contextItems.Add(FQStatisticsContextItem(walker));
    FQStatisticsEntry otherEntry;
    otherEntry.m_contextItems.Add(FQStatisticsContextItem(playerId));
    otherEntry.m_contextItems.Add(FQStatisticsContextItem(other));
    // the history a second apart and long before the window, then the window's kills
    const int64 second = UQStatistics::TicksPerSecond;
    int64 time = statistics.m_now;
    for (int64 i = 0; i < history - KillsInWindow; ++i)
    {
        time += second;
        FQStatisticsEntry& added = (i % 2) ? otherEntry : entry;
        added.m_timeCreated = time;
        database->AddEntry(EQStatisticsEventType::PlayerKill, added);
    }
    time += static_cast<int64>(WindowSeconds * 2) * second;
    const int64 windowStep = static_cast<int64>(WindowSeconds * second) / (KillsInWindow + 1);
    for (int32 i = 0; i < KillsInWindow; ++i)
    {
        time += windowStep;
        entry.m_timeCreated = time;
        database->AddEntry(EQStatisticsEventType::PlayerKill, entry);
    }
    statistics.m_now = time + windowStep;
    const TArray<TAssetSubclassOf<UObject>> walkers = {TAssetSubclassOf<UObject>(AQPawnAI::StaticClass())};
    const TArray<TAssetSubclassOf<UObject>> none;
    int32 found = 0;
    for (auto _ : state)
    {
        found = UQStatistics::QueryPlayerKills(player, nullptr, WindowSeconds, none, none, walkers);
        benchmark::DoNotOptimize(found);
    }
    if (found != KillsInWindow) state.SkipWithError("the window's kills were not all found");
    state.SetItemsProcessed(state.iterations() * KillsInWindow);
    state.counters["history"] = static_cast<double>(history);
}
BENCHMARK(BM_StatisticsQueryPlayerKillsWindow)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
