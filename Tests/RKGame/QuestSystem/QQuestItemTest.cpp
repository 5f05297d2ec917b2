// A player's quest items built from the sample collection and their cascades: activation reaches the
// sub-quests without prerequisites, completion of the last sub-quest completes the parent, taking a
// completion back takes back its dependents and the parent, one item's changes make one record, the
// numbered copies of a node and their sub-quests come out the same at every reload, and the reset and
// filter keep what they should. The items here belong to a component without a player (a stand-in
// for the controller's): their changes are recorded and held, and the tests read the records.
#include "Core/Logging/LogCapture.h"
#include "Core/Misc/DateTime.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestDefinition.h"
#include "QuestSystem/QQuestIdHash.h"
#include "QuestSystem/QQuestStateArray.h"

#include <gtest/gtest.h>

namespace
{
// Each test gets a new component with fresh quest items, but the collection is a loaded asset that
// the tests share. Anything a reload adds to the asset's definitions, such as the numbered copies
// of a node, is therefore still there for the next test.
class QQuestItemCascadeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_collection = LoadObject<UQQuestCollection>(nullptr, "/Game/Quests/QC_Sample.QC_Sample");
        ASSERT_NE(m_collection, nullptr);
        m_quests = NewObject<UQQuestStateComponent>();
        ASSERT_TRUE(m_quests->ReloadQuests(m_collection));
    }
    FQS_QuestItem* Quest(const char* id) const { return m_quests->GetQuestItem(FName(id)); }
    static uint8 Bits(const FQQuestStateChangesTracker& changes, const FQS_QuestItem* item)
    {
        const FQQuestStateChanges* found = changes.FindChanges(item);
        return found ? found->GetBits() : 0;
    }
    // Active, completed, in process as "ACP" letters ("-" where not).
    static FString State(const FQS_QuestItem* item)
    {
        if (!item) return "missing";
        return FString::Printf("%s%s%s", item->IsActive() ? "A" : "-", item->IsCompleted() ? "C" : "-", item->IsInProcess() ? "P" : "-");
    }

    UQQuestCollection* m_collection = nullptr;
    UQQuestStateComponent* m_quests = nullptr;
};
}  // namespace

