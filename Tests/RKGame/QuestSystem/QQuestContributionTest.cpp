// The contribution of shared quests over the players of one world: the goal bounds every share,
// lowering the goal rebalances the shares, reaching it completes the quest for everybody, kills
// count one by one, and a departed player's share counts while he is away and comes back with him.
// The players are controllers spawned in a local world (a stand-in for the joins: their unique
// names are set by hand), and their quests are built from a collection made here.
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestContributionState.h"
#include "QuestSystem/QQuestDefinition.h"
#include "QuestSystem/QQuestGroup.h"

#include <functional>
#include <gtest/gtest.h>

namespace QQuestContributionTesting
{
// Serves both as the node's id and as the key of the departed store, so the tests here share one
// store entry and must reset it between them.
const FName ContributionQuest("QI_Contribution");

// One world of players who all hold the quest of one node.
class FContributionWorld
{
public:
    // Builds the quest before the players, because ReloadQuests makes their quest items from the
    // finished collection. setUpNode runs after the id and the scope are set, so a case can
    // override either, as the kill case does with the scope.
    FContributionWorld(int32 players, const std::function<void(UQQuestNodeItem&)>& setUpNode)
    {
        // Cleared before any quest exists, so no share from an earlier world is counted or handed
        // back on activation. A case that wants a departed share stores it after construction.
        FQQuestContributionState::ResetDepartedStore();
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/ContributionMap");
        // a world at play announces shared changes at once
        m_world->BeginPlay();
        UQQuestCollection* collection = NewObject<UQQuestCollection>();
        UQQuestDefinition* definition = NewObject<UQQuestDefinition>(collection);
        UQQuestNodeItem* node = NewObject<UQQuestNodeItem>(definition);
        node->Id = ContributionQuest;
        node->scope = EQQuestItemScope::QQIS_All;
        setUpNode(*node);
        definition->GraphNodes.Add(node);
        collection->m_QuestDefinitions.Add(definition);
        m_collection = collection;
        for (int32 i = 0; i < players; ++i)
        {
            AQPlayerController* player = m_world->SpawnActor<AQPlayerController>();
            // The name is the key under which a share is stored and given back, so it has to be
            // set before a quest is activated. Index 1 becomes Player1, the name the later tests
            // store records for.
            player->m_playerUniqueName = FName(*FString::Printf("Player%d", i));
            player->m_questStateComponent->ReloadQuests(collection);
            m_players.Add(player);
        }
    }
    // The order matters: a controller that is destroyed can store its share under its name, so the
    // store is cleared only after the world and its objects are gone.
    ~FContributionWorld()
    {
        m_world->DestroyWorld();
        CollectGarbage();
        FQQuestContributionState::ResetDepartedStore();
    }
    // Dereferences without a check: the index must be below the player count, and the player's
    // quests must be loaded.
    FQS_QuestItem& Item(int32 player) const { return *m_players[player]->m_questStateComponent->GetQuestItem(ContributionQuest); }
    FQQuestContributionSystem& Contribution(int32 player) const { return Item(player).m_contribution; }

    UWorld* m_world = nullptr;
    UQQuestCollection* m_collection = nullptr;
    TArray<AQPlayerController*> m_players;
};
}  // namespace QQuestContributionTesting

using namespace QQuestContributionTesting;

