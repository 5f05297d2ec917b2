// The dynamic quest selection as played: the game mode's manager on a dedicated server with two
// headless clients, selectors placed in the world, and a collection of group and player quests made
// in the test (in place of a map's content). Scripts' calls are made through the manager's script
// functions, as a level script makes them. Covered: the nearer of two selectors wins; the score is
// made on a worker and the proposal lands on the game thread at the tick after the results came;
// the 20 s cool-down and an enforced request past it; a manager never activated still runs and
// reports false; activation binds the death and in-process listeners; a dead player must be enabled
// again; the interval's minimum; unresolved and default quests while collecting; and a manager that
// goes while its task runs.
#include "RKGame/Pawn/PawnDamageTestSupport.h"

#include "Actor/QDynamicQuestSelectorActor.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Core/Platform/PlatformTLS.h"
#include "Core/Platform/TaskGraph.h"
#include "CoreGame/QGameInfo.h"
#include "CoreGame/QWorldSettings.h"
#include "Debug/DebugDrawRecorder.h"
#include "Debug/OnScreenDebugMessages.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestDynamicSelectionManagerComponent.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestDefinition.h"
#include "QuestSystem/QQuestGroup.h"
#include "QuestSystem/QQuestIdHash.h"
#include "TestUtilities/ScopedListener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
const FName NearGroup("group_dyn_near");
const FName FarGroup("group_dyn_far");
const FName NearQuest("QI_Dyn_Near");
const FName FarQuest("QI_Dyn_Far");
const FName DefaultQuest("QI_Dyn_Default");  // a player quest, offered where a group runs nothing
const FName BusyQuest("QI_Dyn_Busy");         // a player quest to keep a player busy with

using Manager = UQQuestDynamicSelectionManagerComponent;

class QQuestDynamicSelectionNetTest : public FPawnDamageNetTest
{
protected:
    void SetUp() override
    {
        FPawnDamageNetTest::SetUp();
        m_collection = NewObject<UQQuestCollection>(GetTransientPackage(), "QC_DynamicSelectionNet");
        m_collection->AddToRoot();
        UQQuestDefinition* definition = NewObject<UQQuestDefinition>(m_collection);
        m_collection->m_QuestDefinitions.Add(definition);
        auto add = [definition](FName id, EQQuestItemScope scope, FName group) {
            UQQuestNodeItem* node = NewObject<UQQuestNodeItem>(definition);
            node->Id = id;
            node->scope = scope;
            node->m_groupName = group;
            definition->GraphNodes.Add(node);
        };
        add(NearQuest, EQQuestItemScope::QQIS_Group, NearGroup);
        add(FarQuest, EQQuestItemScope::QQIS_Group, FarGroup);
        add(DefaultQuest, EQQuestItemScope::QQIS_Player, NAME_None);
        add(BusyQuest, EQQuestItemScope::QQIS_Player, NAME_None);
        m_setUpWorldSettings = [this](AQWorldSettings& settings) { settings.m_levelQuestCollection = m_collection; };
    }
    void TearDown() override
    {
        FPawnDamageNetTest::TearDown();
        FQQuestGroup::ClearAllGroups();
        m_collection->RemoveFromRoot();
    }

