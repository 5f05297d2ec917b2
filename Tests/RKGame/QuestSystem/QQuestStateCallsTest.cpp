// The quest state component's server calls over the loopback network, with the sample collection as
// the world's quests: the server decides, so a remote client may only put its own active quests in
// and out of process, abandon its own player quest and answer a proposal the server made to it;
// completing, resetting, joining groups, proposing and state values are refused (a cheat player's
// calls excepted), each refusal through RefuseRemoteCall. Also what the change dispatch writes on
// the server: records for a real change, none for a timer-only one, and changes made before play
// began announced first once it has.
#include "Core/Logging/LogCapture.h"
#include "DataTable/QDataTable.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestGroup.h"
#include "QuestSystem/QQuestIdHash.h"
#include "QuestSystem/QQuestStateArray.h"
#include "QuestSystem/QQuestStateValues.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"

#include <gtest/gtest.h>

namespace
{
// Runs each test as a server and, where Join is called, one remote client in the same process. A
// test prepares quest items on the server's controller, issues calls through the client's copy of
// the component, and then reads the server's items again, because a refusal shows in the server's
// state and in the captured log. Send returns once the server has handled the call, so its effect
// can be checked on the next line; calls made directly on Remote() need TickFrames first.
class QQuestStateCallsTest : public FOnePlayerNetTest
{
protected:
    // The lambda is only stored here and runs when the world is made, so it has to be in place
    // before a test calls Join or StartServer. A failed ASSERT in SetUp makes gtest skip the test
    // body, so no test runs without its quests.
    void SetUp() override
    {
        FOnePlayerNetTest::SetUp();
        m_collection = LoadObject<UQQuestCollection>(nullptr, "/Game/Quests/QC_Sample.QC_Sample");
        ASSERT_NE(m_collection, nullptr);
        m_setUpWorldSettings = [this](AQWorldSettings& settings) { settings.m_levelQuestCollection = m_collection; };
    }
    // Reads m_server at the time of the call, so it may be used only after a server player exists.
    // The test that spawns its own controller looks its quest up through that controller instead.
    FQS_QuestItem* ServerQuest(const char* id) const { return m_server->m_questStateComponent->GetQuestItem(FName(id)); }
    // The server calls name a quest by this 32-bit hash, not by its id, so a test can also send a
    // number such as 12345 that belongs to no quest.
    static uint32 Hash(const char* id) { return QGetQuestIdHash(FName(id)); }
    // A Server function called on this client-side component travels to the server as a remote
    // call, whereas the same component reached through m_server acts directly with the server's
    // authority.
    UQQuestStateComponent* Remote() const { return m_remote->m_questStateComponent; }

    UQQuestCollection* m_collection = nullptr;
};
}  // namespace

