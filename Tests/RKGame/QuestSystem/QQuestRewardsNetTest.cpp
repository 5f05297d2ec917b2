// Quest completion rewards on a dedicated server with two players: a completed quest pays its reward
// package scaled by the player's contribution, once, whether its request loaded before, during or
// after the completion; a departed contributor still in the world is paid by his stored share; a
// loaded completion pays nothing; and a request whose load failed is asked anew at completion.
// The quests are items made by id on the server's components (the developer tools' road) with the
// package and contribution set by hand, standing in for quest nodes that name them.
#include "RKGame/Pawn/PawnDamageTestSupport.h"

#include "Core/Logging/LogCapture.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "DataTable/QDataTable.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestContributionState.h"
#include "QuestSystem/QQuestGroup.h"
#include "Statistics/Rewards/QRewardsSystem.h"

#include <gtest/gtest.h>

class QQuestRewardsNetTest : public FPawnDamageNetTest
{
protected:
    void SetUp() override
    {
        FPawnDamageNetTest::SetUp();
        FQQuestContributionState::ResetDepartedStore();
        StartServer(2);
        TickFrames(5);
        m_lootPool = NewObject<UQDataTable>(GetTransientPackage(), "LP_QuestRewardItem");
        ASSERT_TRUE(m_lootPool->ReadFromText("RowStruct=QItemPoolTableRow\n[Item]\nm_item=/Script/RKGame.QInventoryItem\n", "LP_QuestRewardItem.tablesrc"));
        UQDataTable* table = NewObject<UQDataTable>(GetTransientPackage());
        const FString rows = FString("RowStruct=QRewardPackageDataTableRow\n") + "[Points]\nm_xp=100\n" +
                             "[WithItem]\nm_xp=100\nm_itemRarity=QLR_Common\nm_lootPoolDataTable=" + m_lootPool->GetPathName() + "\n" +
                             "[Missing]\nm_xp=100\nm_lootPoolDataTable=/Game/Nowhere/LP_Missing.LP_Missing\n";
        ASSERT_TRUE(table->ReadFromText(rows, "questrewards.tablesrc"));
        Cast<AQGameReplicationInfo>(ServerWorld()->GetGameState())->m_rewardsSystemData.m_rewardPackageDataTable = table;
    }
    void TearDown() override
    {
        FQQuestContributionState::ResetDepartedStore();
        FPawnDamageNetTest::TearDown();
    }
    UQQuestStateComponent* Quests(int32 client) const { return ServerPlayer(client)->m_questStateComponent; }
    FQS_QuestItem* MakeQuest(int32 client, const char* id, const char* package, EQQuestContributionSystemType type, uint16 maximum)
    {
        FQS_QuestItem* item = Quests(client)->AddQuestItem(FName(id));
        item->m_rewardPackageId = FName(package);
        item->m_contribution.m_type = type;
        item->m_contribution.m_maximum = maximum;
        return item;
    }
    int32 XP(int32 client) const { return ServerPlayer(client)->GetQPRI()->GetXP(); }
    void WaitForLoads()
    {
        for (int32 i = 0; i < 120; ++i) AdvanceSeconds(1.0f / 60.0f);
    }

    UQDataTable* m_lootPool = nullptr;
};

