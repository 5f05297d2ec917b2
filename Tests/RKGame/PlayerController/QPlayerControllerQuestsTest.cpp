// The controller's quest and dialogue calls over the loopback network: the quest debug screen's group
// actions only from a cheat player and only on what resolves, the developer's quest commands where
// they run (a server-side group command through the console route, a quest command on the client
// through the server's console line for it), the replicated quest records reaching the client's
// quests, the dynamic quest selection's view, and the dialogue the server starts on the client.
#include "PlayerController/QPlayerController.h"

#include "Debug/DebugDrawRecorder.h"
#include "DialogueSystem/QDialogue.h"
#include "DialogueSystem/QDialogueManager.h"
#include "GameFramework/LocalPlayer.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestGroup.h"
#include "QuestSystem/QQuestIdHash.h"
#include "Core/Logging/LogCapture.h"
#include "CoreUObject/GarbageCollection.h"
#include "RKGame/Pawn/PawnDamageTestSupport.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The same two ids travel in two forms: as names in console lines and server-side lookups, and as
// QGetQuestIdHash values in the debug action and the replicated records. A test that mixes the
// forms must start from the same name.
const FName Group("group_harbor");
const FName Quest("quest_lighthouse");
}  // namespace

// Fixture for one joined player, seen from both ends: m_server is the controller on the server and
// m_remote is the same player's controller on the client. The tests call on one and check on the
// other, with frames ticked in between so that calls and replicated data arrive.
class QPlayerControllerQuestsTest : public FOnePlayerNetTest
{
protected:
    // A group that knows the quest (inactive, not completed) and nobody in it.
    static FQQuestGroupState* MakeGroupQuest()
    {
        FQQuestGroupState state;
        state.m_questIdHash = QGetQuestIdHash(Quest);
        FQQuestGroup::SetGroupStates(Group, state);
        // The pointer comes from looking the quest up again, not from the local above, so the
        // tests watch the group's stored entry and see what a server call changes in it.
        return FQQuestGroup::FindGroup(Group, false)->FindGroupQuest(Quest);
    }
};

// Covers both ways an action takes effect: directly on the group's state while the group is empty,
// and through a member's quest item once a player has joined.
TEST_F(QPlayerControllerQuestsTest, AGroupQuestActionOfACheatPlayerChangesTheGroupQuest)
{
    Join(true);
    FQQuestGroupState* state = MakeGroupQuest();
    // The loop below dereferences this pointer, so a missing entry has to end the test here.
    ASSERT_NE(state, nullptr);
    const uint32 groupHash = QGetQuestIdHash(Group);
    const uint32 questHash = QGetQuestIdHash(Quest);

    // nobody in the group: the state itself
    struct FStep
    {
        EQQuestDebugGroupAction action;
        bool active;
        bool completed;
    };
    // The steps build on each other, so their order matters. Complete leaves the quest active
    // (true, true), Uncomplete takes back the completion alone (true, false), and Deactivate ends
    // where the test began (false, false).
    const FStep steps[] = {
        {EQQuestDebugGroupAction::Activate, true, false},
        {EQQuestDebugGroupAction::Complete, true, true},
        {EQQuestDebugGroupAction::Uncomplete, true, false},
        {EQQuestDebugGroupAction::Deactivate, false, false},
    };
    for (const FStep& step : steps)
    {
        // The call is made on the client's controller and its effect is read from the server's
        // group state. That works without replication because both ends of the loopback network
        // live in one process. The action crosses as a raw uint8, which is why the server also has
        // to cope with values outside the enum.
        m_remote->ServerDebugGroupQuestAction(groupHash, questHash, static_cast<uint8>(step.action));
        TickFrames(3);
        EXPECT_EQ(state->m_active, step.active) << static_cast<int32>(step.action);
        EXPECT_EQ(state->m_completed, step.completed) << static_cast<int32>(step.action);
    }

    // with a member: through the member's quest item, which the group's state follows
    FQS_QuestItem* item = m_server->m_questStateComponent->AddQuestItem(Quest);
    ASSERT_TRUE(FQQuestGroup::AddPlayerToGroup(Group, m_server));
    m_remote->ServerDebugGroupQuestAction(groupHash, questHash, static_cast<uint8>(EQQuestDebugGroupAction::Activate));
    TickFrames(3);
    EXPECT_TRUE(item->IsActive());
    // The entry is looked up afresh instead of read through the earlier pointer, so this check
    // does not depend on the entry having stayed in place when the member joined.
    EXPECT_TRUE(FQQuestGroup::FindGroup(Group, false)->FindGroupQuest(Quest)->m_active);
}

