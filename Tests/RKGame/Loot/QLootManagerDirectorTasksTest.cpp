// Evaluations with a loot director run on the manager's workers: a dedicated server with one joined
// player whose pawn carries a director. What the pool's rows ask of the player (health, ammunition,
// class, carried and equipped items, luck, quests, nested pools' questions) is read when the
// evaluation is dispatched; the player changes at once after, while the task still waits or runs.
// The test calls the evaluation itself, standing in for the player's request; a blocking task on the
// only worker stands in for a busy machine.
#include "Core/Platform/PlatformProcess.h"
#include "Core/Platform/WorkerPool.h"
#include "CoreTypes/QLootRarity.h"
#include "DataTable/QDataTable.h"
#include "DataTables/QItemPoolTableRow.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "Inventory/QInventoryEquipSlots.h"
#include "Inventory/QInventoryItem_Ammo.h"
#include "Inventory/QInventoryItem_Consumable.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Inventory/QInventoryPlayer.h"
#include "Loot/QLootDefinition.h"
#include "Loot/QLootEvaluationLog.h"
#include "Loot/QLootEvaluationParams.h"
#include "Loot/QLootManager.h"
#include "Pawn/Component/QLootDirectorComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestItem.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "RPG/QCharacterClassComponent.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
class UQTestTasksMedkit : public UQInventoryItem_Consumable
{
    DECLARE_CLASS(UQTestTasksMedkit, UQInventoryItem_Consumable)

public:
    explicit UQTestTasksMedkit(const FObjectInitializer& init) : Super(init)
    {
        m_isStackable = true;
        m_itemName = FName("TasksMedkit");
    }
};

class UQTestTasksRounds : public UQInventoryItem_Ammo
{
    DECLARE_CLASS(UQTestTasksRounds, UQInventoryItem_Ammo)

public:
    explicit UQTestTasksRounds(const FObjectInitializer& init) : Super(init)
    {
        m_isStackable = true;
        m_itemName = FName("TasksRounds");
        m_maximumAmmo = 1000;
    }
};

class UQTestTasksRifle : public UQInventoryItem_Weapon
{
    DECLARE_CLASS(UQTestTasksRifle, UQInventoryItem_Weapon)

public:
    explicit UQTestTasksRifle(const FObjectInitializer& init) : Super(init)
    {
        m_itemName = FName("TasksRifle");
        m_ammoItem = UQTestTasksRounds::StaticClass();
    }
};

class AQTestTasksPawn : public AQPawnPlayer
{
    DECLARE_CLASS(AQTestTasksPawn, AQPawnPlayer)

public:
    explicit AQTestTasksPawn(const FObjectInitializer& init) : Super(init)
    {
        m_inventoryBlueprint = AQInventoryPlayer::StaticClass();
        CreateDefaultSubobject<UQLootDirectorComponent>("LootDirector");
        CreateDefaultSubobject<UQCharacterClassComponent>("CharacterClass");
    }
};

class AQTestTasksGameInfo : public AQTestGameInfo
{
    DECLARE_CLASS(AQTestTasksGameInfo, AQTestGameInfo)

public:
    explicit AQTestTasksGameInfo(const FObjectInitializer& init) : Super(init) { DefaultPawnClass = AQTestTasksPawn::StaticClass(); }
};
}  // namespace

IMPLEMENT_CLASS(UQTestTasksMedkit, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestTasksRounds, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestTasksRifle, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestTasksPawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestTasksGameInfo, "/Script/RKGameTests", CLASS_None)

