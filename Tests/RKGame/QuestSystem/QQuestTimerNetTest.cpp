// Quest timers as played: a dedicated server on the sample map and two headless clients in the
// harbor group, whose siege quest runs a Shared, quest-assigned 30 s timer node on activation. The
// quest clock is the test's, moved with the worlds' time. The timer node's entries count down on the
// server's world timer; what they continue with is seen through recording actions the test links to
// the timer node's "OnTimePassed" and "OnAborted" pins (standing in for the graph's next actions).
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/Nodes/QQuestNodeActionTimer.h"
#include "QuestSystem/Nodes/QQuestNodeActionTimerAdjust.h"
#include "QuestSystem/Nodes/QQuestNodeActionTimerEntry.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestGroup.h"
#include "QuestSystem/QQuestTimerClock.h"
#include "TestUtilities/SampleMapNetFixture.h"

#include <gtest/gtest.h>

#include <limits>

// Records for whom the graph went on through the pin it is linked to.
class UQTestTimerPinRecorder : public UQQuestNodeAction
{
    DECLARE_CLASS(UQTestTimerPinRecorder, UQQuestNodeAction)
public:
    using UQQuestNodeAction::UQQuestNodeAction;
    void Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override { m_owners.Add(questOwner); }
    TArray<AQPlayerController*> m_owners;
};
IMPLEMENT_CLASS(UQTestTimerPinRecorder, "/Script/RKGameTests", CLASS_None)

namespace
{
const FName TimerHarbor("group_harbor");
constexpr int64 TimerSecond = QQuestTimerClock::TicksPerSecond;

class QQuestTimerNetTest : public FSampleMapNetTest
{
protected:
    void SetUp() override
    {
        FSampleMapNetTest::SetUp();
        m_now = 638'000'000'000'000'000;
        QQuestTimerClock::SetClockForTests([this] { return m_now; });
    }
    void TearDown() override
    {
        if (m_timer) m_timer->Connections.RemoveAll([](const FQQuestNodeConnectionsEntry& c) { return Cast<UQTestTimerPinRecorder>(c.Target) != nullptr; });
        QQuestTimerClock::SetClockForTests(nullptr);
        if (m_passed) m_passed->RemoveFromRoot();
        if (m_aborted) m_aborted->RemoveFromRoot();
        FSampleMapNetTest::TearDown();
    }
    // The siege's timer node with the recorders on its two pins; both players in the group.
    void StartSiege()
    {
        StartPlayers(2);
        UQQuestCollection* collection = UQQuestCollection::GetQuestCollection(ServerPlayer(0));
        ASSERT_NE(collection, nullptr);
        UQQuestNodeItem* siege = collection->FindQuestItemNode(FName("QI_HarborSiege"));
        ASSERT_NE(siege, nullptr);
        m_siegeNode = siege;
        TArray<UQQuestNodeAction*> actions;
        siege->GetLinkedActions("OnActivation", actions);
        ASSERT_EQ(actions.Num(), 1);
        m_timer = Cast<UQQuestNodeActionTimer>(actions[0]);
        ASSERT_NE(m_timer, nullptr);
        m_passed = NewObject<UQTestTimerPinRecorder>();
        m_aborted = NewObject<UQTestTimerPinRecorder>();
        m_passed->AddToRoot();
        m_aborted->AddToRoot();
        FQQuestNodeConnectionsEntry passed;
        passed.PinName = "OnTimePassed";
        passed.Target = m_passed;
        FQQuestNodeConnectionsEntry aborted;
        aborted.PinName = "OnAborted";
        aborted.Target = m_aborted;
        m_timer->Connections.Add(passed);
        m_timer->Connections.Add(aborted);
        ASSERT_TRUE(FQQuestGroup::AddPlayerToGroup(TimerHarbor, ServerPlayer(0)));
    }
    void Advance(float seconds)
    {
        m_now += static_cast<int64>(seconds * TimerSecond);
        AdvanceSeconds(seconds);
    }
    FQS_QuestItem* ServerQuest(int32 client, const char* id = "QI_HarborSiege") const
    {
        return UQQuestStateComponent::GetQuestItem(ServerPlayer(client), FName(id));
    }
    FQS_QuestItem* OwnQuest(int32 client, const char* id = "QI_HarborSiege") const
    {
        return UQQuestStateComponent::GetQuestItem(OwnPlayer(client), FName(id));
    }
    UQQuestNodeActionTimerEntry* Entry(int32 client) const { return UQQuestNodeActionTimerEntry::FindTimerEntry(ServerPlayer(client), m_timer); }

    int64 m_now = 0;
    UQQuestNodeItem* m_siegeNode = nullptr;
    UQQuestNodeActionTimer* m_timer = nullptr;
    UQTestTimerPinRecorder* m_passed = nullptr;
    UQTestTimerPinRecorder* m_aborted = nullptr;
};
}  // namespace

