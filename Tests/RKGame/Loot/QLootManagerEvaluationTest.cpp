// The loot manager's table evaluations on worker threads: answers at the first flush after their
// task finished and never inside the call, the same items from the same seed whatever the number of
// workers, and a manager that ended while its tasks still ran. The manager stands alone here (no map):
// the test calls FlushResponses where the manager's tick would.
#include "Core/Logging/LogCapture.h"
#include "Core/Math/UnrealMathUtility.h"
#include "Core/Platform/PlatformProcess.h"
#include "Core/Platform/WorkerPool.h"
#include "CoreUObject/GarbageCollection.h"

#include <atomic>
#include "DataTable/QDataTable.h"
#include "DataTables/QItemPoolTableRow.h"
#include "Inventory/QEquippableActor.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Inventory/QItemRandomizer.h"
#include "Inventory/QPickup.h"
#include "Loot/QLootDefinition.h"
#include "Loot/QLootManager.h"

#include <gtest/gtest.h>

// Classes whose default objects nothing makes before the test: a pickup of a weapon item of an actor
// (no weapon: the evaluation logs that it finds none, which does not matter here).
class AQTestDefaultsWeaponActor : public AQEquippableActor
{
    DECLARE_CLASS(AQTestDefaultsWeaponActor, AQEquippableActor)

public:
    using Super::Super;
};
class UQTestDefaultsWeaponItem : public UQInventoryItem_Weapon
{
    DECLARE_CLASS(UQTestDefaultsWeaponItem, UQInventoryItem_Weapon)

public:
    explicit UQTestDefaultsWeaponItem(const FObjectInitializer& init) : Super(init) { m_activeItemActor = AQTestDefaultsWeaponActor::StaticClass(); }
};
class AQTestDefaultsPickup : public AQPickup
{
    DECLARE_CLASS(AQTestDefaultsPickup, AQPickup)

public:
    explicit AQTestDefaultsPickup(const FObjectInitializer& init) : Super(init) { m_inventoryItemRepData.m_itemBlueprintAsset = UQTestDefaultsWeaponItem::StaticClass(); }
};
// Named by a randomizer table that a pool table names.
class UQTestDefaultsNestedItem : public UQInventoryItem
{
    DECLARE_CLASS(UQTestDefaultsNestedItem, UQInventoryItem)

public:
    using Super::Super;
};
IMPLEMENT_CLASS(AQTestDefaultsWeaponActor, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestDefaultsWeaponItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestDefaultsPickup, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestDefaultsNestedItem, "/Script/RKGameTests", CLASS_None)