namespace
{
const FName TasksLuckKey("TasksLuck");
const FName TasksQuest("Q_TasksQuest");

// Every need and condition the director answers; a nested pool asks one more question.
const char* const GTasksPoolRows = "RowStruct=QItemPoolTableRow\n"
                                   "[Medkit]\nm_itemRaw=Medkit\nm_needUsed=LowHealth\n"
                                   "[Rounds]\nm_itemRaw=Rounds\nm_needUsed=LowAmmo(TasksRounds)\n"
                                   "[Reward]\nm_itemRaw=Reward\nm_needUsed=QuestActive(Q_TasksQuest, 20)\n"
                                   "[ClassAndLuck]\nm_itemRaw=ClassAndLuck\nm_needUsed=PlayerClass(Speeder); Luck\n"
                                   "[Equipped]\nm_itemRaw=Equipped\nm_spawnWeight=0.1\nm_needUsed=Equipped(TasksRifle)\n"
                                   "[NotForRareRifles]\nm_itemRaw=NotForRareRifles\nm_excludeConditions=ItemCarried(TasksRifle&rare)\n"
                                   "[NotForSpeeders]\nm_itemRaw=NotForSpeeders\nm_excludeConditions=PlayerClass=Speeder\n"
                                   "[Nested]\nm_itemRaw=Nested\nm_spawnWeight=3\n";
const char* const GTasksNestedRows = "RowStruct=QItemPoolTableRow\n"
                                     "[Carried]\nm_itemRaw=Carried\nm_needUsed=ItemCarried(TasksMedkit)\n"
                                     "[Plain]\nm_itemRaw=Plain\n";

class QLootManagerDirectorTasksTest : public FGameFrameworkNetTest
{
protected:
    void SetUp() override
    {
        FGameFrameworkNetTest::SetUp();
        m_gameModeClass = AQTestTasksGameInfo::StaticClass();
        m_setUpWorldSettings = [](AQWorldSettings& settings) { settings.m_healthInventoryBlueprintPtr = UQTestTasksMedkit::StaticClass(); };
        StartServer(1);
        ASSERT_NE(Pawn(), nullptr);
        if (!Pawn()->GetInventory()) Pawn()->SpawnInventory();
        ASSERT_NE(Pawn()->GetInventory(), nullptr);
        ASSERT_NE(Manager(), nullptr);
        m_pool = NewObject<UQDataTable>(GetTransientPackage());
        m_nested = NewObject<UQDataTable>(GetTransientPackage());
        m_pool->AddToRoot();
        m_nested->AddToRoot();
        ASSERT_TRUE(m_pool->ReadFromText(GTasksPoolRows, "tasks pool"));
        ASSERT_TRUE(m_nested->ReadFromText(GTasksNestedRows, "tasks nested pool"));
        // tables name content paths: the nested pool is set by hand
        m_pool->FindRowOverride<FQItemPoolTableRow>(FName("Nested"), FString())->m_item = m_nested;
        m_quest = Player()->m_questStateComponent->AddQuestItem(TasksQuest);
        ASSERT_NE(m_quest, nullptr);
        Manager()->SetLootLogging(Player(), true);
    }
    void TearDown() override
    {
        if (m_pool) m_pool->RemoveFromRoot();
        if (m_nested) m_nested->RemoveFromRoot();
        if (Manager()) Manager()->SetEvaluationPool(nullptr);
        FGameFrameworkNetTest::TearDown();
    }

    AQPlayerController* Player() const { return Cast<AQPlayerController>(ServerControllerOf(0)); }
    AQTestTasksPawn* Pawn() const { return Player() ? Cast<AQTestTasksPawn>(Player()->GetPawn()) : nullptr; }
    UQLootManager* Manager() const { return UQLootManager::GetInstance(ServerWorld()); }
    AQInventory* Inventory() const { return Pawn()->GetInventory(); }

    void SetHealthFraction(float fraction) { Pawn()->ModifyHealth(fraction * Pawn()->GetMaxHealth() - Pawn()->GetHealth(), true); }
    UQInventoryItem* Give(UClass* itemClass, int32 count, uint8 rarity = QLR_None)
    {
        return Inventory()->AddInventoryItemFromClass(TSubclassOf<UQInventoryItem>(itemClass), count, false, false, rarity, false);
    }

    // The player as he is in frame `frame` of the run: health, inventory, quest, class and luck all
    // change from one frame to the next.
    void ArrangeFrame(int32 frame)
    {
        static const float Healths[] = {1.0f, 0.3f, 0.05f, 0.7f};
        SetHealthFraction(Healths[frame % 4]);
        Inventory()->RemoveAllItems();
        if (frame % 3 == 0) Give(UQTestTasksRifle::StaticClass(), 1, QLR_Rare);
        if (frame % 3 == 1)
        {
            UQInventoryItem* rifle = Give(UQTestTasksRifle::StaticClass(), 1, QLR_Common);
            if (rifle) Inventory()->GetEquipSlots()->SetItemInSlot(rifle, 0, false);
        }
        if (frame % 3 != 2) Give(UQTestTasksRounds::StaticClass(), (frame * 37) % 400);
        if (frame % 5 == 4) Give(UQTestTasksMedkit::StaticClass(), 1);
        m_quest->SetCompleted(false);
        m_quest->SetActive(frame % 5 < 2);
        Pawn()->GetCharacterClassComponent()->SetCurrentClass(frame % 2 ? FName("Speeder") : FName("Berserker"));
        UQGameplayAttributeComponent* attributes = Pawn()->GetGameplayAttributeComponent();
        attributes->RemoveAttributeModifier(TasksLuckKey);
        if (frame % 7 == 0) attributes->AddAttributeModifier("AM(LootRarityLuckModifier +100%)", TasksLuckKey);
    }

    // Dispatches one director evaluation of the pool; its verbose log lands in r_log at the flush.
    void Dispatch(FString& r_log, std::atomic<int32>& r_answers)
    {
        QLootEvaluationParams params;
        params.m_lootDirector = Pawn()->m_lootDirectorComponent;
        params.m_location = Pawn()->GetActorLocation();
        params.m_playerLevel = 1;
        EXPECT_TRUE(Manager()->EvaluateLootDatatableAsync(TAssetPtr<UQDataTable>(m_pool), params,
                                                          FQLootDefinitionCreatedDelegate::CreateLambda([&r_log, &r_answers](const FQLootDefinition& definition) {
                                                              r_log = definition.m_evaluationLog ? definition.m_evaluationLog->m_verbose : FString("no log");
                                                              ++r_answers;
                                                          })));
    }

