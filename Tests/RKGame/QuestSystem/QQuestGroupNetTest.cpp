// Quest groups as played: a dedicated server on the sample map (its harbor quests are the group
// "group_harbor"'s: the watch, and the siege with two sub quests, the second depending on the first,
// and a shared 30 s timer) and headless clients. The server puts the players in the group through the
// script library; a group quest set through the group reaches both members and both machines; a late
// member takes the group's states over; an empty group keeps its states and sets them directly,
// starting the shared timer; the summary of the groups reaches every client and a tier change alone
// does not resend it; a client cannot make groups; and the member event lists do not grow.
#include "Core/Logging/LogCapture.h"
#include "Core/Misc/DateTime.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestGroup.h"
#include "QuestSystem/QQuestIdHash.h"
#include "QuestSystem/QQuestTimerClock.h"
#include "TestUtilities/SampleMapNetFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Names compare without case and the groups are found by name alone, so this one constant reaches
// the group that the sample quests set up while loading.
const FName Harbor("group_harbor");

// The server and the clients run inside the test's process, so a test can look at a player's
// object on the server and at the client's copy of it in turn. The group registry is reached
// through static calls that mostly name no world, so State reads the server's groups, while
// Summary reads what one machine's game state holds.
class QQuestGroupNetTest : public FSampleMapNetTest
{
protected:
    AQGameReplicationInfo* GameStateOf(UWorld* world) const { return world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr; }
    // The server's item changes within the call that sets it, while OwnQuest reads the client's
    // copy, which follows by replication. Checks on OwnQuest therefore come after AdvanceSeconds,
    // and those on ServerQuest need no wait.
    FQS_QuestItem* ServerQuest(int32 client, const char* id) const { return UQQuestStateComponent::GetQuestItem(ServerPlayer(client), FName(id)); }
    FQS_QuestItem* OwnQuest(int32 client, const char* id) const { return UQQuestStateComponent::GetQuestItem(OwnPlayer(client), FName(id)); }
    // Passes false so that a lookup does not create the group it asks about. The tests look the
    // state up afresh after a change rather than keep the pointer, since the states belong to the
    // group.
    static const FQQuestGroupState* State(const char* questId)
    {
        FQQuestGroup* group = FQQuestGroup::FindGroup(Harbor, false);
        return group ? group->FindGroupQuest(FName(questId)) : nullptr;
    }
    // The summary's items carry the hash of a group's id and not its name, so the wanted id is
    // hashed before the search. A missing game state and a missing group both give null.
    static const FQQuestDebugDataGroup* Summary(const AQGameReplicationInfo* gameState, FName groupId)
    {
        if (!gameState) return nullptr;
        const uint32 hash = QGetQuestIdHash(groupId);
        return gameState->m_questDebugData.m_items.FindByPredicate([hash](const FQQuestDebugDataGroup& item) { return item.m_group == hash; });
    }
    // A null group passes through as null, so the call can be wrapped directly around Summary.
    static const FQQuestDebugDataGroupQuest* SummaryQuest(const FQQuestDebugDataGroup* group, const char* questId)
    {
        if (!group) return nullptr;
        const uint32 hash = QGetQuestIdHash(FName(questId));
        return group->m_quests.FindByPredicate([hash](const FQQuestDebugDataGroupQuest& quest) { return quest.m_questIdHash == hash; });
    }
};
}  // namespace

