// The sample map's quests as played: a dedicated server on the map (whose world settings name the
// sample quest collection) and two headless clients. A quest everybody shares, completed by one
// player, completes the other's (event type Shared) and both machines see it; a player's and a
// group's records reach only their owner, a team's only that team; a late joiner rebuilds its quests
// once the collection and the teams have arrived; the bytes one quest change costs are measured; a
// member leaving a quest group gives up its group quests; and only the player's own machine, which
// has a HUD, tells its quest view of changes.
#include "CoreGame/QGameReplicationInfo.h"
#include "GUI/HUD/QHUD.h"
#include "CoreGame/QTeamInfo.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestGroup.h"
#include "QuestSystem/QQuestIdHash.h"
#include "TestUtilities/SampleMapNetFixture.h"

#include <gtest/gtest.h>

// Counts the quest reloads it hears of.
class UQTestQuestReloadCounter : public UObject
{
    DECLARE_CLASS(UQTestQuestReloadCounter, UObject)
public:
    using UObject::UObject;
    // Registers the method by name, since a dynamic delegate calls its listeners through
    // reflection; the late-joiner test binds the counter that way.
    static void DeclareReflection(FClassBuilder& c) { c.Function("OnQuestsReloaded", &UQTestQuestReloadCounter::OnQuestsReloaded); }
    // The player is ignored, so a reload of any player's quests in this process counts, whether on
    // the server or on a client.
    void OnQuestsReloaded(AQPlayerController* player) { ++m_reloads; }
    int32 m_reloads = 0;
};
IMPLEMENT_CLASS(UQTestQuestReloadCounter, "/Script/RKGameTests", CLASS_None)

namespace
{
class QQuestSampleMapNetTest : public FSampleMapNetTest
{
protected:
    AQGameReplicationInfo* ServerGameState() const { return Cast<AQGameReplicationInfo>(ServerWorld()->GetGameState()); }
    // Gives the server's item of the quest. OwnQuest gives the item on the player's own machine, a
    // separate object that follows this one only after replication, so tests change quests here,
    // let time pass and then read there.
    FQS_QuestItem* ServerQuest(int32 client, const char* id) const
    {
        return UQQuestStateComponent::GetQuestItem(ServerPlayer(client), FName(id));
    }
    FQS_QuestItem* OwnQuest(int32 client, const char* id) const { return UQQuestStateComponent::GetQuestItem(OwnPlayer(client), FName(id)); }
    // Sums the bytes sent so far on every client connection; a client without a connection adds
    // nothing. The total only means something as the difference of two readings taken with the
    // same clients connected.
    uint64 BytesToClients() const
    {
        uint64 bytes = 0;
        for (int32 i = 0; i < NumClients(); ++i) bytes += ServerConnectionOf(i) ? ServerConnectionOf(i)->OutBytes : 0;
        return bytes;
    }
};
}  // namespace