// Runs one sequence of changes over a parent with three sub-quests, the third depending on the
// second. After each step it checks the state of all four, the records in the step's own tracker
// with their order, and what other trackers committed meanwhile.
TEST_F(QQuestItemCascadeTest, ActivatingCompletingAndTakingBackCascadeThroughTheHierarchy)
{
    FQS_QuestItem* radio = Quest("QI_FindTheRadio");
    FQS_QuestItem* shed = Quest("QI_Radio_SearchShed");
    FQS_QuestItem* tower = Quest("QI_Radio_ClimbTower");
    FQS_QuestItem* call = Quest("QI_Radio_CallForHelp");
    ASSERT_TRUE(radio && shed && tower && call);
    // The order of the sub-quests is asserted because the cascade walks them in it, and the
    // records expected below depend on that.
    ASSERT_EQ(radio->m_subQuests, TArray<FQS_QuestItem*>({shed, tower, call}));
    ASSERT_EQ(call->m_linkedQuests, TArray<FQS_QuestItem*>({tower}));
    EXPECT_EQ(shed->m_parent, radio);

    // The bits tell which flags changed, not what they changed to. The in-process bit is therefore
    // in both constants: here the flag goes on, in the next one it goes off.
    const uint8 activeInProcess = FQQuestStateChanges::ActiveBit | FQQuestStateChanges::InProcessBit;
    const uint8 completedOutOfProcess = FQQuestStateChanges::CompletedBit | FQQuestStateChanges::InProcessBit;
    struct FStep
    {
        const char* what;
        FQS_QuestItem* item;
        bool activate;  // else complete with value
        bool value;
        bool result;
        const char* radio;
        const char* shed;
        const char* tower;
        const char* call;
        TArray<TPair<FQS_QuestItem*, uint8>> records;  // the items recorded with these bits, in this order
    };
    // Each step starts from the state the one before left, so steps cannot be reordered or removed
    // alone. In the fourth, the radio reads "A-P" before and after, yet it has an in-process
    // record, because the flag went off and on again on the way. In the last, the shed keeps its
    // completion, since it does not depend on the tower.
    const FStep steps[] = {
        {"activating the parent", radio, true, true, true, "A-P", "A-P", "A-P", "---",
         {{radio, activeInProcess}, {shed, activeInProcess}, {tower, activeInProcess}}},
        {"a sub-quest whose prerequisite is open", call, false, true, false, "A-P", "A-P", "A-P", "---", {}},
        {"the first sub-quest", shed, false, true, true, "A-P", "AC-", "A-P", "---", {{shed, completedOutOfProcess}}},
        {"the prerequisite: its dependent comes into process", tower, false, true, true, "A-P", "AC-", "AC-", "A-P",
         // the parent leaves process with the last sub-quest in process and comes back with the dependent
         {{tower, completedOutOfProcess}, {radio, FQQuestStateChanges::InProcessBit}, {call, activeInProcess}}},
        {"the last sub-quest completes the parent", call, false, true, true, "AC-", "AC-", "AC-", "AC-",
         {{call, completedOutOfProcess}, {radio, completedOutOfProcess}}},
        {"taking the prerequisite back takes back its dependent and the parent", tower, false, false, true, "A--", "AC-", "A--", "A--",
         {{tower, FQQuestStateChanges::CompletedBit}, {radio, FQQuestStateChanges::CompletedBit}}},
    };
    for (const FStep& step : steps)
    {
        // the dependent's own change commits at once, under a tracker of its own
        TArray<TPair<FQS_QuestItem*, uint8>> separately;
        // The event is static and reports every tracker's commits. The step's own tracker is still
        // open while this listens, so what arrives here comes from other trackers. The listener
        // refers to a local of the loop body and is removed before the round ends.
        const FDelegateHandle handle = FQQuestStateChangesTracker::OnChangesCommitted.AddLambda(
            [&separately](FQS_QuestItem* item, const FQQuestStateChanges& changes, EQQuestChangeEventType) { separately.Add({item, changes.GetBits()}); });
        // A new tracker for each step, so that its records hold the changes of that step alone.
        FQQuestStateChangesTracker changes(EQQuestChangeEventType::Default);
        // Stays true for activations, whose call gives no result to this test; the table expects
        // true for them.
        bool result = true;
        if (step.activate)
            step.item->SetActive(step.value, nullptr, changes, EQQuestChangeEventType::Default, nullptr, true);
        else
            result = step.item->SetCompleted(step.value, nullptr, changes, EQQuestChangeEventType::Default, nullptr, true);
        FQQuestStateChangesTracker::OnChangesCommitted.Remove(handle);
        EXPECT_EQ(result, step.result) << step.what;
        EXPECT_EQ(State(radio), FString(step.radio)) << step.what;
        EXPECT_EQ(State(shed), FString(step.shed)) << step.what;
        EXPECT_EQ(State(tower), FString(step.tower)) << step.what;
        EXPECT_EQ(State(call), FString(step.call)) << step.what;
        TArray<TPair<FQS_QuestItem*, uint8>> recorded;
        for (const FQQuestStateChangesTracker::FRecord& record : changes.m_records) recorded.Add({record.m_item, record.m_changes.GetBits()});
        EXPECT_EQ(recorded.Num(), step.records.Num()) << step.what;
        // The counts are compared first with an EXPECT, which carries on after a failure, so the
        // loop stops at the shorter list and does not read past its end.
        for (int32 i = 0; i < FMath::Min(recorded.Num(), step.records.Num()); ++i)
        {
            EXPECT_EQ(recorded[i].Key, step.records[i].Key) << step.what << " record " << i;
            EXPECT_EQ(recorded[i].Value, step.records[i].Value) << step.what << " record " << i;
        }
        // The step is found by its wording, so the text in the table and the text here have to
        // change together.
        if (FCString::Strstr(step.what, "takes back its dependent"))
        {
            ASSERT_EQ(separately.Num(), 1) << "the dependent's tracker";
            EXPECT_EQ(separately[0].Key, call);
            EXPECT_EQ(separately[0].Value, FQQuestStateChanges::CompletedBit);
        }
        changes.m_records.Reset();  // held anyway: the component has no player
    }
    // Both were completed once and then taken back. The count stays at 1, because taking a
    // completion back does not lower it.
    EXPECT_EQ(radio->m_amountCompleted, 1);
    EXPECT_EQ(call->m_amountCompleted, 1);
}