    void Start()
    {
        StartServer(2);
        TickFrames(5);
        ASSERT_NE(GetManager(), nullptr);
        ASSERT_NE(ServerPawn(0), nullptr);
        ASSERT_NE(Item(0, NearQuest), nullptr) << "the world's collection built the quests";
        ASSERT_TRUE(FQQuestGroup::DoesGroupExist(NearGroup)) << "group quests set their group up when the quests load";
    }
    Manager* GetManager() const { return Manager::GetDynamicQuestSelectionManager(ServerWorld()->GetWorldSettings()); }
    const UObject* Context() const { return GameMode(); }
    FQS_QuestItem* Item(int32 client, FName id) const { return UQQuestStateComponent::GetQuestItem(ServerPlayer(client), id); }
    bool Proposed(int32 client, FName id) const
    {
        return ServerPlayer(client)->m_questStateComponent->IsProposalPending(QGetQuestIdHash(id));
    }
    AQDynamicQuestSelectorActor* PlaceSelector(const FVector& at, FName group, FName defaultQuest = NAME_None)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQDynamicQuestSelectorActor* selector =
            ServerWorld()->SpawnActor<AQDynamicQuestSelectorActor>(AQDynamicQuestSelectorActor::StaticClass(), at, FRotator::ZeroRotator, params);
        selector->m_questGroupId = group;
        selector->m_defaultQuestId = defaultQuest;
        return selector;
    }
    // Both groups run their quest, with selectors at squared distances 100 (near) and 400 (far) from
    // the first player's pawn.
    void PlaceNearAndFarSelectors()
    {
        ASSERT_TRUE(FQQuestGroup::SetQuestGroupActive(NearGroup, NearQuest, true, Context()));
        ASSERT_TRUE(FQQuestGroup::SetQuestGroupActive(FarGroup, FarQuest, true, Context()));
        const FVector pawn = ServerPawn(0)->GetActorLocation();
        PlaceSelector(pawn + FVector(0, 20, 0), FarGroup);
        PlaceSelector(pawn + FVector(10, 0, 0), NearGroup);
    }
    // Ticks until the manager is back to Idle (a cycle ended), at most frames; false when it did not.
    bool RunCycle(int32 frames = 60)
    {
        for (int32 i = 0; i < frames; ++i)
        {
            TickFrames(1);
            if (GetManager()->GetState() == EQQuestSelectionState::Idle) return true;
        }
        return false;
    }
    // The worker's results posted back (more game-thread work pending than before), without a frame.
    static bool WaitForHandBack(int32 pendingBefore, double seconds = 10.0)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (FGameThreadTasks::GetNumPending() <= pendingBefore)
        {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    UQQuestCollection* m_collection = nullptr;
};
}  // namespace