TEST_F(QQuestRewardsNetTest, ACompletedQuestPaysByTheContributionAndResetsIt)
{
    struct FCase
    {
        const char* what;
        EQQuestContributionSystemType type;
        uint16 own, maximum;
        int32 xp;
        const char* line;
    };
    const FCase cases[] = {
        {"no contribution: full rewards", EQQuestContributionSystemType::None, 0, 0, 100,
         "Player %s receives full rewards. Contribution system was not active."},
        {"Explicit 3 of 4", EQQuestContributionSystemType::Explicit, 3, 4, 75, "receives rewards based on his contribution multiplier: 0.75 (3 / 4)"},
        {"a maximum of 0 pays nothing", EQQuestContributionSystemType::Explicit, 0, 0, 0, "multiplier: 0.00 (0 / 0)"},
    };
    int32 index = 0;
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        FQS_QuestItem* quest = MakeQuest(0, *FString::Printf("QI_Reward%d", index++), "Points", c.type, c.maximum);
        quest->SetActive(true);
        quest->m_contribution.m_own = c.own;
        const int32 before = XP(0);
        FLogCapture log;
        ASSERT_TRUE(quest->SetCompleted(true));
        EXPECT_EQ(XP(0) - before, c.xp);
        const FString line = FString::Printf(c.line, *ServerPlayer(0)->GetName());
        EXPECT_TRUE(log.Contains(line, "LogQQuest")) << *line;
        EXPECT_EQ(quest->m_contribution.GetOwn(), 0) << "the share is spent";
        EXPECT_EQ(quest->m_rewardRequestId, -1);
        EXPECT_TRUE(Quests(0)->m_rewardPackageLoader.m_entries.IsEmpty()) << "nothing left behind";
    }

    // a completion restored from the profile pays nothing
    FQS_QuestItem* loaded = MakeQuest(0, "QI_RewardLoaded", "Points", EQQuestContributionSystemType::None, 0);
    const int32 before = XP(0);
    FQQuestStateChangesTracker changes(EQQuestChangeEventType::Load);
    loaded->SetActive(true, nullptr, changes, EQQuestChangeEventType::Load, nullptr, true);
    loaded->SetCompleted(true, nullptr, changes, EQQuestChangeEventType::Load, nullptr, true);
    changes.CommitChanges();
    EXPECT_TRUE(loaded->IsCompleted());
    EXPECT_EQ(XP(0), before);

    FQRewardPackageDetails details;
    EXPECT_TRUE(loaded->GetRewardPackage(details));
    EXPECT_EQ(details.m_xp, 100);
    loaded->m_rewardPackageId = NAME_None;
    EXPECT_FALSE(loaded->GetRewardPackage(details));
    EXPECT_EQ(details.m_itemCategory, EQRewardItemCategory::Unknown);
    EXPECT_EQ(details.m_rarity, QLR_None);
}

TEST_F(QQuestRewardsNetTest, ARequestStillLoadingAtCompletionPaysOnceWhenItArrives)
{
    FQS_QuestItem* quest = MakeQuest(0, "QI_RewardLater", "WithItem", EQQuestContributionSystemType::None, 0);
    quest->SetActive(true);
    const int32 request = quest->m_rewardRequestId;
    ASSERT_NE(request, -1) << "the activation asked for the package";
    const int32 before = XP(0);
    ASSERT_TRUE(quest->SetCompleted(true));
    EXPECT_EQ(XP(0), before) << "not loaded yet";
    ASSERT_NE(Quests(0)->m_rewardPackageLoader.FindEntry(request), nullptr);
    EXPECT_TRUE(Quests(0)->m_rewardPackageLoader.FindEntry(request)->m_grantReward) << "the activation's request is marked";
    WaitForLoads();
    EXPECT_EQ(XP(0), before + 100);
    EXPECT_EQ(ServerPlayer(0)->m_globalItemContainerRepData.m_items.Num(), 1) << "and the item, once";
    EXPECT_EQ(quest->m_rewardRequestId, -1);
    EXPECT_EQ(Quests(0)->m_rewardPackageLoader.FindEntry(request), nullptr);

    // activated and completed after its request loaded: paid once, through a second request
    FQS_QuestItem* second = MakeQuest(0, "QI_RewardLoadedFirst", "WithItem", EQQuestContributionSystemType::None, 0);
    second->SetActive(true);
    WaitForLoads();
    EXPECT_EQ(second->m_rewardRequestId, -1) << "a loaded request that grants nothing goes at once";
    ASSERT_TRUE(second->SetCompleted(true));
    WaitForLoads();
    EXPECT_EQ(XP(0), before + 200);
    EXPECT_EQ(ServerPlayer(0)->m_globalItemContainerRepData.m_items.Num(), 2);
    EXPECT_TRUE(Quests(0)->m_rewardPackageLoader.m_entries.IsEmpty());
}