TEST_F(QQuestItemCascadeTest, TwoChangesOfOneItemMakeOneRecordWithTheSecondsCause)
{
    FQS_QuestItem* beacon = Quest("QI_LightTheBeacon");
    ASSERT_NE(beacon, nullptr);
    FQQuestStateChangesTracker changes(EQQuestChangeEventType::Default);
    beacon->SetActive(true, nullptr, changes, EQQuestChangeEventType::Default, nullptr, true);
    {
        // Sets the cause for the changes made inside this block and restores the former one when
        // the block ends. The record made before it had the scripted cause; the tier change joins
        // that record and replaces the cause.
        FQScopedQuestInstigation proposal(EQQuestChangeInstigationType::ProposalSystem);
        beacon->SetTier(EQRewardTier::Gold, changes);
    }
    EXPECT_EQ(FQQuestChangeInstigation::Get(), EQQuestChangeInstigationType::Scripted) << "the cause is put back";
    ASSERT_EQ(changes.m_records.Num(), 1);
    // The record's bits are the union of both changes: active and in process from the activation,
    // the tier from the second call.
    EXPECT_EQ(changes.m_records[0].m_changes.GetBits(), FQQuestStateChanges::ActiveBit | FQQuestStateChanges::InProcessBit | FQQuestStateChanges::TierBit);
    EXPECT_EQ(changes.m_records[0].m_changes.m_instigationType, EQQuestChangeInstigationType::ProposalSystem);
    changes.m_records.Reset();

    // a cascade runs as a chain of the cause that started it
    TArray<EQQuestChangeInstigationType> causes;
    FQS_QuestItem* radio = Quest("QI_FindTheRadio");
    FQQuestStateChangesTracker cascade(EQQuestChangeEventType::Default);
    {
        FQScopedQuestInstigation proposal(EQQuestChangeInstigationType::ProposalSystem);
        radio->SetActive(true, nullptr, cascade, EQQuestChangeEventType::Default, nullptr, true);
    }
    for (const FQQuestStateChangesTracker::FRecord& record : cascade.m_records) causes.Add(record.m_changes.m_instigationType);
    // Three records: the radio, the shed and the tower. The call for help waits for the tower and
    // is not touched. The record at index 1 is the first sub-quest's, reached by the cascade and
    // not by the direct call, so it carries the chain form of the cause.
    ASSERT_EQ(causes.Num(), 3);
    EXPECT_EQ(causes[1], EQQuestChangeInstigationType::ProposalSystemChain);
    cascade.m_records.Reset();
}