TEST_F(QQuestDynamicSelectionNetTest, TheNearerSelectorWinsScoredOnAWorkerAndProposedOnTheGameThreadTheTickAfter)
{
    Start();
    Manager* manager = GetManager();
    PlaceNearAndFarSelectors();
    manager->m_recordScores = true;
    EXPECT_FALSE(Manager::EnableDynamicQuestSelectionForPlayer(ServerPlayer(0), true, Context())) << "the result is always false";
    EXPECT_TRUE(Manager::IsPlayerEnabledForDynamicQuestSelection(ServerPlayer(0), Context()));
    EXPECT_FALSE(Manager::IsPlayerEnabledForDynamicQuestSelection(ServerPlayer(1), Context()));

    int32 proposals = 0, frame = 0, proposalFrame = -1;
    bool proposedOnGameThread = false;
    TScopedListener listener(FQS_QuestItem::OnAnyQuestChanged, [&](AQPlayerController* player, FQS_QuestItem* item, const FQQuestStateChanges& changes) {
        if (player != ServerPlayer(0) || item->GetQuestId() != NearQuest || !changes.m_isActiveChanged) return;
        ++proposals;
        proposedOnGameThread = IsInGameThread();
        proposalFrame = frame;
    });

    // an enforced request runs at the next idle tick
    ASSERT_TRUE(Manager::EnforceDynamicQuestSelectionForPlayer(ServerPlayer(0), Context()));
    bool processing = false;
    for (int32 i = 0; i < 5 && !processing; ++i)
    {
        ++frame;
        TickFrames(1);
        processing = manager->IsProcessing() || manager->IsProcessingDone();
    }
    ASSERT_TRUE(processing) << "the enforced player was collected";
    // the results arrive through a game-thread step; until the tick after, nothing is proposed
    for (int32 i = 0; i < 60 && !manager->IsProcessingDone(); ++i)
    {
        ++frame;
        TickFrames(1);
    }
    ASSERT_TRUE(manager->IsProcessingDone());
    EXPECT_EQ(proposals, 0) << "the results are in, the proposals wait for the next tick";
    EXPECT_FALSE(Proposed(0, NearQuest));
    const int32 doneFrame = frame;
    ++frame;
    TickFrames(1);
    EXPECT_EQ(manager->GetState(), EQQuestSelectionState::Idle);
    EXPECT_EQ(proposals, 1);
    EXPECT_TRUE(proposedOnGameThread);
    EXPECT_EQ(proposalFrame, doneFrame + 1) << "proposed in the first tick after the hand-back";
    EXPECT_NE(manager->GetLastProcessThreadId(), 0u);
    EXPECT_NE(manager->GetLastProcessThreadId(), GGameThreadId) << "scored on a worker";

    // the nearer selector's quest, by exactly one third
    EXPECT_TRUE(Proposed(0, NearQuest));
    EXPECT_FALSE(Proposed(0, FarQuest));
    EXPECT_TRUE(FQQuestGroup::IsPlayerInGroup(NearGroup, ServerPlayer(0))) << "a group quest's proposal adds the player to its group";
    EXPECT_FALSE(FQQuestGroup::IsPlayerInGroup(FarGroup, ServerPlayer(0)));
    EXPECT_TRUE(Item(0, NearQuest)->IsActive());
    float nearScore = -1.0f, farScore = -1.0f;
    for (const FQQuestSelectionScore& score : manager->GetLastScores())
    {
        if (score.m_player != FQQuestSelectionPlayer(ServerPlayer(0))) continue;
        if (score.m_questId == NearQuest) nearScore = score.m_score;
        if (score.m_questId == FarQuest) farScore = score.m_score;
    }
    EXPECT_EQ(farScore, 0.0f);
    EXPECT_EQ(nearScore - farScore, 0.33333334f);
    EXPECT_FALSE(Proposed(1, NearQuest)) << "the player who is not enabled is left alone";

    // the proposal reaches the player's machine as his group quest's record
    AdvanceSeconds(1.0f);
    const AQPlayerController* remote = Cast<AQPlayerController>(ClientController(0));
    ASSERT_NE(remote, nullptr);
    const FQS_QuestState* record = remote->m_questStateNonshared.m_items.FindByPredicate(
        [](const FQS_QuestState& state) { return state.m_questIdHash == QGetQuestIdHash(NearQuest); });
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->m_active);
}

TEST_F(QQuestDynamicSelectionNetTest, AProposedPlayerIsLeftOutForTwentySecondsButAnEnforcedRequestIgnoresThat)
{
    Start();
    Manager* manager = GetManager();
    PlaceNearAndFarSelectors();
    Manager::EnableDynamicQuestSelectionForPlayer(ServerPlayer(0), true, Context());
    // full passes only: wait for the first one's proposal
    float proposedAt = -1.0f;
    for (int32 i = 0; i < 400 && proposedAt < 0.0f; ++i)
    {
        TickFrames(1);
        proposedAt = manager->GetLastSelectionTime(ServerPlayer(0));
    }
    ASSERT_GE(proposedAt, 0.0f) << "a full pass proposed within the interval";
    EXPECT_LE(manager->GetCurrentUpdateInterval(), 5.0f);
    const uint32 cycles = manager->GetNumProcessedCycles();

    // 19 s: every full pass leaves him out, so no task runs
    AdvanceSeconds(19.0f);
    EXPECT_EQ(manager->GetNumProcessedCycles(), cycles) << "cool-down";
    EXPECT_EQ(manager->GetLastSelectionTime(ServerPlayer(0)), proposedAt);

    // an enforced request ignores the cool-down
    ASSERT_TRUE(Manager::EnforceDynamicQuestSelectionForPlayer(ServerPlayer(0), Context()));
    ASSERT_TRUE(Manager::EnforceDynamicQuestSelectionForPlayer(ServerPlayer(0), Context()));
    EXPECT_EQ(manager->GetNumEnforcedPlayers(), 1) << "each player once";
    TickFrames(1);
    EXPECT_EQ(manager->GetNumEnforcedPlayers(), 0) << "taken by the collection";
    ASSERT_TRUE(RunCycle());
    EXPECT_EQ(manager->GetNumProcessedCycles(), cycles + 1);
    const float enforcedAt = manager->GetLastSelectionTime(ServerPlayer(0));
    EXPECT_GT(enforcedAt, proposedAt + 18.0f);
    EXPECT_FLOAT_EQ(manager->GetTimeSinceUpdate(), 0.0f) << "a finished cycle restarts the interval";

    // past 20 s after that, full passes take him again
    AdvanceSeconds(21.0f + manager->GetCurrentUpdateInterval());
    EXPECT_GT(manager->GetNumProcessedCycles(), cycles + 1);
    EXPECT_GT(manager->GetLastSelectionTime(ServerPlayer(0)), enforcedAt + 20.0f);

    // a player who is not enabled cannot be enforced
    EXPECT_FALSE(Manager::EnforceDynamicQuestSelectionForPlayer(ServerPlayer(1), Context()));
    EXPECT_EQ(manager->GetNumEnforcedPlayers(), 0);
    m_log.Clear();
    EXPECT_FALSE(Manager::EnforceDynamicQuestSelectionForPlayer(nullptr, Context()));
    EXPECT_TRUE(m_log.Contains("UQQuestDynamicSelectionManagerComponent::EnforceDynamicQuestSelectionForPlayer. Player missing. Called from Actor=", "LogQQuest"));
    EXPECT_FALSE(Manager::EnableDynamicQuestSelectionForPlayer(nullptr, true, nullptr));
    EXPECT_TRUE(m_log.Contains("UQQuestDynamicSelectionManagerComponent::SetDynamicQuestSelectionForPlayer. Player missing. Called from Actor=None", "LogQQuest"));
}