TEST_F(QQuestGroupNetTest, TwoMembersShareAGroupQuestOnBothMachinesAndSeeTheGroupsSummary)
{
    StartPlayers(2);
    ASSERT_TRUE(FQQuestGroup::DoesGroupExist(Harbor)) << "the group quests set their group up when the quests load";

    int32 joins = 0;
    // The listener writes to a local through a reference, so it has to go before the test ends.
    // The checks up to its removal are EXPECTs, which carry on after a failure; an ASSERT among
    // them could return early and leave the listener behind.
    const FDelegateHandle handle = FQQuestGroup::GetGroupMembersEvent(Harbor).AddLambda([&joins](FName, AQPlayerController*, uint8 change) {
        if (change == FQQuestGroup::MemberAdded) ++joins;
    });
    EXPECT_FALSE(UQKismetFunctionLibrary::AddPlayerToGroup(FName("group_nowhere"), ServerPlayer(0), ServerPlayer(0)));
    EXPECT_TRUE(m_log.Contains("UQKismetFunctionLibrary::AddPlayerToGroup. Quest Group <group_nowhere> does not exist.", "LogQQuest"));
    EXPECT_FALSE(FQQuestGroup::DoesGroupExist(FName("group_nowhere"))) << "scripts add only to groups that exist";
    EXPECT_TRUE(UQKismetFunctionLibrary::AddPlayerToGroup(Harbor, ServerPlayer(0), nullptr));
    EXPECT_FALSE(UQKismetFunctionLibrary::AddPlayerToGroup(Harbor, ServerPlayer(0), nullptr)) << "a member already";
    EXPECT_EQ(joins, 1) << "the second call sends no event";
    EXPECT_TRUE(UQKismetFunctionLibrary::AddPlayerToGroup(Harbor, ServerPlayer(1), nullptr));
    FQQuestGroup::RemoveMemberEventListener(handle);
    EXPECT_EQ(joins, 2);
    TArray<AQPlayerController*> members;
    // The members' order is checked as well as their number, because the summary's entries are
    // compared with the players index by index further down.
    EXPECT_EQ(UQKismetFunctionLibrary::GetGroupMembers(Harbor, true, members), 2);
    EXPECT_EQ(members, (TArray<AQPlayerController*>{ServerPlayer(0), ServerPlayer(1)})) << "in joining order";

    // set through the group: the first member's item, and with it the other member's
    ASSERT_TRUE(UQKismetFunctionLibrary::SetQuestGroupActive(Harbor, FName("QI_HarborWatch"), true, ServerPlayer(0)));
    // Only the first player was named in the call. The second player's item follows in the same
    // call, without a tick in between, because both are members.
    EXPECT_TRUE(ServerQuest(0, "QI_HarborWatch")->IsActive());
    EXPECT_TRUE(ServerQuest(1, "QI_HarborWatch")->IsActive());
    ASSERT_NE(State("QI_HarborWatch"), nullptr);
    EXPECT_TRUE(State("QI_HarborWatch")->m_active) << "the group keeps its member's state";
    EXPECT_FALSE(UQKismetFunctionLibrary::SetQuestGroupInProcess(Harbor, FName("QI_HarborWatch"), false, nullptr));
    TArray<FName> active;
    // With true only active quests are listed. The siege and its sub quests have states in this
    // group too, but nothing has activated them, so the watch is the one id returned.
    ASSERT_TRUE(FQQuestGroup::GetGroupQuestIds(Harbor, active, true));
    EXPECT_EQ(active, TArray<FName>{FName("QI_HarborWatch")});
    AdvanceSeconds(1.0f);
    EXPECT_TRUE(OwnQuest(0, "QI_HarborWatch")->IsActive());
    EXPECT_TRUE(OwnQuest(1, "QI_HarborWatch")->IsActive());

    // the summary on every machine: the group's quests in order and its members' player states
    for (int32 client = 0; client < 2; ++client)
    {
        const FQQuestDebugDataGroup* seen = Summary(GameStateOf(ClientWorld(client)), Harbor);
        ASSERT_NE(seen, nullptr) << client;
        ASSERT_EQ(seen->m_members.Num(), 2) << client;
        // Each machine has its own player state objects, so SeenBy turns the server's object into
        // this client's copy before the pointers are compared. Two nulls would compare equal as
        // well, which is why the first member is also checked against null.
        EXPECT_EQ(seen->m_members[0], SeenBy(client, ServerPlayer(0)->GetQPRI())) << client;
        EXPECT_EQ(seen->m_members[1], SeenBy(client, ServerPlayer(1)->GetQPRI())) << client;
        EXPECT_NE(seen->m_members[0], nullptr);
        // The expected count is taken from the server's group, so adding a harbor quest to the
        // sample content does not break this check.
        ASSERT_EQ(seen->m_quests.Num(), FQQuestGroup::FindGroup(Harbor, false)->m_states.Num());
        const FQQuestDebugDataGroupQuest* watch = SummaryQuest(seen, "QI_HarborWatch");
        ASSERT_NE(watch, nullptr);
        EXPECT_TRUE(watch->m_active);
        EXPECT_FALSE(watch->m_complete);
    }

    // a tier alone is not sent again; a completion is
    const FQQuestDebugDataGroup* sent = Summary(GameStateOf(ServerWorld()), Harbor);
    ASSERT_NE(sent, nullptr);
    // A fast array item's replication key changes when the item is marked dirty, and an item whose
    // key stays the same is not sent again. The number is copied here so that it can be compared
    // after each of the two changes.
    const int32 keyBefore = sent->ReplicationKey;
    ASSERT_TRUE(FQQuestGroup::SetQuestGroupTier(Harbor, FName("QI_HarborWatch"), EQRewardTier::Gold, ServerPlayer(0)));
    EXPECT_EQ(State("QI_HarborWatch")->m_tier, EQRewardTier::Gold);
    EXPECT_EQ(Summary(GameStateOf(ServerWorld()), Harbor)->ReplicationKey, keyBefore);
    AdvanceSeconds(1.0f);
    // The server's group already holds Gold while the client still sees None: the tier waits until
    // something else makes the item dirty.
    EXPECT_EQ(SummaryQuest(Summary(GameStateOf(ClientWorld(0)), Harbor), "QI_HarborWatch")->m_tier, EQRewardTier::None);
    ASSERT_TRUE(FQQuestGroup::SetQuestGroupComplete(Harbor, FName("QI_HarborWatch"), true, ServerPlayer(0)));
    EXPECT_TRUE(ServerQuest(1, "QI_HarborWatch")->IsCompleted());
    // Completion marks the item dirty. The whole item is then sent, and Gold, held back until now,
    // arrives together with the completed flag.
    EXPECT_NE(Summary(GameStateOf(ServerWorld()), Harbor)->ReplicationKey, keyBefore);
    AdvanceSeconds(1.0f);
    const FQQuestDebugDataGroupQuest* completed = SummaryQuest(Summary(GameStateOf(ClientWorld(1)), Harbor), "QI_HarborWatch");
    ASSERT_NE(completed, nullptr);
    EXPECT_TRUE(completed->m_complete);
    EXPECT_EQ(completed->m_tier, EQRewardTier::Gold) << "the resent item carries the tier too";
    // The watch was completed once, so the highest count in the group is 1. An unknown group
    // answers 0.
    EXPECT_EQ(FQQuestGroup::GetMaxAmountCompleted(Harbor, ServerPlayer(1)), 1);
    EXPECT_EQ(FQQuestGroup::GetMaxAmountCompleted(FName("group_nowhere"), ServerPlayer(1)), 0);

    // a removed group leaves the summary
    FQQuestGroup::RemoveGroup(Harbor);
    // The server's entry goes within the removing call; the client's goes only with the next
    // replication, hence the second in between.
    EXPECT_EQ(Summary(GameStateOf(ServerWorld()), Harbor), nullptr);
    AdvanceSeconds(1.0f);
    EXPECT_EQ(Summary(GameStateOf(ClientWorld(0)), Harbor), nullptr);
}

