// The game state over the loopback network: its managers, the -QFlag= flags and the session id on
// server and client, the statistics tables, a second game state in one world, and what it carries
// for the quests, the HUD markers and the loot.
#include "CoreGame/QGameReplicationInfo.h"

#include "AI/Replication/QAIMovementReplicationHandler.h"
#include "Actor/QActorPoolManager.h"
#include "Loot/QLootManager.h"
#include "Core/Logging/LogCapture.h"
#include "CoreUObject/Package.h"
#include "Core/Misc/App.h"
#include "CoreGame/QTeamInfo.h"
#include "GUI/Marker/QHUDMarkerComponent.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestCollection.h"
#include "DialogueSystem/QDialogueManager.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "RKGame/TestSupport/MarkedTestActor.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "SlomoSystem/QSlomoManager.h"
#include "Statistics/Achievements/QAchievementsSystem.h"
#include "Statistics/Challenges/QChallengesSystem.h"

// Starts a server, with a client where a test needs one, in a single process, changes the server's
// game state, ticks frames and then reads the client's copy to see what arrived. World settings
// are supplied through a hook that is assigned before the server starts, because the game state
// takes its quest collection and tables from them. The quest tests extend the plain fixture with a
// collection and a listener that live from set-up to tear-down. Several checks rely on static
// delegates and log captures, which see server and client alike, so they compare which object or
// message turned up and how often.
class QGameReplicationInfoTest : public FGameFrameworkNetTest
{
};

namespace
{
// Counts whose quests were reloaded.
class UQQuestReloadListener : public UObject
{
    DECLARE_CLASS(UQQuestReloadListener, UObject)

public:
    using Super::Super;
    // Every call adds an entry, even for a player already listed, so the length of the array is
    // the number of reloads and a second rebuild for the same player shows.
    void OnQuestsReloaded(AQPlayerController* player) { m_players.Add(player); }
    TArray<AQPlayerController*> m_players;
};
}
IMPLEMENT_CLASS(UQQuestReloadListener, "/Script/RKGameTests", CLASS_None)

