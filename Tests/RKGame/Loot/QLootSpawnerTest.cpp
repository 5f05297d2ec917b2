// Loot spawner tables evaluated by a stand-alone loot manager (no map: the test flushes where the
// manager's tick would): how many times a row contributes and how many draws it takes, class rows
// answered before the call returns, and table rows answered in the order their tasks finished.
#include "Core/Logging/LogCapture.h"
#include "Core/Math/UnrealMathUtility.h"
#include "Core/Platform/WorkerPool.h"
#include "DataTable/QDataTable.h"
#include "Inventory/QPickupStatic.h"
#include "Loot/QLootManager.h"
#include "Loot/QLootSpawner.h"
#include "Pawn/Component/QLootDirectorComponent.h"
#include "CoreUObject/Property.h"
#include "Inventory/QInventoryItem.h"

#include <gtest/gtest.h>

namespace
{
UQDataTable* SpawnerTable(const FString& rows)
{
    UQDataTable* table = NewObject<UQDataTable>(GetTransientPackage());
    EXPECT_TRUE(table->ReadFromText(FString("RowStruct=QLootSpawnerDataTableRow\n") + rows, "spawner.tablesrc"));
    return table;
}

// The draws a run took from the process-wide generator, counted against the same seed.
int32 DrawsTakenSince(int32 seed)
{
    const int32 next = FMath::Rand();
    FMath::RandInit(seed);
    for (int32 draws = 0; draws < 64; ++draws)
        if (FMath::Rand() == next) return draws;
    return -1;
}

class QLootSpawnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_manager = NewObject<UQLootManager>(GetTransientPackage());
        m_manager->SetEvaluationPool(&m_pool);
        m_director = NewObject<UQLootDirectorComponent>(GetTransientPackage());
    }
    void TearDown() override { m_pool.Shutdown(); }
    // Runs the table; the definitions once it completed (the test waits for the tasks).
    TArray<FQLootDefinition> Run(UQDataTable* table, bool* completedInsideCall = nullptr)
    {
        bool done = false;
        TArray<FQLootDefinition> result;
        QLootEvaluationParams params;
        params.m_lootDirector = m_director;
        m_manager->EvaluateLootTableAsync(TAssetPtr<UQDataTable>(table), params,
                                          FQLootSpawnerEvaluatedDelegate::CreateLambda([&](const TArray<FQLootDefinition>& definitions) {
                                              done = true;
                                              result = definitions;
                                          }));
        if (completedInsideCall) *completedInsideCall = done;
        for (int32 i = 0; i < 10 && !done; ++i)
        {
            EXPECT_TRUE(m_manager->WaitForRunningEvaluations(10.0));
            m_manager->FlushResponses();
        }
        EXPECT_TRUE(done);
        EXPECT_EQ(m_manager->GetNumPendingSpawnerEvaluations(), 0);
        return result;
    }
    FWorkerPool m_pool{2};
    UQLootManager* m_manager = nullptr;
    UQLootDirectorComponent* m_director = nullptr;
};

TEST_F(QLootSpawnerTest, ClassRowsContributeAsOftenAsTheirCountsSayAndDrawAsTheyShould)
{
    struct FCase
    {
        const char* m_row;
        int32 m_items;
        int32 m_draws;
    };
    const FCase cases[] = {
        {"m_chance=1\nm_min=3\nm_max=1\n", 3, 1},   // a span below one: exactly m_min, the chance draw only
        {"m_chance=1\nm_min=0\nm_max=0\n", 0, 2},   // chance and count drawn, nothing given
        {"m_chance=1\nm_min=2\nm_max=2\n", 2, 2},
        {"m_chance=-1\nm_min=2\nm_max=2\n", 0, 1},  // never taken: no count draw
        {"m_chance=1\nm_min=5000\nm_max=5000\n", 100, 2},                // more than a row may give: capped, with an error
        {"m_chance=1\nm_min=2147483647\nm_max=2147483647\n", 100, 2},    // the span at the int32 end does not overflow
    };
    for (const FCase& c : cases)
    {
        UQDataTable* table = SpawnerTable(FString("[Crate]\nm_loot=/Script/RKGameTests.QTestLootBandagePickup\n") + c.m_row);
        FMath::RandInit(99);
        bool inside = false;
        const TArray<FQLootDefinition> items = Run(table, &inside);
        EXPECT_EQ(DrawsTakenSince(99), c.m_draws) << c.m_row;
        EXPECT_TRUE(inside) << c.m_row;
        ASSERT_EQ(items.Num(), c.m_items) << c.m_row;
        for (const FQLootDefinition& item : items) EXPECT_EQ(item.m_lootActor.Get()->GetName(), FString("QTestLootBandagePickup"));
    }
}