TEST_F(QQuestDynamicSelectionNetTest, AManagerNeverActivatedRunsAndReportsFalseActivationBindsTheListenersAndADeadPlayerMustBeEnabledAgain)
{
    Start();
    Manager* manager = GetManager();
    PlaceNearAndFarSelectors();
    EXPECT_FALSE(manager->IsActive());
    EXPECT_FALSE(Manager::IsDynamicQuestSelectionManagerEnabled(Context()));
    // deactivating a manager that is not active does not stop it
    EXPECT_TRUE(Manager::EnableDynamicQuestSelectionManager(false, Context()));
    // a quest in process before the manager watched does not keep the player out
    Item(0, BusyQuest)->SetActive(true);
    Item(0, BusyQuest)->SetInProcess(true);
    ASSERT_TRUE(ServerPlayer(0)->m_questStateComponent->IsAnyQuestInProcess());
    Manager::EnableDynamicQuestSelectionForPlayer(ServerPlayer(0), true, Context());
    Manager::EnforceDynamicQuestSelectionForPlayer(ServerPlayer(0), Context());
    TickFrames(1);
    ASSERT_TRUE(RunCycle());
    EXPECT_EQ(manager->GetNumProcessedCycles(), 1u) << "the tick runs from registration";
    EXPECT_TRUE(Proposed(0, NearQuest));
    EXPECT_FALSE(Manager::IsDynamicQuestSelectionManagerEnabled(Context()));
    // the proposed group quest runs for him now: he leaves the group to be idle again
    EXPECT_TRUE(Item(0, NearQuest)->IsInProcess());
    ASSERT_TRUE(FQQuestGroup::RemovePlayerFromGroup(NearGroup, ServerPlayer(0)));

    // without activation nobody hears the pawn die
    AQTestDamagePlayerPawn* pawn = ServerPawn(1);
    Manager::EnableDynamicQuestSelectionForPlayer(ServerPlayer(1), true, Context());
    pawn->TakeDamage(500.0f, PointHit(500.0f, FName("Spine"), UQTestBluntDamageType::StaticClass()), ServerPlayer(1), pawn);
    ASSERT_TRUE(pawn->IsDead());
    EXPECT_TRUE(Manager::IsPlayerEnabledForDynamicQuestSelection(ServerPlayer(1), Context()));
    Manager::EnableDynamicQuestSelectionForPlayer(ServerPlayer(1), false, Context());

    // activated: a new in-process change keeps the player out, a death disables him
    EXPECT_TRUE(Manager::EnableDynamicQuestSelectionManager(true, Context()));
    EXPECT_TRUE(Manager::IsDynamicQuestSelectionManagerEnabled(Context()));
    Item(0, BusyQuest)->SetInProcess(false);
    Item(0, BusyQuest)->SetInProcess(true);
    EXPECT_TRUE(manager->HasQuestInProcess(ServerPlayer(0)));
    const uint32 cycles = manager->GetNumProcessedCycles();
    ASSERT_TRUE(Manager::EnforceDynamicQuestSelectionForPlayer(ServerPlayer(0), Context()));
    TickFrames(3);
    EXPECT_EQ(manager->GetNumProcessedCycles(), cycles) << "busy: nobody collected, no task";
    Item(0, BusyQuest)->SetInProcess(false);
    ASSERT_FALSE(ServerPlayer(0)->m_questStateComponent->IsAnyQuestInProcess());
    EXPECT_FALSE(manager->HasQuestInProcess(ServerPlayer(0)));

    AQTestDamagePlayerPawn* own = ServerPawn(0);
    own->TakeDamage(500.0f, PointHit(500.0f, FName("Spine"), UQTestBluntDamageType::StaticClass()), ServerPlayer(0), own);
    ASSERT_TRUE(own->IsDead());
    EXPECT_FALSE(Manager::IsPlayerEnabledForDynamicQuestSelection(ServerPlayer(0), Context())) << "a death disables the player";
    EXPECT_FALSE(Manager::EnforceDynamicQuestSelectionForPlayer(ServerPlayer(0), Context()));
    Manager::EnableDynamicQuestSelectionForPlayer(ServerPlayer(0), true, Context());
    EXPECT_TRUE(Manager::IsPlayerEnabledForDynamicQuestSelection(ServerPlayer(0), Context())) << "a script enables him again";

    // deactivated after an activation: no cycle runs any more
    EXPECT_TRUE(Manager::EnableDynamicQuestSelectionManager(false, Context()));
    EXPECT_FALSE(manager->IsActive());
    const uint32 stopped = manager->GetNumProcessedCycles();
    const float timer = manager->GetTimeSinceUpdate();
    AdvanceSeconds(30.0f);
    EXPECT_EQ(manager->GetNumProcessedCycles(), stopped);
    EXPECT_EQ(manager->GetTimeSinceUpdate(), timer) << "the tick is off";
}