TEST_F(QQuestStateCallsTest, ARemoteClientMayOnlyFollowOrGiveUpWhatTheServerGaveIt)
{
    Join(false);
    FQS_QuestItem* radio = ServerQuest("QI_FindTheRadio");
    FQS_QuestItem* beacon = ServerQuest("QI_LightTheBeacon");
    FQS_QuestItem* diary = ServerQuest("QI_ReadTheDiary");
    FQS_QuestItem* harbor = ServerQuest("QI_HarborWatch");
    ASSERT_TRUE(radio && beacon && diary && harbor);
    // Activated by the server, because the client's own request to activate is one of the refused
    // cases. The radio is a player quest, so it is the one the client may abandon at the end.
    radio->SetActive(true);
    radio->SetCompleted(true);  // refused: its sub-quests are open; the server completes it below
    // Activating a quest also puts it in process. The checks further down that the beacon and the
    // diary are still in process rest on that.
    beacon->SetActive(true);
    diary->SetActive(true);
    // Taken after the refused completion above, so the comparison behind the table shows whether
    // any of the client's calls raised the count.
    const uint16 radioCompletions = radio->m_amountCompleted;

    // One client call with the evidence of its refusal: a piece of the logged reason and a look at
    // the server's state afterwards. The label is what a failing check prints, since all cases
    // share the same three EXPECT lines.
    struct FCase
    {
        const char* what;
        std::function<void()> call;
        const char* refusal;  // the reason logged, nullptr: taken
        std::function<bool()> unchanged;
    };
    // The lambdas capture the quest pointers by reference and run in the loop below. The last
    // argument of ServerExecuteProposalEvent picks the event: 0 and 1 propose, 2 accepts, and 4
    // lies outside the set. Harbor Watch stays inactive throughout the table, so a proposal or
    // activation that got through would show at once.
    const FCase refused[] = {
        {"completing a quest", [&] { Remote()->ServerSetQuestComplete(Hash("QI_LightTheBeacon"), true); },
         "a quest's completion (and its rewards) is the server's to decide", [&] { return !beacon->IsCompleted(); }},
        {"resetting a quest", [&] { Remote()->ServerResetQuest(Hash("QI_LightTheBeacon"), true); }, "a quest's reset is the server's to decide",
         [&] { return beacon->IsActive(); }},
        {"joining a quest group", [&] { Remote()->ServerAddToQuestGroup(FName("group_harbor")); }, "quest group membership is the server's to give",
         [&] { return !FQQuestGroup::IsPlayerInGroup(FName("group_harbor"), m_server); }},
        {"proposing a quest to itself", [&] { Remote()->ServerExecuteProposalEvent(Hash("QI_HarborWatch"), 0); }, "quests are proposed by the server",
         [&] { return !harbor->IsActive(); }},
        {"proposing a default quest", [&] { Remote()->ServerExecuteProposalEvent(Hash("QI_HarborWatch"), 1); }, "quests are proposed by the server",
         [&] { return !harbor->IsActive(); }},
        {"an event the proposal system has not", [&] { Remote()->ServerExecuteProposalEvent(Hash("QI_HarborWatch"), 4); },
         "proposal event 4 is none of the proposal system's", [&] { return !harbor->IsActive(); }},
        {"accepting what nobody proposed", [&] { Remote()->ServerExecuteProposalEvent(Hash("QI_LightTheBeacon"), 2); },
         "no proposal of the hash", [&] { return beacon->IsInProcess(); }},
        {"a quest state value", [&] { Remote()->ServerSetStateQuest(Hash("QI_LightTheBeacon"), FName("lit"), 1); }, "quest state values are the server's to set",
         [&] { return beacon->m_questStates.IsEmpty(); }},
        {"a global state value", [&] { Remote()->ServerSetStateGlobal(FName("met_the_keeper"), 1); }, "the player's state values are the server's to set",
         [&] {
             uint8 value = 0;
             // The return value says whether the id has a value at all, so even a stored 0 would
             // fail this check. The number itself is not looked at.
             return !FQQuestStateValues::GetGlobalState(m_server, FName("met_the_keeper"), value);
         }},
        {"activating a quest", [&] { Remote()->ServerSetQuestActive(Hash("QI_HarborWatch"), true); }, "which only the server does",
         [&] { return !harbor->IsActive(); }},
        {"abandoning a shared quest", [&] { Remote()->ServerSetQuestActive(Hash("QI_LightTheBeacon"), false); }, "which only the server does",
         [&] { return beacon->IsActive(); }},
        {"putting an inactive quest in process", [&] { Remote()->ServerSetQuestInProcess(Hash("QI_HarborWatch"), true); },
         "is not an active, visible quest of this player", [&] { return !harbor->IsActive() && !harbor->IsInProcess(); }},
        {"putting a hidden quest out of process", [&] { Remote()->ServerSetQuestInProcess(Hash("QI_ReadTheDiary"), false); },
         "is not an active, visible quest of this player", [&] { return diary->IsInProcess(); }},
        {"a hash of no quest of the player", [&] { Remote()->ServerSetQuestInProcess(12345u, true); }, "no quest of the hash 12345 for this player",
         [] { return true; }},
    };
    // The cases share one server and one set of quests, so their order matters as soon as one of
    // them changes something: the next case would start from a different state.
    for (const FCase& c : refused)
    {
        // Without the clear, the "Rejected RPC" line of an earlier case would satisfy the check
        // for this one.
        m_log.Clear();
        Send(c.call);
        EXPECT_TRUE(m_log.Contains(c.refusal, "LogQQuest")) << c.what;
        EXPECT_TRUE(m_log.Contains("Rejected RPC")) << c.what;
        EXPECT_TRUE(c.unchanged()) << c.what;
    }
    EXPECT_EQ(radio->m_amountCompleted, radioCompletions);

    // what a player may do: follow a proposal the server made, put its quest out of process, give up its own quest
    m_server->m_questStateComponent->ExecuteProposalEvent(*harbor, EQQuestProposalSystemEvent::ProposeDefaultQuest);
    // The server's own proposal makes the quest active at once and leaves the proposal waiting for
    // an answer, the state in which the client's event 2 is taken.
    ASSERT_TRUE(harbor->IsActive());
    // Out of process first, so that accepting has a visible effect: the quest going back in
    // process.
    harbor->SetInProcess(false);
    EXPECT_TRUE(m_server->m_questStateComponent->IsProposalPending(Hash("QI_HarborWatch")));
    // Cleared once for all three permitted calls; the last line of the test then shows that none
    // of them was rejected.
    m_log.Clear();
    Send([&] { Remote()->ServerExecuteProposalEvent(Hash("QI_HarborWatch"), 2); });
    EXPECT_TRUE(harbor->IsInProcess()) << "accepted";
    // Accepting uses the proposal up. A second event 2 would find nothing pending, as in the
    // beacon's case in the table.
    EXPECT_FALSE(m_server->m_questStateComponent->IsProposalPending(Hash("QI_HarborWatch")));
    // The beacon is shared by everybody, yet its process flag is the client's to change.
    // Deactivating the same quest was refused above.
    Send([&] { Remote()->ServerSetQuestInProcess(Hash("QI_LightTheBeacon"), false); });
    EXPECT_FALSE(beacon->IsInProcess());
    Send([&] { Remote()->ServerSetQuestActive(Hash("QI_FindTheRadio"), false); });
    EXPECT_FALSE(radio->IsActive()) << "abandoned";
    // The shed search became active together with its parent, so this shows that abandoning the
    // parent reaches down to the sub-quests.
    EXPECT_FALSE(ServerQuest("QI_Radio_SearchShed")->IsActive()) << "with its sub-quests";
    EXPECT_FALSE(m_log.Contains("Rejected RPC"));
}