TEST_F(QQuestTimerNetTest, ASharedTimerOfALaterMemberTakesThePartnersEndAndCancellingStopsEverySharer)
{
    StartSiege();
    const int64 start = m_now;
    ServerQuest(0)->SetActive(true);
    ASSERT_NE(Entry(0), nullptr) << "activation ran the timer node";
    EXPECT_EQ(Entry(0)->m_endTime, start + 30 * TimerSecond);
    EXPECT_EQ(ServerQuest(0)->GetTimerEnd(), start + 30 * TimerSecond);
    EXPECT_TRUE(Entry(0)->IsRooted()) << "a running entry is held";
    TickFrames(4);  // the client hears of it while the clocks still agree

    // ten seconds later the second player joins: his timer node runs, and takes the partner's end
    Advance(10.0f);
    ASSERT_TRUE(FQQuestGroup::AddPlayerToGroup(TimerHarbor, ServerPlayer(1)));
    ASSERT_TRUE(ServerQuest(1)->IsActive());
    ASSERT_NE(Entry(1), nullptr);
    EXPECT_EQ(ServerQuest(1)->GetTimerEnd(), start + 30 * TimerSecond);
    EXPECT_EQ(Entry(1)->m_endTime, start + 30 * TimerSecond) << "and counts down to it";
    Advance(1.0f);
    EXPECT_EQ(OwnQuest(0)->GetTimerEnd(), start + 30 * TimerSecond) << "the clocks agree: the server's end";
    EXPECT_EQ(OwnQuest(1)->GetTimerEnd(), start + 30 * TimerSecond);

    // a reset of one sharer's timer clears every sharer's, and both entries are aborted
    Entry(1)->Stop(true);
    EXPECT_EQ(ServerQuest(0)->GetTimerEnd(), 0);
    EXPECT_EQ(ServerQuest(1)->GetTimerEnd(), 0);
    EXPECT_EQ(m_aborted->m_owners.Num(), 2);
    EXPECT_TRUE(m_aborted->m_owners.Contains(ServerPlayer(0)));
    EXPECT_TRUE(m_passed->m_owners.IsEmpty());
    EXPECT_EQ(UQQuestNodeActionTimerEntry::GetNumRunningEntries(), 0);
    Advance(1.0f);
    EXPECT_EQ(OwnQuest(0)->GetTimerEnd(), 0) << "the clear reaches the client";

    // the node runs again for both; one that finishes (no time left) clears only its own quest's
    // timer and goes on
    m_timer->Execute(ServerPlayer(0), m_siegeNode);
    m_timer->Execute(ServerPlayer(1), m_siegeNode);
    UQQuestNodeActionTimerEntry* first = Entry(0);
    UQQuestNodeActionTimerEntry* second = Entry(1);
    ASSERT_TRUE(first && second && first->IsRunning() && second->IsRunning());
    ASSERT_NE(ServerQuest(1)->GetTimerEnd(), 0);
    first->SetRemaining(0.0f);
    EXPECT_FALSE(first->IsRunning());
    EXPECT_EQ(m_passed->m_owners, TArray<AQPlayerController*>{ServerPlayer(0)});
    EXPECT_EQ(ServerQuest(0)->GetTimerEnd(), 0);
    EXPECT_NE(ServerQuest(1)->GetTimerEnd(), 0) << "the partner's runs on";
    EXPECT_FALSE(first->ChangeRemaining(5.0f)) << "not running";

    // deactivating the quest aborts the running entry
    m_aborted->m_owners.Reset();
    ServerQuest(1)->SetActive(false);
    EXPECT_FALSE(second->IsRunning());
    EXPECT_EQ(m_aborted->m_owners, TArray<AQPlayerController*>{ServerPlayer(1)});
}