class QGameStateQuestsTest : public QGameReplicationInfoTest
{
protected:
    // The base fixture comes first. The collection and the hook are ready before a test calls
    // StartServer.
    void SetUp() override
    {
        QGameReplicationInfoTest::SetUp();
        // an asset: clients find it by its path
        m_collection = NewObject<UQQuestCollection>(CreatePackage(nullptr, "/Game/Tests/Quests/QC_Test"), UQQuestCollection::StaticClass(),
                                                    FName("QC_Test"), RF_Public | RF_Standalone);
        // The fixture is not a UObject, so the garbage collector does not see its raw pointers;
        // the root set keeps the collection alive between frames. The listener is rooted for the
        // same reason.
        m_collection->AddToRoot();
        // The lambda captures the fixture and reads m_collection when it runs, so the world gets
        // whatever the member points to at that moment.
        m_setUpWorldSettings = [this](AQWorldSettings& settings) { settings.m_levelQuestCollection = m_collection; };
        m_listener = NewObject<UQQuestReloadListener>(GetTransientPackage());
        m_listener->AddToRoot();
        // The delegate is static and outlives the fixture, so this binding has to be undone in
        // TearDown.
        UQQuestStateComponent::OnQuestsReloaded.AddDynamic(m_listener, &UQQuestReloadListener::OnQuestsReloaded);
    }
    void TearDown() override
    {
        // Unbinding comes before unrooting: a binding left on the static delegate would carry over
        // into the next test, aimed at an object that may be collected.
        UQQuestStateComponent::OnQuestsReloaded.RemoveAll(m_listener);
        m_listener->RemoveFromRoot();
        m_collection->RemoveFromRoot();
        // The base is torn down last, the reverse of the order in SetUp.
        QGameReplicationInfoTest::TearDown();
    }
    // The server's first team, which replicates.
    void GiveTheServerATeam()
    {
        AQTeamInfo* team = ServerWorld()->SpawnActor<AQTeamInfo>(AQTeamInfo::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
        ServerGameState()->SetTeam(0, team);
        // The frames give the team actor and the game state's reference to it time to reach the
        // clients.
        TickFrames(3);
    }

    UQQuestCollection* m_collection = nullptr;
    UQQuestReloadListener* m_listener = nullptr;
};

TEST_F(QGameStateQuestsTest, TheServerTakesTheWorldsQuestCollection)
{
    StartServer(0);
    EXPECT_EQ(ServerGameState()->m_questCollection, m_collection);
    // The lookup accepts an object that lives in a world and finds the collection through it; the
    // null case below has no world to start from, so it returns null and logs an error.
    EXPECT_EQ(UQQuestCollection::GetQuestCollection(ServerGameState()), m_collection);

    FLogCapture log;
    EXPECT_EQ(UQQuestCollection::GetQuestCollection(nullptr), nullptr);
    EXPECT_TRUE(log.Contains("UQQuestCollection::GetQuestCollection. Unable to retrieve context world. contextOject=None", "LogQQuest",
                             ELogVerbosity::Error));
}

TEST_F(QGameStateQuestsTest, AClientRebuildsItsQuestsOnceWhenTeamsAndCollectionAreThere)
{
    StartServer(1);
    GiveTheServerATeam();
    AQGameReplicationInfo* client = ClientGameState(0);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->m_questCollection, m_collection) << "the collection travels with the game state";
    // The teams are copied and put back further down, so an empty array here would make the later
    // steps meaningless.
    ASSERT_FALSE(client->m_teams.IsEmpty());
    AQPlayerController* player = Cast<AQPlayerController>(ClientController(0));
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->m_questStateComponent, nullptr);

    // the arrival order of game state and controller decides whether that happened already: start over
    AQGameReplicationInfo::ResetForTests();
    // A rebuild announced while the client was connecting would otherwise still be in the list and
    // fail the emptiness checks.
    m_listener->m_players.Reset();
    // This has to be a copy, not a reference, since the next step empties the original.
    const TArray<AQTeamInfo*> teams = client->m_teams;
    client->m_teams.Reset();
    // The notify is called by hand, because writing to the client's fields locally replicates
    // nothing and so triggers no notify.
    client->OnRep_QuestCollection();
    EXPECT_TRUE(m_listener->m_players.IsEmpty()) << "not without teams";
    client->m_teams = teams;
    // Now the opposite gap: the teams are back and the collection is absent.
    client->m_questCollection = nullptr;
    client->OnRep_QuestCollection();
    EXPECT_TRUE(m_listener->m_players.IsEmpty()) << "not without a collection";

    // the teams arriving after the collection rebuild the quests
    client->m_questCollection = m_collection;
    client->OnRep_Teams();
    // Comparing whole arrays checks two things at once: there was exactly one announcement, and it
    // named the client's controller, not the server's controller for the same player.
    EXPECT_EQ(m_listener->m_players, TArray<AQPlayerController*>{player});
    // once per game state
    client->OnRep_QuestCollection();
    // Both conditions still hold and both notifies run again, yet the count stays at 1.
    client->OnRep_Teams();
    EXPECT_EQ(m_listener->m_players.Num(), 1);
}