// Sends calls that the previous test saw refused. The difference is the true passed to Join, so a
// failure here points to the exemption for cheat players and not to the calls themselves.
TEST_F(QQuestStateCallsTest, ACheatPlayersCallsAreTakenAndAFloodIsBounded)
{
    Join(true);
    FQS_QuestItem* beacon = ServerQuest("QI_LightTheBeacon");
    ASSERT_NE(beacon, nullptr);
    Send([&] { Remote()->ServerSetQuestComplete(Hash("QI_LightTheBeacon"), true); });
    EXPECT_TRUE(beacon->IsCompleted());
    Send([&] { Remote()->ServerAddToQuestGroup(FName("group_harbor")); });
    EXPECT_TRUE(FQQuestGroup::IsPlayerInGroup(FName("group_harbor"), m_server));
    Send([&] { Remote()->ServerSetStateQuest(Hash("QI_LightTheBeacon"), FName("lit"), 1); });
    // Find returns a pointer to the stored value, so non-null means that a value exists, whatever
    // it is. This has to hold before the next call, or the removal would prove nothing.
    ASSERT_NE(beacon->m_questStates.Find(FName("lit")), nullptr);
    Send([&] { Remote()->ServerSetStateQuest(Hash("QI_LightTheBeacon"), FName("lit"), -1); });
    EXPECT_EQ(beacon->m_questStates.Find(FName("lit")), nullptr) << "-1 takes the value away";
    Send([&] { Remote()->ServerResetQuest(Hash("QI_LightTheBeacon"), true); });
    EXPECT_FALSE(beacon->IsCompleted());
    // The quest was completed once above, which made the count 1. The reset takes back the
    // completed flag and leaves that 1 standing.
    EXPECT_EQ(beacon->m_amountCompleted, 1) << "a reset keeps the count";
}