TEST_F(QQuestItemCascadeTest, NumberedCopiesAndTheirSubQuestsAreTheSameAtEveryReload)
{
    const UQQuestDefinition* oldTown = m_collection->FindQuestItemNode(FName("QI_OldTown_Patrol"))->GetQuestDefinition();
    ASSERT_NE(oldTown, nullptr);
    // Counted after the load in SetUp, which has already added the copies. Any growth from here on
    // would mean that a reload made them again.
    const int32 nodesAfterFirst = oldTown->GraphNodes.Num();
    UQQuestStateComponent* another = NewObject<UQQuestStateComponent>();
    // The three rounds cover a reload of the same component, a second component on the same
    // collection, and the first one once more. The copies already stand in the shared definition
    // in all three, so they have to be found and reused.
    for (UQQuestStateComponent* quests : {m_quests, another, m_quests})
    {
        ASSERT_TRUE(quests->ReloadQuests(m_collection));
        struct FCase
        {
            const char* id;
            const char* parent;  // nullptr: a top-level quest
        };
        // A copy's id is the original's with its number appended, and the sub-quest's copy hangs
        // below the parent's copy of the same number: Checkpoint2 belongs to Patrol2 and not to
        // the original patrol.
        const FCase cases[] = {{"QI_OldTown_Patrol", nullptr},         {"QI_OldTown_Patrol1", nullptr},          {"QI_OldTown_Patrol2", nullptr},
                               {"QI_OldTown_Checkpoint", "QI_OldTown_Patrol"}, {"QI_OldTown_Checkpoint1", "QI_OldTown_Patrol1"},
                               {"QI_OldTown_Checkpoint2", "QI_OldTown_Patrol2"}};
        for (const FCase& c : cases)
        {
            const FQS_QuestItem* item = quests->GetQuestItem(FName(c.id));
            ASSERT_NE(item, nullptr) << c.id;
            EXPECT_EQ(item->m_parent ? item->m_parent->GetQuestId() : NAME_None, c.parent ? FName(c.parent) : NAME_None) << c.id;
            EXPECT_EQ(item->GetScope(), EQQuestItemScope::QQIS_Team) << c.id;
            EXPECT_EQ(item->GetBubbleName(), FName("MapLocations: Old Town")) << c.id;
        }
        // A fourth patrol would appear if a reload went on numbering from the copies it found.
        EXPECT_EQ(quests->GetQuestItem(FName("QI_OldTown_Patrol3")), nullptr);
        // 18 in all. The radio's 4 are the quest and its three sub-quests; the old town's 6 are
        // three patrols with one checkpoint each.
        EXPECT_EQ(quests->GetNumQuestItems(), 4 + 6 + 6 + 2) << "the radio, the harbor, the old town and the quest post";
        // the copies joined their definition once
        EXPECT_EQ(oldTown->GraphNodes.Num(), nodesAfterFirst);
        const UQQuestNodeItem* copy = oldTown->FindQuestItemNode(FName("QI_OldTown_Patrol2"));
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->m_isAutogenerated);
        // A copy asks for no copies of its own. If it kept the original's amount, the next reload
        // would multiply the copies.
        EXPECT_EQ(copy->m_autogenAmount, 0);
        // The hash upper-cases the name, so the lower-case id finds the same item. It leaves out
        // an FName's separate number part, so the copy's digit has to be in the name's text;
        // otherwise all copies of a node would share one hash.
        EXPECT_EQ(quests->FindQuestItemByHash(QGetQuestIdHash(FName("qi_oldtown_checkpoint1"))), quests->GetQuestItem(FName("QI_OldTown_Checkpoint1")));
    }
}