// Runs each row in a world of its own: node sets the quest up, play acts on it, and the loop below
// compares the outcome for each player.
TEST(QQuestContributionTest, TheWorkedExamplesOfSharedContributions)
{
    struct FCase
    {
        const char* what;
        int32 players;
        std::function<void(UQQuestNodeItem&)> node;
        std::function<void(FContributionWorld&)> play;
        // The four arrays are indexed by player, so each needs as many entries as the row has
        // players.
        TArray<int32> own;       // every player's own share
        TArray<int32> combined;  // every player's combined share
        TArray<int32> completed;  // 1: completed
        TArray<int32> best;       // 1: best performer
        int32 progress;  // player 0's GetContributionProgress
        int32 progressMaximum;
    };
    // Returns a function that holds the goal by value, since it is called only later, when the
    // world of its row is built.
    const auto explicitGoal = [](int32 maximum) { return [maximum](UQQuestNodeItem& node) { node.m_maximumContribution = maximum; }; };
    const FCase cases[] = {
        {"Explicit 10: A at 8, then B asking 6 gets the 2 left and the goal completes both", 2, explicitGoal(10),
         [](FContributionWorld& w) {
             w.Item(0).SetActive(true);
             EXPECT_EQ(w.Contribution(0).SetContribution(w.Item(0), 8), 8);
             // The return value is the share actually granted, not the one asked for: 10 - 8
             // leaves 2.
             EXPECT_EQ(w.Contribution(1).SetContribution(w.Item(1), 6), 2);
         },
         {8, 2}, {10, 10}, {1, 1}, {1, 0}, 10, 10},
        {"Explicit 12 with 4, 4, 4: lowering the goal to 10 rebalances to 3, 3, 4 and completes all three", 3, explicitGoal(12),
         [](FContributionWorld& w) {
             w.Item(0).SetActive(true);
             // the shares as they stand (written by hand: set one by one, the last would complete 12 of 12)
             for (int32 i = 0; i < 3; ++i) w.Contribution(i).m_own = 4;
             // The shares sum to 12, so 2 must go. The expected result takes one from each of the
             // first two players, 3 + 3 + 4 = 10, which leaves the third as the sole best
             // performer and meets the new goal.
             EXPECT_TRUE(w.Contribution(0).SetMaxContribution(w.Item(0), 10));
         },
         {3, 3, 4}, {10, 10, 10}, {1, 1, 1}, {0, 0, 1}, 10, 10},
        {"Kill: three kills of the owner give 3 of 3", 1,
         [](UQQuestNodeItem& node) {
             // A quest of one player has no sharing: the row expects a combined value of 0 and no
             // completion, while the progress still reports his own 3 kills. No goal is set here,
             // yet the maximum expected is 3 as well.
             node.scope = EQQuestItemScope::QQIS_Player;
             node.m_shouldTrackKillContribution = true;
         },
         [](FContributionWorld& w) {
             w.Item(0).SetActive(true);
             // A failed ASSERT leaves only this lambda; the comparisons in the loop still run.
             ASSERT_TRUE(w.Item(0).IsInProcess());
             // stands in for three pawn deaths credited to the player
             for (int32 i = 0; i < 3; ++i) w.m_players[0]->OnKill.Broadcast(nullptr, nullptr, nullptr, 100.0f);
         },
         {3}, {0}, {0}, {0}, 3, 3},
        {"Completion 2: each player's completion is one step, the last completes the quest for both", 2,
         [](UQQuestNodeItem& node) { node.AmountCompletionRequired = 2; },
         [](FContributionWorld& w) {
             w.Item(0).SetActive(true);
             // True means that the step was accepted, not that the quest is done: after it the
             // count stands at 1 of 2.
             EXPECT_TRUE(w.Item(0).SetCompleted(true));
             EXPECT_FALSE(w.Item(0).IsCompleted()) << "one step of two";
             EXPECT_TRUE(w.Item(1).SetCompleted(true));
         },
         {1, 1}, {2, 2}, {1, 1}, {1, 1}, 2, 2},
        {"a departed share counts toward the goal while its player is away", 1, explicitGoal(10),
         [](FContributionWorld& w) {
             // No player in this world is called Gone, so activation hands the record to nobody
             // and its 4 stay in the combined value: 4 + 6 = 10.
             FQQuestContributionState::StoreDeparted(ContributionQuest, FName("Gone"), 4);
             w.Item(0).SetActive(true);
             EXPECT_EQ(w.Contribution(0).SetContribution(w.Item(0), 6), 6);
         },
         {6}, {10}, {1}, {1}, 10, 10},
        {"a departed share and a large own one past a large goal are held, never wrapped", 1, explicitGoal(65000),
         [](FContributionWorld& w) {
             FQQuestContributionState::StoreDeparted(ContributionQuest, FName("Gone"), 40000);
             w.Item(0).SetActive(true);
             // The combined value is held at 65535, the largest 16 bits can carry, and the
             // progress is then bounded by the goal to 65000 of 65000.
             w.Contribution(0).SetContribution(w.Item(0), 30000);
         },
         // 70000 in 16 bits would be 4464: far from the goal instead of past it
         {30000}, {65535}, {0}, {1}, 65000, 65000},
        {"a combined 12 over a goal of 10 reports 10 of 10", 1, explicitGoal(10),
         [](FContributionWorld& w) { w.Contribution(0).m_combined = 12; }, {0}, {12}, {0}, {0}, 10, 10},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Built anew for each row and destroyed at the end of the pass, which also clears the
        // departed store for the next one.
        FContributionWorld world(c.players, c.node);
        c.play(world);
        for (int32 i = 0; i < c.players; ++i)
        {
            EXPECT_EQ(world.Contribution(i).GetOwn(), c.own[i]) << "player " << i;
            EXPECT_EQ(world.Contribution(i).GetCombined(), c.combined[i]) << "player " << i;
            EXPECT_EQ(world.Item(i).IsCompleted(), c.completed[i] != 0) << "player " << i;
            EXPECT_EQ(world.Contribution(i).IsOwnerBestPerformer(), c.best[i] != 0) << "player " << i;
        }
        // Start values no row expects, so an output that was never written fails the comparison.
        int32 current = -1, maximum = -1;
        EXPECT_TRUE(world.Contribution(0).GetContributionProgress(current, maximum));
        EXPECT_EQ(current, c.progress);
        EXPECT_EQ(maximum, c.progressMaximum);
    }
}