TEST_F(QQuestStateCallsTest, AFloodOfInProcessTogglesIsCutAtTheBudget)
{
    Join(false);
    FQS_QuestItem* beacon = ServerQuest("QI_LightTheBeacon");
    // With the beacon active, each toggle on its own is a call the client may make, so what stops
    // the burst is its number.
    beacon->SetActive(true);
    m_log.Clear();
    // a burst in one frame: the budget holds a couple of seconds' worth
    for (int32 i = 0; i < 40; ++i) Remote()->ServerSetQuestInProcess(Hash("QI_LightTheBeacon"), i % 2 == 0);
    // All forty calls are issued before the first tick, so no time passes between them in which
    // the budget could refill. At 4 calls a second, forty are ten seconds' worth.
    TickFrames(4);
    EXPECT_TRUE(m_log.Contains("beyond 4.0 quest calls per second", "LogQQuest"));
}

TEST_F(QQuestStateCallsTest, AFloodOfCallsNamingNoQuestIsCutAtTheBudgetToo)
{
    Join(false);
    FQS_QuestItem* beacon = ServerQuest("QI_LightTheBeacon");
    beacon->SetActive(true);
    // Put out of process so that the fair call at the end would visibly change it back if it were
    // taken.
    beacon->SetInProcess(false);
    // refusals a fair client can meet are uncounted, so their repetition has to cost budget: a fair
    // call right after the burst finds none left
    for (int32 i = 0; i < 40; ++i) Remote()->ServerSetQuestInProcess(12345u + static_cast<uint32>(i), true);
    // Issued last and before any tick, behind forty calls with the hashes 12345 to 12384. Taken
    // alone it is permitted, since the quest is active, so the flag staying false shows that the
    // earlier refusals used up the budget.
    Remote()->ServerSetQuestInProcess(Hash("QI_LightTheBeacon"), true);
    TickFrames(4);
    EXPECT_FALSE(beacon->IsInProcess());
}