TEST_F(QQuestItemCascadeTest, RecordsResetsAndFiltersKeepWhatTheyShould)
{
    FQS_QuestItem* beacon = Quest("QI_LightTheBeacon");
    FQS_QuestItem* diary = Quest("QI_ReadTheDiary");
    ASSERT_TRUE(beacon && diary);

    // a replicated record sets the flags and runs no game logic (no in-process from activation)
    FQS_QuestState record;
    // Records name their quest by hash alone, so an id that this collection does not contain can
    // arrive as well. The second record is such a one and must not disturb the first.
    record.m_questIdHash = beacon->GetQuestIdHash();
    record.m_active = true;
    record.m_completed = true;
    record.m_amountCompleted = 4;
    record.m_tier = EQRewardTier::Silver;
    FQS_QuestState unknown;
    unknown.m_questIdHash = QGetQuestIdHash(FName("QI_NobodysQuest"));
    unknown.m_active = true;
    m_quests->ApplyQuestStateRecords({record, unknown}, EQQuestChangeEventType::Replication);
    // Active without in process shows that the flags were copied as they came; a real activation
    // would have set in process too, as it does for the diary below.
    EXPECT_EQ(State(beacon), FString("AC-"));
    EXPECT_EQ(beacon->m_amountCompleted, 4);
    EXPECT_EQ(beacon->GetTier(), EQRewardTier::Silver);

    // a reset opens the quest again and keeps how often it was completed
    beacon->Reset(true);
    EXPECT_EQ(State(beacon), FString("---"));
    EXPECT_EQ(beacon->GetTier(), EQRewardTier::None);
    EXPECT_EQ(beacon->m_amountCompleted, 4);

    // hidden quests never count as the one the player pursues
    diary->SetActive(true);
    EXPECT_EQ(State(diary), FString("A-P"));
    // The diary is in process, as the line above shows, but it is hidden and does not count. Once
    // the beacon, a visible quest, is activated, the answer changes.
    EXPECT_FALSE(m_quests->IsAnyQuestInProcess());
    TArray<FQS_QuestItem*> active;
    m_quests->GetActiveQuests(active, false);
    EXPECT_TRUE(active.IsEmpty());
    beacon->SetActive(true);
    EXPECT_TRUE(m_quests->IsAnyQuestInProcess());
    // re-activating an active quest while another visible one is in process changes nothing
    FQS_QuestItem* radio = Quest("QI_FindTheRadio");
    radio->SetActive(true);
    // Leaves the radio active but out of process. Activating it again would bring it back into
    // process if no other visible quest were there; the beacon is, so the state stays "A--".
    radio->SetInProcess(false);
    radio->SetActive(true);
    EXPECT_EQ(State(radio), FString("A--"));

    struct FFilterCase
    {
        const char* what;
        FQQuestFilter filter;
        int32 count;
    };
    // Three top-level quests are active: the diary, the beacon and the radio. Naming both sides of
    // a pair, such as in process and not in process, leaves that property open even with AllOf:
    // the beacon is in process, the radio is not, and both are counted. Skipping hidden quests
    // takes the diary out and leaves 2.
    const FFilterCase filters[] = {
        {"nothing with maximum 0", {FQQuestFilter::Activated, FQQuestFilter::TopLevel | FQQuestFilter::SubItems, 0, 0}, 0},
        {"active top-level, all of", {FQQuestFilter::Activated | FQQuestFilter::NotCompleted | FQQuestFilter::PlayerScope | FQQuestFilter::Shared |
                                          FQQuestFilter::InProcess | FQQuestFilter::NotInProcess,
                                      FQQuestFilter::TopLevel, 100, FQQuestFilter::AllOf}, 3},
        {"the same without hidden", {FQQuestFilter::Activated | FQQuestFilter::NotCompleted | FQQuestFilter::PlayerScope | FQQuestFilter::Shared |
                                         FQQuestFilter::InProcess | FQQuestFilter::NotInProcess,
                                     FQQuestFilter::TopLevel, 100, FQQuestFilter::AllOf | FQQuestFilter::SkipHidden}, 2},
        {"at most one", {FQQuestFilter::Activated, FQQuestFilter::TopLevel | FQQuestFilter::SubItems, 1, 0}, 1},
    };
    // Starts with an entry so that the first case, with a maximum of 0, shows that the array is
    // emptied even when nothing is searched for.
    TArray<FQS_QuestItem*> found = {radio};
    for (const FFilterCase& c : filters)
    {
        EXPECT_EQ(UQQuestStateComponent::GetQuestsByFilter(m_quests, found, c.filter), c.count) << c.what;
        EXPECT_EQ(found.Num(), c.count) << c.what;
    }
}