TEST_F(QPlayerControllerQuestsTest, AGroupQuestActionIsRefusedWithoutCheatsAndLoggedWhenNothingResolves)
{
    Join(false);
    // The group and the quest both resolve here, which leaves the missing cheats as the one reason
    // for the first refusal.
    FQQuestGroupState* state = MakeGroupQuest();
    m_remote->ServerDebugGroupQuestAction(QGetQuestIdHash(Group), QGetQuestIdHash(Quest), static_cast<uint8>(EQQuestDebugGroupAction::Activate));
    TickFrames(3);
    EXPECT_FALSE(state->m_active);
    EXPECT_TRUE(m_log.Contains("asked for a group quest action without cheats", "LogQPlayerController", ELogVerbosity::Warning));

    // a cheat player's calls that resolve nothing
    m_server->AddCheats(true);
    const FString prefix = "Call failed. ";
    struct FCase
    {
        const char* what;
        uint32 groupHash;
        uint32 questHash;
        uint8 action;
        const char* expected;
        // Text that must be absent from the log, which pins the order of the checks. A null
        // pointer means the case makes no such check.
        const char* notExpected;
    };
    // Together the cases fix the order action, group, quest. With action 4 and hashes 12345 and
    // 678 everything is wrong, yet the action alone is reported; with action 0 and the same hashes
    // the group is reported and the quest is not. 255 is the largest value the uint8 parameter can
    // carry.
    const FCase cases[] = {
        {"action 4 with nothing resolving", 12345u, 678u, 4, "Invalid action index (>= EQQuestDebugGroupAction::MAX).", "Unknown quest group id."},
        {"action 255", QGetQuestIdHash(Group), QGetQuestIdHash(Quest), 255, "Invalid action index (>= EQQuestDebugGroupAction::MAX).", nullptr},
        {"an unknown group hash", 12345u, 678u, 0, "Unknown quest group id.", "Unknown quest id."},
        {"no group hash", 0u, QGetQuestIdHash(Quest), 0, "Unknown quest group id.", nullptr},
        {"a quest id hashed but no group of that id", QGetQuestIdHash(Quest), QGetQuestIdHash(Quest), 0, "Unknown quest group id.", nullptr},
        {"an unknown quest hash", QGetQuestIdHash(Group), 678u, 0, "Unknown quest id.", nullptr},
    };
    for (const FCase& c : cases)
    {
        // Several cases expect the same text, so a line left from the previous case would let the
        // next one pass without logging anything.
        m_log.Clear();
        Send([&] { m_remote->ServerDebugGroupQuestAction(c.groupHash, c.questHash, c.action); });
        EXPECT_TRUE(m_log.Contains(*(prefix + c.expected), "LogQQuest", ELogVerbosity::Warning)) << c.what;
        if (c.notExpected) { EXPECT_FALSE(m_log.Contains(*(prefix + c.notExpected))) << c.what; }
        // Some cases carry the real hash of the group, of the quest or of both, so a refusal that
        // still applied the action would show up here.
        EXPECT_FALSE(state->m_active) << c.what;
    }
}