TEST_F(QGameStateQuestsTest, SharedQuestStatesAndQuestDebugDataReachTheClients)
{
    StartServer(1);
    GiveTheServerATeam();
    AQGameReplicationInfo* server = ServerGameState();
    // The reference points into the array's storage, so another add could invalidate it. The
    // record is filled in and marked before anything else is added.
    FQS_QuestState& record = server->m_questStateShared.m_items.Emplace_GetRef();
    record.m_questIdHash = 1234;
    record.m_active = true;
    record.m_tier = EQRewardTier::Silver;
    record.m_contributionState.m_progressMax = 10;
    // Marking the item tells the replicated array that it changed; it comes after the last field
    // is written so that the finished record is what gets sent.
    server->m_questStateShared.MarkItemDirty(record);

    TArray<AQGameReplicationInfo*> announced;
    // The delegate is static, so game states on both sides of the connection would report into
    // this one list.
    const FDelegateHandle handle = AQGameReplicationInfo::OnQuestDebugDataChanged.AddLambda([&](AQGameReplicationInfo* state) { announced.Add(state); });
    FQQuestDebugDataGroup& group = server->m_questDebugData.m_items.Emplace_GetRef();
    group.m_group = 77;
    group.m_quests.Add(FQQuestDebugDataGroupQuest{1234, true, false, EQRewardTier::Gold});
    server->m_questDebugData.MarkItemDirty(group);
    TickFrames(3);

    AQGameReplicationInfo* client = ClientGameState(0);
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(client->m_questStateShared.m_items.Num(), 1);
    const FQS_QuestState& received = client->m_questStateShared.m_items[0];
    EXPECT_EQ(received.m_questIdHash, 1234u);
    EXPECT_TRUE(received.m_active);
    EXPECT_EQ(received.m_tier, EQRewardTier::Silver);
    EXPECT_EQ(received.m_contributionState.m_progressMax, 10);
    ASSERT_EQ(client->m_questDebugData.m_items.Num(), 1);
    EXPECT_EQ(client->m_questDebugData.m_items[0].m_group, 77u);
    ASSERT_EQ(client->m_questDebugData.m_items[0].m_quests.Num(), 1);
    EXPECT_EQ(client->m_questDebugData.m_items[0].m_quests[0].m_tier, EQRewardTier::Gold);
    // One entry, and it is the client: the server's own edit announces nothing, and one arriving
    // group announces once.
    EXPECT_EQ(announced, TArray<AQGameReplicationInfo*>{client});
    AQGameReplicationInfo::OnQuestDebugDataChanged.Remove(handle);
}

TEST_F(QGameReplicationInfoTest, GlobalHudMarkersShowOnEveryClient)
{
    StartServer(1);
    AQMarkedTestActor* marked = SpawnReplicated<AQMarkedTestActor>();
    AQMarkedTestActor* other = SpawnReplicated<AQMarkedTestActor>();
    // Both actors get time to appear on the client before any record refers to their marker
    // components.
    TickFrames(3);
    FQHUDMarkerRepDataArray& markers = ServerGameState()->m_hudMarkerGlobal;
    // The second argument is the shown state and the third allows a new record to be added. The
    // result tells whether a record was set.
    EXPECT_TRUE(markers.SetValueForActor(marked->m_marker, true, true));
    EXPECT_FALSE(markers.SetValueForActor(other->m_marker, true, false)) << "no record and no adding";
    EXPECT_FALSE(markers.SetValueForActor(nullptr, true, true));
    // This adds a record that says hidden, so the client's marker staying off below comes from a
    // record and not from the lack of one.
    EXPECT_TRUE(markers.SetValueForActor(other->m_marker, false, true));
    TickFrames(3);
    AQMarkedTestActor* markedCopy = FindClientCopy(0, marked);
    AQMarkedTestActor* otherCopy = FindClientCopy(0, other);
    ASSERT_NE(markedCopy, nullptr);
    ASSERT_NE(otherCopy, nullptr);
    EXPECT_TRUE(markedCopy->m_marker->IsShown());
    EXPECT_FALSE(otherCopy->m_marker->IsShown());

    // one record per component, kept in order
    EXPECT_TRUE(markers.SetValueForActor(marked->m_marker, false, true));
    EXPECT_TRUE(markers.SetValueForActor(other->m_marker, true, true));
    ASSERT_EQ(markers.m_items.Num(), 2);
    EXPECT_EQ(markers.m_items[0].m_owner, marked->m_marker);
    TickFrames(3);
    EXPECT_FALSE(markedCopy->m_marker->IsShown());
    EXPECT_TRUE(otherCopy->m_marker->IsShown());

    markers.RemoveForActor(marked->m_marker);
    // Removing null must leave the list alone: 2 records minus the first marker's leaves 1.
    markers.RemoveForActor(nullptr);
    ASSERT_EQ(markers.m_items.Num(), 1);
    EXPECT_EQ(markers.m_items[0].m_owner, other->m_marker);
    TickFrames(3);
    // The removal itself replicates, so the client does not keep a stale record.
    EXPECT_EQ(ClientGameState(0)->m_hudMarkerGlobal.m_items.Num(), 1);
}

