// Loot pool evaluation for a player in need: 1,000 evaluations of a pool three levels deep, 50 rows a
// level, every row with needs and exclude conditions, on a map of 1,000 and 10,000 loot positions
// where the player holds loot at every position. The player's health is critical and his rifle nearly
// empty, so the health and ammunition needs ask the loot manager for what lies near each time: the cost
// per evaluation may grow with the positions only as that radius query does. The tables' own line for
// every row looked up (LogQDataTable at Log) is held back, as on a server that logs Warnings: it would
// measure the console instead.
#include "DataTable/QDataTable.h"
#include "DataTables/QItemPoolTableRow.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QPickupStatic.h"
#include "Loot/QLootEvaluationParams.h"
#include "Loot/QLootManager.h"
#include "Loot/QLootPool.h"
#include "Pawn/Component/QLootDirectorComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/LootBenchMap.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr int32 LootPoolBenchRows = 50;
constexpr int32 LootPoolBenchLevels = 3;
constexpr int32 LootPoolBenchEvaluations = 1000;
constexpr float LootPoolBenchSpacing = 300.0f;

// A level of the pool: 49 item rows with needs and conditions, and one heavy row naming the next level.
std::string LootPoolBenchLevelText(int32 level)
{
    static const char* const Needs[] = {"LowHealth", "LowAmmo(BenchRounds)", "PlayerClass(Speeder); Luck", "Theme(GasStation, 2)",
                                        "ItemCarried(BenchCharm&rare)", "Equipped(BenchRifle); LowHealth", "QuestActive(Q_Bench, 3)"};
    static const char* const Conditions[] = {"PlayerClass=Berserker", "Theme!=Nowhere", "ItemCarried(BenchCharm&legendary)", "Key=Value", "Empty"};
    std::string text = "RowStruct=QItemPoolTableRow\n";
    for (int32 row = 0; row < LootPoolBenchRows; ++row)
    {
        text += "[Row" + std::to_string(level) + "_" + std::to_string(row) + "]\n";
        text += "m_itemRaw=Item" + std::to_string(row) + "\n";
        text += "m_spawnWeight=" + std::string(row == 0 && level + 1 < LootPoolBenchLevels ? "1000" : "1") + "\n";
        text += "m_needUsed=" + std::string(Needs[row % 7]) + "; LowAmmo(BenchRounds)\n";
        text += "m_excludeConditions=" + std::string(Conditions[row % 5]) + "\n";
    }
    return text;
}

struct FLootPoolBenchWorld : FLootBenchMap
{
    explicit FLootPoolBenchWorld(int32 numPositions)
        : FLootBenchMap("/Game/Bench/LootPoolMap", numPositions, LootPoolBenchSpacing, 118,
                        [](AQWorldSettings& settings) { settings.m_healthInventoryBlueprintPtr = UQInventoryItem::StaticClass(); })
    {
        player = world->SpawnActor<AQPlayerController>();
        pawn = world->SpawnActor<AQPawnPlayer>();
        director = NewObject<UQLootDirectorComponent>(pawn);
        director->RegisterComponent();
        player->Possess(pawn);
        // critical health: the health need looks for packs lying near
        pawn->ModifyHealth(0.05f * pawn->GetMaxHealth() - pawn->GetHealth(), true);
        FQLootDefinition definition;
        definition.m_lootActor = AQPickupStatic::StaticClass();
        definition.m_lootItemSetup.m_itemBlueprintAsset = UQInventoryItem::StaticClass();
        for (int32 i = 0; i < numPositions; ++i)
            if (FQLootPositionInfo* info = manager->GetLootInfo(world->PersistentLevel, i)) info->m_lootDefinitionsPerPlayer.Add(player, definition);

        UQDataTable* next = nullptr;
        for (int32 level = LootPoolBenchLevels - 1; level >= 0; --level)
        {
            UQDataTable* table = NewObject<UQDataTable>(GetTransientPackage());
            table->AddToRoot();
            table->ReadFromText(FString(LootPoolBenchLevelText(level).c_str()), "bench pool");
            if (next) table->FindRowOverride<FQItemPoolTableRow>(FName(("Row" + std::to_string(level) + "_0").c_str()), FString())->m_item = next;
            tables.Insert(table, 0);
            next = table;
        }
    }
    ~FLootPoolBenchWorld()
    {
        for (UQDataTable* table : tables) table->RemoveFromRoot();
    }

    AQPlayerController* player = nullptr;
    AQPawnPlayer* pawn = nullptr;
    UQLootDirectorComponent* director = nullptr;
    TArray<UQDataTable*> tables;  // level 0 first
};

void BM_LootPoolEvaluations(benchmark::State& state)
{
    const int32 n = static_cast<int32>(state.range(0));
    LogQDataTable.SetVerbosity(ELogVerbosity::Warning);
    FLootPoolBenchWorld bench(n);
    if (!bench.director->GetLootQueryInterface()) state.SkipWithError("the director found no loot manager");
    int64 chosen = 0;
    int64 nearby = 0;
    int32 next = 0;
    for (auto _ : state)
    {
        for (int32 i = 0; i < LootPoolBenchEvaluations; ++i)
        {
            QLootEvaluationParams params;
            params.m_lootDirector = bench.director;
            params.m_playerLevel = 10;
            params.m_location = bench.points[(next++ * 7919) % n];
            FQLootPoolResult result;
            int32 depth = 0;
            UQLootPool::EvaluateLootPool(bench.tables[0], params, result, depth);
            chosen += result.IsPresent() ? 1 : 0;
        }
        nearby += bench.director->GetNumHealthPacksInRange(bench.points[next % n]);
    }
    state.counters["chosen"] = benchmark::Counter(static_cast<double>(chosen), benchmark::Counter::kAvgIterations);
    state.counters["packsNear"] = benchmark::Counter(static_cast<double>(nearby), benchmark::Counter::kAvgIterations);
    if (chosen == 0) state.SkipWithError("no evaluation chose a row: nothing was measured");
    if (nearby == 0) state.SkipWithError("the radius query found nothing: the needs did not look near");
    LogQDataTable.ResetVerbosity();
}
BENCHMARK(BM_LootPoolEvaluations)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
}  // namespace
