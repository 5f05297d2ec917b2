// The rewards system over the loopback co-op game (a dedicated server, two clients): the points of a
// grant as one table, the tiers, the reward package loader's requests and the two item roads (a
// grant by id that draws its item through the loot manager, a grant from loaded data).
#include "RKGame/Pawn/PawnDamageTestSupport.h"

#include "Core/Logging/LogCapture.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "DataTable/QDataTable.h"
#include "Inventory/QInventoryItem.h"
#include "PlayerController/QPlayerController.h"
#include "Statistics/Rewards/QRewardsSystem.h"

#include <limits>

namespace
{
// A copy of one broadcast. The item comes as a pointer that may be null, so its data is copied and
// m_withItem keeps whether there was one.
struct FHeardGrant
{
    AQPlayerController* m_controller = nullptr;
    bool m_withItem = false;
    FQInvItemRepData m_item;
    FQRewardData m_reward;
};
}

class QRewardsSystemTest : public FPawnDamageNetTest
{
protected:
    void SetUp() override
    {
        FPawnDamageNetTest::SetUp();
        // The delegate is static and the server and both clients share this process, so one
        // handler hears the grants of all three. The controller is what tells them apart later.
        m_handle = FQRewardsSystem::OnRewardGranted.AddLambda([this](AQPlayerController* controller, const FQInvItemRepData* item, const FQRewardData& reward) {
            m_heard.Add({controller, item != nullptr, item ? *item : FQInvItemRepData(), reward});
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture while the delegate outlives it. If it stayed
        // registered, the next grant would call into a destroyed object.
        FQRewardsSystem::OnRewardGranted.Remove(m_handle);
        FPawnDamageNetTest::TearDown();
    }
    // Two players; the server's reward table with a points-only package and one with an item.
    void StartWithPackages()
    {
        StartServer(2);
        TickFrames(5);
        m_lootPool = NewObject<UQDataTable>(GetTransientPackage(), "LP_RewardTestItem");
        ASSERT_TRUE(m_lootPool->ReadFromText("RowStruct=QItemPoolTableRow\n[Item]\nm_item=/Script/RKGame.QInventoryItem\n", "LP_RewardTestItem.tablesrc"));
        UQDataTable* table = NewObject<UQDataTable>(GetTransientPackage());
        // Points completes without an item. WithItem names the pool above by its path. Missing
        // names a path that leads to no table, for the case of a failed load.
        const FString rows = FString("RowStruct=QRewardPackageDataTableRow\n") + "[Points]\nm_xp=100\nm_asp=20\nm_serumPoints=3\n" +
                             "[WithItem]\nm_xp=10\nm_itemRarity=QLR_Common\nm_lootPoolDataTable=" + m_lootPool->GetPathName() + "\n" +
                             "[Missing]\nm_xp=1\nm_lootPoolDataTable=/Game/Nowhere/LP_Missing.LP_Missing\n";
        ASSERT_TRUE(table->ReadFromText(rows, "rewards.tablesrc"));
        // Only the server's game state gets the table, as grants are computed there.
        Cast<AQGameReplicationInfo>(ServerWorld()->GetGameState())->m_rewardsSystemData.m_rewardPackageDataTable = table;
    }
    AQPlayerReplicationInfo* State(int32 client) const { return ServerPlayer(client)->GetQPRI(); }
    // A player has one controller on the server and another on his client, so the same grant can
    // be found under either, depending on which one is passed.
    TArray<FHeardGrant> HeardOn(const APlayerController* controller) const
    {
        TArray<FHeardGrant> heard;
        for (const FHeardGrant& each : m_heard)
            if (each.m_controller == controller) heard.Add(each);
        return heard;
    }
    // Ticks until the player's global item container holds an item, at most two seconds.
    bool WaitForContainerItem(int32 client)
    {
        for (int32 i = 0; i < 120 && ServerPlayer(client)->m_globalItemContainerRepData.m_items.IsEmpty(); ++i) AdvanceSeconds(1.0f / 60.0f);
        // False means the two seconds ran out with the container still empty.
        return !ServerPlayer(client)->m_globalItemContainerRepData.m_items.IsEmpty();
    }

    UQDataTable* m_lootPool = nullptr;
    TArray<FHeardGrant> m_heard;
    FDelegateHandle m_handle;
};

TEST_F(QRewardsSystemTest, PointsFollowTheMultiplierRoundedUpAndTheTier)
{
    StartWithPackages();
    // Experience and m_asp are multiplied and rounded up: 100 * 0.333 = 33.3 gives 34, and 40 *
    // 0.25 gives exactly 10. Serum points skip the multiplier, so 4 stays 4 at 0.5, and bronze
    // drops them. A multiplier that is negative or not a number counts as zero.
    struct FCase
    {
        const char* m_what;
        int32 m_xp, m_asp, m_sp;
        float m_multiplier;
        EQRewardTier m_tier;
        int32 m_givenXp, m_givenAsp, m_givenSp;
    } cases[] = {
        {"a quarter", 100, 40, 0, 0.25f, EQRewardTier::None, 25, 10, 0},
        {"a third rounds up", 100, 0, 0, 0.333f, EQRewardTier::None, 34, 0, 0},
        {"whole", 100, 20, 3, 1.0f, EQRewardTier::Gold, 100, 20, 3},
        {"silver keeps serum points", 100, 20, 3, 1.0f, EQRewardTier::Silver, 100, 20, 3},
        {"bronze has none", 100, 20, 3, 1.0f, EQRewardTier::Bronze, 100, 20, 0},
        {"serum points are not multiplied", 0, 0, 4, 0.5f, EQRewardTier::None, 0, 0, 4},
        {"no number gives no points", 100, 20, 0, std::numeric_limits<float>::quiet_NaN(), EQRewardTier::None, 0, 0, 0},
        {"below nothing gives no points", 100, 20, 0, -2.0f, EQRewardTier::None, 0, 0, 0},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        // All cases grant to the same player, so his experience keeps growing and each case is
        // checked by its own difference.
        const int32 xpBefore = State(0)->GetXP();
        FQRewardData reward;
        // The order here is m_asp, then experience, then serum points, while the table of cases
        // has experience first. Swapped integers would still compile.
        FQRewardsSystem::GrantRewardPoints(c.m_asp, c.m_xp, c.m_sp, c.m_multiplier, c.m_tier, State(0), ServerPawn(0), reward);
        EXPECT_EQ(reward.m_tier, c.m_tier);
        EXPECT_EQ(reward.m_xp, c.m_givenXp);
        EXPECT_EQ(reward.m_asp, c.m_givenAsp);
        EXPECT_EQ(reward.m_sp, c.m_givenSp);
        EXPECT_EQ(State(0)->GetXP() - xpBefore, c.m_givenXp) << "level 1 scales by one";
    }
    // The product is far beyond an int32 and stops at the largest value instead of wrapping to a
    // negative amount.
    EXPECT_EQ(FQRewardsSystem::ScalePoints(std::numeric_limits<int32>::max(), 10.0f), std::numeric_limits<int32>::max());
}

TEST_F(QRewardsSystemTest, APackageWithAnItemDrawsItLaterIntoThatPlayersGlobalContainerAndTellsOnlyHisClient)
{
    StartWithPackages();
    m_heard.Empty();
    // Takes an id from the generator first, so that the item's id can be shown to be a different
    // one.
    const uint16 lastId = UQInventoryItem::GenerateUniqueID();
    // True means that an item step has started, not that the item has been given. No frame runs
    // between this call and the two checks below it.
    EXPECT_TRUE(FQRewardsSystem::GiveRewardsFromPackage("WithItem", ServerPlayer(0), 1.0f, EQRewardingReason::QuestCompletion, "Q7", EQRewardTier::None));
    EXPECT_TRUE(ServerPlayer(0)->m_globalItemContainerRepData.m_items.IsEmpty()) << "the draw is asynchronous";
    EXPECT_TRUE(m_heard.IsEmpty());
    ASSERT_TRUE(WaitForContainerItem(0));
    // The container fills on the server first. The client's message and the replicated container
    // need some more frames.
    TickFrames(5);
    const FQInvItemRepData& given = ServerPlayer(0)->m_globalItemContainerRepData.m_items[0];
    EXPECT_EQ(given.GetItemBlueprint(), UQInventoryItem::StaticClass());
    EXPECT_NE(given.m_uniqueItemID, 0);
    EXPECT_NE(given.m_uniqueItemID, lastId) << "a fresh unique id";
    EXPECT_TRUE(ServerPlayer(1)->m_globalItemContainerRepData.m_items.IsEmpty());
    const TArray<FHeardGrant> server = HeardOn(ServerPlayer(0));
    ASSERT_EQ(server.Num(), 1);
    EXPECT_TRUE(server[0].m_withItem);
    EXPECT_EQ(server[0].m_reward.m_xp, 10);
    EXPECT_EQ(server[0].m_reward.m_reasonId, FName("Q7"));
    const TArray<FHeardGrant> client = HeardOn(ClientController(0));
    ASSERT_EQ(client.Num(), 1) << "ClientRewardGranted reached the owner";
    EXPECT_TRUE(client[0].m_withItem);
    // The client hears of the same item the server put into the container, by its unique id, and
    // of an equal reward.
    EXPECT_EQ(client[0].m_item.m_uniqueItemID, given.m_uniqueItemID);
    EXPECT_EQ(client[0].m_reward, server[0].m_reward);
    EXPECT_TRUE(HeardOn(ClientController(1)).IsEmpty());
    EXPECT_EQ(Cast<AQPlayerController>(ClientController(0))->m_globalItemContainerRepData.m_items.Num(), 1) << "the container replicates to its owner";

    // points only: nothing to tell, and false since no item step started
    m_heard.Empty();
    // Player 1 takes over from here because his container is still empty, which the tier checks
    // below rely on.
    const int32 xpBefore = State(1)->GetXP();
    EXPECT_FALSE(FQRewardsSystem::GiveRewardsFromPackage("Points", ServerPlayer(1), 1.0f, EQRewardingReason::Unknown, FName(), EQRewardTier::None));
    TickFrames(10);
    EXPECT_EQ(State(1)->GetXP(), xpBefore + 100);
    EXPECT_TRUE(m_heard.IsEmpty());

    // silver and bronze draw no item
    for (EQRewardTier tier : {EQRewardTier::Silver, EQRewardTier::Bronze})
    {
        EXPECT_FALSE(FQRewardsSystem::GiveRewardsFromPackage("WithItem", ServerPlayer(1), 1.0f, EQRewardingReason::Unknown, FName(), tier));
        // Leaves time for a draw, so an item that was wrongly requested would have arrived before
        // the check.
        AdvanceSeconds(0.5f);
        EXPECT_TRUE(ServerPlayer(1)->m_globalItemContainerRepData.m_items.IsEmpty());
    }
}

TEST_F(QRewardsSystemTest, LookupFailuresWarnAndGrantNothing)
{
    StartWithPackages();
    // An empty id and an unknown id each have a warning of their own. After either one, the
    // general "not found" warning follows once.
    struct FCase
    {
        FName m_id;
        const char* m_warning;
    } cases[] = {
        {FName(), "Reward Packge ID missing."},
        {"Nope", "Package does not exist. Package: Nope"},
    };
    for (const FCase& c : cases)
    {
        FLogCapture capture;
        EXPECT_FALSE(FQRewardsSystem::GiveRewardsFromPackage(c.m_id, ServerPlayer(0), 1.0f, EQRewardingReason::Unknown, FName(), EQRewardTier::None));
        EXPECT_EQ(capture.Count(c.m_warning, "LogQAchievements", ELogVerbosity::Warning), 1) << c.m_warning;
        EXPECT_EQ(capture.Count("Unable to grant reward package. Reward package not found:", "LogQAchievements", ELogVerbosity::Warning), 1);
    }
    FQRewardPackageDetails details;
    // This reads a package without granting it. The row sets no category, so the category comes
    // back as Unknown.
    EXPECT_TRUE(FQRewardsSystem::GetRewardPackageDetails("WithItem", ServerPlayer(0), details));
    EXPECT_EQ(details.m_xp, 10);
    EXPECT_EQ(details.m_rarity, QLR_Common);
    EXPECT_EQ(details.m_itemCategory, EQRewardItemCategory::Unknown);
    EXPECT_FALSE(FQRewardsSystem::GetRewardPackageDetails(FName(), ServerPlayer(0), details));
}

TEST_F(QRewardsSystemTest, TheLoaderCompletesAPackageWithoutItemInsideTheRequestAndItsCounterWraps)
{
    StartWithPackages();
    FQRewardPackageLoader loader;
    TArray<TPair<bool, uint16>> completions;
    // Makes a new delegate for each request, all of them writing into the one list. The list is
    // captured by reference and has to outlive the loader's answers.
    const auto completion = [&completions]() {
        return FQRewardPackageLoadedDelegate::CreateLambda([&completions](bool ok, uint16 id) { completions.Add({ok, id}); });
    };
    // 32767 is the largest int16. Starting there shows the wrap with two requests: the first gets
    // 32767, the second 0. Ids stay at zero or above, which leaves -1 free to mean a refused
    // request.
    FQRewardPackageLoader::SetNextRequestIdForTest(32767);
    EXPECT_EQ(loader.RequestRewardPackage(ServerPlayer(0), "Points", completion(), 0.5f, true, EQRewardTier::Gold), 32767);
    ASSERT_EQ(completions.Num(), 1) << "inside the call";
    EXPECT_TRUE(completions[0].Key);
    EXPECT_EQ(completions[0].Value, 32767);
    const FQRewardPackageData* entry = loader.FindEntry(32767);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->m_isLoaded);
    // Loaded without an item: a package that names no pool has nothing to wait for.
    EXPECT_FALSE(entry->m_isInvItemSet);
    EXPECT_TRUE(entry->m_grantReward);
    // The request asked for a multiplier of 0.5, yet the entry holds the full 100. It keeps the
    // package's own amounts.
    EXPECT_EQ(entry->m_xp, 100);
    EXPECT_EQ(entry->m_serumPoints, 3);
    EXPECT_EQ(loader.RequestRewardPackage(ServerPlayer(0), "Points", completion(), 1.0f, false, EQRewardTier::None), 0) << "the counter wraps to 0";
    EXPECT_EQ(FQRewardPackageLoader::PeekNextRequestId(), 1);

    // refused requests: no player or id gives -1 at once; an unknown package fails through the completion too
    completions.Empty();
    EXPECT_EQ(loader.RequestRewardPackage(nullptr, "Points", completion(), 1.0f, false, EQRewardTier::None), -1);
    EXPECT_EQ(loader.RequestRewardPackage(ServerPlayer(0), FName(), completion(), 1.0f, false, EQRewardTier::None), -1);
    EXPECT_TRUE(completions.IsEmpty());
    // Unlike the two refusals above, this one answers twice: -1 as the result and false through
    // the completion.
    EXPECT_EQ(loader.RequestRewardPackage(ServerPlayer(0), "Nope", completion(), 1.0f, false, EQRewardTier::None), -1);
    ASSERT_EQ(completions.Num(), 1);
    EXPECT_FALSE(completions[0].Key);
    EXPECT_EQ(FQRewardPackageLoader::PeekNextRequestId(), 1) << "a failed request takes no id";
    // The entries of ids 32767 and 0, and the one of the request for "Nope".
    EXPECT_EQ(loader.m_entries.Num(), 3) << "the failed entry stays for its requester";

    EXPECT_TRUE(loader.RemovePackage(32767));
    EXPECT_FALSE(loader.RemovePackage(32767));
    // -1, the result of a refused request, removes nothing even though a failed entry is still in
    // the list.
    EXPECT_FALSE(loader.RemovePackage(-1));
    EXPECT_EQ(loader.FindEntry(0)->m_xp, 100);
}

TEST_F(QRewardsSystemTest, TheLoaderDrawsTheItemAndAGrantFromItsDataGivesPointsAndItemAtOnce)
{
    StartWithPackages();
    FQRewardPackageLoader loader;
    TArray<bool> completions;
    const int32 id = loader.RequestRewardPackage(ServerPlayer(1), "WithItem",
                                                 FQRewardPackageLoadedDelegate::CreateLambda([&completions](bool ok, uint16) { completions.Add(ok); }), 1.0f,
                                                 false, EQRewardTier::None);
    ASSERT_NE(id, -1);
    EXPECT_TRUE(completions.IsEmpty());
    // Copied before the first tick, so it keeps the unloaded state while the loader's own entry
    // goes on to be filled.
    FQRewardPackageData unloaded = *loader.FindEntry(id);
    for (int32 i = 0; i < 120 && completions.IsEmpty(); ++i) AdvanceSeconds(1.0f / 60.0f);
    ASSERT_EQ(completions, TArray<bool>{true});
    // Looked up again after the load instead of keeping a pointer from before it.
    const FQRewardPackageData* entry = loader.FindEntry(id);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->m_isLoaded);
    EXPECT_TRUE(entry->m_isInvItemSet);
    EXPECT_EQ(entry->m_data.GetItemBlueprint(), UQInventoryItem::StaticClass());