TEST_F(QQuestItemCascadeTest, TheClientsTimerTakesTheServersEndUnlessTheClocksDisagree)
{
    // the client call's body, run here on a component without a player (a stand-in for the client's)
    FQS_QuestItem* radio = Quest("QI_FindTheRadio");
    const uint32 hash = radio->GetQuestIdHash();
    // Ticks are 100 ns long, so one second has ten million.
    constexpr int64 Second = 10'000'000;
    const int64 frame = 60 * Second;
    struct FCase
    {
        const char* what;
        int64 serverEndFromNow;  // the server's end, from the client's now
        bool keepsServerEnd;
    };
    // The timer runs for 60 s. A server end 62 s from the client's now means the clocks differ by
    // 2 s, and the server's end is kept. At 64 s or 56 s they differ by 4 s, and the client counts
    // 60 s from its own clock instead. The limit lies somewhere between 2 s and 4 s; these cases
    // do not pin it down.
    const FCase cases[] = {{"2 s off", frame + 2 * Second, true}, {"4 s off", frame + 4 * Second, false}, {"4 s early", frame - 4 * Second, false}};
    for (const FCase& c : cases)
    {
        const int64 before = FDateTime::UtcNow().GetTicks();
        m_quests->ClientSetActiveTimeEndTime_Implementation(hash, before + c.serverEndFromNow, frame);
        const int64 after = FDateTime::UtcNow().GetTicks();
        ASSERT_NE(radio->m_timerEnd, 0) << c.what;
        if (c.keepsServerEnd)
        {
            EXPECT_EQ(radio->m_timerEnd, before + c.serverEndFromNow) << c.what;
        }
        else
        {
            // Here the client reads its own clock inside the call, so the end can only be enclosed
            // between the two readings, not given exactly.
            EXPECT_GE(radio->m_timerEnd, before + frame) << c.what;
            EXPECT_LE(radio->m_timerEnd, after + frame) << c.what;
        }
        double remaining = 0.0;
        EXPECT_TRUE(m_quests->GetQuestTimeRemaining(FName("QI_FindTheRadio"), remaining));
        // The remaining time is in milliseconds: close to 60,000 or 62,000 here. The bound of
        // 50,000 leaves a slow run about ten seconds.
        EXPECT_GT(remaining, 50'000.0) << c.what;
        // The timer has to be cleared before the next case, since a start is refused while one is
        // running.
        m_quests->ClientClearActiveTimeEndTime_Implementation(hash);
        EXPECT_EQ(radio->m_timerEnd, 0) << c.what;
        EXPECT_FALSE(m_quests->GetQuestTimeRemaining(FName("QI_FindTheRadio"), remaining));
    }

    FLogCapture log;
    // The end is one second ago and the length is minus one second, so the two clocks agree and
    // the end is not replaced. It is then refused for being in the past, and no timer is set.
    m_quests->ClientSetActiveTimeEndTime_Implementation(hash, FDateTime::UtcNow().GetTicks() - Second, -Second);
    EXPECT_EQ(radio->m_timerEnd, 0);
    EXPECT_TRUE(log.Contains("FQS_QuestItem::StartTimer. Unable to start timer. Endtime have already passed. Quest=QI_FindTheRadio", "LogQQuest",
                             ELogVerbosity::Warning));
    m_quests->ClientSetActiveTimeEndTime_Implementation(hash, FDateTime::UtcNow().GetTicks() + frame, frame);
    const int64 started = radio->m_timerEnd;
    // Asks for 120 s while the 60 s timer is running. The first end has to stay as it was, with a
    // warning in the log.
    m_quests->ClientSetActiveTimeEndTime_Implementation(hash, FDateTime::UtcNow().GetTicks() + 2 * frame, 2 * frame);
    EXPECT_EQ(radio->m_timerEnd, started);
    EXPECT_TRUE(log.Contains("FQS_QuestItem::StartTimer. A timer is already started. Quest=QI_FindTheRadio", "LogQQuest", ELogVerbosity::Warning));
}