TEST_F(QPlayerControllerQuestsTest, QuestGroupCommandsRunOnTheServerThroughTheConsoleRoute)
{
    Join(true);
    struct FStep
    {
        const char* line;
        const char* expected;
        // Whether the player is expected to be in group_harbor after the line has run, whichever
        // group the line itself names.
        bool member;
    };
    // Each line relies on the membership left by the one before: the first join succeeds and the
    // second is ignored, then the first leave succeeds and the second fails.
    const FStep steps[] = {
        {"JoinQuestGroup group_harbor", "JoinQuestGroup succeeded...", true},
        {"JoinQuestGroup group_harbor", "JoinQuestGroup ignored...Player is already member of the group", true},
        {"LeaveQuestGroup group_harbor", "LeaveQuestGroup succeeded...", false},
        {"LeaveQuestGroup group_harbor", "LeaveQuestGroup failed...Group does not exist or player was no member of that group", false},
        {"LeaveQuestGroup group_nobody_named", "LeaveQuestGroup failed...Group does not exist or player was no member of that group", false},
    };
    for (const FStep& step : steps)
    {
        m_log.Clear();
        // The line is sent from the client, while membership is checked for the server's
        // controller, because that is the player the group holds.
        m_remote->ServerCommand(step.line);
        TickFrames(3);
        EXPECT_TRUE(m_log.Contains(step.expected, "LogQPlayerController", ELogVerbosity::Display)) << step.line;
        EXPECT_EQ(FQQuestGroup::IsPlayerInGroup(Group, m_server), step.member) << step.line;
    }
    EXPECT_TRUE(FQQuestGroup::DoesGroupExist(Group)) << "an empty group stays";
    // A failed leave must not create the group it names as a side effect.
    EXPECT_FALSE(FQQuestGroup::DoesGroupExist(FName("group_nobody_named")));

    // on the client, with an empty group, or with one too long: only the warning
    const FString tooLong = FString::ChrN(AQPlayerController::MaxQuestGroupIdLength + 1, 'g');
    struct FCase
    {
        AQPlayerController* controller;
        FString group;
    };
    // One valid id on the wrong side, then two bad ids on the right side. All three end in the
    // same warning, so none of them may reach the group code.
    const FCase cases[] = {{m_remote, "group_harbor"}, {m_server, ""}, {m_server, tooLong}};
    for (const FCase& c : cases)
    {
        m_log.Clear();
        // Both commands run before the checks. Their warnings begin with the command's own name,
        // so one cannot be mistaken for the other.
        c.controller->JoinQuestGroup(c.group);
        c.controller->LeaveQuestGroup(c.group);
        EXPECT_TRUE(m_log.Contains("JoinQuestGroup must be executed server side (use ServerCommand) and with a valid group id", "LogQPlayerController",
                                   ELogVerbosity::Warning))
            << c.group.Len();
        EXPECT_TRUE(m_log.Contains("LeaveQuestGroup must be executed server side (use ServerCommand) and with a valid group id", "LogQPlayerController",
                                   ELogVerbosity::Warning))
            << c.group.Len();
        EXPECT_FALSE(FQQuestGroup::IsPlayerInGroup(Group, m_server));
    }
    // FNAME_Find looks the text up without adding it to the name table, so the check does not
    // itself register the overlong name.
    EXPECT_FALSE(FQQuestGroup::DoesGroupExist(FName(*tooLong, FNAME_Find)));
}

TEST_F(QPlayerControllerQuestsTest, TheServersConsoleLineForAPlayerRunsOnThatPlayersMachine)
{
    Join(false);
    // a client process gives its controller the machine's local player; the loopback client has none
    if (!m_remote->Player) m_remote->SetPlayer(NewObject<ULocalPlayer>());
    // The client and the server each get their own item for the same quest, which is how the test
    // can tell on which machine the command ran. The name has to be the one TestQuest activates.
    FQS_QuestItem* clientQuest = m_remote->m_questStateComponent->AddQuestItem(FName("red_bar_clear_raiders"));
    FQS_QuestItem* serverQuest = m_server->m_questStateComponent->AddQuestItem(FName("red_bar_clear_raiders"));
    FQS_QuestItem* other = m_remote->m_questStateComponent->AddQuestItem(Quest);
    TArray<FQS_QuestItem*> committed;
    // The tracker's delegate is static, so commits from both ends of the loopback land in this one
    // list. Finding exactly the client's item in it therefore also shows that the server committed
    // nothing.
    const FDelegateHandle handle = FQQuestStateChangesTracker::OnChangesCommitted.AddLambda(
        [&committed](FQS_QuestItem* item, const FQQuestStateChanges&, EQQuestChangeEventType) { committed.Add(item); });

    m_server->ClientConsoleCommand("TestQuest");
    TickFrames(3);
    EXPECT_TRUE(clientQuest->IsActive());
    EXPECT_FALSE(serverQuest->IsActive()) << "the line runs on the player's machine only";
    EXPECT_EQ(committed, TArray<FQS_QuestItem*>({clientQuest})) << "the change is committed at once";
    EXPECT_TRUE(m_log.Contains("Activating Quest: red_bar_clear_raiders", "LogQPlayerController", ELogVerbosity::Display));

    m_server->ClientConsoleCommand("ActivateQuest quest_unknown");
    TickFrames(3);
    EXPECT_TRUE(m_log.Contains("Activating Quest Failed. Quest does not exist. Quest: quest_unknown", "LogQPlayerController", ELogVerbosity::Warning));
    // This quest exists on the client but was not named by the command, so a failed lookup must
    // not fall back to it.
    EXPECT_FALSE(other->IsActive());
    // The lambda holds a reference to the local array while the delegate outlives the test, so it
    // has to be removed before the array goes out of scope.
    FQQuestStateChangesTracker::OnChangesCommitted.Remove(handle);
}