TEST(QQuestContributionTest, ARestoredShareComesBackWithItsMarkAndLosesItBelowZero)
{
    FContributionWorld world(2, [](UQQuestNodeItem& node) { node.m_maximumContribution = 10; });
    // Stored before the activation under the name of the player at index 1, because activation is
    // the moment a share is looked up and handed back.
    FQQuestContributionState::StoreDeparted(ContributionQuest, FName("Player1"), 5);
    // Belongs to nobody in this world; it shows that handing one share back leaves the other
    // records of the quest alone.
    FQQuestContributionState::StoreDeparted(ContributionQuest, FName("Elsewhere"), 2);
    // his share comes back with his quest's activation
    world.Item(1).SetActive(true);
    FQQuestContributionSystem& returning = world.Contribution(1);
    EXPECT_EQ(returning.GetOwn(), 5);
    EXPECT_TRUE(returning.IsRestored());
    EXPECT_EQ(returning.m_restoredAmount, 5);
    const TArray<FQQuestContributionState::FDepartedRecord>* records = FQQuestContributionState::FindDepartedRecords(ContributionQuest);
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(records->Num(), 1) << "his record is gone, the other stays";
    EXPECT_EQ((*records)[0].m_player, FName("Elsewhere"));
    // The summary has to follow the records: 5 + 2 = 7 before the return, 2 after it.
    EXPECT_EQ(FQQuestContributionState::FindGroupContribution(ContributionQuest)->m_sum, 2);

    // The return value is the change really applied. Taking 6 from a share of 5 stops at zero, so
    // it is -5.
    EXPECT_EQ(returning.ChangeContribution(world.Item(1), -6), -5);
    EXPECT_EQ(returning.GetOwn(), 0);
    EXPECT_FALSE(returning.IsRestored()) << "a restored share is not kept once the player loses progress";
    EXPECT_EQ(returning.m_restoredAmount, 0);
    EXPECT_EQ(returning.ChangeContribution(world.Item(1), -1), 0) << "nothing below nothing";
}