TEST_F(QQuestTimerNetTest, AnEntryCountsDownOnTheWorldTimerAndStopsQuietlyWhenItsWorldOrItsNodeGoes)
{
    StartSiege();
    ServerQuest(0)->SetActive(true);
    UQQuestNodeActionTimerEntry* entry = Entry(0);
    ASSERT_NE(entry, nullptr);
    // an adjust node linked to the timer node takes 25 s off
    UQQuestNodeActionTimerAdjust* adjust = NewObject<UQQuestNodeActionTimerAdjust>();
    FQQuestNodeConnectionsEntry link;
    link.PinName = "Timer Node";
    link.Target = m_timer;
    adjust->Connections.Add(link);
    adjust->m_type = QEQuestNodeActionTimerAdjustType::Change;
    adjust->m_time = -25.0f;
    adjust->Execute(ServerPlayer(0), m_siegeNode);
    EXPECT_EQ(entry->m_endTime, m_now + 5 * TimerSecond);
    EXPECT_EQ(ServerQuest(0)->GetTimerEnd(), entry->m_endTime) << "the quest's timer moves with it";
    Advance(4.0f);
    EXPECT_TRUE(m_passed->m_owners.IsEmpty());
    Advance(2.0f);
    EXPECT_EQ(m_passed->m_owners, TArray<AQPlayerController*>{ServerPlayer(0)}) << "the world timer ended it";
    EXPECT_EQ(ServerQuest(0)->GetTimerEnd(), 0);

    // a length from content that is no length: refused, the entry stays idle (made here as the
    // timer node makes it)
    entry = NewObject<UQQuestNodeActionTimerEntry>();
    entry->m_owner = ServerPlayer(0);
    entry->m_instigator = m_siegeNode;
    entry->m_timer = m_timer;
    m_log.Clear();
    entry->Start(std::numeric_limits<float>::infinity());
    EXPECT_FALSE(entry->IsRunning());
    EXPECT_TRUE(m_log.Contains("UQQuestNodeActionTimerEntry::Start. Timer length", "LogQQuest"));
    entry->Start(1e30f);
    EXPECT_FALSE(entry->IsRunning());
    EXPECT_EQ(ServerQuest(0)->GetTimerEnd(), 0);

    // the node the entry continues is gone (standing in for content unloaded under it): it stops without going on
    entry->Start(30.0f);
    ASSERT_TRUE(entry->IsRunning());
    entry->m_instigator.Reset();
    entry->SetRemaining(0.0f);
    EXPECT_FALSE(entry->IsRunning());
    EXPECT_FALSE(entry->IsRooted());
    EXPECT_EQ(m_passed->m_owners.Num(), 1) << "no continuation";
    entry->m_instigator = m_siegeNode;

    // a running entry at the end of its world stops where it is and lets go
    ServerQuest(0)->ClearActiveTimer(FQS_QuestItem::TimerOwnOnly);
    EXPECT_EQ(m_aborted->m_owners.Num(), 0) << "a stopped entry no longer listens";
    entry->Start(30.0f);
    ASSERT_TRUE(entry->IsRunning());
    FWorldDelegates::OnWorldCleanup.Broadcast(ServerWorld(), false, false);
    EXPECT_FALSE(entry->IsRunning());
    EXPECT_FALSE(entry->IsRooted());
    EXPECT_EQ(UQQuestNodeActionTimerEntry::FindTimerEntry(ServerPlayer(0), m_timer), nullptr);
    EXPECT_TRUE(m_aborted->m_owners.IsEmpty());
}

TEST_F(QQuestTimerNetTest, TheClientIsToldOfTimersBeyondASecondAndAHalfAndJudgesTheServersEndByItsOwnClock)
{
    StartSiege();
    FQS_QuestItem* server = ServerQuest(0, "QI_HarborWatch");
    FQS_QuestItem* own = OwnQuest(0, "QI_HarborWatch");
    ASSERT_TRUE(server && own);
    FQQuestStateChangesTracker changes(EQQuestChangeEventType::Default);

    // an end in the past: refused, the start is still taken
    m_log.Clear();
    EXPECT_EQ(server->StartTimer(m_now - 1, changes, FQS_QuestItem::TimerOwnOnly), 0);
    EXPECT_TRUE(m_log.Contains("FQS_QuestItem::StartTimer. Unable to start timer. Endtime have already passed. Quest=QI_HarborWatch", "LogQQuest"));
    EXPECT_EQ(server->m_timerStart, m_now);
    EXPECT_EQ(server->GetTimerEnd(), 0);

    struct FCase
    {
        float seconds;
        bool told;
    };
    const FCase cases[] = {{1.5f, false}, {1.6f, true}, {30.0f, true}};
    for (const FCase& c : cases)
    {
        own->m_timerEnd = 0;
        const int64 end = server->StartTimer(m_now + static_cast<int64>(c.seconds * TimerSecond), changes, FQS_QuestItem::TimerOwnOnly);
        EXPECT_NE(end, 0) << c.seconds;
        EXPECT_EQ(server->StartTimer(end + TimerSecond, changes, FQS_QuestItem::TimerOwnOnly), end) << "one timer at a time";
        TickFrames(4);
        EXPECT_EQ(own->GetTimerEnd(), c.told ? end : 0) << c.seconds;
        own->m_timerEnd = 12345;  // the clear is always sent
        server->ClearActiveTimer(changes, FQS_QuestItem::TimerOwnOnly);
        TickFrames(4);
        EXPECT_EQ(own->GetTimerEnd(), 0) << c.seconds;
    }
    changes.CommitChanges();

    // the server's end against the client's estimate (now plus the time frame): 2 s apart the
    // server's end stays, 4 s apart the clocks disagree and the estimate wins
    UQQuestStateComponent* serverQuests = ServerPlayer(0)->m_questStateComponent;
    const int64 serverEnd = m_now + 60 * TimerSecond;
    serverQuests->ClientSetActiveTimeEndTime(server->GetQuestIdHash(), serverEnd, 62 * TimerSecond);
    TickFrames(4);
    EXPECT_EQ(own->GetTimerEnd(), serverEnd);
    own->m_timerEnd = 0;
    serverQuests->ClientSetActiveTimeEndTime(server->GetQuestIdHash(), serverEnd, 64 * TimerSecond);
    TickFrames(4);
    EXPECT_EQ(own->GetTimerEnd(), m_now + 64 * TimerSecond);
    own->m_timerEnd = 0;
    m_log.Clear();
    serverQuests->ClientSetActiveTimeEndTime(server->GetQuestIdHash(), m_now - TimerSecond, -TimerSecond);
    TickFrames(4);
    EXPECT_EQ(own->GetTimerEnd(), 0);
    EXPECT_TRUE(m_log.Contains("FQS_QuestItem::StartTimer. Unable to start timer. Endtime have already passed.", "LogQQuest"));
}