// Two replicated arrays feed the client's quests, m_questStateNonshared and m_questState. Each is
// filled on the server and must reach the matching item on the client by its id hash.
TEST_F(QPlayerControllerQuestsTest, ThePlayersReplicatedQuestRecordsReachItsQuestsOnTheClient)
{
    Join(false);
    FQS_QuestItem* lighthouse = m_remote->m_questStateComponent->AddQuestItem(Quest);
    FQS_QuestItem* harbor = m_remote->m_questStateComponent->AddQuestItem(FName("quest_harbor"));
    int32 commits = 0;
    const FDelegateHandle handle =
        FQQuestStateChangesTracker::OnChangesCommitted.AddLambda([&commits](FQS_QuestItem*, const FQQuestStateChanges&, EQQuestChangeEventType) { ++commits; });

    FQS_QuestState shared;
    shared.m_questIdHash = QGetQuestIdHash(Quest);
    shared.m_active = true;
    shared.m_completed = true;
    shared.m_amountCompleted = 3;
    // No quest item on the client matches this hash. The record still arrives, but it must change
    // nothing and commit nothing.
    FQS_QuestState unknown;
    unknown.m_questIdHash = QGetQuestIdHash(FName("quest_nobody_has"));
    unknown.m_active = true;
    for (const FQS_QuestState& record : {shared, unknown})
    {
        m_server->m_questStateNonshared.m_items.Add(record);
        // The element inside the array is marked, not the loop's copy. Replication of such an
        // array goes by dirty marks, so an added record has to be marked to be sent.
        m_server->m_questStateNonshared.MarkItemDirty(m_server->m_questStateNonshared.m_items.Last());
    }
    TickFrames(4);
    EXPECT_TRUE(lighthouse->IsActive());
    EXPECT_TRUE(lighthouse->IsCompleted());
    EXPECT_EQ(lighthouse->m_amountCompleted, 3);
    EXPECT_FALSE(harbor->IsActive()) << "a record finds only its own quest";
    // One commit for the known record, although it changed three values, and none for the unknown
    // one.
    EXPECT_EQ(commits, 1);

    FQQuestStatePlayer own;
    own.m_questIdHash = QGetQuestIdHash(FName("quest_harbor"));
    own.m_inProcess = true;
    m_server->m_questState.m_items.Add(own);
    m_server->m_questState.MarkItemDirty(m_server->m_questState.m_items.Last());
    TickFrames(4);
    EXPECT_TRUE(harbor->IsInProcess());
    EXPECT_FALSE(lighthouse->IsInProcess());
    // The second array adds one commit for the harbor quest, 1 + 1 = 2; the lighthouse records
    // that arrived earlier are not committed again.
    EXPECT_EQ(commits, 2);
    FQQuestStateChangesTracker::OnChangesCommitted.Remove(handle);
}

// Uses the fixture that gives the player a pawn, because the lines are drawn from the pawn's
// location.
class QPlayerControllerQuestVisualsTest : public FPawnDamageNetTest
{
};