TEST_F(QQuestStateCallsTest, TheDispatchWritesRecordsForChangesButNotForATimerAlone)
{
    Join(false);
    FQS_QuestItem* radio = ServerQuest("QI_FindTheRadio");
    FQS_QuestItem* beacon = ServerQuest("QI_LightTheBeacon");
    ASSERT_TRUE(radio && beacon);

    // Written straight into the field, past StartTimer, just to give ClearActiveTimer something to
    // clear. A tick is 100 ns, so 10'000'000 of them put the end one second ahead.
    radio->m_timerEnd = FDateTime::UtcNow().GetTicks() + 10'000'000;
    FQQuestStateChangesTracker timerOnly(EQQuestChangeEventType::Default);
    radio->ClearActiveTimer(timerOnly, FQS_QuestItem::TimerOwnOnly);
    // The tracker did collect the change. The empty record arrays after the commit are therefore
    // the dispatch's decision and not the result of having had nothing to commit.
    ASSERT_EQ(timerOnly.m_records.Num(), 1);
    timerOnly.CommitChanges();
    EXPECT_TRUE(m_server->m_questState.m_items.IsEmpty()) << "a timer-only change writes no records";
    EXPECT_TRUE(m_server->m_questStateNonshared.m_items.IsEmpty());

    TArray<FName> announced;
    // Added after the timer-only part, so the list begins with the activation that follows.
    m_server->m_questStateComponent->OnQuestChanged.AddLambda([&announced](FName id, const FQQuestStateChanges&) { announced.Add(id); });
    radio->SetActive(true);
    // The record can be read without a tick, because SetActive commits its own changes before it
    // returns. The pointer leads into the array, so it is used before the next quest is changed.
    const FQS_QuestState* record = m_server->m_questStateNonshared.m_items.FindByPredicate(
        [](const FQS_QuestState& r) { return r.m_questIdHash == QGetQuestIdHash(FName("QI_FindTheRadio")); });
    ASSERT_NE(record, nullptr) << "a player quest's record goes with the player's controller";
    EXPECT_TRUE(record->m_active);
    // Three records although the radio has three sub-quests: the shed and the tower start with the
    // parent, while QI_Radio_CallForHelp does not.
    EXPECT_EQ(m_server->m_questState.m_items.Num(), 3) << "the player's own records of the parent and its two sub-quests";
    // the activation, then the quest's timer that its timer nodes start (a timer-only change), then the sub-quests
    EXPECT_EQ(announced, TArray<FName>({FName("QI_FindTheRadio"), FName("QI_FindTheRadio"), FName("QI_Radio_SearchShed"), FName("QI_Radio_ClimbTower")}));
    // An end of 0 means that no timer runs, so any other value shows that the activation started
    // one.
    EXPECT_NE(radio->GetTimerEnd(), 0) << "the assigned 120 s timer behind the first one";

    beacon->SetActive(true);
    const AQGameReplicationInfo* gameState = ServerGameState();
    // The radio's activation before this left nothing here, so the count of 1 is the beacon's
    // alone.
    ASSERT_EQ(gameState->m_questStateShared.m_items.Num(), 1) << "a quest everybody shares goes with the game state";
    EXPECT_EQ(gameState->m_questStateShared.m_items[0].m_questIdHash, QGetQuestIdHash(FName("QI_LightTheBeacon")));

}

