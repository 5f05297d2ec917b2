// Auto-completion on a dedicated server with two players as played: a quest everybody shares, "three
// axes together", completes when the two players' inventories hold three axes between them (their
// real inventories, read through the shared tables on each pickup), and each player is paid by his
// share. The quest comes from a collection made here and named by the world settings.
#include "RKGame/Pawn/PawnDamageTestSupport.h"

#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "DataTable/QDataTable.h"
#include "CoreGame/QWorldSettings.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/Nodes/QQuestNodeConditionable.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestContributionState.h"
#include "QuestSystem/QQuestDefinition.h"
#include "QuestSystem/QQuestIdHash.h"
#include "QuestSystem/QQuestStateArray.h"

#include <gtest/gtest.h>

// Plays one shared quest, built in memory, to its completion through the inventories of two
// players. The axe class gives the quest's condition and the pickups one common type. The fixture
// fills the collection in SetUp and leaves a hook that puts it into the world settings, so
// StartServer has to come after that. The test then hands out axes in two steps, one short of the
// goal and one reaching it, and compares shares, completion and paid XP.
class UQTestQuestAxe : public UQInventoryItem
{
    DECLARE_CLASS(UQTestQuestAxe, UQInventoryItem)
public:
    using UQInventoryItem::UQInventoryItem;
};
IMPLEMENT_CLASS(UQTestQuestAxe, "/Script/RKGameTests", CLASS_None)

class QQuestConditionsNetTest : public FPawnDamageNetTest
{
protected:
    void SetUp() override
    {
        FPawnDamageNetTest::SetUp();
        // The departed store is static, so a share left by an earlier test would otherwise count
        // toward this quest.
        FQQuestContributionState::ResetDepartedStore();
        m_collection = NewObject<UQQuestCollection>(GetTransientPackage(), "QC_ConditionsNet");
        // The fixture holds the collection by a plain pointer that garbage collection does not
        // follow; the root entry keeps it alive until TearDown.
        m_collection->AddToRoot();
        UQQuestDefinition* definition = NewObject<UQQuestDefinition>(m_collection);
        UQQuestNodeItem* node = NewObject<UQQuestNodeItem>(definition);
        node->Id = FName("QI_ThreeAxesTogether");
        node->scope = EQQuestItemScope::QQIS_All;
        node->m_rewardPackageId = FName("Points");
        UQQuestNodeConditionableInventory* axes = NewObject<UQQuestNodeConditionableInventory>(definition);
        axes->Item = TAssetSubclassOf<UQInventoryItem>(UQTestQuestAxe::StaticClass());
        // Strictly larger than 2 first holds at 3 axes, which is why the test expects a maximum of
        // 3.
        axes->Operation = QQNCIT_LargerThan;
        axes->scope = QQNCS_Together;
        axes->amount = 2;
        FQQuestNodeConnectionsEntry entry;
        // Nothing else set on the node asks for automatic completion; the condition connected
        // under this pin name does.
        entry.PinName = "Auto Completion Condition";
        entry.Target = axes;
        node->Connections.Add(entry);
        definition->GraphNodes.Add(node);
        m_collection->m_QuestDefinitions.Add(definition);
        m_setUpWorldSettings = [this](AQWorldSettings& settings) { settings.m_levelQuestCollection = m_collection; };
    }
    void TearDown() override
    {
        // The base goes first, while the collection is still rooted for the world that uses it.
        // The store is cleared last, since players who go with the server can leave shares in it.
        FPawnDamageNetTest::TearDown();
        m_collection->RemoveFromRoot();
        FQQuestContributionState::ResetDepartedStore();
    }
    FQS_QuestItem* Quest(int32 client) const { return UQQuestStateComponent::GetQuestItem(ServerPlayer(client), FName("QI_ThreeAxesTogether")); }
    AQInventory* Inventory(int32 client) const { return ServerPawn(client) ? ServerPawn(client)->GetInventory() : nullptr; }
    // Uses the inventory unchecked, so the test asserts that it exists before the first call.
    void GiveAxes(int32 client, int32 count) const
    {
        Inventory(client)->AddInventoryItemFromClass(TSubclassOf<UQInventoryItem>(UQTestQuestAxe::StaticClass()), count, false, false, 0, false);
    }

    UQQuestCollection* m_collection = nullptr;
};

TEST_F(QQuestConditionsNetTest, ThreeAxesTogetherCompletesWhenTwoPlayersHoldThreeBetweenThemAndPaysEachByHisShare)
{
    StartServer(2);
    TickFrames(5);
    UQDataTable* table = NewObject<UQDataTable>(GetTransientPackage());
    // The section name must equal the node's m_rewardPackageId, or the completed quest finds no
    // such row to pay from.
    ASSERT_TRUE(table->ReadFromText("RowStruct=QRewardPackageDataTableRow\n[Points]\nm_xp=300\n", "axes.tablesrc"));
    ServerGameState()->m_rewardsSystemData.m_rewardPackageDataTable = table;
    for (int32 client = 0; client < 2; ++client)
    {
        ASSERT_NE(Quest(client), nullptr) << "the world's collection built the quest for player " << client;
        ASSERT_NE(Inventory(client), nullptr);
    }
    EXPECT_EQ(Quest(0)->m_contribution.GetType(), EQQuestContributionSystemType::AutoCompletion);
    // Activated for player 0 alone; the QQIS_All scope has to carry it to player 1.
    Quest(0)->SetActive(true);
    TickFrames(3);
    ASSERT_TRUE(Quest(1)->IsActive()) << "everybody's quest";

    // The payment is measured as a difference, so XP the players already hold does not matter.
    const int32 xp0 = ServerPlayer(0)->GetQPRI()->GetXP(), xp1 = ServerPlayer(1)->GetQPRI()->GetXP();
    GiveAxes(1, 2);
    TickFrames(2);
    EXPECT_FALSE(Quest(0)->IsCompleted()) << "two of three";
    EXPECT_EQ(Quest(1)->m_contribution.GetCombined(), 2);
    EXPECT_EQ(Quest(1)->m_contribution.GetMaximum(), 3);
    EXPECT_TRUE(Quest(1)->m_contribution.IsOwnerBestPerformer());
    // The third axe goes to the other player: 1 + 2 = 3, which is larger than 2.
    GiveAxes(0, 1);
    TickFrames(3);
    EXPECT_TRUE(Quest(0)->IsCompleted());
    EXPECT_TRUE(Quest(1)->IsCompleted());
    // the shares were 1 and 2 of 3
    EXPECT_EQ(ServerPlayer(0)->GetQPRI()->GetXP() - xp0, 100);
    // 300 XP times 2/3 is 200, and the other player's 1/3 is 100.
    EXPECT_EQ(ServerPlayer(1)->GetQPRI()->GetXP() - xp1, 200);
    // the record everybody's clients apply says so (a collection made here has no path a client loads)
    EXPECT_TRUE(ServerGameState()->m_questStateShared.m_items.ContainsByPredicate([](const FQS_QuestState& record) {
        return record.m_questIdHash == QGetQuestIdHash(FName("QI_ThreeAxesTogether")) && record.m_completed;
    }));
}