TEST_F(QQuestDynamicSelectionNetTest, CollectingDropsUnresolvedQuestsAndOffersDefaultQuestsOnlyToNonMembers)
{
    Start();
    Manager* manager = GetManager();
    Manager::EnableDynamicQuestSelectionForPlayer(ServerPlayer(0), true, Context());
    const FVector pawn = ServerPawn(0)->GetActorLocation();
    auto enforcedCycle = [&]() {
        m_log.Clear();
        ASSERT_TRUE(Manager::EnforceDynamicQuestSelectionForPlayer(ServerPlayer(0), Context()));
        TickFrames(1);
        ASSERT_TRUE(RunCycle());
    };

    // the near group runs nothing and names no default quest; the far group's default is unknown
    AQDynamicQuestSelectorActor* near = PlaceSelector(pawn + FVector(10, 0, 0), NearGroup);
    AQDynamicQuestSelectorActor* far = PlaceSelector(pawn + FVector(20, 0, 0), FarGroup, FName("QI_Nowhere"));
    PlaceSelector(pawn, NAME_None, DefaultQuest);                   // no group: skipped silently
    PlaceSelector(pawn, FName("group_missing"), DefaultQuest);      // no such group: skipped silently
    const uint32 cycles = manager->GetNumProcessedCycles();
    enforcedCycle();
    EXPECT_EQ(manager->GetNumProcessedCycles(), cycles) << "no selector took part: no task";
    EXPECT_TRUE(m_log.Contains(FString::Printf("UQQuestDynamicSelectionManagerComponent::UpdateCollectQuests. No quest is active within group and default "
                                               "quest is not defined. Selector will be ignored. Group=group_dyn_near, Actor=%s",
                                               *near->GetName()),
                               "LogQQuest", ELogVerbosity::Warning));
    EXPECT_TRUE(m_log.Contains(FString::Printf("UQQuestDynamicSelectionManagerComponent::UpdateCollectQuests. Default quest could not be found. Selector will be "
                                               "ignored. Group=group_dyn_far, Quest=QI_Nowhere, Actor=%s",
                                               *far->GetName()),
                               "LogQQuest", ELogVerbosity::Warning));
    EXPECT_EQ(m_log.Count("UQQuestDynamicSelectionManagerComponent::UpdateCollectQuests.", "LogQQuest"), 2) << "the others are skipped silently";

    // an active group quest whose hash no quest id was registered for is left out, not scored
    FQQuestGroupState unknown;
    unknown.m_questIdHash = 0x5eed1234;
    unknown.m_active = true;
    FQQuestGroup::SetGroupStates(FarGroup, unknown);
    enforcedCycle();
    EXPECT_TRUE(m_log.Contains("An active quest of the group has no known quest id and is left out. Group=group_dyn_far", "LogQQuest", ELogVerbosity::Warning));
    EXPECT_FALSE(m_log.Contains("Internal Error"));
    EXPECT_EQ(manager->GetNumProcessedCycles(), cycles) << "its only candidate dropped, the selector takes no part";

    // a known default quest is proposed as a default quest to a player outside the group
    near->m_defaultQuestId = DefaultQuest;
    enforcedCycle();
    EXPECT_EQ(manager->GetNumProcessedCycles(), cycles + 1);
    EXPECT_TRUE(Proposed(0, DefaultQuest));
    EXPECT_TRUE(Item(0, DefaultQuest)->IsActive());
    EXPECT_FALSE(FQQuestGroup::IsPlayerInGroup(NearGroup, ServerPlayer(0)));

    // a member of the group near a selector that offers only its default quest gets nothing from it,
    // and the level designers hear of it in the log and on the screen
    Item(0, DefaultQuest)->Reset(false);
    ASSERT_TRUE(FQQuestGroup::AddPlayerToGroup(NearGroup, ServerPlayer(0)));
    const bool recording = FDebugDrawRecorder::IsRecordingEnabled();
    FDebugDrawRecorder::SetRecordingEnabled(true);
    FOnScreenDebugMessages::Get().ClearOnScreenDebugMessages();
    enforcedCycle();
    FDebugDrawRecorder::SetRecordingEnabled(recording);
    const FString error = FString::Printf("UQQuestDynamicSelectionManager::UpdateCollectQuests. Player is part of the quest group but no quest was active for that "
                                          "group so the default quest got selected. Please contact Level Design. Player=%s, Group=group_dyn_near, Quest=QI_Dyn_Default",
                                          *ServerPlayer(0)->GetName());
    EXPECT_TRUE(m_log.Contains(error, "LogQQuest", ELogVerbosity::Error));
    ASSERT_EQ(FOnScreenDebugMessages::Get().GetPriorityMessages().Num(), 1);
    EXPECT_EQ(FOnScreenDebugMessages::Get().GetPriorityMessages()[0].ScreenMessage, error);
    EXPECT_EQ(FOnScreenDebugMessages::Get().GetPriorityMessages()[0].DisplayColor, FColor::Red);
    EXPECT_FLOAT_EQ(FOnScreenDebugMessages::Get().GetPriorityMessages()[0].TimeToDisplay, 30.0f);
    EXPECT_FALSE(Item(0, DefaultQuest)->IsActive()) << "nothing from that selector";
    FOnScreenDebugMessages::Get().ClearOnScreenDebugMessages();
}