TEST_F(QQuestStateCallsTest, ChangesBeforePlayBeganAreHeldAndAnnouncedFirst)
{
    // Declared ahead of the listener, which captures it by reference: the controller is spawned
    // later, inside StartServer, and the listener has to compare against it by then.
    AQPlayerController* early = nullptr;
    TArray<TPair<FName, uint8>> announced;
    // This delegate belongs to the class and hears the quests of every controller, hence the
    // comparison with the owner. The handle is kept so that the listener can be taken off again.
    const FDelegateHandle handle = FQS_QuestItem::OnAnyQuestChanged.AddLambda(
        [&announced, &early](AQPlayerController* owner, FQS_QuestItem* item, const FQQuestStateChanges& changes) {
            if (owner == early) announced.Add({item->GetQuestId(), changes.GetBits()});
        });
    // the item made before play: changed while the world has not begun
    FQS_QuestItem* diary = nullptr;
    m_populateServer = [&](UWorld& world) {
        early = world.SpawnActor<AQPlayerController>(AQPlayerController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
        // A failed ASSERT leaves just this lambda, not the test, so the test checks diary once
        // more after StartServer.
        ASSERT_NE(early, nullptr);
        ASSERT_NE(early->m_questStateComponent, nullptr);
        diary = early->m_questStateComponent->GetQuestItem(FName("QI_ReadTheDiary"));
        ASSERT_NE(diary, nullptr);
        diary->SetActive(true);
    };
    StartServer(0);
    ASSERT_NE(diary, nullptr);
    EXPECT_TRUE(announced.IsEmpty()) << "held while play had not begun";
    // Still pending when StartServer has returned. It is the next change to the quest, the tier
    // below, that sends the held ones out.
    EXPECT_TRUE(diary->HasPendingChanges());
    diary->SetTier(EQRewardTier::Bronze);
    // Taken off before the ASSERT below, which would leave the test on failure while the listener
    // still refers to its local variables.
    FQS_QuestItem::OnAnyQuestChanged.Remove(handle);
    ASSERT_EQ(announced.Num(), 2);
    // Activation sets two flags, yet they arrive as one announcement with both bits. That makes
    // two announcements in all: this one and the tier.
    EXPECT_EQ(announced[0].Value, FQQuestStateChanges::ActiveBit | FQQuestStateChanges::InProcessBit) << "the held changes first";
    EXPECT_EQ(announced[1].Value, FQQuestStateChanges::TierBit);
    EXPECT_FALSE(diary->HasPendingChanges());
}

TEST_F(QQuestStateCallsTest, TheScriptFunctionsReadAndSetTiersRangesAndGroupResets)
{
    Join(false);
    FQS_QuestItem* beacon = ServerQuest("QI_LightTheBeacon");
    ASSERT_NE(beacon, nullptr);
    // Starts at a value that is no real tier, so the comparison with Gold passes only if
    // GetQuestTier wrote its result.
    EQRewardTier tier = EQRewardTier::MAX;
    EXPECT_TRUE(UQQuestStateComponent::SetQuestTier(m_server, FName("QI_LightTheBeacon"), EQRewardTier::Gold, m_server));
    EXPECT_TRUE(UQQuestStateComponent::GetQuestTier(m_server, FName("QI_LightTheBeacon"), tier, m_server));
    EXPECT_EQ(tier, EQRewardTier::Gold);
    EXPECT_FALSE(UQQuestStateComponent::GetQuestTier(m_server, FName("QI_NobodysQuest"), tier, m_server));

    struct FCase
    {
        const char* what;
        std::function<bool()> call;
        const char* warning;
    };
    float range = 0.0f;
    // All four calls return false, but the last does so for a different reason: the quest exists
    // and its range is 0, which is reported without a warning. The first expected text ends before
    // the actor's name, while a null actor is printed as None.
    const FCase cases[] = {
        {"a tier without a player", [&] { return UQQuestStateComponent::GetQuestTier(nullptr, FName("QI_LightTheBeacon"), tier, m_server); },
         "UQQuestStateComponent::GetQuestTier. Call failed. Player controller missing. QuestId: QI_LightTheBeacon. Called from Actor: "},
        {"setting a tier on the client", [&] { return UQQuestStateComponent::SetQuestTier(m_remote, FName("QI_LightTheBeacon"), EQRewardTier::Bronze, nullptr); },
         "UQQuestStateComponent::SetQuestTier. Called on client. QuestId: QI_LightTheBeacon. Called from Actor: None"},
        {"a range of no quest", [&] { return UQQuestStateComponent::GetQuestRange(FName("QI_NobodysQuest"), range, m_server); },
         "UQQuestStateComponent::GetQuestRange. Quest was not found within current world quest collection. QuestId: QI_NobodysQuest."},
        {"a range of 0", [&] { return UQQuestStateComponent::GetQuestRange(FName("QI_LightTheBeacon"), range, m_server); }, nullptr},
    };
    for (const FCase& c : cases)
    {
        m_log.Clear();
        EXPECT_FALSE(c.call()) << c.what;
        // A null warning means silence is expected, so the log must not mention GetQuestRange at
        // all.
        if (c.warning)
            EXPECT_TRUE(m_log.Contains(c.warning, "LogQQuest", ELogVerbosity::Warning)) << c.what;
        else
            EXPECT_FALSE(m_log.Contains("UQQuestStateComponent::GetQuestRange")) << c.what;
    }

    // a group quest's reset: the group's state and its first member's quest
    ASSERT_TRUE(FQQuestGroup::AddPlayerToGroup(FName("group_harbor"), m_server));
    FQS_QuestItem* harbor = ServerQuest("QI_HarborWatch");
    harbor->SetActive(true);
    // Points at the group's own state, not a copy. The checks after the reset read through the
    // same pointer, so they see what the reset did to it.
    FQQuestGroupState* state = FQQuestGroup::FindGroup(FName("group_harbor"), false)->FindGroupQuest(FName("QI_HarborWatch"));
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->m_active) << "the group keeps its member's state";
    EXPECT_TRUE(UQQuestStateComponent::ResetQuestGroup(FName("group_harbor"), FName("QI_HarborWatch")));
    EXPECT_FALSE(state->m_active);
    // The reset clears the progress but keeps what describes the quest's place in the group.
    EXPECT_TRUE(state->m_isMainQuest);
    EXPECT_FALSE(harbor->IsActive());
    EXPECT_FALSE(UQQuestStateComponent::ResetQuestGroup(FName("group_nobody"), FName("QI_HarborWatch")));
}