TEST(QQuestContributionTest, ALeavingPlayersShareIsStoredUnderHisNameAndForgottenWithHisProfile)
{
    FContributionWorld world(2, [](UQQuestNodeItem& node) { node.m_maximumContribution = 10; });
    // The scope is everybody, so activating it for player 0 is enough for player 1 to contribute
    // below.
    world.Item(0).SetActive(true);
    world.Contribution(0).SetContribution(world.Item(0), 3);
    world.Contribution(1).SetContribution(world.Item(1), 5);
    AQPlayerController* leaving = world.m_players[1];
    // Destroying the controller is what stores the share; the record is expected at once, without
    // a tick or a garbage collection.
    leaving->Destroy();
    const TArray<FQQuestContributionState::FDepartedRecord>* records = FQQuestContributionState::FindDepartedRecords(ContributionQuest);
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(records->Num(), 1);
    EXPECT_EQ((*records)[0].m_player, FName("Player1"));
    EXPECT_EQ((*records)[0].m_contribution, 5);
    // the one who stayed still counts the share of the one who left
    world.Contribution(0).SetContribution(world.Item(0), 4);
    // His own 4 plus the stored 5, still below the goal of 10.
    EXPECT_EQ(world.Contribution(0).GetCombined(), 9);

    // a reset profile has nothing to come back to; another player's record stays
    FQQuestContributionState::StoreDeparted(FName("QI_Other"), FName("Player0"), 7);
    FQQuestContributionState::StoreDeparted(FName("QI_Other"), FName("Player9"), 1);
    // Forgets by player name across quests: the 7 of Player0 under QI_Other goes and the 1 of
    // Player9 stays, so the sum falls from 8 to 1.
    FQQuestContributionSystem::ForgetDepartedContributions(world.m_players[0]);
    ASSERT_NE(FQQuestContributionState::FindDepartedRecords(FName("QI_Other")), nullptr);
    EXPECT_EQ(FQQuestContributionState::FindDepartedRecords(FName("QI_Other"))->Num(), 1);
    EXPECT_EQ(FQQuestContributionState::FindGroupContribution(FName("QI_Other"))->m_sum, 1);
    // This record belongs to Player1, who was not the one forgotten.
    EXPECT_NE(FQQuestContributionState::FindDepartedRecords(ContributionQuest), nullptr);
    FQQuestContributionSystem::ForgetDepartedContributions(nullptr);  // nothing without a player
}

// Stores shares under distinct names, then compares the smallest, largest and summed values with
// the row. The second half takes records out again.
TEST(QQuestContributionTest, TheDepartedSummaryIsTakenFromTheRecordsAlone)
{
    FQQuestContributionState::ResetDepartedStore();
    struct FCase
    {
        TArray<uint16> stored;
        int32 smallest, largest, sum;
    };
    const FCase cases[] = {
        {{5}, 5, 5, 5},
        {{7, 2, 9}, 2, 9, 18},
        {{40000, 40000}, 40000, 40000, 65535},  // held, never wrapped
    };
    for (const FCase& c : cases)
    {
        FQQuestContributionState::ResetDepartedStore();
        // A different name for each value keeps the shares as separate records, so 7, 2 and 9 add
        // up to 18.
        for (int32 i = 0; i < c.stored.Num(); ++i) FQQuestContributionState::StoreDeparted(ContributionQuest, FName(*FString::Printf("P%d", i)), c.stored[i]);
        const FQQuestContributionState::FGroupContribution* summary = FQQuestContributionState::FindGroupContribution(ContributionQuest);
        ASSERT_NE(summary, nullptr);
        EXPECT_EQ(summary->m_smallest, c.smallest);
        EXPECT_EQ(summary->m_largest, c.largest);
        // For the last row 80000 does not fit in 16 bits, so the sum stops at 65535 while the
        // smallest and largest stay exact.
        EXPECT_EQ(summary->m_sum, c.sum);
    }
    // the last record taken removes the quest from both stores
    FQQuestContributionState::ResetDepartedStore();
    FQQuestContributionState::StoreDeparted(ContributionQuest, FName("P0"), 3);
    uint16 taken = 0;
    // An unknown name takes nothing, and the record of P0 must still be there for the next call.
    EXPECT_FALSE(FQQuestContributionState::TakeDeparted(ContributionQuest, FName("Nobody"), taken));
    EXPECT_TRUE(FQQuestContributionState::TakeDeparted(ContributionQuest, FName("P0"), taken));
    EXPECT_EQ(taken, 3);
    // An emptied quest is reported as null, not as an empty list, so callers have to test the
    // pointer before they use it.
    EXPECT_EQ(FQQuestContributionState::FindDepartedRecords(ContributionQuest), nullptr);
    EXPECT_EQ(FQQuestContributionState::FindGroupContribution(ContributionQuest), nullptr);
}