TEST_F(QGameReplicationInfoTest, TheLootRecordsReachTheClientsAndTheModSlotNamesStayOnTheServer)
{
    StartServer(1);
    AQGameReplicationInfo* server = ServerGameState();
    FQDynamicLootPositionItem& loot = server->m_dynamicLoot.m_items.Emplace_GetRef();
    loot.m_dynamicLootID = 3;
    // A value other than zero is needed here, or the client's 0 below would not show that the
    // lifetime was held back.
    loot.m_remainingLifetime = 12.0f;
    server->m_dynamicLoot.MarkItemDirty(loot);
    FQLootPropertyOverride& physics = server->m_lootPropertyOverrides.m_items.Emplace_GetRef();
    physics.m_positionIndex = 2;
    server->m_lootPropertyOverrides.MarkItemDirty(physics);
    // Filled on the server so that the empty array on the client means the names were not sent.
    server->m_realModSlotNames = {FName("Barrel"), FName("Scope")};
    TickFrames(3);
    AQGameReplicationInfo* client = ClientGameState(0);
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(client->m_dynamicLoot.m_items.Num(), 1);
    EXPECT_EQ(client->m_dynamicLoot.m_items[0].m_dynamicLootID, 3);
    EXPECT_EQ(client->m_dynamicLoot.m_items[0].m_remainingLifetime, 0.0f) << "the countdown stays on the server";
    ASSERT_EQ(client->m_lootPropertyOverrides.m_items.Num(), 1);
    EXPECT_EQ(client->m_lootPropertyOverrides.m_items[0].m_positionIndex, 2);
    EXPECT_TRUE(client->m_realModSlotNames.IsEmpty());
    // A fresh record starts with INDEX_NONE, so the 3 seen on the client cannot be a default.
    EXPECT_EQ(FQDynamicLootPositionItem().m_dynamicLootID, INDEX_NONE);
}

TEST_F(QGameReplicationInfoTest, MakesItsManagersWithTheirNames)
{
    StartServer(0);
    AQGameReplicationInfo* gameState = ServerGameState();
    ASSERT_NE(gameState, nullptr);
    EXPECT_EQ(gameState->m_dialogueManager->GetName(), "DialogueManager");
    EXPECT_EQ(gameState->m_lootManager->GetName(), "LootManager");
    EXPECT_EQ(gameState->m_actorPoolManager->GetName(), "ActorPoolManager");
    EXPECT_EQ(gameState->m_movementReplicationHandler->GetName(), "Movement replication handler");
    // This manager is checked by its link back to the game state that owns it, not by its name.
    EXPECT_EQ(gameState->m_slomoManager->GetGameReplicationInfo(), gameState);
    EXPECT_NE(gameState->GetAchievementSystem(), nullptr);
    EXPECT_NE(gameState->GetChallengeSystem(), nullptr);
}

TEST_F(QGameReplicationInfoTest, CommandLineFlagsSplitAtSemicolonsAndReachTheClient)
{
    {
        // The scoped command line ends with this block, before the client is added. The value
        // a;;b;c yields three names: the empty piece between the two semicolons is dropped, and
        // the space before -other ends the list.
        FScopedCommandLine commandLine("-QFlag=a;;b;c -other");
        StartServer(0);
    }
    // the client's own command line has no flags: what it knows came from the server
    AddClient();
    AQGameReplicationInfo* server = ServerGameState();
    ASSERT_NE(server, nullptr);
    TArray<FName> names;
    for (const FQReplicatedName& item : server->GetCommandLineFlags().Items) names.Add(item.m_name);
    // The arrays are compared element by element, so the order on the command line has to be kept
    // too.
    EXPECT_EQ(names, (TArray<FName>{FName("a"), FName("b"), FName("c")}));

    AQGameReplicationInfo* client = ClientGameState(0);
    ASSERT_NE(client, nullptr);
    for (const char* flag : {"a", "b", "c"})
    {
        EXPECT_TRUE(AQGameReplicationInfo::IsCommandLineFlagSet(server, FName(flag))) << flag;
        EXPECT_TRUE(AQGameReplicationInfo::IsCommandLineFlagSet(client, FName(flag))) << flag;
    }
    EXPECT_FALSE(AQGameReplicationInfo::IsCommandLineFlagSet(client, FName("d")));
    EXPECT_FALSE(AQGameReplicationInfo::IsCommandLineFlagSet(client, FName("")));

    FLogCapture log;
    // Without a world context the answer is false plus an error in the log.
    EXPECT_FALSE(AQGameReplicationInfo::IsCommandLineFlagSet(nullptr, FName("a")));
    EXPECT_TRUE(log.Contains("AQGameReplicationInfo::IsCommandLineFlagSet: no world context object!", "LogQPlayerController", ELogVerbosity::Error));
}