TEST_F(QQuestSampleMapNetTest, SharedQuestsReachEveryPlayerAndOwnRecordsOnlyTheirOwner)
{
    StartPlayers(2);
    ASSERT_NE(ServerGameState(), nullptr);
    ASSERT_NE(ServerGameState()->m_questCollection, nullptr) << "the sample map names its quest collection";
    for (int32 client = 0; client < 2; ++client)
    {
        ASSERT_NE(OwnQuest(client, "QI_LightTheBeacon"), nullptr) << "client " << client << " built its quests";
        ASSERT_NE(ServerQuest(client, "QI_LightTheBeacon"), nullptr);
    }
    // The team checks below rest on this: were both players in one team, a team quest of player 0
    // would rightly be active for player 1 too.
    ASSERT_NE(ServerPlayer(0)->GetTeamIndex(), QTI_NoTeam);
    ASSERT_NE(ServerPlayer(0)->GetTeamIndex(), ServerPlayer(1)->GetTeamIndex()) << "the sample map gives each player a team of its own";

    // one player lights the beacon: the other's quest completes as a shared change
    TArray<TPair<FQS_QuestItem*, EQQuestChangeEventType>> commits;
    const FDelegateHandle handle = FQQuestStateChangesTracker::OnChangesCommitted.AddLambda(
        [&commits](FQS_QuestItem* item, const FQQuestStateChanges& changes, EQQuestChangeEventType type) {
            // Activating the beacon commits changes as well. Keeping only those that changed the
            // completion leaves one entry for each player.
            if (changes.m_isCompletedChanged) commits.Add({item, type});
        });
    FQS_QuestItem* beacon0 = ServerQuest(0, "QI_LightTheBeacon");
    FQS_QuestItem* beacon1 = ServerQuest(1, "QI_LightTheBeacon");
    // No time passes between this call and the checks on beacon1: the server passes a shared
    // change to the other player's item within the call itself, without waiting for replication.
    beacon0->SetActive(true);
    EXPECT_TRUE(beacon1->IsActive());
    ASSERT_TRUE(beacon0->SetCompleted(true));
    // The delegate is static and the lambda writes into the local array, so it must not stay bound
    // once the array is gone.
    FQQuestStateChangesTracker::OnChangesCommitted.Remove(handle);
    EXPECT_TRUE(beacon1->IsCompleted());
    ASSERT_EQ(commits.Num(), 2);
    // The order matters as well as the count: the completing player's own change is committed
    // first, then the change it causes for the other player.
    EXPECT_EQ(commits[0].Key, beacon0);
    EXPECT_EQ(commits[0].Value, EQQuestChangeEventType::Default);
    EXPECT_EQ(commits[1].Key, beacon1);
    EXPECT_EQ(commits[1].Value, EQQuestChangeEventType::Shared);
    EXPECT_EQ(beacon0->m_amountCompleted, 1);
    EXPECT_EQ(beacon1->m_amountCompleted, 1) << "the propagation carries the completing player's count";

    // a player quest of player 0 and a group quest of the group player 0 joined
    ServerQuest(0, "QI_ReadTheDiary")->SetActive(true);
    // The join has to come before the activation, because a group quest is shared through the
    // group the player is in at that moment.
    ASSERT_TRUE(FQQuestGroup::AddPlayerToGroup(FName("group_harbor"), ServerPlayer(0)));
    ServerQuest(0, "QI_HarborWatch")->SetActive(true);
    EXPECT_FALSE(ServerQuest(1, "QI_HarborWatch")->IsActive()) << "player 1 is in no group";
    // a team quest
    ServerQuest(0, "QI_OldTown_Patrol1")->SetActive(true);
    EXPECT_FALSE(ServerQuest(1, "QI_OldTown_Patrol1")->IsActive()) << "another team";
    const AQTeamInfo* team = ServerGameState()->GetTeam(ServerPlayer(0)->GetTeamIndex());
    ASSERT_NE(team, nullptr);
    // Records carry a hash of the quest id instead of the name, so the search hashes the id the
    // same way. It also asks for the active flag, as the mere presence of a record would not show
    // that the activation reached it.
    EXPECT_TRUE(team->m_questStateTeamShared.m_items.ContainsByPredicate(
        [](const FQS_QuestState& r) { return r.m_questIdHash == QGetQuestIdHash(FName("QI_OldTown_Patrol1")) && r.m_active; }));
    // Here any record of the quest would be wrong, active or not, so the flag is left out of the
    // search.
    EXPECT_FALSE(ServerGameState()->m_questStateShared.m_items.ContainsByPredicate(
        [](const FQS_QuestState& r) { return r.m_questIdHash == QGetQuestIdHash(FName("QI_OldTown_Patrol1")); }))
        << "a team's record is the team's, not everybody's";
    // The checks so far read server state and needed no waiting. Those below read the clients'
    // items, which change only once replication has had time to run.
    AdvanceSeconds(1.0f);

    struct FCase
    {
        const char* id;
        bool client0Active;
        bool client1Active;
    };
    // Only the shared beacon is expected on both clients; the player, group and team quests each
    // stay with client 0. The beacon is already completed and still expected to be active, so
    // completing a quest does not clear its active state.
    const FCase seen[] = {
        {"QI_LightTheBeacon", true, true}, {"QI_ReadTheDiary", true, false}, {"QI_HarborWatch", true, false}, {"QI_OldTown_Patrol1", true, false}};
    for (const FCase& c : seen)
    {
        EXPECT_EQ(OwnQuest(0, c.id)->IsActive(), c.client0Active) << c.id;
        EXPECT_EQ(OwnQuest(1, c.id)->IsActive(), c.client1Active) << c.id;
    }
    EXPECT_TRUE(OwnQuest(0, "QI_LightTheBeacon")->IsCompleted());
    EXPECT_TRUE(OwnQuest(1, "QI_LightTheBeacon")->IsCompleted());
    EXPECT_TRUE(OwnQuest(0, "QI_ReadTheDiary")->IsInProcess()) << "the player's own record";

}