TEST_F(QPlayerControllerQuestVisualsTest, TheDynamicQuestSelectionIsDrawnFromThePlayersPawnAndListed)
{
    StartServer(1);
    TickFrames(5);
    AQPlayerController* server = Cast<AQPlayerController>(ServerControllerOf(0));
    AQPlayerController* remote = Cast<AQPlayerController>(ClientController(0));
    ASSERT_NE(server, nullptr);
    ASSERT_NE(remote, nullptr);
    ASSERT_NE(remote->GetPawn(), nullptr);
    // Recording is a static switch, not a setting of one recorder. It has to be on before the call
    // draws anything, and it is turned off again at the end for the tests that follow.
    FDebugDrawRecorder::SetRecordingEnabled(true);
    FQQuestDebugDataDynamicVisuals best;
    // This flag decides the colour: the best entry is drawn blue, the other, which leaves the flag
    // at its default, red.
    best.m_isBest = true;
    best.m_text = "quest_lighthouse 0.9";
    best.m_endLocation = FVector(100, 0, 0);
    FQQuestDebugDataDynamicVisuals other;
    other.m_text = "quest_harbor 0.4";
    other.m_endLocation = FVector(0, 200, 0);

    server->ClientDebugDynamicQuestVisuals({best, other});
    TickFrames(3);
    FDebugDrawRecorder* recorder = FDebugDrawRecorder::Get(ClientWorld(0));
    const TArray<const FDebugDrawItem*> lines = recorder->GetItems(EDebugDrawShape::Line);
    // The checks below index into the array, so a wrong count has to stop the test first.
    ASSERT_EQ(lines.Num(), 2);
    // from where the pawn was (it may have settled a little since)
    EXPECT_EQ(FVector(lines[0]->Points[0].X, lines[0]->Points[0].Y, 0), FVector(remote->GetPawn()->GetActorLocation().X, remote->GetPawn()->GetActorLocation().Y, 0));
    EXPECT_NEAR(lines[0]->Points[0].Z, remote->GetPawn()->GetActorLocation().Z, 100.0f);
    EXPECT_EQ(lines[0]->Points[1], best.m_endLocation);
    EXPECT_EQ(lines[0]->Color, FColor::Blue);
    EXPECT_EQ(lines[1]->Color, FColor::Red);
    EXPECT_FLOAT_EQ(lines[0]->LifeTime, AQPlayerController::DynamicQuestVisualsSeconds);
    const TArray<const FDebugDrawItem*> strings = recorder->GetItems(EDebugDrawShape::String);
    ASSERT_EQ(strings.Num(), 2);
    EXPECT_EQ(strings[1]->Text, other.m_text);
    // One string holds the headline and then each entry's text in the order passed, every line
    // ended by a carriage return and a line feed.
    EXPECT_TRUE(m_log.Contains("Dynamic Quest Selection Manager Result:\r\nquest_lighthouse 0.9\r\nquest_harbor 0.4\r\n"));
    EXPECT_TRUE(FDebugDrawRecorder::Get(ServerWorld())->GetItems().IsEmpty()) << "drawn on the player's machine only";

    // an empty selection still lists the headline
    m_log.Clear();
    server->ClientDebugDynamicQuestVisuals({});
    TickFrames(3);
    EXPECT_TRUE(m_log.Contains("Dynamic Quest Selection Manager Result:\r\n"));

    // without a pawn: nothing
    server->UnPossess();
    TickFrames(4);
    ASSERT_EQ(remote->GetPawn(), nullptr);
    recorder->Clear();
    m_log.Clear();
    // The same entry drew a line while there was a pawn, so the missing pawn is the one
    // difference.
    server->ClientDebugDynamicQuestVisuals({best});
    TickFrames(3);
    EXPECT_EQ(recorder->Num(EDebugDrawShape::Line), 0);
    EXPECT_FALSE(m_log.Contains("Dynamic Quest Selection Manager Result:"));
    FDebugDrawRecorder::SetRecordingEnabled(false);
}