TEST_F(QQuestStateCallsTest, AQuestsStaticDetailsComeFromTheCollectionAndItsRewardPackage)
{
    Join(false);
    UQDataTable* rewards = NewObject<UQDataTable>();
    // The columns come back under other names: m_xp=120 as xp, m_asp=30 as asp and m_serumPoints=2
    // as sp.
    ASSERT_TRUE(rewards->ReadFromText("RowStruct=QRewardPackageDataTableRow\n[RP_Radio]\nm_xp=120\nm_serumPoints=2\nm_asp=30\nm_itemCategory=Weapons\n",
                                      "rewards.tablesrc"));
    ServerGameState()->m_rewardsSystemData.m_rewardPackageDataTable = rewards;

    FString name;
    FString task;
    // From here on the outputs start at values that the radio must not return, such as Group
    // scope, hidden and -1, so an output the call leaves alone fails its check.
    EQQuestItemScope scope = EQQuestItemScope::QQIS_Group;
    EQQuestItemCategory category = EQQuestItemCategory::None;
    EQQuestItemDifficultyLevel difficulty = EQQuestItemDifficultyLevel::None;
    bool isHidden = true;
    int32 xp = -1;
    int32 asp = -1;
    int32 sp = -1;
    EQRewardItemCategory itemCategory = EQRewardItemCategory::Melee;
    TArray<FName> subQuests;
    // Every call writes into the same variables, so results of one call are still there when the
    // next begins. That is what gives the later checks for 0 and for emptiness their meaning.
    const auto details = [&](const char* id, bool getSubQuests) {
        return UQQuestStateComponent::GetStaticQuestDetails(FName(id), name, task, scope, category, difficulty, isHidden, xp, asp, sp, itemCategory, subQuests,
                                                            getSubQuests, m_server);
    };
    ASSERT_TRUE(details("QI_FindTheRadio", true));
    EXPECT_EQ(name, "Find the radio");
    EXPECT_EQ(task, "Someone in town kept a working radio.");
    EXPECT_EQ(scope, EQQuestItemScope::QQIS_Player);
    EXPECT_EQ(category, EQQuestItemCategory::Goto);
    EXPECT_EQ(difficulty, EQQuestItemDifficultyLevel::Star2);
    EXPECT_FALSE(isHidden);
    EXPECT_EQ(xp, 120);
    EXPECT_EQ(asp, 30);
    EXPECT_EQ(sp, 2);
    EXPECT_EQ(itemCategory, EQRewardItemCategory::Weapons);
    // The static list names all three sub-quests, including the one that activating the parent
    // does not start.
    EXPECT_EQ(subQuests, TArray<FName>({FName("QI_Radio_SearchShed"), FName("QI_Radio_ClimbTower"), FName("QI_Radio_CallForHelp")}));

    // a package the table lacks pays nothing; without sub-quests asked the list is emptied all the same
    ASSERT_TRUE(details("QI_LightTheBeacon", false));
    EXPECT_EQ(scope, EQQuestItemScope::QQIS_All);
    EXPECT_EQ(xp, 0);
    EXPECT_EQ(asp, 0);
    EXPECT_EQ(sp, 0);
    EXPECT_EQ(itemCategory, EQRewardItemCategory::Unknown);
    EXPECT_TRUE(subQuests.IsEmpty());

    EXPECT_FALSE(details("QI_NobodysQuest", true));
    // The name still held the beacon's from the call before, so a failed lookup also empties its
    // output.
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_TRUE(m_log.Contains("UQQuestStateComponent::GetStaticQuestDetails. Quest was not found within current world quest collection. QuestId: "
                               "QI_NobodysQuest. Called from Actor: " +
                                   m_server->GetName(),
                               "LogQQuest", ELogVerbosity::Warning));
}