TEST_F(QGameReplicationInfoTest, TheSessionIdIsTheServersAndTheClientSaysSo)
{
    StartServer(1);
    // FApp holds one id for the process, which server and client share here. The two different log
    // messages are what show that each side reported it.
    const FString id = FApp::GetSessionIdString();
    EXPECT_EQ(id.Len(), 32);
    EXPECT_TRUE(m_log.Contains("Server session id: " + id, "LogQTeamGame", ELogVerbosity::Display));
    EXPECT_TRUE(m_log.Contains("Connected to server session: " + id, "LogQTeamGame", ELogVerbosity::Display));
    ASSERT_NE(ClientGameState(0), nullptr);
    EXPECT_EQ(ClientGameState(0)->GetSessionId(), FApp::GetSessionId());
}

TEST_F(QGameReplicationInfoTest, StatisticsTablesAreSetUpOnlyWithoutADemoAndOnlyOnce)
{
    // Three separate tables, so the pointer comparisons below can tell which one was stored where.
    UQDataTable* achievements = NewObject<UQDataTable>(GetTransientPackage());
    UQDataTable* challenges = NewObject<UQDataTable>(GetTransientPackage());
    UQDataTable* rewards = NewObject<UQDataTable>(GetTransientPackage());
    // The hook is assigned once and serves both passes; the table pointers are captured by
    // reference and stay in scope for the whole test.
    m_setUpWorldSettings = [&](AQWorldSettings& settings) {
        settings.m_achievementSystemData.m_achievementsDataTable = achievements;
        settings.m_challengeSystemData.m_challengesDataTable = challenges;
        settings.m_rewardsSystemData.m_rewardPackageDataTable = rewards;
    };
    for (const char* commandLine : {"-QDemoType=nodemo", ""})
    {
        SCOPED_TRACE(commandLine);
        FScopedCommandLine scopedCommandLine(commandLine);
        FScopedGameEngine engine;
        const bool bDemo = *commandLine == 0;
        StartServer(0);
        AQGameReplicationInfo* gameState = ServerGameState();
        ASSERT_NE(gameState, nullptr);
        EXPECT_EQ(gameState->GetDemoType(), bDemo ? FQDemoType::MilestoneDemo : FQDemoType::NoDemo);
        // With nodemo each system is initialized once and the achievements table is stored. In the
        // MilestoneDemo pass the counts stay at 0 and the table stays null.
        EXPECT_EQ(gameState->GetAchievementSystem()->GetInitializeCount(), bDemo ? 0 : 1);
        EXPECT_EQ(gameState->GetChallengeSystem()->GetInitializeCount(), bDemo ? 0 : 1);
        EXPECT_EQ(gameState->m_achievementData.m_achievementsDataTable, bDemo ? nullptr : achievements);
        EXPECT_EQ(gameState->GetChallengeSystem()->IsServer(), !bDemo);
        // The rewards table is stored in both passes; the demo type does not hold it back.
        EXPECT_EQ(gameState->m_rewardsSystemData.m_rewardPackageDataTable, rewards);

        FLogCapture log;
        FQAchievementData other;
        // The rewards table stands in as a different achievements table, so an overwrite would be
        // visible. Without a demo the second call logs that the system is already initialized and
        // keeps the first table; with one it stores nothing and does not log that message.
        other.m_achievementsDataTable = rewards;
        gameState->InitializeAchievementSystem(other);
        EXPECT_EQ(log.Contains("AQGameReplicationInfo::InitializeAchievementSystem. Achievement system already initialized."), !bDemo);
        EXPECT_EQ(gameState->m_achievementData.m_achievementsDataTable, bDemo ? nullptr : achievements);
        // Each pass starts its own server, so the fixture is rebuilt by hand. Ending on SetUp
        // leaves the test framework's own TearDown a fixture to take down.
        TearDown();
        SetUp();
    }
}