TEST_F(QQuestDynamicSelectionNetTest, AManagerGoneWhileItsTaskRanReceivesNothingAndTheServerGoesOn)
{
    Start();
    Manager* manager = GetManager();
    PlaceNearAndFarSelectors();
    Manager::EnableDynamicQuestSelectionForPlayer(ServerPlayer(0), true, Context());
    Manager::EnforceDynamicQuestSelectionForPlayer(ServerPlayer(0), Context());
    // the manager's own tick, called by the test in place of a frame: collect and dispatch, no pump
    const int32 pending = FGameThreadTasks::GetNumPending();
    manager->TickComponent(FrameSeconds, LEVELTICK_All, nullptr);
    ASSERT_TRUE(manager->IsProcessing());
    // a map change takes the game mode's components while the worker scores
    manager->DestroyComponent();
    ASSERT_TRUE(WaitForHandBack(pending));
    m_log.Clear();
    FGameThreadTasks::Pump();
    EXPECT_TRUE(m_log.Contains("Internal Error. UQQuestDynamicSelectionManagerComponent::QQuestDynamicSelectionProcessTask::DoTask. Manager instance is invalid. "
                               "Manager component might be GCed before task started.",
                               "LogQQuest", ELogVerbosity::Warning));
    TickFrames(5);
    EXPECT_FALSE(Proposed(0, NearQuest));
    EXPECT_EQ(Manager::GetDynamicQuestSelectionManager(nullptr), nullptr);
    EXPECT_TRUE(m_log.Contains("UQQuestDynamicSelectionManagerComponent::GetDynamicQuestSelectionManager. Unable to retrieve world context. Context=None", "LogQQuest"));
}

