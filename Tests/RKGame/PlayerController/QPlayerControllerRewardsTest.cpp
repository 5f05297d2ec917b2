// The player controller's reward calls: a client's grant by package only where the server allows it
// cheats, the client's news of grants (the reward screens' notification, nothing granted) and of an
// unlocked challenge on its HUD.
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "DataTable/QDataTable.h"
#include "GUI/HUD/QHUD.h"
#include "Inventory/QInventoryItem.h"
#include "RKGame/Interaction/InteractionSensorTestSupport.h"
#include "Statistics/Challenges/QChallengesSystem.h"
#include "Statistics/Rewards/QRewardsSystem.h"

#include <limits>

namespace
{
struct FGrant
{
    AQPlayerController* m_controller = nullptr;
    bool m_withItem = false;
    FQInvItemRepData m_item;
    FQRewardData m_reward;
};

class QPlayerControllerRewardsTest : public FInteractionSensorNetTest
{
protected:
    void SetUp() override
    {
        FInteractionSensorNetTest::SetUp();
        m_handle = FQRewardsSystem::OnRewardGranted.AddLambda([this](AQPlayerController* controller, const FQInvItemRepData* item, const FQRewardData& reward) {
            m_grants.Add({controller, item != nullptr, item ? *item : FQInvItemRepData(), reward});
        });
    }
    void TearDown() override
    {
        FQRewardsSystem::OnRewardGranted.Remove(m_handle);
        FInteractionSensorNetTest::TearDown();
    }
    // One player with the reward table on the server.
    void StartWithPackages()
    {
        StartPlayers(1);
        UQDataTable* table = NewObject<UQDataTable>();
        ASSERT_TRUE(table->ReadFromText("RowStruct=QRewardPackageDataTableRow\n[Small]\nm_xp=40\nm_serumPoints=3\nm_asp=15\n", "rewards.tablesrc"));
        ServerGameState()->m_rewardsSystemData.m_rewardPackageDataTable = table;
        // stands in for the table's replication: a table made here is no asset a client could load
        Cast<AQGameReplicationInfo>(ClientWorld(0)->GetGameState())->m_rewardsSystemData.m_rewardPackageDataTable = table;
    }
    AQPlayerController* Server() const { return Cast<AQPlayerController>(ServerControllerOf(0)); }
    int32 ServerXP() const { return Server()->GetQPRI()->GetXP(); }
    int32 Refusals(const char* text) const { return m_log.Count(text, "LogQPlayerController", ELogVerbosity::Warning); }
    // The grants heard on that controller.
    TArray<FGrant> GrantsOf(const AQPlayerController* controller) const
    {
        TArray<FGrant> heard;
        for (const FGrant& grant : m_grants)
            if (grant.m_controller == controller) heard.Add(grant);
        return heard;
    }

    TArray<FGrant> m_grants;
    FDelegateHandle m_handle;
};
}

TEST_F(QPlayerControllerRewardsTest, AClientsGrantIsTakenOnlyWithCheats)
{
    StartWithPackages();
    const int32 xpBefore = ServerXP();
    m_log.Clear();
    Client(0)->ServerGiveRewardsFromPackage("Small", 1.0f, EQRewardingReason::QuestCompletion, "Q1", EQRewardTier::Gold);
    TickFrames(5);
    EXPECT_EQ(Refusals("asked for reward package Small without cheats"), 1);
    EXPECT_EQ(ServerXP(), xpBefore);
    EXPECT_TRUE(m_grants.IsEmpty());

    Server()->AddCheats(true);
    // the client's own grant goes to the server, which computes it
    EXPECT_TRUE(FQRewardsSystem::GiveRewardsFromPackage("Small", Client(0), 0.5f, EQRewardingReason::QuestCompletion, "Q1", EQRewardTier::Gold));
    TickFrames(5);
    EXPECT_EQ(ServerXP(), xpBefore + 20);
    // points only: no item step, so neither the client nor the listeners hear of it
    EXPECT_TRUE(m_grants.IsEmpty());
    EXPECT_EQ(m_log.Count("ClientRewardGranted"), 0);
}

TEST_F(QPlayerControllerRewardsTest, AClientWithoutTheRewardTableStillSendsItsGrantAndTheServerLooksItUp)
{
    StartWithPackages();
    // the table lies on the server alone, as a client that never loaded it
    Cast<AQGameReplicationInfo>(ClientWorld(0)->GetGameState())->m_rewardsSystemData.m_rewardPackageDataTable = nullptr;
    Server()->AddCheats(true);
    const int32 xpBefore = ServerXP();
    m_log.Clear();
    EXPECT_TRUE(FQRewardsSystem::GiveRewardsFromPackage("Small", Client(0), 1.0f, EQRewardingReason::QuestCompletion, "Q1", EQRewardTier::Gold));
    EXPECT_EQ(m_log.Count("Reward package not found", "LogQAchievements", ELogVerbosity::Warning), 0) << "the client does not look it up";
    TickFrames(5);
    EXPECT_EQ(ServerXP(), xpBefore + 40);
    // an id the server's table lacks is the server's warning, and grants nothing
    EXPECT_TRUE(FQRewardsSystem::GiveRewardsFromPackage("Nope", Client(0), 1.0f, EQRewardingReason::QuestCompletion, "Q1", EQRewardTier::Gold));
    TickFrames(5);
    EXPECT_EQ(ServerXP(), xpBefore + 40);
    EXPECT_EQ(m_log.Count("Reward package not found: Nope", "LogQAchievements", ELogVerbosity::Warning), 1);
    // without a controller there is nobody to grant to
    EXPECT_FALSE(FQRewardsSystem::GiveRewardsFromPackage("Small", nullptr, 1.0f, EQRewardingReason::QuestCompletion, "Q1", EQRewardTier::Gold));
}