    // data that is not loaded grants nothing
    m_heard.Empty();
    const int32 xpBefore = State(1)->GetXP();
    {
        FLogCapture capture;
        // The refusal comes before the points: neither the experience nor the list of grants
        // changes, so a caller can't end up with half a reward.
        EXPECT_FALSE(FQRewardsSystem::GiveRewardsFromPackage(unloaded, ServerPlayer(1), EQRewardingReason::QuestCompletion, "Q1"));
        EXPECT_EQ(capture.Count("Unable to grant reward package based on data. Data not loaded yet.", "LogQAchievements", ELogVerbosity::Warning), 1);
    }
    EXPECT_EQ(State(1)->GetXP(), xpBefore);
    EXPECT_TRUE(m_heard.IsEmpty());

    EXPECT_TRUE(FQRewardsSystem::GiveRewardsFromPackage(*entry, ServerPlayer(1), EQRewardingReason::QuestCompletion, "Q1"));
    EXPECT_EQ(State(1)->GetXP(), xpBefore + 10);
    // No frame has run since the grant. The item was drawn by the loader beforehand, so here it
    // goes into the container within the call, unlike in a grant by id.
    ASSERT_EQ(ServerPlayer(1)->m_globalItemContainerRepData.m_items.Num(), 1);
    EXPECT_NE(ServerPlayer(1)->m_globalItemContainerRepData.m_items[0].m_uniqueItemID, 0);
    TickFrames(5);
    ASSERT_EQ(HeardOn(ClientController(1)).Num(), 1);
    EXPECT_TRUE(HeardOn(ClientController(1))[0].m_withItem);
    EXPECT_TRUE(HeardOn(ClientController(0)).IsEmpty());

    // a loot pool that does not load still answers the requester, once
    completions.Empty();
    loader.RequestRewardPackage(ServerPlayer(1), "Missing",
                                FQRewardPackageLoadedDelegate::CreateLambda([&completions](bool ok, uint16) { completions.Add(ok); }), 1.0f, false,
                                EQRewardTier::None);
    for (int32 i = 0; i < 120 && completions.IsEmpty(); ++i) AdvanceSeconds(1.0f / 60.0f);
    // Waits on after the first answer, so that a second one would show up as another element in
    // the list.
    AdvanceSeconds(0.5f);
    EXPECT_EQ(completions, TArray<bool>{false});

    // a client's grant from data is refused: the server computes rewards
    FLogCapture capture;
    // The data is loaded and was good enough for the server's grant above, so the client's
    // controller is what makes the difference.
    EXPECT_FALSE(FQRewardsSystem::GiveRewardsFromPackage(*entry, Cast<AQPlayerController>(ClientController(1)), EQRewardingReason::Unknown, FName()));
    EXPECT_EQ(capture.Count("Not implemented for clients", "LogQAchievements", ELogVerbosity::Error), 1);
}