TEST_F(QQuestSampleMapNetTest, ALateJoinerRebuildsItsQuestsFromTheSharedRecords)
{
    // Starts with one player so that the records already exist when the second joins; the late
    // client then has to build its quests from state and cannot have seen the changes happen.
    StartPlayers(1);
    FQS_QuestItem* beacon = ServerQuest(0, "QI_LightTheBeacon");
    ASSERT_NE(beacon, nullptr);
    beacon->SetActive(true);
    ASSERT_TRUE(beacon->SetCompleted(true));
    ServerQuest(0, "QI_OldTown_Patrol")->SetActive(true);
    AdvanceSeconds(1.0f);

    const int32 late = AddClient();
    TickFrames(15);
    AQGameReplicationInfo* lateState = Cast<AQGameReplicationInfo>(ClientWorld(late)->GetGameState());
    // The game state, its collection and the teams are preconditions for the rest: without them a
    // missing or inactive quest would say nothing about how the records are applied.
    ASSERT_NE(lateState, nullptr);
    ASSERT_NE(lateState->m_questCollection, nullptr);
    ASSERT_FALSE(lateState->m_teams.IsEmpty());
    const FQS_QuestItem* seenBeacon = OwnQuest(late, "QI_LightTheBeacon");
    ASSERT_NE(seenBeacon, nullptr);
    EXPECT_TRUE(seenBeacon->IsCompleted());
    EXPECT_TRUE(ServerQuest(late, "QI_LightTheBeacon")->IsCompleted()) << "the server's item of the new player takes the shared record";
    ASSERT_NE(ServerPlayer(late)->GetTeamIndex(), ServerPlayer(0)->GetTeamIndex());
    EXPECT_FALSE(OwnQuest(late, "QI_OldTown_Patrol")->IsActive()) << "another team's quest";
    EXPECT_TRUE(OwnQuest(0, "QI_OldTown_Patrol")->IsActive()) << "its own team's, through the team's records";
    // A control: nobody activated this quest, so it shows that the active quests above are not
    // active merely because every quest is.
    EXPECT_FALSE(OwnQuest(0, "QI_FindTheRadio")->IsActive());

    // a second notification of the same game state rebuilds nothing; the first client's game state is its own
    UQTestQuestReloadCounter* counter = NewObject<UQTestQuestReloadCounter>();
    // Bound only after the late client has built its quests, so the count starts at zero and
    // covers just the repeated notification.
    UQQuestStateComponent::OnQuestsReloaded.AddDynamic(counter, &UQTestQuestReloadCounter::OnQuestsReloaded);
    // Calls the replication handler by hand with an unchanged collection, as a repeated
    // notification would.
    lateState->OnRep_QuestCollection();
    EXPECT_EQ(counter->m_reloads, 0);
    // The delegate is static and outlives the test, so the counter is taken off it before a later
    // test can trigger a call.
    UQQuestStateComponent::OnQuestsReloaded.RemoveAll(counter);
}

TEST_F(QQuestSampleMapNetTest, OneQuestChangeCostsAFewBytesPerPlayer)
{
    StartPlayers(2);
    // Lets the traffic of joining and of the first replication die down; otherwise it would
    // inflate the quiet second and make the changes look too cheap.
    AdvanceSeconds(2.0f);
    FQS_QuestItem* diary = ServerQuest(0, "QI_ReadTheDiary");
    FQS_QuestItem* beacon = ServerQuest(0, "QI_LightTheBeacon");
    ASSERT_TRUE(diary && beacon);

    // the quiet traffic of the same time, to take away
    const uint64 quietStart = BytesToClients();
    AdvanceSeconds(1.0f);
    const uint64 quiet = BytesToClients() - quietStart;

    const uint64 playerStart = BytesToClients();
    diary->SetActive(true);
    AdvanceSeconds(1.0f);
    // Both sides are made signed before the subtraction, as a second with a change can happen to
    // send less than the quiet one. 500 against 520 bytes gives -20 here, while unsigned numbers
    // would wrap to a huge value and break the limit.
    const int64 playerChange = static_cast<int64>(BytesToClients() - playerStart) - static_cast<int64>(quiet);
    // A fresh start reading keeps the diary's bytes out of the shared figure. Each window is one
    // second long, which is why the same quiet figure can be taken from both.
    const uint64 sharedStart = BytesToClients();
    beacon->SetActive(true);
    AdvanceSeconds(1.0f);
    const int64 sharedChange = static_cast<int64>(BytesToClients() - sharedStart) - static_cast<int64>(quiet);
    RecordProperty("PlayerQuestChangeBytes", static_cast<int>(playerChange));
    RecordProperty("SharedQuestChangeBytes", static_cast<int>(sharedChange));
    printf("one player-quest change: %lld bytes; one shared change to two players: %lld bytes (quiet second: %llu)\n",
           static_cast<long long>(playerChange), static_cast<long long>(sharedChange), static_cast<unsigned long long>(quiet));
    // A change that never left the server would cost nothing and pass the limits, so its arrival
    // is checked before the bytes are judged.
    EXPECT_TRUE(OwnQuest(0, "QI_ReadTheDiary")->IsActive());
    EXPECT_TRUE(OwnQuest(1, "QI_LightTheBeacon")->IsActive());
    // two records on the owner's controller; a shared change: a record each on the game state and two controllers
    EXPECT_LT(playerChange, 400);
    EXPECT_LT(sharedChange, 800);
}