TEST_F(QQuestTimerNetTest, AMemberJoiningAnEmptyGroupTakesOverItsRunningSharedTimer)
{
    StartSiege();
    ASSERT_TRUE(FQQuestGroup::RemovePlayerFromGroup(TimerHarbor, ServerPlayer(0)));
    // nobody plays: the group's own record starts the shared timer
    ASSERT_TRUE(FQQuestGroup::SetQuestGroupActive(TimerHarbor, FName("QI_HarborSiege"), true, ServerWorld()));
    const int64 end = FQQuestGroup::FindGroup(TimerHarbor, false)->FindGroupQuest(FName("QI_HarborSiege"))->m_timerEndtime;
    EXPECT_EQ(end, m_now + 30 * TimerSecond);
    Advance(5.0f);
    ASSERT_TRUE(FQQuestGroup::AddPlayerToGroup(TimerHarbor, ServerPlayer(1)));
    EXPECT_TRUE(ServerQuest(1)->IsActive());
    EXPECT_EQ(ServerQuest(1)->GetTimerEnd(), end) << "the group's end, not a fresh 30 s";
    ASSERT_NE(Entry(1), nullptr);
    EXPECT_EQ(Entry(1)->m_endTime, end) << "the timer node's entry counts down to it";
}

TEST_F(QQuestTimerNetTest, AnAdjustNodeSetsRestartsAndResetsTheOwnersEntry)
{
    StartSiege();
    ServerQuest(0)->SetActive(true);
    UQQuestNodeActionTimerEntry* entry = Entry(0);
    ASSERT_NE(entry, nullptr);
    UQQuestNodeActionTimerAdjust* adjust = NewObject<UQQuestNodeActionTimerAdjust>();
    FQQuestNodeConnectionsEntry link;
    link.PinName = "Timer Node";
    link.Target = m_timer;
    adjust->Connections.Add(link);
    struct FStep
    {
        QEQuestNodeActionTimerAdjustType type;
        float time;
        int64 end;  // seconds from now; -1: not running
        int32 aborts;
    };
    const FStep steps[] = {
        {QEQuestNodeActionTimerAdjustType::Set, 10.0f, 10, 0},
        {QEQuestNodeActionTimerAdjustType::Restart, 0.0f, 30, 1},  // the node's own 30 s; the running one is aborted
        {QEQuestNodeActionTimerAdjustType::Reset, 0.0f, -1, 2},
        {QEQuestNodeActionTimerAdjustType::Reset, 0.0f, -1, 2},  // nothing runs
    };
    for (const FStep& step : steps)
    {
        Advance(1.0f);
        adjust->m_type = step.type;
        adjust->m_time = step.time;
        adjust->Execute(ServerPlayer(0), m_siegeNode);
        const int32 index = static_cast<int32>(&step - steps);
        EXPECT_EQ(entry->IsRunning(), step.end >= 0) << index;
        if (step.end >= 0)
        {
            EXPECT_EQ(entry->m_endTime, m_now + step.end * TimerSecond) << index;
            EXPECT_EQ(ServerQuest(0)->GetTimerEnd(), entry->m_endTime) << index;
        }
        else
        {
            EXPECT_EQ(ServerQuest(0)->GetTimerEnd(), 0) << index;
        }
        EXPECT_EQ(m_aborted->m_owners.Num(), step.aborts) << index;
    }
    EXPECT_TRUE(m_passed->m_owners.IsEmpty());
}