// Follows one group through three stages: with members, whose items and the group's states move
// together; without members, when only the stored states move; and with a member again, who has to
// receive what happened meanwhile. The steps build on each other, so their order matters.
TEST_F(QQuestGroupNetTest, ALateMemberTakesTheStatesOverAndAnEmptyGroupSetsThemDirectlyWithItsSharedTimer)
{
    StartPlayers(2);
    ASSERT_TRUE(FQQuestGroup::AddPlayerToGroup(Harbor, ServerPlayer(0)));
    ASSERT_TRUE(FQQuestGroup::SetQuestGroupActive(Harbor, FName("QI_HarborWatch"), true, ServerPlayer(0)));
    EXPECT_FALSE(ServerQuest(1, "QI_HarborWatch")->IsActive()) << "not a member yet";
    ASSERT_TRUE(FQQuestGroup::AddPlayerToGroup(Harbor, ServerPlayer(1)));
    EXPECT_TRUE(ServerQuest(1, "QI_HarborWatch")->IsActive()) << "a joining member takes the group's states";
    AdvanceSeconds(1.0f);
    EXPECT_TRUE(OwnQuest(1, "QI_HarborWatch")->IsActive());

    // the last member leaving keeps the group and its states
    FQQuestGroup::RemoveAllPlayersFromGroup(Harbor);
    EXPECT_FALSE(FQQuestGroup::IsPlayerInGroup(Harbor, ServerPlayer(0)));
    EXPECT_FALSE(ServerQuest(0, "QI_HarborWatch")->IsActive()) << "the leavers give the quest up";
    EXPECT_FALSE(ServerQuest(1, "QI_HarborWatch")->IsActive());
    ASSERT_TRUE(FQQuestGroup::DoesGroupExist(Harbor));
    // The leavers' items were switched off just before, yet the stored state is still active.
    // Leaving must not write that deactivation back into the group, or a later member would find
    // nothing to take over.
    EXPECT_TRUE(State("QI_HarborWatch")->m_active);
    EXPECT_EQ(FQQuestGroup::GetGroupMembers(Harbor, nullptr), 0u);

    // nobody plays: the state moves by itself, the main quest's shared timer starts in it, and the
    // sub quest without prerequisites follows
    const int64 before = FDateTime::UtcNow().GetTicks();
    // There is no member to name, so the world is passed as the context instead of a player.
    ASSERT_TRUE(FQQuestGroup::SetQuestGroupActive(Harbor, FName("QI_HarborSiege"), true, ServerWorld()));
    const int64 after = FDateTime::UtcNow().GetTicks();
    const FQQuestGroupState* siege = State("QI_HarborSiege");
    ASSERT_NE(siege, nullptr);
    EXPECT_TRUE(siege->m_active);
    // The two clock readings enclose the call, so the end must lie between the earlier one plus 30
    // s and the later one plus 30 s, at 10,000,000 ticks a second. A slow run widens the window by
    // itself and no tolerance is needed.
    EXPECT_GE(siege->m_timerEndtime, before + 30 * ETimespan::TicksPerSecond);
    EXPECT_LE(siege->m_timerEndtime, after + 30 * ETimespan::TicksPerSecond);
    EXPECT_TRUE(State("QI_Siege_HoldPier")->m_active);
    EXPECT_FALSE(State("QI_Siege_Counter")->m_active) << "it waits for the pier";
    EXPECT_FALSE(ServerQuest(0, "QI_HarborSiege")->IsActive()) << "no member's item moved";

    // the tier reaches every sub quest, the dependent one too; deactivating clears the timer
    ASSERT_TRUE(FQQuestGroup::SetQuestGroupTier(Harbor, FName("QI_HarborSiege"), EQRewardTier::Silver, ServerWorld()));
    EXPECT_EQ(State("QI_Siege_HoldPier")->m_tier, EQRewardTier::Silver);
    EXPECT_EQ(State("QI_Siege_Counter")->m_tier, EQRewardTier::Silver);
    ASSERT_TRUE(FQQuestGroup::SetQuestGroupActive(Harbor, FName("QI_HarborSiege"), false, ServerWorld()));
    // An end time of zero stands for no running timer.
    EXPECT_EQ(State("QI_HarborSiege")->m_timerEndtime, 0);
    ASSERT_TRUE(FQQuestGroup::SetQuestGroupActive(Harbor, FName("QI_HarborWatch"), false, ServerWorld()));
    EXPECT_EQ(State("QI_HarborWatch")->m_timerEndtime, 0) << "also without a timer";
    ASSERT_TRUE(FQQuestGroup::SetQuestGroupComplete(Harbor, FName("QI_HarborSiege"), true, ServerWorld()));
    // Completion set on the main quest goes down like activation: it reaches the pier, which has
    // no prerequisite, and not the counter, which depends on the pier. The tier above made no such
    // difference.
    EXPECT_TRUE(State("QI_Siege_HoldPier")->m_completed);
    EXPECT_FALSE(State("QI_Siege_Counter")->m_completed);

    // a quest of another group, or of none, is not this group's
    m_log.Clear();
    EXPECT_FALSE(FQQuestGroup::SetQuestGroupActive(FName("group_elsewhere"), FName("QI_HarborSiege"), true, ServerWorld()));
    EXPECT_TRUE(m_log.Contains("FQS_QuestItem::SetGroupQuestsActive. Setting group state for quest failed. Group quest not found. Group=group_elsewhere, "
                               "Quest=QI_HarborSiege.",
                               "LogQQuest"));
    EXPECT_FALSE(FQQuestGroup::DoesGroupExist(FName("group_elsewhere")));
    // The beacon is a real quest of the sample, but the harbor group has no state for it, so the
    // call fails just as it does for an unknown group.
    EXPECT_FALSE(FQQuestGroup::SetQuestGroupComplete(Harbor, FName("QI_LightTheBeacon"), true, ServerWorld()));
    EXPECT_TRUE(m_log.Contains("FQS_QuestItem::SetGroupQuestsCompleted. Setting group state for quest failed.", "LogQQuest"));
    EXPECT_FALSE(FQQuestGroup::SetQuestGroupTier(FName(), FName("QI_HarborSiege"), EQRewardTier::Gold, ServerWorld()));

    // a member joining now takes the stored states
    ASSERT_TRUE(FQQuestGroup::SetQuestGroupActive(Harbor, FName("QI_HarborWatch"), true, ServerWorld()));
    ASSERT_TRUE(FQQuestGroup::AddPlayerToGroup(Harbor, ServerPlayer(1)));
    EXPECT_TRUE(ServerQuest(1, "QI_HarborWatch")->IsActive());
    // The pier was completed while nobody was in the group. This player left before that and still
    // receives it on joining, which shows that the stored states are handed over and not the
    // player's own earlier ones.
    EXPECT_TRUE(ServerQuest(1, "QI_Siege_HoldPier")->IsCompleted());
}