TEST_F(QQuestSampleMapNetTest, TheHUDsQuestViewIsToldOfChangesOnThePlayersOwnMachineOnly)
{
    StartPlayers(1);
    ASSERT_NE(OwnPlayer(0)->GetQHUD(), nullptr) << "the game mode's HUD reached the player's machine";
    ASSERT_EQ(ServerPlayer(0)->GetQHUD(), nullptr) << "a dedicated server has no HUD";
    TArray<TPair<AQHUD*, FName>> refreshed;
    const FDelegateHandle handle =
        FQS_QuestItem::OnRefreshQuestView.AddLambda([&refreshed](AQHUD* hud, FQS_QuestItem* item) { refreshed.Add({hud, item->GetQuestId()}); });
    ServerQuest(0, "QI_ReadTheDiary")->SetActive(true);
    // Server and client share one process and therefore this static delegate. Checking before any
    // time passes separates the server's change from the client's refresh that follows it.
    EXPECT_TRUE(refreshed.IsEmpty()) << "the server's change tells no view";
    AdvanceSeconds(1.0f);
    FQS_QuestItem::OnRefreshQuestView.Remove(handle);
    ASSERT_TRUE(OwnQuest(0, "QI_ReadTheDiary")->IsActive());
    ASSERT_FALSE(refreshed.IsEmpty());
    for (const TPair<AQHUD*, FName>& entry : refreshed) EXPECT_EQ(entry.Key, OwnPlayer(0)->GetQHUD());
    // Looks for the quest among the entries instead of counting them, since the number of
    // refreshes for one change is not fixed here.
    EXPECT_TRUE(refreshed.ContainsByPredicate([](const TPair<AQHUD*, FName>& entry) { return entry.Value == FName("QI_ReadTheDiary"); }));
}

TEST_F(QQuestSampleMapNetTest, AMemberWhoLeavesAQuestGroupGivesUpItsGroupQuestsAndTheOthersKeepThem)
{
    StartPlayers(2);
    const FName harbor("group_harbor");
    ASSERT_TRUE(FQQuestGroup::AddPlayerToGroup(harbor, ServerPlayer(0)));
    ServerQuest(0, "QI_HarborWatch")->SetActive(true);
    // Player 1 joins after the activation on purpose: its quest can then be active only through
    // the states taken over on joining, not through the activation being passed around.
    ASSERT_TRUE(FQQuestGroup::AddPlayerToGroup(harbor, ServerPlayer(1)));
    ASSERT_TRUE(ServerQuest(1, "QI_HarborWatch")->IsActive()) << "a joining member takes the group's states";

    struct FEvent
    {
        AQPlayerController* player;
        uint8 change;
    };
    TArray<FEvent> heard;
    const FDelegateHandle handle = FQQuestGroup::GetGroupMembersEvent(harbor).AddLambda(
        [&heard](FName, AQPlayerController* player, uint8 change) { heard.Add({player, change}); });
    // Leaving a group the player is not in returns false. Neither this call nor the repeated
    // removal below may raise an event on the harbor group, which the count of one confirms.
    EXPECT_FALSE(FQQuestGroup::RemovePlayerFromGroup(FName("group_elsewhere"), ServerPlayer(1)));
    ASSERT_TRUE(FQQuestGroup::RemovePlayerFromGroup(harbor, ServerPlayer(1)));
    EXPECT_FALSE(FQQuestGroup::RemovePlayerFromGroup(harbor, ServerPlayer(1))) << "no member any more";
    FQQuestGroup::RemoveMemberEventListener(handle);
    ASSERT_EQ(heard.Num(), 1) << "one event for the one departure";
    EXPECT_EQ(heard[0].player, ServerPlayer(1));
    EXPECT_EQ(heard[0].change, FQQuestGroup::MemberRemoved);

    EXPECT_FALSE(ServerQuest(1, "QI_HarborWatch")->IsActive()) << "the leaver gives the group quest up";
    EXPECT_TRUE(ServerQuest(0, "QI_HarborWatch")->IsActive()) << "the group and its other member keep it";
    // Player 0 is still a member, so the group's own record must survive the departure. A joining
    // member is filled from the group's states, as the rejoin at the end relies on.
    const FQQuestGroupState* state = FQQuestGroup::FindGroup(harbor, false)->FindGroupQuest(FName("QI_HarborWatch"));
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->m_active);
    AdvanceSeconds(1.0f);
    EXPECT_FALSE(OwnQuest(1, "QI_HarborWatch")->IsActive());
    EXPECT_TRUE(OwnQuest(0, "QI_HarborWatch")->IsActive());

    // joining again takes the group's states once more
    ASSERT_TRUE(FQQuestGroup::AddPlayerToGroup(harbor, ServerPlayer(1)));
    EXPECT_TRUE(ServerQuest(1, "QI_HarborWatch")->IsActive());
}