TEST_F(QQuestDynamicSelectionNetTest, AClientWorldHasNoManager)
{
    Start();
    m_log.Clear();
    EXPECT_EQ(Manager::GetDynamicQuestSelectionManager(ClientController(0)), nullptr);
    EXPECT_TRUE(m_log.Contains(FString::Printf("UQQuestDynamicSelectionManagerComponent::GetDynamicQuestSelectionManager. World does not have a AQGameInfo assigned. Context=%s",
                                               *ClientController(0)->GetName()),
                               "LogQQuest", ELogVerbosity::Warning));
    EXPECT_FALSE(Manager::EnableDynamicQuestSelectionManager(true, ClientController(0)));
    EXPECT_FALSE(Manager::IsDynamicQuestSelectionManagerEnabled(ClientController(0)));
    EXPECT_FALSE(Manager::IsPlayerEnabledForDynamicQuestSelection(Cast<AQPlayerController>(ClientController(0)), ClientController(0)));
}

// The interval the timer uses, from the class default as set: zero, negative and tiny values are
// raised to the minimum with a warning, and the tick then ends.
TEST(QQuestDynamicSelectionIntervalTest, AnIntervalBelowTheMinimumIsRaisedWithAWarning)
{
    struct FCase
    {
        float set;
        float used;
        bool warned;
    };
    const FCase cases[] = {{5.0f, 5.0f, false}, {0.1f, 0.1f, false}, {0.0f, 0.1f, true}, {-3.0f, 0.1f, true}, {0.01f, 0.1f, true}};
    for (const FCase& c : cases)
    {
        FLogCapture log;
        Manager* manager = NewObject<Manager>(GetTransientPackage());
        manager->m_updateInterval = c.set;
        manager->PostInitProperties();  // as the object's initialisation runs it, with the value set
        EXPECT_FLOAT_EQ(manager->GetCurrentUpdateInterval(), c.used) << c.set;
        EXPECT_FLOAT_EQ(manager->GetTimeSinceUpdate(), c.used) << "the first idle tick runs a full pass";
        EXPECT_EQ(log.Contains("UQQuestDynamicSelectionManagerComponent::PostInitProperties. Update interval", "LogQQuest", ELogVerbosity::Warning), c.warned) << c.set;
        // a long frame ends too: whole intervals come off at once
        manager->TickComponent(1000.0f, LEVELTICK_All, nullptr);
        EXPECT_EQ(manager->GetState(), EQQuestSelectionState::Idle);
        EXPECT_LT(manager->GetTimeSinceUpdate(), c.used + 0.001f);
    }
}