TEST_F(QQuestGroupNetTest, TheGroupsAreTheServersAndGoWithTheirMembersAndTheirMap)
{
    StartPlayers(2);
    // a client's own registry would be one nobody else sees
    m_log.Clear();
    // The refusal has to come before the group is looked up for creation; otherwise the client's
    // call would leave an empty group behind, which the existence check below would find.
    EXPECT_FALSE(FQQuestGroup::AddPlayerToGroup(FName("group_client"), OwnPlayer(0)));
    EXPECT_TRUE(m_log.Contains("FQQuestGroup::AddPlayerToGroup. Called on client. Quest Groups are only handled server side.", "LogQQuest"));
    EXPECT_FALSE(FQQuestGroup::DoesGroupExist(FName("group_client")));

    ASSERT_TRUE(FQQuestGroup::AddPlayerToGroup(Harbor, ServerPlayer(0)));
    ASSERT_TRUE(FQQuestGroup::AddPlayerToGroup(Harbor, ServerPlayer(1)));
    // The second player is now in two groups, so that the disconnect has to clear both memberships
    // and not just the first one found.
    ASSERT_TRUE(FQQuestGroup::AddPlayerToGroup(FName("group_pier"), ServerPlayer(1)));
    int32 leaves = 0;
    // This listens to the pier group alone. The leaving player is in the harbor group too, so the
    // expected count is 1 and not 2.
    const FDelegateHandle handle = FQQuestGroup::GetGroupMembersEvent(FName("group_pier")).AddLambda([&leaves](FName, AQPlayerController*, uint8 change) {
        if (change == FQQuestGroup::MemberRemoved) ++leaves;
    });
    // Taken while the client is still connected, so that the membership check after the disconnect
    // can ask about the same controller.
    AQPlayerController* leaving = ServerPlayer(1);
    DisconnectClient(1);
    // Gives the server some frames to notice the lost connection and destroy the controller.
    TickFrames(10);
    FQQuestGroup::RemoveMemberEventListener(handle);
    EXPECT_EQ(leaves, 1) << "a destroyed controller leaves every group, told as leaving";
    EXPECT_EQ(FQQuestGroup::GetGroupMembers(Harbor, nullptr), 1u);
    EXPECT_FALSE(FQQuestGroup::IsPlayerInGroup(FName("group_pier"), leaving));
    const FQQuestDebugDataGroup* harbor = Summary(GameStateOf(ServerWorld()), Harbor);
    ASSERT_NE(harbor, nullptr);
    EXPECT_EQ(harbor->m_members.Num(), 1) << "the summary follows";

    // reloading quests replaces the items: their registrations go, the lists do not grow
    UQQuestStateComponent* quests = ServerPlayer(0)->m_questStateComponent;
    UQQuestCollection* collection = GameStateOf(ServerWorld())->m_questCollection;
    ASSERT_TRUE(quests->ReloadQuests(collection));
    // The count is taken after one reload, so it already stands for a reloaded component. Three
    // more reloads must give the same number; if replaced items left their listeners behind, it
    // would rise with each round.
    const int32 lists = FQQuestGroup::GetNumMemberEventLists();
    for (int32 i = 0; i < 3; ++i) ASSERT_TRUE(quests->ReloadQuests(collection));
    EXPECT_EQ(FQQuestGroup::GetNumMemberEventLists(), lists);
    // Asking for the event of an unknown group makes a list for it, so the count rises by one.
    // Removing its only listener brings the count back.
    const FDelegateHandle stray = FQQuestGroup::GetMemberEvent(FName("group_gone"), nullptr).AddLambda([](FName, AQPlayerController*, uint8) {});
    EXPECT_EQ(FQQuestGroup::GetNumMemberEventLists(), lists + 1);
    FQQuestGroup::RemoveMemberEventListener(stray);
    EXPECT_EQ(FQQuestGroup::GetNumMemberEventLists(), lists) << "a list without listeners is dropped";
}