TEST_F(QLootSpawnerTest, RowsWithoutLootOrWithoutAnActorGiveNothing)
{
    FLogCapture log;
    const TArray<FQLootDefinition> items =
        Run(SpawnerTable("[Empty]\nm_chance=1\n[Item]\nm_loot=/Script/RKGame.QInventoryItem\nm_chance=1\n[Table]\nm_loot=/Script/RKGame.QLootSpawner\nm_chance=1\n"));
    EXPECT_TRUE(items.IsEmpty());
    EXPECT_TRUE(log.Contains("contains empty loot info", "LogQLoot", ELogVerbosity::Error));
    EXPECT_EQ(log.Count("UQLootSpawner::EvaluateLootSpawner: Unable to get loot asset:", "LogQLoot", ELogVerbosity::Error), 0);

    // a table of other rows is refused, and so is a run without a director
    UQDataTable* pool = NewObject<UQDataTable>(GetTransientPackage());
    ASSERT_TRUE(pool->ReadFromText("RowStruct=QItemPoolTableRow\n", "pool.tablesrc"));
    bool answered = false;
    m_manager->EvaluateLootTableAsync(TAssetPtr<UQDataTable>(pool), QLootEvaluationParams(),
                                      FQLootSpawnerEvaluatedDelegate::CreateLambda([&answered](const TArray<FQLootDefinition>&) { answered = true; }));
    EXPECT_FALSE(answered);
    EXPECT_TRUE(log.Contains("UQLootManationlibger::EvaluateLootDatatableASync: unknown loot datatable:", "LogQLoot", ELogVerbosity::Error));
    m_manager->EvaluateLootTableAsync(TAssetPtr<UQDataTable>(SpawnerTable("[Crate]\nm_loot=/Script/RKGameTests.QTestLootBandagePickup\n")), QLootEvaluationParams(),
                                      FQLootSpawnerEvaluatedDelegate::CreateLambda([&answered](const TArray<FQLootDefinition>& got) { answered = got.IsEmpty(); }));
    EXPECT_TRUE(answered);
    EXPECT_TRUE(log.Contains("UQLootSpawner::EvaluateLootSpawnerForLevel: no loot director!", "LogQLoot", ELogVerbosity::Error));
}

TEST_F(QLootSpawnerTest, TableRowsAreEvaluatedAndFollowTheClassRows)
{
    UQDataTable* pickups = NewObject<UQDataTable>(GetTransientPackage());
    ASSERT_TRUE(pickups->ReadFromText("RowStruct=QItemPoolTableRow\n[Pickup]\nm_item=/Script/RKGameTests.QTestLootBandagePickup\n", "pickups.tablesrc"));
    pickups->Rename("LP_Pickups");
    UQDataTable* table = SpawnerTable("[A]\nm_loot=None\nm_chance=1\nm_min=2\nm_max=2\n[B]\nm_loot=/Script/RKGameTests.QTestLootBandagePickup\nm_chance=1\n");
    // the pool table set by hand: a spawner row names its table by content path
    table->FindRowOverride<FQLootSpawnerDataTableRow>(FName("A"), FString())->m_loot = pickups;
    bool inside = true;
    const TArray<FQLootDefinition> items = Run(table, &inside);
    EXPECT_FALSE(inside);
    ASSERT_EQ(items.Num(), 3);
    for (const FQLootDefinition& item : items) EXPECT_EQ(item.m_lootActor.Get()->GetName(), FString("QTestLootBandagePickup"));
}
// Records the references the collector's walk over an object's reflected members meets.
class FQTestSpawnerReferenceRecorder : public FReferenceVisitor
{
public:
    UObject* Visit(UObject* reference, bool) override
    {
        if (reference) m_seen.Add(reference);
        return reference;
    }
    TArray<UObject*> m_seen;
};

TEST(QLootSpawnerEvaluatorCollectionTest, TheCollectorMeetsTheClassesOfAPendingEvaluatorsDefinitions)
{
    UQLootSpawnerEvaluator* evaluator = NewObject<UQLootSpawnerEvaluator>(GetTransientPackage());
    FQLootDefinition definition;
    definition.m_lootActor = AQPickupStatic::StaticClass();
    definition.m_lootItemSetup.m_itemBlueprintAsset = TSubclassOf<UQInventoryItem>(UQInventoryItem::StaticClass());
    evaluator->m_responses.Add(definition);
    FQTestSpawnerReferenceRecorder recorder;
    evaluator->GetClass()->VisitReferences(evaluator, recorder);
    EXPECT_TRUE(recorder.m_seen.Contains(AQPickupStatic::StaticClass()));
    EXPECT_TRUE(recorder.m_seen.Contains(UQInventoryItem::StaticClass()));
}
}  // namespace