TEST_F(QPlayerControllerQuestsTest, TheServerStartsADialogueWithThePlayersManagerOnItsMachine)
{
    FScopedTestContent content;
    // a start node whose one sentence waits for the player: the dialogue keeps running
    content.Write("/Game/Dialogue/DLG_Harbor", R"({"type":"Dialogue","nodes":[
        {"name":"Start","class":"/Script/RKGame.QDialogueNodeSelect","connections":[{"pin":"Out","target":"Ask","targetPin":"In"}]},
        {"name":"Ask","class":"/Script/RKGame.QDialogueNodeActionTriggerSentence","properties":{"Sentence":"Hello?"}}]})");
    UQDialogue* dialogue = LoadObject<UQDialogue>(nullptr, "/Game/Dialogue/DLG_Harbor.DLG_Harbor");
    ASSERT_NE(dialogue, nullptr);
    Join(false);
    // The partner is replicated so that a reference to it can be sent. The client resolves it to
    // its own copy, which must exist before the dialogue starts, hence the frames and the assert.
    ANetTestActor* partner = SpawnReplicated<ANetTestActor>();
    TickFrames(4);
    AActor* clientPartner = FindClientCopy(0, partner);
    ASSERT_NE(clientPartner, nullptr);
    UQDialogueManager* manager = UQDialogueManager::GetDialogueManager(m_remote);
    ASSERT_NE(manager, nullptr);

    // no partner: refused by the player's manager
    m_server->StartDialogue(dialogue, nullptr, nullptr, nullptr, nullptr, "BP_Trigger", true);
    TickFrames(3);
    EXPECT_FALSE(manager->IsDialogueRunning());
    EXPECT_TRUE(m_log.Contains("Unable to start dialogue: No other dialogue partner specified. Dialogue=DLG_Harbor. Called from Actor: BP_Trigger",
                               "LogQDialogue", ELogVerbosity::Error));

    // the client's manager runs it, with the client's controller as the player
    m_server->StartDialogue(dialogue, nullptr, partner, nullptr, nullptr, "BP_Trigger", true);
    TickFrames(3);
    ASSERT_TRUE(manager->IsDialogueRunning());
    // The asset compares equal by pointer because both ends share one process and one loaded
    // object. The partner does not: each world has its own actor.
    EXPECT_EQ(manager->GetCurrentContext().m_dialogue, dialogue);
    EXPECT_EQ(manager->GetCurrentContext().m_player.Get(), m_remote);
    // The argument after the dialogue fills m_character1 and the next one m_character2. Here they
    // are null and the partner, so the first stays unset and the second is the client's copy.
    EXPECT_FALSE(manager->GetCurrentContext().m_character1.IsValid());
    EXPECT_EQ(manager->GetCurrentContext().m_character2.Get(), clientPartner);
    EXPECT_FALSE(UQDialogueManager::GetDialogueManager(m_server)->IsDialogueRunning()) << "not on the server";

    // one at a time
    AdvanceSeconds(3.0f);
    m_log.Clear();
    m_server->StartDialogue(dialogue, partner, nullptr, nullptr, nullptr, "BP_Other", false);
    TickFrames(3);
    EXPECT_TRUE(m_log.Contains("Another dialogue is already running: Dialogue=DLG_Harbor. Called from Actor: BP_Other", "LogQDialogue",
                               ELogVerbosity::Warning));
    // The second call passed the partner as the first character and nobody as the second. The
    // partner still standing in the second place shows that the running context was not
    // overwritten.
    EXPECT_EQ(manager->GetCurrentContext().m_character2.Get(), clientPartner);
}

TEST(QPlayerControllerDialogueTest, WithoutADialogueManagerTheStartIsAWarning)
{
    FLogCapture log;
    UWorld* world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/DialogueMap");
    world->SetNetMode(NM_Standalone);
    AQPlayerController* controller = world->SpawnActor<AQPlayerController>();
    ASSERT_NE(controller, nullptr);
    // The controller is its own partner here, so the start cannot fail for want of one and the
    // missing manager is what gets reported.
    controller->StartDialogue(NewObject<UQDialogue>(), controller, nullptr, nullptr, nullptr, "Caller", false);
    EXPECT_TRUE(log.Contains(*FString::Printf("AQPawnPlayer::StartDialogue. Unable to start dialogue. Dialogue manager missing in world of actor: %s",
                                              *controller->GetName()),
                             "LogQHUD", ELogVerbosity::Warning));
    world->DestroyWorld();
    // Collecting after the world is destroyed keeps its objects and the loose dialogue from
    // lingering into later tests.
    CollectGarbage();
}