TEST(QQuestGroupTest, AMainQuestsStateGoesFirstAndANewMapStartsWithoutGroups)
{
    // The registry outlives a single test, so groups left by an earlier one are cleared first.
    FQQuestGroup::ClearAllGroups();
    const FName group("group_order");
    FQQuestGroupState side;
    side.m_questIdHash = QGetQuestIdHash(FName("QI_Order_Side"));
    FQQuestGroupState main;
    main.m_questIdHash = QGetQuestIdHash(FName("QI_Order_Main"));
    main.m_isMainQuest = true;
    FQQuestGroupState other;
    other.m_questIdHash = QGetQuestIdHash(FName("QI_Order_Other"));
    // The states go in as side, main, other and are expected as main, side, other: a main quest
    // moves to the front and the rest keep the order in which they were added.
    ASSERT_NE(FQQuestGroup::InitializeGroupInternal(group, side), nullptr);
    ASSERT_NE(FQQuestGroup::InitializeGroupInternal(group, main), nullptr);
    ASSERT_NE(FQQuestGroup::InitializeGroupInternal(group, other), nullptr);
    // Has the hash of a state already stored but a different active flag. The call returns the
    // stored state, so the flag set here must not show up in it.
    FQQuestGroupState again = side;
    again.m_active = true;
    EXPECT_FALSE(FQQuestGroup::InitializeGroupInternal(group, again)->m_active) << "a known state stays as it is";
    const TArray<FQQuestGroupState>& states = FQQuestGroup::FindGroup(group, false)->m_states;
    ASSERT_EQ(states.Num(), 3);
    EXPECT_EQ(states[0].m_questIdHash, main.m_questIdHash);
    EXPECT_EQ(states[1].m_questIdHash, side.m_questIdHash);
    EXPECT_EQ(states[2].m_questIdHash, other.m_questIdHash);
    {
        FLogCapture log;
        EXPECT_EQ(FQQuestGroup::InitializeGroupInternal(FName(), side), nullptr);
        EXPECT_TRUE(log.Contains("FQQuestGroup::InitializeGroupInternal. Initializing failed. Group Id missing.", "LogQQuest"));
        // A default state has the hash zero, which belongs to no quest, so it is refused even
        // though the group exists.
        EXPECT_EQ(FQQuestGroup::InitializeGroupInternal(group, FQQuestGroupState()), nullptr);
        EXPECT_TRUE(log.Contains("FQQuestGroup::InitializeGroupQuest. Initializing failed. Invalid state.", "LogQQuest"));
    }
    // The entry put in beforehand shows that the call adds to the array and does not empty it. The
    // states were made from hashes without names, so the ids have to be found back from the
    // hashes.
    TArray<FName> ids{FName("kept")};
    ASSERT_TRUE(FQQuestGroup::GetGroupQuestIds(group, ids, false));
    EXPECT_EQ(ids, (TArray<FName>{FName("kept"), FName("QI_Order_Main"), FName("QI_Order_Side"), FName("QI_Order_Other")})) << "appended";
    EXPECT_FALSE(FQQuestGroup::GetGroupQuestIds(FName("group_none"), ids, false));
    EXPECT_FALSE(FQQuestGroup::DoesGroupExist(FName("group_none"))) << "asking makes no group";

    // a client's world going keeps the server's groups; the server's map going takes them
    UWorld* client = UWorld::CreateWorld(EWorldType::Game, "/Temp/QuestGroupClientWorld");
    // The net mode is set before the world is destroyed, since it decides whether the groups go
    // too. The client's world has to go first: after the server's there would be no group left to
    // show that it is kept.
    client->SetNetMode(NM_Client);
    client->DestroyWorld();
    EXPECT_TRUE(FQQuestGroup::DoesGroupExist(group));
    UWorld* server = UWorld::CreateWorld(EWorldType::Game, "/Temp/QuestGroupServerWorld");
    server->SetNetMode(NM_DedicatedServer);
    server->DestroyWorld();
    EXPECT_FALSE(FQQuestGroup::DoesGroupExist(group));
    CollectGarbage();
}