namespace
{
UQDataTable* EvaluationRandomizerTable(const char* rows)
{
    UQDataTable* table = NewObject<UQDataTable>(GetTransientPackage());
    const FString text = FString("RowStruct=QItemRandomizerDataTableRow\n") + rows;
    EXPECT_TRUE(table->ReadFromText(text, "evaluation.tablesrc"));
    return table;
}

const char* const GRangedItemRows =
    "[ItemCount]\nm_valueRaw=1:500\n[DurabilityPercentage]\nm_valueRaw=0:1\n[InitialAmmo]\nm_valueRaw=0:30\n[MaterialVariation]\nm_valueRaw=Rust\n";

// 200 requests from the same seed; the records by request index.
TArray<FQInvItemRepData> EvaluateManyOn(int32 numWorkers)
{
    FWorkerPool pool(numWorkers);
    UQLootManager* manager = NewObject<UQLootManager>(GetTransientPackage());
    manager->SetEvaluationPool(&pool);
    UQDataTable* table = EvaluationRandomizerTable(GRangedItemRows);
    TArray<FQInvItemRepData> records;
    records.SetNum(200);
    TArray<int32> answered;
    FMath::RandInit(4711);
    for (int32 i = 0; i < 200; ++i)
    {
        manager->EvaluateLootDatatableAsync(TAssetPtr<UQDataTable>(table), QLootEvaluationParams(),
                                            FQLootDefinitionCreatedDelegate::CreateLambda([&records, &answered, i](const FQLootDefinition& definition) {
                                                records[i] = definition.m_lootItemSetup;
                                                answered.Add(i);
                                            }));
    }
    EXPECT_TRUE(manager->WaitForRunningEvaluations(30.0));
    manager->FlushResponses();
    EXPECT_EQ(answered.Num(), 200);
    pool.Shutdown();
    return records;
}

TEST(QLootManagerEvaluationTest, TheSameSeedAndOrderGiveTheSameItemsWhateverTheWorkers)
{
    const TArray<FQInvItemRepData> one = EvaluateManyOn(1);
    const TArray<FQInvItemRepData> three = EvaluateManyOn(3);
    ASSERT_EQ(one.Num(), three.Num());
    int32 distinctCounts = 0;
    for (int32 i = 0; i < one.Num(); ++i)
    {
        EXPECT_EQ(one[i].m_itemCount, three[i].m_itemCount) << i;
        EXPECT_EQ(one[i].m_currentDurability, three[i].m_currentDurability) << i;
        EXPECT_EQ(one[i].m_ammoInMagazine, three[i].m_ammoInMagazine) << i;
        EXPECT_EQ(one[i].m_materialVariation, three[i].m_materialVariation) << i;
        if (i > 0 && one[i].m_itemCount != one[i - 1].m_itemCount) ++distinctCounts;
    }
    // the streams differ between requests
    EXPECT_GT(distinctCounts, 150);
}

TEST(QLootManagerEvaluationTest, AnswersComeAtTheFirstFlushAfterTheTaskFinishedNeverInsideTheCall)
{
    FWorkerPool pool(2);
    UQLootManager* manager = NewObject<UQLootManager>(GetTransientPackage());
    manager->SetEvaluationPool(&pool);
    UQDataTable* table = EvaluationRandomizerTable("[ItemCount]\nm_valueRaw=6\n");
    TArray<int32> order;
    for (int32 i = 0; i < 2; ++i)
        manager->EvaluateLootDatatableAsync(TAssetPtr<UQDataTable>(table), QLootEvaluationParams(),
                                            FQLootDefinitionCreatedDelegate::CreateLambda([&order, i](const FQLootDefinition& definition) {
                                                EXPECT_EQ(definition.m_lootItemSetup.m_itemCount, 6);
                                                order.Add(i);
                                            }));
    EXPECT_TRUE(order.IsEmpty());
    ASSERT_TRUE(manager->WaitForRunningEvaluations(10.0));
    EXPECT_TRUE(order.IsEmpty());
    EXPECT_EQ(manager->GetNumPendingDefinitions(), 2);
    manager->FlushResponses();
    EXPECT_EQ(order.Num(), 2);
    EXPECT_EQ(manager->GetNumPendingDefinitions(), 0);

    // an unknown table still answers, with the default definition; an empty reference never does
    UQDataTable* other = NewObject<UQDataTable>(GetTransientPackage());
    ASSERT_TRUE(other->ReadFromText("RowStruct=QItemPoolTableRow\n", "pool.tablesrc"));
    FLogCapture log;
    int32 answers = 0;
    EXPECT_FALSE(manager->EvaluateLootDatatableAsync(TAssetPtr<UQDataTable>(), QLootEvaluationParams(),
                                                     FQLootDefinitionCreatedDelegate::CreateLambda([&answers](const FQLootDefinition&) { ++answers; })));
    EXPECT_TRUE(log.Contains("UQLootManager::EvaluateLootDatatableAsync requested with no datatable specified"));
    ASSERT_TRUE(manager->WaitForRunningEvaluations(10.0));
    manager->FlushResponses();
    EXPECT_EQ(answers, 0);
    pool.Shutdown();
}

TEST(QLootManagerEvaluationTest, ATaskThatOutlivesItsManagerWritesNothingIntoIt)
{
    FWorkerPool pool(1);
    UQLootManager* manager = NewObject<UQLootManager>(GetTransientPackage());
    manager->SetEvaluationPool(&pool);
    UQDataTable* table = EvaluationRandomizerTable(GRangedItemRows);
    int32 answers = 0;
    // a task blocks the only worker, so the evaluations wait behind it while the map ends
    std::atomic<bool> release{false};
    pool.AddTask([&release] {
        while (!release) FPlatformProcess::Sleep(0.001f);
    });
    for (int32 i = 0; i < 20; ++i)
        manager->EvaluateLootDatatableAsync(TAssetPtr<UQDataTable>(table), QLootEvaluationParams(),
                                            FQLootDefinitionCreatedDelegate::CreateLambda([&answers](const FQLootDefinition&) { ++answers; }));
    manager->OnUnregister();
    release = true;
    ASSERT_TRUE(manager->WaitForRunningEvaluations(10.0));
    manager->FlushResponses();
    EXPECT_EQ(answers, 0);
    pool.Shutdown();
}
TEST(QLootManagerEvaluationTest, ATaskKeepsItsTableLoadedUntilItEndsEvenAfterItsManagerWent)
{
    FWorkerPool pool(1);
    UQLootManager* manager = NewObject<UQLootManager>(GetTransientPackage());
    manager->SetEvaluationPool(&pool);
    const TWeakObjectPtr<UQDataTable> table(EvaluationRandomizerTable(GRangedItemRows));
    std::atomic<bool> release{false};
    pool.AddTask([&release] {
        while (!release) FPlatformProcess::Sleep(0.001f);
    });
    manager->EvaluateLootDatatableAsync(TAssetPtr<UQDataTable>(table.Get()), QLootEvaluationParams(),
                                        FQLootDefinitionCreatedDelegate::CreateLambda([](const FQLootDefinition&) {}));
    // the map ends while the task waits: its manager is collected, the table only the task holds
    const TWeakObjectPtr<UQLootManager> weakManager(manager);
    manager->OnUnregister();
    manager = nullptr;
    CollectGarbage();
    EXPECT_FALSE(weakManager.IsValid());
    EXPECT_TRUE(table.IsValid());

    release = true;
    // one worker runs its tasks in order: this one comes after the evaluation
    std::atomic<bool> after{false};
    pool.AddTask([&after] { after = true; });
    for (int32 i = 0; i < 10000 && !after; ++i) FPlatformProcess::Sleep(0.001f);
    ASSERT_TRUE(after);
    CollectGarbage();
    EXPECT_FALSE(table.IsValid());
    pool.Shutdown();
}
// The workers read the class defaults of what the rows name; two making one at once is a crash, so
// the dispatch makes them on the game thread first, for randomizer tables as for pool tables.
TEST(QLootManagerEvaluationTest, TheDispatchMakesTheClassDefaultsARandomizerTableReadsBeforeAWorkerRunsIt)
{
    UClass* const made[] = {AQTestDefaultsPickup::StaticClass(), UQTestDefaultsWeaponItem::StaticClass(), AQTestDefaultsWeaponActor::StaticClass(),
                            UQTestDefaultsNestedItem::StaticClass()};
    for (UClass* cls : made) ASSERT_EQ(cls->GetDefaultObject(false), nullptr) << *cls->GetName() << " exists before the test";
    UQDataTable* randomizer = NewObject<UQDataTable>(GetTransientPackage());
    randomizer->SetRowStruct(FQItemRandomizerDataTableRow::StaticStruct());
    FQItemRandomizerDataTableRow blueprint;
    blueprint.m_value = AQTestDefaultsPickup::StaticClass();
    randomizer->AddRow(FName("Blueprint"), blueprint);
    // a pool table naming a randomizer table naming a class
    UQDataTable* nested = NewObject<UQDataTable>(GetTransientPackage());
    nested->SetRowStruct(FQItemRandomizerDataTableRow::StaticStruct());
    FQItemRandomizerDataTableRow item;
    item.m_value = UQTestDefaultsNestedItem::StaticClass();
    nested->AddRow(FName("Blueprint"), item);
    UQDataTable* pools = NewObject<UQDataTable>(GetTransientPackage());
    pools->SetRowStruct(FQItemPoolTableRow::StaticStruct());
    FQItemPoolTableRow row;
    row.m_item = nested;
    row.ParseRow(true);  // as the table's reading does
    pools->AddRow(FName("Nested"), row);

    FWorkerPool pool(1);
    UQLootManager* manager = NewObject<UQLootManager>(GetTransientPackage());
    manager->SetEvaluationPool(&pool);
    // the only worker waits, so nothing of the evaluations runs before the checks
    std::atomic<bool> release{false};
    pool.AddTask([&release] {
        while (!release) FPlatformProcess::Sleep(0.001f);
    });
    for (UQDataTable* table : {randomizer, pools})
        manager->EvaluateLootDatatableAsync(TAssetPtr<UQDataTable>(table), QLootEvaluationParams(),
                                            FQLootDefinitionCreatedDelegate::CreateLambda([](const FQLootDefinition&) {}));
    for (UClass* cls : made) EXPECT_NE(cls->GetDefaultObject(false), nullptr) << *cls->GetName();
    release = true;
    ASSERT_TRUE(manager->WaitForRunningEvaluations(10.0));
    manager->FlushResponses();
    pool.Shutdown();
}
}  // namespace