TEST_F(QGameReplicationInfoTest, MissingTablesAreReportedEach)
{
    // The achievement and challenge systems are set up only without a demo, so their missing
    // tables are looked at only under nodemo.
    FScopedCommandLine commandLine("-QDemoType=nodemo");
    FScopedGameEngine engine;
    StartServer(0);
    for (const char* text : {"AQGameInfo::InitGameState. Unable to initialize achievements system. Achievements data table is not set within the world settings.",
                             "AQGameInfo::InitGameState. Unable to initialize challenge system. Challenges data table is not set within the world settings.",
                             "AQGameInfo::InitGameState. Unable to initialize rewards system. Rewards data tables are not set within the world settings."})
    {
        // Each text must appear exactly once, so one missing table neither hides the next nor is
        // reported twice.
        EXPECT_EQ(m_log.Count(text, "LogQStatistics", ELogVerbosity::Warning), 1) << text;
    }
}

TEST_F(QGameReplicationInfoTest, TheServerUpdatesItsStatisticsOnceASecond)
{
    StartServer(1);
    auto* server = Cast<AQTestGameReplicationInfo>(ServerGameState());
    auto* client = Cast<AQTestGameReplicationInfo>(ClientGameState(0));
    ASSERT_NE(server, nullptr);
    ASSERT_NE(client, nullptr);
    // Updates may already have run while the client was connecting, so only the growth from here
    // on counts.
    const int32 before = server->m_statisticsUpdates;
    AdvanceSeconds(3.0f);
    // Three seconds hold two or three updates, depending on where in its one-second interval the
    // timer stands when the wait begins.
    EXPECT_GE(server->m_statisticsUpdates - before, 2);
    EXPECT_LE(server->m_statisticsUpdates - before, 3);
    // The total is checked here, not the growth: the client has not run a single update since it
    // started.
    EXPECT_EQ(client->m_statisticsUpdates, 0);
}

TEST_F(QGameReplicationInfoTest, ASecondGameStateWarnsOnceAndDoesNothing)
{
    StartServer(0);
    FActorSpawnParameters params;
    ASSERT_NE(ServerWorld()->SpawnActor<AQGameReplicationInfo>(params), nullptr);
    // Several frames pass so that a warning repeated on each tick would push the count above 1.
    TickFrames(3);
    EXPECT_EQ(m_log.Count("This game replication actor is different from UWorld::GameState. Possibly multiple game replication info actors are spawned. Skipping...",
                          "LogQTeamGame", ELogVerbosity::Warning),
              1);
}

TEST_F(QGameReplicationInfoTest, SetDemoTypeIsForTheServer)
{
    FScopedGameEngine engine;
    StartServer(1);
    ServerGameState()->SetDemoType("nodemo");
    EXPECT_EQ(ServerGameState()->GetDemoType(), FQDemoType::NoDemo);
    // A single tick is enough for the new demo type to reach the client.
    Tick();
    ASSERT_NE(ClientGameState(0), nullptr);
    EXPECT_EQ(ClientGameState(0)->GetDemoType(), FQDemoType::NoDemo);
    // A type other than the current one is asked for, so that a call which took effect on the
    // client would change the value checked at the end.
    ClientGameState(0)->SetDemoType("TechnicalAlpha");
    EXPECT_TRUE(m_log.Contains("AQGameReplicationInfo::SetDemoType: not called on server", "LogQTeamGame", ELogVerbosity::Warning));
    EXPECT_EQ(ClientGameState(0)->GetDemoType(), FQDemoType::NoDemo);
}