TEST_F(QQuestStateCallsTest, AGroupQuestsTierIsSetThroughItsFirstMemberOrOnTheGroupsStates)
{
    Join(false);
    const FName harbor("group_harbor");
    EQRewardTier tier = EQRewardTier::None;
    // nobody in the group yet: the state the quest's set-up gave the group takes it
    ASSERT_TRUE(UQQuestStateComponent::SetQuestGroupTier(harbor, FName("QI_HarborWatch"), EQRewardTier::Silver, m_server));
    ASSERT_TRUE(UQQuestStateComponent::GetQuestGroupTier(harbor, FName("QI_HarborWatch"), tier, m_server));
    EXPECT_EQ(tier, EQRewardTier::Silver);
    // The tier went into the group's state alone; the quest item of a player outside the group
    // does not follow it.
    EXPECT_EQ(ServerQuest("QI_HarborWatch")->GetTier(), EQRewardTier::None) << "not a member";

    // a member: through its quest item, whose change the group keeps
    ASSERT_TRUE(FQQuestGroup::AddPlayerToGroup(harbor, m_server));
    EXPECT_EQ(ServerQuest("QI_HarborWatch")->GetTier(), EQRewardTier::Silver) << "a joining member takes the group's states";
    ASSERT_TRUE(UQQuestStateComponent::SetQuestGroupTier(harbor, FName("QI_HarborWatch"), EQRewardTier::Gold, m_server));
    EXPECT_EQ(ServerQuest("QI_HarborWatch")->GetTier(), EQRewardTier::Gold);
    // Read back through the group to show both directions: Silver came from the group to the
    // joining member, and Gold goes from the member's item to the group.
    ASSERT_TRUE(UQQuestStateComponent::GetQuestGroupTier(harbor, FName("QI_HarborWatch"), tier, m_server));
    EXPECT_EQ(tier, EQRewardTier::Gold);

    // a group without members sets the tier on the quest's sub-quests too, those with prerequisites included
    const FName crew("group_radio_crew");
    // Only the parent's state is handed to the new group, by hash and marked as the main quest.
    // The loop below still finds the tier on its three sub-quests.
    FQQuestGroupState radio;
    radio.m_questIdHash = Hash("QI_FindTheRadio");
    radio.m_isMainQuest = true;
    FQQuestGroup::SetGroupStates(crew, radio);
    ASSERT_TRUE(UQQuestStateComponent::SetQuestGroupTier(crew, FName("QI_FindTheRadio"), EQRewardTier::Bronze, m_server));
    for (const char* id : {"QI_FindTheRadio", "QI_Radio_SearchShed", "QI_Radio_ClimbTower", "QI_Radio_CallForHelp"})
    {
        // Reset for each id, or the Bronze read for the previous one would hide a call that wrote
        // nothing.
        tier = EQRewardTier::None;
        EXPECT_TRUE(UQQuestStateComponent::GetQuestGroupTier(crew, FName(id), tier, m_server)) << id;
        EXPECT_EQ(tier, EQRewardTier::Bronze) << id;
    }

    EXPECT_FALSE(UQQuestStateComponent::SetQuestGroupTier(FName("group_nobody"), FName("QI_HarborWatch"), EQRewardTier::Gold, m_server));
    EXPECT_TRUE(m_log.Contains("FQS_QuestItem::SetQuestGroupTier. Setting group state for quest failed. Group quest not found. Group=group_nobody, "
                               "Quest=QI_HarborWatch.",
                               "LogQQuest", ELogVerbosity::Warning));
}