    // 1,000 evaluations, ten a frame, the player changed every frame right after its dispatches
    // while the workers still run them; the logs by dispatch order.
    TArray<FString> RunFrames(int32 numWorkers)
    {
        FWorkerPool pool(numWorkers);
        Manager()->SetEvaluationPool(&pool);
        constexpr int32 Frames = 100;
        constexpr int32 PerFrame = 10;
        TArray<FString> logs;
        logs.SetNum(Frames * PerFrame);
        std::atomic<int32> answers{0};
        for (int32 frame = 0; frame < Frames; ++frame)
        {
            ArrangeFrame(frame);
            // the streams are seeded at dispatch: the same seeds in both runs whatever the world's ticks drew
            FMath::RandInit(9000 + frame);
            for (int32 i = 0; i < PerFrame; ++i) Dispatch(logs[frame * PerFrame + i], answers);
            ArrangeFrame(frame + 1);
            TickFrames(1);
        }
        EXPECT_TRUE(Manager()->WaitForRunningEvaluations(60.0));
        TickFrames(1);
        EXPECT_EQ(answers.load(), Frames * PerFrame);
        Manager()->SetEvaluationPool(nullptr);
        pool.Shutdown();
        return logs;
    }

    UQDataTable* m_pool = nullptr;
    UQDataTable* m_nested = nullptr;
    FQS_QuestItem* m_quest = nullptr;
};

TEST_F(QLootManagerDirectorTasksTest, ADirectorEvaluationRunsOnAWorkerWithThePlayerAsHeWasAtDispatch)
{
    FWorkerPool pool(1);
    Manager()->SetEvaluationPool(&pool);
    std::atomic<bool> release{false};
    pool.AddTask([&release] {
        while (!release) FPlatformProcess::Sleep(0.001f);
    });
    ArrangeFrame(2);  // critical health, quest inactive, a berserker with no medkit
    FString log;
    std::atomic<int32> answers{0};
    Dispatch(log, answers);
    // the evaluation waits behind the blocked worker: it did not run on the game thread
    EXPECT_EQ(Manager()->GetNumRunningEvaluations(), 1);
    EXPECT_EQ(Manager()->GetNumPendingDefinitions(), 0);
    // the player changes before the task runs
    SetHealthFraction(1.0f);
    m_quest->SetActive(true);
    Pawn()->GetCharacterClassComponent()->SetCurrentClass(FName("Speeder"));
    Give(UQTestTasksMedkit::StaticClass(), 1);
    Give(UQTestTasksRifle::StaticClass(), 1, QLR_Rare);
    release = true;
    ASSERT_TRUE(Manager()->WaitForRunningEvaluations(10.0));
    EXPECT_EQ(answers.load(), 0);  // answered at the next tick only
    TickFrames(1);
    ASSERT_EQ(answers.load(), 1);
    // the weights are those of the player at dispatch
    EXPECT_TRUE(log.Contains("LowHealthNeed: 10.00")) << *log;
    EXPECT_FALSE(log.Contains("QuestNeed")) << *log;
    EXPECT_FALSE(log.Contains("PlayerClassNeed")) << *log;
    EXPECT_FALSE(log.Contains("Excluding row NotForSpeeders")) << *log;
    EXPECT_FALSE(log.Contains("Excluding row NotForRareRifles")) << *log;
    Manager()->SetEvaluationPool(nullptr);
    pool.Shutdown();
}

TEST_F(QLootManagerDirectorTasksTest, ThousandEvaluationsOnThreeWorkersWhileThePlayerChangesGiveTheSingleWorkerResults)
{
    const TArray<FString> one = RunFrames(1);
    const TArray<FString> three = RunFrames(3);
    ASSERT_EQ(one.Num(), three.Num());
    int32 critical = 0;
    int32 nested = 0;
    for (int32 i = 0; i < one.Num(); ++i)
    {
        ASSERT_EQ(one[i], three[i]) << "evaluation " << i;
        // each log shows the player of its own frame, never the next frame's
        const int32 frame = i / 10;
        const bool carriesMedkit = frame % 5 == 4;
        const bool wasCritical = frame % 4 == 2 && !carriesMedkit;
        EXPECT_EQ(one[i].Contains("LowHealthNeed: 10.00"), wasCritical) << "evaluation " << i;
        EXPECT_EQ(one[i].Contains("QuestNeed: 20.00"), frame % 5 < 2) << "evaluation " << i;
        EXPECT_EQ(one[i].Contains("Excluding row NotForSpeeders"), frame % 2 == 1) << "evaluation " << i;
        EXPECT_EQ(one[i].Contains("Excluding row NotForRareRifles"), frame % 3 == 0) << "evaluation " << i;
        if (wasCritical) ++critical;
        if (!one[i].Contains("LOOT POOL EVAULATION: " + m_nested->GetPathName())) continue;
        ++nested;
        // the nested pool's question: a carried medkit takes the row's weight (modifier 0)
        EXPECT_EQ(one[i].Contains("ItemCarriedNeed: 0.00"), carriesMedkit) << "evaluation " << i;
    }
    EXPECT_EQ(critical, 200);
    // the nested pool was drawn into, so its question was answered at dispatch too
    EXPECT_GT(nested, 50);
}
}  // namespace