TEST_F(QPlayerControllerRewardsTest, ACheatersGrantOutOfRangeIsRefused)
{
    StartWithPackages();
    Server()->AddCheats(true);
    const int32 xpBefore = ServerXP();
    struct FCase
    {
        const char* m_what;
        FName m_id;
        float m_multiplier;
        EQRewardingReason m_reason;
        EQRewardTier m_tier;
        const char* m_log;  // null: nothing to refuse, nothing granted
    } cases[] = {
        {"empty package id", NAME_None, 1.0f, EQRewardingReason::Unknown, EQRewardTier::None, nullptr},
        {"unknown package", "Huge", 1.0f, EQRewardingReason::Unknown, EQRewardTier::None, nullptr},
        {"not a number", "Small", std::numeric_limits<float>::quiet_NaN(), EQRewardingReason::Unknown, EQRewardTier::None, "outside 0 to 10.0"},
        {"negative", "Small", -1.0f, EQRewardingReason::Unknown, EQRewardTier::None, "outside 0 to 10.0"},
        {"too large", "Small", 10.5f, EQRewardingReason::Unknown, EQRewardTier::None, "outside 0 to 10.0"},
        {"reason out of range", "Small", 1.0f, EQRewardingReason::MAX, EQRewardTier::None, "with reason 4 and tier 0"},
        {"tier out of range", "Small", 1.0f, EQRewardingReason::Unknown, EQRewardTier::MAX, "with reason 0 and tier 4"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        AdvanceSeconds(11.0f);  // room in the refusal log
        m_log.Clear();
        Client(0)->ServerGiveRewardsFromPackage(c.m_id, c.m_multiplier, c.m_reason, "", c.m_tier);
        TickFrames(5);
        EXPECT_EQ(Refusals(c.m_log ? c.m_log : "ServerGiveRewardsFromPackage"), c.m_log ? 1 : 0);
        EXPECT_EQ(m_log.Count("Reward package not found: Huge. Player:", "LogQAchievements", ELogVerbosity::Warning), c.m_id == FName("Huge") ? 1 : 0);
    }
    EXPECT_EQ(ServerXP(), xpBefore);
    EXPECT_TRUE(m_grants.IsEmpty());
}

TEST_F(QPlayerControllerRewardsTest, AClientHearsOfAGrantWithItsItemAndGrantsNothingItself)
{
    StartWithPackages();
    FQInvItemRepData item;
    item.m_uniqueItemID = 77;
    item.m_itemCount = 2;
    item.m_itemBlueprintAsset = UQInventoryItem::StaticClass();
    FQRewardData reward;
    reward.m_xp = 500;
    reward.m_reason = EQRewardingReason::AchievementUnlock;
    const int32 xpBefore = ServerXP();
    FQRewardsSystem::HandleRewardGranted(Server(), &item, reward);
    TickFrames(5);
    const TArray<FGrant> onClient = GrantsOf(Client(0));
    ASSERT_EQ(onClient.Num(), 1);
    EXPECT_TRUE(onClient[0].m_withItem);
    EXPECT_EQ(onClient[0].m_item.m_uniqueItemID, 77);
    EXPECT_EQ(onClient[0].m_item.m_itemCount, 2);
    EXPECT_EQ(onClient[0].m_reward, reward);
    EXPECT_EQ(ServerXP(), xpBefore) << "the handling only tells; the grant gave the points";
    EXPECT_EQ(Client(0)->GetQPRI()->GetXP(), xpBefore);

    // on the client the call raises the notification and sends nothing back
    m_grants.Empty();
    Client(0)->ClientRewardGrantedNoItem_Implementation(reward);
    TickFrames(5);
    EXPECT_EQ(GrantsOf(Client(0)).Num(), 1);
    EXPECT_TRUE(GrantsOf(Server()).IsEmpty());

    FLogCapture capture;
    FQRewardsSystem::HandleRewardGranted(nullptr, nullptr, reward);
    EXPECT_EQ(capture.Count("FQRewardsSystem::HandleRewardGranted: Missing player", "LogQAchievements", ELogVerbosity::Error), 1);
}

TEST_F(QPlayerControllerRewardsTest, AnUnlockedChallengeShowsOnTheClientsHUD)
{
    StartPlayers(1);
    Client(0)->ClientSetHUD_Implementation(AQHUD::StaticClass());
    UQDataTable* table = NewObject<UQDataTable>();
    ASSERT_TRUE(table->ReadFromText("RowStruct=QChallengesDataTableRow\n[Headhunter]\nm_type=enemy\nm_name=\"Headhunter\"\n"
                                    "m_details=\"Take {0} heads\"\nm_levelAmounts=5, 10, 20, 40\n",
                                    "challenges.tablesrc"));
    // stands in for the table's replication: a table made here is no asset a client could load
    UQChallengesSystem* challenges = Cast<AQGameReplicationInfo>(ClientWorld(0)->GetGameState())->GetChallengeSystem();
    challenges->Initialize(table, false);
    Server()->ClientShowChallengeUnlocked("Headhunter", 3);
    Server()->ClientShowChallengeUnlocked("Unknown", 0);  // no entry, no toaster
    TickFrames(5);
    const AQHUD* hud = Cast<AQHUD>(Client(0)->GetHUD());
    ASSERT_NE(hud, nullptr);
    ASSERT_EQ(hud->GetTimedMessages().Num(), 1);
    EXPECT_EQ(hud->GetTimedMessages()[0].m_headLine.ToString(), "Challenge Completed");
    EXPECT_EQ(hud->GetTimedMessages()[0].m_message.ToString(), "Headhunter\nTake 40 heads");
}