TEST_F(QQuestRewardsNetTest, ARequestWhoseLoadFailedIsAskedAnewAtCompletion)
{
    // a package the loader refuses at once leaves nothing behind
    FQS_QuestItem* refused = MakeQuest(0, "QI_RewardMissing", "Missing", EQQuestContributionSystemType::None, 0);
    {
        FLogCapture log;
        refused->SetActive(true);
        WaitForLoads();
        EXPECT_TRUE(log.Contains("Granting quest reward failed. Async load process did not succeeded.", "LogQQuest"));
    }
    EXPECT_EQ(refused->m_rewardRequestId, -1);
    EXPECT_TRUE(Quests(0)->m_rewardPackageLoader.m_entries.IsEmpty()) << "no entry left under the id the next request takes";

    // a request whose load failed later: it stays, and the completion asks anew instead of marking it
    FQS_QuestItem* quest = MakeQuest(0, "QI_RewardFailedLoad", "Points", EQQuestContributionSystemType::None, 0);
    quest->SetActive(true);
    FQRewardPackageData pending;
    pending.m_requestId = 900;
    Quests(0)->m_rewardPackageLoader.m_entries.Add(pending);
    quest->m_rewardRequestId = 900;
    // stands in for the loader's completion of a load that failed
    Quests(0)->OnRewardItemLoaded(false, 900, FName("QI_RewardFailedLoad"));
    EXPECT_TRUE(Quests(0)->IsRewardRequestFailed(900));
    ASSERT_NE(Quests(0)->m_rewardPackageLoader.FindEntry(900), nullptr) << "a failed load stays in the loader";
    const int32 before = XP(0);
    ASSERT_TRUE(quest->SetCompleted(true));
    EXPECT_EQ(XP(0), before + 100) << "granted through a new request";
    EXPECT_EQ(Quests(0)->m_rewardPackageLoader.FindEntry(900), nullptr);
    EXPECT_FALSE(Quests(0)->IsRewardRequestFailed(900));
    EXPECT_EQ(quest->m_rewardRequestId, -1);
}

TEST_F(QQuestRewardsNetTest, ADepartedContributorStillInTheWorldIsPaidByHisStoredShare)
{
    // player 1 left the quest with 2 of 4 and stays in the game (the names a join would give, by hand)
    ServerPlayer(0)->m_playerUniqueName = FName("Stays");
    ServerPlayer(1)->m_playerUniqueName = FName("Leaves");
    FQS_QuestItem* stays = MakeQuest(0, "QI_RewardGroup", "Points", EQQuestContributionSystemType::Explicit, 4);
    FQS_QuestItem* leaves = MakeQuest(1, "QI_RewardGroup", "Points", EQQuestContributionSystemType::Explicit, 4);
    stays->SetActive(true);
    leaves->SetActive(true);
    leaves->m_contribution.m_own = 2;
    // his share kept as leaving a quest group keeps it (stands in for the group's member event)
    leaves->m_contribution.StoreDepartedContribution(*leaves);
    ASSERT_NE(FQQuestContributionState::FindDepartedRecords(FName("QI_RewardGroup")), nullptr);
    stays->m_contribution.m_own = 2;
    const int32 before0 = XP(0), before1 = XP(1);
    {
        FLogCapture log;
        ASSERT_TRUE(stays->SetCompleted(true));
        EXPECT_TRUE(log.Contains(FString::Printf("Player %s receives rewards based on his contribution multiplier: 0.50 (2 / 4)", *ServerPlayer(1)->GetName())));
    }
    EXPECT_EQ(XP(0) - before0, 50);
    EXPECT_EQ(XP(1) - before1, 50) << "through his own item";
    EXPECT_EQ(FQQuestContributionState::FindDepartedRecords(FName("QI_RewardGroup")), nullptr) << "the records are gone";
}