TEST(QQuestTimerClockTest, ContentTimerLengthsBeyondABoundOrNotFiniteAreRefused)
{
    struct FCase
    {
        double seconds;
        bool taken;
        int64 ticks;
    };
    // One second is 10,000,000 ticks, so -1.5 s gives -15,000,000: negative lengths are converted,
    // not refused. The bound itself is still taken and one second more is not. Converting a double
    // too large for int64 is undefined in C++, so the bound must be tested before the conversion;
    // and NaN compares false with every number, so a plain "greater than" test would let it
    // through.
    const FCase cases[] = {
        {30.0, true, 30 * QQuestTimerClock::TicksPerSecond},
        {0.0, true, 0},
        {-1.5, true, -15'000'000},
        {QQuestTimerClock::MaxSeconds, true, static_cast<int64>(QQuestTimerClock::MaxSeconds) * QQuestTimerClock::TicksPerSecond},
        {QQuestTimerClock::MaxSeconds + 1.0, false, 0},
        {1e300, false, 0},
        {-1e300, false, 0},
        {std::numeric_limits<double>::infinity(), false, 0},
        {std::numeric_limits<double>::quiet_NaN(), false, 0},
    };
    for (const FCase& c : cases)
    {
        // Made anew for each case, so that an error logged by an earlier case cannot count for
        // this one.
        FLogCapture log;
        int64 ticks = 0;
        EXPECT_EQ(QQuestTimerClock::SecondsToTicks(c.seconds, ticks, FName("QI_Timed"), "Test"), c.taken) << c.seconds;
        // A refused length leaves zero here, which a caller cannot tell from a valid length of 0
        // s; the returned bool is what separates them.
        EXPECT_EQ(ticks, c.ticks) << c.seconds;
        EXPECT_EQ(log.Contains("Test. Timer length", "LogQQuest", ELogVerbosity::Error), !c.taken) << c.seconds;
    }
    QQuestTimerClock::SetClockForTests([] { return int64(1234); });
    EXPECT_EQ(QQuestTimerClock::NowTicks(), 1234);
    // Null puts the real clock back. Without it, later tests in the process would go on reading
    // 1234.
    QQuestTimerClock::SetClockForTests(nullptr);
    EXPECT_GT(QQuestTimerClock::NowTicks(), 1234);
}
