// The controller's AI and spawn debugging over the loopback network, with a client the server
// allows cheats ("id-0") and a plain one ("id-1"): the debug records reach the cheat client, the
// plain client is refused and changes nothing; requests, replies and AI log files are bounded.
#include "PlayerController/QPlayerController.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Navigation/QWindowLedge.h"
#include "AI/Pathfinding/QAIPathFollowerComponent.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "Navigation/NavMeshPath.h"
#include "RKGame/AI/Behavior/QAIBehaviorTestSupport.h"
#include "AI/PawnComponent/QAIDebugComponent.h"
#include "AI/Spawning/QAISpawn.h"
#include "AI/Spawning/QAISpawnDirector.h"
#include "AI/Spawning/QAISpawningMode.h"
#include "AI/Spawning/QAISpawnInfluence.h"
#include "AI/World/QAICombatZone.h"
#include "AI/World/QAIWorld.h"
#include "Debug/DebugDrawRecorder.h"
#include "GUI/HUD/QHUD.h"
#include "Core/Misc/DateTime.h"
#include "Core/Misc/FileHelper.h"
#include "Core/Misc/FileManager.h"
#include "Core/Misc/Paths.h"
#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GUI/Debug/QHUDDebugWidget_AISpawn.h"
#include "Net/NetConnection.h"
#include "PlayerController/QCheatManager.h"
#include "RKGame/TestSupport/ProgressionNetTest.h"
#include "TestUtilities/TempDirectory.h"
#include "RKGame/AI/Navigation/QAIPathTestAccess.h"

// A spawn actor with a debug text of its own.
class AQAIDebugTestSpawn : public AQAISpawn
{
    DECLARE_CLASS(AQAIDebugTestSpawn, AQAISpawn)

public:
    using Super::Super;
    // The text a test puts in m_text comes back as the m_debugString of this actor's record, so a
    // test can tell one spawn actor from another and choose how long the text is.
    void GetDebugString(FString& out) const override { out = m_text; }
    FString m_text = "spawn point";
};

IMPLEMENT_CLASS(AQAIDebugTestSpawn, "/Script/RKGameTests", CLASS_None)

class QPlayerControllerAIDebugTest : public FProgressionNetTest
{
protected:
    void SetUp() override
    {
        // The saved folder is moved only after the base is set up. The log tests count the files
        // in AILogs and expect none at first; m_saved belongs to the fixture object, and each test
        // gets a fresh one.
        FProgressionNetTest::SetUp();
        FPaths::SetSavedDirOverride(m_saved / "Saved");
    }
    void TearDown() override
    {
        // The base goes first, while the override still stands, so nothing it writes while
        // shutting down lands in the real saved folder. The override has to end here, as the path
        // is static and would carry over into later tests.
        FProgressionNetTest::TearDown();
        FPaths::SetSavedDirOverride(FString());
    }

    // The server with an AI world, the cheat client 0 and the plain client 1, each with its pawn.
    void Start(bool withAIWorld = true)
    {
        // Start returns void because the ASSERT macros need it. The order matters: the server,
        // then the cheat list and the password, then the clients, since the first client already
        // gives the password as it joins.
        StartServer(0);
        GameMode()->m_cheatPlayerIds = {"id-0"};
        GameMode()->m_adminPassword = "test-admin";
        // Without an AI world m_aiWorld stays null. AddInfluence, AddSpawnActor, AddAI,
        // AddCombatZone and ServerDebugText all go through that pointer, so a test that calls
        // Start(false) must not use them.
        if (withAIWorld)
        {
            m_aiWorld = ServerWorld()->SpawnActor<AQAIWorld>();
            // The game mode must know the AI world before an AI is spawned: an AI controller
            // registers there when it possesses its pawn, and AddAI checks that it did.
            GameMode()->m_aiWorld = m_aiWorld;
        }
        AddClient("Name=Player0?AdminPassword=test-admin");
        AddClient();
        TickFrames(5);
        for (int32 i = 0; i < 2; ++i)
        {
            m_server[i] = ServerPlayer(i);
            m_remote[i] = Cast<AQPlayerController>(ClientController(i));
            ASSERT_NE(m_server[i], nullptr);
            ASSERT_NE(m_remote[i], nullptr);
            ASSERT_NE(m_server[i]->GetPawn(), nullptr);
        }
        // the pawns stand on nothing: they stay where they are
        // (the owning clients' copies too: they would send their moves)
        for (int32 i = 0; i < 2; ++i)
        {
            for (AQPlayerController* controller : {m_server[i], m_remote[i]})
            {
                ACharacter* character = Cast<ACharacter>(controller->GetPawn());
                ASSERT_NE(character, nullptr);
                character->GetCharacterMovement()->SetComponentTickEnabled(false);
            }
        }
        // Each refusal and each success below rests on this difference between the two players, so
        // it is checked once here, before a test can fail for a less obvious reason.
        ASSERT_TRUE(m_server[Cheat]->AreCheatsAllowed());
        ASSERT_FALSE(m_server[Plain]->AreCheatsAllowed());
        // whole units, so that the edges of the ranges are exact
        m_pawnLocation = FVector(1000.0f, 2000.0f, 300.0f);
        // Both copies are placed, so the server and the client agree on where the player stands.
        // The ranges and the expected locations in the tests are all measured from this point.
        m_server[Cheat]->GetPawn()->SetActorLocation(m_pawnLocation);
        m_remote[Cheat]->GetPawn()->SetActorLocation(m_pawnLocation);
    }

    // A place dx units along X from the cheat player's pawn, so its distance from the pawn is
    // simply |dx|. With the pawn at (1000, 2000, 300), Near(400) is (1400, 2000, 300), and
    // Near(-3000) is 3000 away on the other side. Use it only after Start, which sets
    // m_pawnLocation.
    FVector Near(float dx) const { return m_pawnLocation + FVector(dx, 0.0f, 0.0f); }

    AQAISpawnInfluence* AddInfluence(float dx)
    {
        AQAISpawnInfluence* influence = ServerWorld()->SpawnActor<AQAISpawnInfluence>(AQAISpawnInfluence::StaticClass(), Near(dx), FRotator::ZeroRotator);
        // An influence already joins the AI world as it spawns, so this adds it a second time. The
        // tests expect one record for each influence, which holds only while a repeated add makes
        // no duplicate.
        m_aiWorld->AddSpawnInfluence(influence);
        return influence;
    }
    AQAIDebugTestSpawn* AddSpawnActor(float dx, const FString& text)
    {
        AQAIDebugTestSpawn* spawn = ServerWorld()->SpawnActor<AQAIDebugTestSpawn>(AQAIDebugTestSpawn::StaticClass(), Near(dx), FRotator::ZeroRotator);
        spawn->m_text = text;
        // The actor goes through the AI world's waiting list and is initialized at once, so that a
        // test can look for its record without first waiting for the AI world to get round to it.
        m_aiWorld->AddToBeInitializedSpawnActor(spawn);
        m_aiWorld->InitializeSpawnActors();
        return spawn;
    }
    // The spawn director text the AI world gives for that controller now.
    TArray<FString> ServerDebugText(const AQPlayerController* requester) const
    {
        // The tests compare the widget's lines with this instead of spelling out the whole text.
        // Call it in the same frame as the comparison: it describes the AI world as it is now,
        // while the widget holds what was last sent.
        TArray<FString> lines;
        m_aiWorld->GetDebugText(requester, lines);
        return lines;
    }
    AQPawnAI* AddAI(float dx)
    {
        AQPawnAI* pawn = SpawnAI(10.0f);
        // The pawn hangs in the air at its place. With its movement ticking it could fall or walk
        // away, and the checks for exact locations would fail.
        pawn->GetCharacterMovement()->SetComponentTickEnabled(false);
        pawn->SetActorLocation(Near(dx));
        // its controller registered with the game mode's AI world as it possessed
        EXPECT_TRUE(m_aiWorld->m_globalList.Contains(TWeakObjectPtr<AQAIController>(Cast<AQAIController>(pawn->GetController()))));
        pawn->m_finishedSpawning = true;  // as its spawning leaves it: an AI pawn ticks from then on
        return pawn;
    }
    UQWindowLedge* AddLedge(float dx, APawn* occupant)
    {
        AActor* holder = ServerWorld()->SpawnActor<AActor>(AActor::StaticClass(), Near(dx), FRotator::ZeroRotator);
        UQWindowLedge* ledge = NewObject<UQWindowLedge>(holder, UQWindowLedge::StaticClass(), FName("Ledge"));
        holder->SetRootComponent(ledge);
        ledge->RegisterComponent();
        // A plain actor has no root component to hold the location given to SpawnActor. The ledge
        // becomes the root first, is registered, and only then takes its place in the world.
        ledge->SetWorldLocation(Near(dx));
        // With a null occupant the ledge exists but is left out of the debug records.
        ledge->SetOccupyingPawn(occupant);
        return ledge;
    }
    AQAICombatZone* AddCombatZone(bool active, std::initializer_list<std::pair<float, AQPawnAI*>> coverPoints)
    {
        // Each pair in coverPoints is an offset for Near and the pawn using the point, with null
        // for a free point. The zone itself stands at the player's pawn, so its distance plays no
        // part in these tests.
        AQAICombatZone* zone = ServerWorld()->SpawnActor<AQAICombatZone>(AQAICombatZone::StaticClass(), m_pawnLocation, FRotator::ZeroRotator);
        zone->m_isActive = active;
        for (const auto& [dx, occupant] : coverPoints)
        {
            // The reference points into the array and may dangle once another point is added, so
            // the point is filled completely before the next turn of the loop.
            FQAICoverPoint& point = zone->m_coverPoints.Emplace_GetRef();
            point.m_location = Near(dx);
            point.m_occupant = occupant;
        }
        m_aiWorld->AddCombatZone(zone);
        return zone;
    }
    // Both clients switch every server-side view on at once.
    void RequestEveryView(bool on)
    {
        // The requests start at the clients' own controllers, as a player's would, and have to
        // pass the server's checks. What the server granted can be seen only in the flags of
        // m_server, after some frames.
        for (AQPlayerController* remote : m_remote)
        {
            remote->SetRequestCombatZoneDebugData(on);
            remote->DebugWindowLedges(on);
            remote->DebugSpawnSystem(on);
            remote->DebugAIPaths(on);
        }
    }
    TArray<FString> AILogFiles() const
    {
        TArray<FString> files;
        // FindFiles gives bare file names, so a caller that opens or deletes one has to put the
        // folder in front again. When no log has been written yet the list is empty.
        FFileManager::Get().FindFiles(files, FPaths::Combine(FPaths::GameLogDir(), "AILogs"), "txt");
        return files;
    }

    // The index of a player in m_server and m_remote, and also the client number passed to
    // ClientWorld, FindClientCopy and DisconnectClient. It follows the order of the AddClient
    // calls in Start, where the first client becomes "id-0".
    static constexpr int32 Cheat = 0;
    static constexpr int32 Plain = 1;
    FTempDirectory m_saved{"dav-aidebug"};
    AQAIWorld* m_aiWorld = nullptr;
    AQPlayerController* m_server[2] = {};  // the server's controllers of the clients
    AQPlayerController* m_remote[2] = {};  // the clients' own controllers
    FVector m_pawnLocation = FVector::ZeroVector;
    FQAITestTreeBuilder m_builder{nullptr};  // keeps the names of the trees it builds; its actions record nothing
};

TEST_F(QPlayerControllerAIDebugTest, TheCheatClientReceivesTheDebugRecordsAndThePlainClientIsRefused)
{
    Start();
    AQPawnAI* coverUser = AddAI(400.0f);
    // The zones reach the client in the order they are added, so the active one is record 0 and
    // the inactive one record 1. The active zone has one free and one used point, to show both
    // forms of a cover point record.
    AddCombatZone(true, {{100.0f, nullptr}, {200.0f, coverUser}});
    AddCombatZone(false, {{300.0f, nullptr}});
    AddLedge(1000.0f, coverUser);
    AddLedge(1500.0f, nullptr);  // nobody assigned: not listed
    AddInfluence(500.0f);
    AddSpawnActor(600.0f, "nest 1");

    m_log.Clear();
    RequestEveryView(true);
    // The records are filled by updates that come at intervals, not by the request itself, and
    // then have to replicate. The time has to cover both.
    AdvanceSeconds(1.5f);

    // the cheat client
    const AQPlayerController* cheat = m_remote[Cheat];
    ASSERT_EQ(cheat->m_combatZoneDebugData.Num(), 2);
    const FQS_CombatZoneDebugData& first = cheat->m_combatZoneDebugData[0];
    EXPECT_TRUE(first.m_isActive);
    ASSERT_EQ(first.m_coverPoints.Num(), 2);
    EXPECT_FALSE(first.m_coverPoints[0].m_isOccupied);
    EXPECT_EQ(first.m_coverPoints[0].m_location, Near(100.0f));
    EXPECT_TRUE(first.m_coverPoints[1].m_isOccupied);
    EXPECT_EQ(first.m_coverPoints[1].m_occupyingPawnLocation, Near(400.0f));
    EXPECT_FALSE(cheat->m_combatZoneDebugData[1].m_isActive);

    ASSERT_EQ(cheat->m_windowLedgeDebugData.Num(), 1);
    EXPECT_EQ(cheat->m_windowLedgeDebugData[0].m_ledgeLoc, Near(1000.0f));
    EXPECT_EQ(cheat->m_windowLedgeDebugData[0].m_selectedPawnLoc, Near(400.0f));

    // Influences come first, then spawn actors, then the AI, here one of each. The index therefore
    // tells the kind, and each kind has its own colour; the AI is named by its position in the
    // list, so the first is "AI[0]".
    ASSERT_EQ(cheat->m_spawnSystemDebugData.Num(), 3);
    EXPECT_EQ(cheat->m_spawnSystemDebugData[0].m_color, FColor(255, 200, 200, 255));
    EXPECT_EQ(cheat->m_spawnSystemDebugData[1].m_debugString, "nest 1");
    EXPECT_EQ(cheat->m_spawnSystemDebugData[1].m_color, FColor(200, 255, 200, 255));
    EXPECT_EQ(cheat->m_spawnSystemDebugData[2].m_debugString, "AI[0]");
    EXPECT_EQ(cheat->m_spawnSystemDebugData[2].m_color, FColor(255, 50, 50, 255));

    // the plain client: its server controller switched nothing on and filled nothing
    EXPECT_FALSE(m_server[Plain]->m_wantsCombatZoneDebugData);
    EXPECT_FALSE(m_server[Plain]->m_wantsWindowLedgeDebugData);
    EXPECT_FALSE(m_server[Plain]->m_wantsSpawnSystemDebugData);
    EXPECT_FALSE(m_server[Plain]->m_wantsAIPathsDebugData);
    EXPECT_TRUE(m_server[Plain]->m_combatZoneDebugData.IsEmpty());
    EXPECT_TRUE(m_remote[Plain]->m_combatZoneDebugData.IsEmpty());
    EXPECT_TRUE(m_remote[Plain]->m_windowLedgeDebugData.IsEmpty());
    EXPECT_TRUE(m_remote[Plain]->m_spawnSystemDebugData.IsEmpty());
    EXPECT_TRUE(m_log.Contains(FString::Printf("AQPlayerController::ServerRequestCombatZoneDebugData: %s (player %s) is not allowed cheats",
                                               *m_server[Plain]->GetName(), *m_server[Plain]->GetPlayerNameForLog()),
                               "LogQPlayerController", ELogVerbosity::Warning));
    // The text leaves out the function name, so a refusal of the cheat player by any of the four
    // requests would be found.
    EXPECT_FALSE(m_log.Contains(FString::Printf("%s (player %s) is not allowed cheats", *m_server[Cheat]->GetName(),
                                                *m_server[Cheat]->GetPlayerNameForLog())));
}

TEST_F(QPlayerControllerAIDebugTest, AWatchedAIsTargetsPathAndBehaviourReachTheCheatClientAndNotOnAPlainRequest)
{
    Start();
    AQPawnAI* pawn = AddAI(100.0f);
    AQAIController* controller = pawn->GetAIController();
    ASSERT_NE(controller, nullptr);
    auto* targets = NewObject<UQAITargetListComponent>(controller, UQAITargetListComponent::StaticClass(), FName("TargetList"));
    targets->RegisterComponent();
    APawn* hunted = m_server[Plain]->GetPawn();
    // Only slot 1 of the target list is filled. The records keep the slots' positions: record 0
    // reads "[INVALID]" and record 1 names the hunted pawn, out of eight in all.
    targets->m_targets[1] = FQAITarget(targets, hunted);
    targets->m_targets[1].m_isValidTarget = true;
    auto* follower = NewObject<UQAIPathFollowerComponent>(controller, UQAIPathFollowerComponent::StaticClass(), FName("Follower"));
    follower->RegisterComponent();
    FNavPathSharedPtr path = MakeShared<FNavMeshPath>();
    // The points lie at offsets 0, 100 and 200 and only the middle one is marked as a link. The
    // records below are expected to mark points 1 and 2 but not 0: the point where the link ends
    // counts as part of it.
    for (int32 i = 0; i < 3; ++i) path->PathPoints.Emplace_GetRef(Near(100.0f * i), 0).bIsNavLink = i == 1;
    // The path is put into the follower directly, so the test needs neither a navigation mesh nor
    // a move request.
    QAIPathTestAccess::SetPath(*follower, path);
    ASSERT_NE(m_builder.Build(controller->GetBehaviorComponent(), nullptr, "seq(A:p,B)"), nullptr);
    TickFrames(3);
    const AQPawnAI* cheatCopy = FindClientCopy<AQPawnAI>(Cheat, pawn);
    ASSERT_NE(cheatCopy, nullptr);

    // asked for by the plain player: refused, nothing is filled or sent
    m_log.Clear();
    // Each client has to name its own copy of the pawn. The reference is translated on its way to
    // the server, which a pointer from the server's world or from the other client's would not
    // allow.
    m_remote[Plain]->ServerRequestAIDebugData(FindClientCopy<APawn>(Plain, pawn));
    TickFrames(3);
    EXPECT_FALSE(pawn->m_serverWantsBehaviorDebugData);
    EXPECT_TRUE(pawn->m_targetDebugData.IsEmpty());
    EXPECT_TRUE(pawn->m_behaviorDebugNodes.IsEmpty());
    EXPECT_TRUE(m_log.Contains(FString::Printf("AQPlayerController::ServerRequestAIDebugData: %s (player %s) is not allowed cheats",
                                               *m_server[Plain]->GetName(), *m_server[Plain]->GetPlayerNameForLog()),
                               "LogQPlayerController", ELogVerbosity::Warning));

    // asked for by the cheat player: the AI's own tick fills the records, which reach the client
    m_remote[Cheat]->ServerRequestAIDebugData(const_cast<AQPawnAI*>(cheatCopy));
    // Several steps need their frames: the request travels to the server, the pawn's tick there
    // fills the records, and these replicate back to the client's copy.
    TickFrames(4);
    ASSERT_TRUE(pawn->m_serverWantsBehaviorDebugData);
    ASSERT_EQ(cheatCopy->m_targetDebugData.Num(), 8);
    EXPECT_EQ(cheatCopy->m_targetDebugData[0].m_targetName, FString("[INVALID]"));
    EXPECT_EQ(cheatCopy->m_targetDebugData[1].m_targetName, hunted->GetName());
    ASSERT_EQ(cheatCopy->m_pathDebugData.m_pathForDebugging.Num(), 3);
    EXPECT_EQ(cheatCopy->m_pathDebugData.m_pathForDebugging[2].m_location, Near(200.0f));
    EXPECT_FALSE(cheatCopy->m_pathDebugData.m_pathForDebugging[0].m_isNavLink);
    EXPECT_TRUE(cheatCopy->m_pathDebugData.m_pathForDebugging[1].m_isNavLink);
    EXPECT_TRUE(cheatCopy->m_pathDebugData.m_pathForDebugging[2].m_isNavLink);
    ASSERT_EQ(cheatCopy->m_behaviorDebugNodes.Num(), 3) << "the behaviour path: two actions and the root";
    EXPECT_EQ(cheatCopy->m_behaviorDebugNodes[0].m_comment, FString("A"));
    // The first action of the sequence is still the active one, so the id sent to the client has
    // to be that of A and not of B or the root.
    EXPECT_EQ(cheatCopy->m_debugData.m_activeNodeID, m_builder.Action("A")->m_id);
}

TEST_F(QPlayerControllerAIDebugTest, CombatZonesAndSpawnInfluencesJoinTheAIWorldThemselvesAndLeaveIt)
{
    Start();
    // spawned as a level's actors are, without a word to the AI world
    AQAICombatZone* zone = ServerWorld()->SpawnActor<AQAICombatZone>(AQAICombatZone::StaticClass(), Near(0.0f), FRotator::ZeroRotator);
    AQAISpawnInfluence* influence = ServerWorld()->SpawnActor<AQAISpawnInfluence>(AQAISpawnInfluence::StaticClass(), Near(100.0f), FRotator::ZeroRotator);
    ASSERT_NE(zone, nullptr);
    ASSERT_NE(influence, nullptr);
    // There is no tick between the spawning and this check, so joining has to happen as part of
    // the spawning itself.
    EXPECT_TRUE(m_aiWorld->m_globalAICombatZones.Contains(TWeakObjectPtr<AQAICombatZone>(zone)));
    EXPECT_TRUE(m_aiWorld->m_globalSpawnInfluenceList.Contains(TWeakObjectPtr<AQAISpawnInfluence>(influence)));
    m_remote[Cheat]->SetRequestCombatZoneDebugData(true);
    m_remote[Cheat]->DebugSpawnSystem(true);
    AdvanceSeconds(1.2f);
    EXPECT_EQ(m_remote[Cheat]->m_combatZoneDebugData.Num(), 1);
    ASSERT_EQ(m_remote[Cheat]->m_spawnSystemDebugData.Num(), 1);
    FString influenceText;
    influence->GetDebugString(influenceText);
    EXPECT_EQ(m_remote[Cheat]->m_spawnSystemDebugData[0].m_debugString, influenceText) << "the influence's own debug text";

    // gone from the world, gone from the lists
    zone->Destroy();
    influence->Destroy();
    // Again no tick in between: the actors must leave the lists while they are being destroyed,
    // not at some later clean-up.
    EXPECT_TRUE(m_aiWorld->m_globalAICombatZones.IsEmpty());
    EXPECT_TRUE(m_aiWorld->m_globalSpawnInfluenceList.IsEmpty());
}

TEST_F(QPlayerControllerAIDebugTest, TheSpawnSystemViewKeepsItsRangesAndStopsWhenSwitchedOff)
{
    Start();
    AddInfluence(3000.0f);   // at the edge: listed
    AddInfluence(3001.0f);   // beyond
    AddSpawnActor(-3000.0f, "edge");
    AddSpawnActor(-3001.0f, "beyond");
    AddAI(10000.0f);         // no limit for AI
    // Both ledges have an occupant, so only the distance decides which is listed. This limit
    // excludes its edge, while the 3000 of influences and spawn actors includes it.
    AddLedge(5000.0f, m_server[Cheat]->GetPawn());  // exactly 5000: not listed
    AddLedge(4999.0f, m_server[Cheat]->GetPawn());

    m_remote[Cheat]->DebugSpawnSystem(true);
    m_remote[Cheat]->DebugWindowLedges(true);
    TickFrames(2);
    ASSERT_TRUE(m_server[Cheat]->m_wantsSpawnSystemDebugData);
    // the edges are exact only with the pawn where the places were put: update at once
    m_server[Cheat]->GetPawn()->SetActorLocation(m_pawnLocation);
    // The update runs only when enough time has passed since the last one. A last time well in the
    // past lets the call below fill the records now, while the pawn stands exactly at
    // m_pawnLocation.
    m_server[Cheat]->m_lastSpawnSystemDebugUpdate = -10.0f;
    m_server[Cheat]->UpdateSpawnSystemDebugData();
    m_server[Cheat]->UpdateWindowLedgeDebugData();
    ASSERT_EQ(m_server[Cheat]->m_windowLedgeDebugData.Num(), 1);
    EXPECT_EQ(m_server[Cheat]->m_windowLedgeDebugData[0].m_ledgeLoc, Near(4999.0f));
    TickFrames(2);
    const TArray<FQS_SpawnSystemDebugData>& spawnData = m_remote[Cheat]->m_spawnSystemDebugData;
    // Five candidates were placed. The influence at 3001 and the spawn actor at -3001 drop out,
    // which leaves one influence, one spawn actor and the AI, however far away that is.
    ASSERT_EQ(spawnData.Num(), 3);
    EXPECT_EQ(spawnData[0].m_location, Near(3000.0f));
    EXPECT_EQ(spawnData[1].m_debugString, "edge");
    EXPECT_EQ(spawnData[2].m_debugString, "AI[0]");
    EXPECT_EQ(spawnData[2].m_location, Near(10000.0f));

    // switched off: the server stops updating, the last content stays
    m_remote[Cheat]->DebugSpawnSystem(false);
    TickFrames(3);
    EXPECT_FALSE(m_server[Cheat]->m_wantsSpawnSystemDebugData);
    // This influence is well within range, so a server still updating would send a fourth record
    // during the two seconds that follow.
    AddInfluence(10.0f);
    AdvanceSeconds(2.0f);
    EXPECT_EQ(m_server[Cheat]->m_spawnSystemDebugData.Num(), 3);
    EXPECT_EQ(m_remote[Cheat]->m_spawnSystemDebugData.Num(), 3);
}

TEST_F(QPlayerControllerAIDebugTest, RecordsAndTextsOfAReplyAreBounded)
{
    Start();
    m_server[Cheat]->m_maxAIDebugRecordsPerReply = 4;
    // Six influences compete for four records, so the influences alone use up the limit and the
    // spawn actor with the long text does not get in yet.
    for (int32 i = 0; i < 6; ++i) AddInfluence(10.0f * i);
    AddSpawnActor(0.0f, FString::ChrN(AQPlayerController::MaxAIDebugTextLength + 50, 'x'));
    // The limit of 4 covers the zone and its points together: one record for the zone leaves
    // three, so two of the five cover points are dropped.
    AddCombatZone(true, {{1.0f, nullptr}, {2.0f, nullptr}, {3.0f, nullptr}, {4.0f, nullptr}, {5.0f, nullptr}});

    m_remote[Cheat]->DebugSpawnSystem(true);
    m_remote[Cheat]->SetRequestCombatZoneDebugData(true);
    AdvanceSeconds(1.2f);
    EXPECT_EQ(m_remote[Cheat]->m_spawnSystemDebugData.Num(), 4);
    ASSERT_EQ(m_remote[Cheat]->m_combatZoneDebugData.Num(), 1);
    EXPECT_EQ(m_remote[Cheat]->m_combatZoneDebugData[0].m_coverPoints.Num(), 3);  // the zone is a record too

    // a long text is cut
    m_server[Cheat]->m_maxAIDebugRecordsPerReply = 256;
    AdvanceSeconds(1.2f);
    ASSERT_EQ(m_remote[Cheat]->m_spawnSystemDebugData.Num(), 7);
    EXPECT_EQ(m_remote[Cheat]->m_spawnSystemDebugData[6].m_debugString.Len(), AQPlayerController::MaxAIDebugTextLength);
}

TEST_F(QPlayerControllerAIDebugTest, DebugRequestsBeyondThePlayersRateAreRefused)
{
    Start();
    m_server[Cheat]->m_maxAIDebugRequestsPerSecond = 2.0f;  // holds two calls
    m_log.Clear();
    // Switching on and off again spends the whole budget of two calls, so the ledge request that
    // follows in the same frame finds nothing left. The combat zone flag ends up false because the
    // second call was accepted, not because it was refused.
    m_remote[Cheat]->SetRequestCombatZoneDebugData(true);
    m_remote[Cheat]->SetRequestCombatZoneDebugData(false);
    m_remote[Cheat]->DebugWindowLedges(true);  // the third in one frame
    TickFrames(2);
    EXPECT_FALSE(m_server[Cheat]->m_wantsCombatZoneDebugData);
    EXPECT_FALSE(m_server[Cheat]->m_wantsWindowLedgeDebugData);
    EXPECT_TRUE(m_log.Contains("ServerRequestWindowLedgeDebugData", "LogQPlayerController", ELogVerbosity::Warning));
    EXPECT_TRUE(m_log.Contains("asked for debug data too often", "LogQPlayerController", ELogVerbosity::Warning));

    // the budget refills with time
    AdvanceSeconds(1.0f);
    m_remote[Cheat]->DebugWindowLedges(true);
    TickFrames(2);
    EXPECT_TRUE(m_server[Cheat]->m_wantsWindowLedgeDebugData);
}

TEST_F(QPlayerControllerAIDebugTest, TheSpawnDirectorTextReachesTheCheatClientsSpawnWidget)
{
    Start();
    AddAI(100.0f);
    AddAI(200.0f);
    // a director that only reports: with spawning switched off it neither spawns nor despawns
    AQAISpawnDirector* director = ServerWorld()->SpawnActor<AQAISpawnDirector>();
    // The director is linked to both worlds by hand before the game mode gets it, as its text is
    // asked for through the game mode's AI world from then on.
    director->m_world = ServerWorld();
    director->m_AIWorld = m_aiWorld;
    GameMode()->m_spawnDirector = director;
    // The spawning mode is global. The destructor sets it back even when an ASSERT leaves the test
    // early, so later tests do not run with spawning disabled.
    struct FSpawningOff
    {
        FSpawningOff() { GQAISpawningMode = QAISpawningMode_Disabled; }
        ~FSpawningOff() { GQAISpawningMode = QAISpawningMode_Normal; }
    } spawningOff;
    QHUDDebugWidget_AISpawn cheatWidget(m_remote[Cheat]);
    QHUDDebugWidget_AISpawn plainWidget(m_remote[Plain]);
    cheatWidget.SetSpawnDirectorDebuggingEnabled(true);
    cheatWidget.SetSpawnDirectorDebuggingEnabled(true);  // the second changes nothing
    plainWidget.SetSpawnDirectorDebuggingEnabled(true);
    TickFrames(3);
    EXPECT_TRUE(m_server[Cheat]->m_isSpawnDirectorDebuggingEnabled);
    EXPECT_TRUE(ServerWorld()->GetTimerManager().IsTimerActive(m_server[Cheat]->m_spawnDirectorDebugTimer));
    // the header, counts, the Generic group, requests, the threat around the player and both logs
    ASSERT_EQ(cheatWidget.GetLines(), ServerDebugText(m_server[Cheat]));
    EXPECT_EQ(cheatWidget.GetLines()[1], "NumAI: 2 NumRequests: 0 budget genericPriority: -1.00");
    EXPECT_FALSE(m_server[Plain]->m_isSpawnDirectorDebuggingEnabled);
    EXPECT_TRUE(plainWidget.GetLines().IsEmpty());

    // the timer refreshes the text every second
    AddAI(300.0f);
    // A little more than the timer's second, so that one refresh with the third AI has certainly
    // gone out and arrived.
    AdvanceSeconds(1.1f);
    ASSERT_EQ(cheatWidget.GetLines(), ServerDebugText(m_server[Cheat]));
    EXPECT_EQ(cheatWidget.GetLines()[1], "NumAI: 3 NumRequests: 0 budget genericPriority: -1.00");
    // A copy is taken, since the widget's own lines could change below and would then be compared
    // with themselves.
    const TArray<FString> lastText = cheatWidget.GetLines();

    // switched off: the last text stays
    cheatWidget.SetSpawnDirectorDebuggingEnabled(false);
    TickFrames(3);
    EXPECT_FALSE(ServerWorld()->GetTimerManager().IsTimerActive(m_server[Cheat]->m_spawnDirectorDebugTimer));
    // The server now has four AI, so a text that still says 3 shows that nothing was sent after
    // the switch-off.
    AddAI(400.0f);
    AdvanceSeconds(1.1f);
    EXPECT_EQ(cheatWidget.GetLines(), lastText);
    EXPECT_EQ(cheatWidget.GetLines()[1], "NumAI: 3 NumRequests: 0 budget genericPriority: -1.00");
}

TEST_F(QPlayerControllerAIDebugTest, WithoutAnAIWorldTheSpawnDirectorSaysSo)
{
    // The replies have to cope with a game mode that has no AI world: the director text is one
    // line saying so, and the spawn view stays empty. The request goes straight to the server
    // function, as no widget is needed for this.
    Start(false);
    m_remote[Cheat]->ServerSetSpawnDirectorDebuggingEnabled(true);
    m_remote[Cheat]->DebugSpawnSystem(true);
    AdvanceSeconds(1.2f);
    ASSERT_EQ(m_remote[Cheat]->m_spawnDirectorDebugData.Num(), 1);
    EXPECT_EQ(m_remote[Cheat]->m_spawnDirectorDebugData[0], "No AI world");
    EXPECT_TRUE(m_remote[Cheat]->m_spawnSystemDebugData.IsEmpty());
}

TEST_F(QPlayerControllerAIDebugTest, TheCheatManagersCommandsReachTheServerOnlyForACheatPlayer)
{
    Start();
    for (AQPlayerController* remote : m_remote)
    {
        remote->EnableCheats();  // the client's own cheat manager: its machine's business
        ASSERT_NE(Cast<UQCheatManager>(remote->CheatManager), nullptr);
    }
    TickFrames(3);
    for (int32 i = 0; i < 2; ++i)
    {
        UQCheatManager* cheats = Cast<UQCheatManager>(m_remote[i]->CheatManager);
        // Both players run the same commands on their own machines. The client's flag is set for
        // both, as it only decides what that client draws; whether data is ever sent depends on
        // the server's flags, checked after the loop.
        cheats->DebugCombatZones(true);
        cheats->DebugWindowLedges(true);
        cheats->DebugSpawnSystem(true);
        cheats->DebugAIPaths(true);
        EXPECT_TRUE(m_remote[i]->m_wantsCombatZoneDebugData);  // the client draws what arrives
    }
    TickFrames(3);
    EXPECT_TRUE(m_server[Cheat]->m_wantsCombatZoneDebugData);
    EXPECT_TRUE(m_server[Cheat]->m_wantsWindowLedgeDebugData);
    EXPECT_TRUE(m_server[Cheat]->m_wantsSpawnSystemDebugData);
    EXPECT_TRUE(m_server[Cheat]->m_wantsAIPathsDebugData);
    EXPECT_FALSE(m_server[Plain]->m_wantsCombatZoneDebugData);
    EXPECT_FALSE(m_server[Plain]->m_wantsWindowLedgeDebugData);
    EXPECT_FALSE(m_server[Plain]->m_wantsSpawnSystemDebugData);
    EXPECT_FALSE(m_server[Plain]->m_wantsAIPathsDebugData);
}

TEST_F(QPlayerControllerAIDebugTest, BehaviourDebuggingMarksOnlyAIPawnsForACheatPlayerUpToItsLimit)
{
    Start();
    m_server[Cheat]->m_maxDebuggedAIPawns = 2;
    AQPawnAI* pawns[3] = {AddAI(100.0f), AddAI(200.0f), AddAI(300.0f)};
    TickFrames(3);
    APawn* clientCopies[3];
    for (int32 i = 0; i < 3; ++i)
    {
        clientCopies[i] = FindClientCopy<APawn>(Cheat, pawns[i]);
        ASSERT_NE(clientCopies[i], nullptr);
    }

    // refused for the plain player
    m_remote[Plain]->ServerRequestAIDebugData(FindClientCopy<APawn>(Plain, pawns[0]));
    TickFrames(3);
    EXPECT_FALSE(pawns[0]->m_serverWantsBehaviorDebugData);

    // the cheat player: two pawns, not a third, and no player pawn
    m_log.Clear();
    // Four requests in a row with a limit of two: pawns 0 and 1 are accepted and pawn 2 meets the
    // limit. The player's own pawn comes last, with the limit already reached, and must still be
    // reported as no AI pawn, so its kind is judged before the limit.
    for (APawn* copy : clientCopies) m_remote[Cheat]->ServerRequestAIDebugData(copy);
    m_remote[Cheat]->ServerRequestAIDebugData(m_remote[Cheat]->GetPawn());
    TickFrames(3);
    EXPECT_TRUE(pawns[0]->m_serverWantsBehaviorDebugData);
    EXPECT_TRUE(pawns[1]->m_serverWantsBehaviorDebugData);
    EXPECT_FALSE(pawns[2]->m_serverWantsBehaviorDebugData);
    EXPECT_TRUE(m_log.Contains("watches 2 AI pawns already", "LogQPlayerController", ELogVerbosity::Warning));
    EXPECT_TRUE(m_log.Contains("named no AI pawn", "LogQPlayerController", ELogVerbosity::Warning));
    EXPECT_TRUE(Cast<AQPawnAI>(clientCopies[0])->m_serverWantsBehaviorDebugData);  // the mark reaches the clients

    // the plain player cannot end it; the cheat player frees a place
    m_remote[Plain]->ServerAbortRequestAIDebugData(FindClientCopy<APawn>(Plain, pawns[0]));
    TickFrames(3);
    EXPECT_TRUE(pawns[0]->m_serverWantsBehaviorDebugData);
    // The four requests above drew on the player's request budget. The second lets it refill, so
    // that the next two calls are not turned down for their pace.
    AdvanceSeconds(1.0f);
    // The order counts: with pawns 0 and 1 watched, giving up pawn 0 makes the place that pawn 2
    // then takes. The other way round the limit would refuse pawn 2.
    m_remote[Cheat]->ServerAbortRequestAIDebugData(clientCopies[0]);
    m_remote[Cheat]->ServerRequestAIDebugData(clientCopies[2]);
    TickFrames(3);
    EXPECT_FALSE(pawns[0]->m_serverWantsBehaviorDebugData);
    EXPECT_TRUE(pawns[2]->m_serverWantsBehaviorDebugData);
}

TEST_F(QPlayerControllerAIDebugTest, CheapMovementTogglesOnlyForACheatPlayer)
{
    Start();
    AQPawnAI* pawn = AddAI(100.0f);
    TickFrames(3);
    ASSERT_FALSE(pawn->m_bUseCheapMovement);
    // Since the call toggles, the mode is checked after each request. Checked only at the end, two
    // accepted calls would cancel out and look like two refusals.
    m_remote[Plain]->ServerToggleDebuggingAIMovementMode(FindClientCopy<APawn>(Plain, pawn));
    TickFrames(3);
    EXPECT_FALSE(pawn->m_bUseCheapMovement);
    m_remote[Cheat]->ServerToggleDebuggingAIMovementMode(FindClientCopy<APawn>(Cheat, pawn));
    TickFrames(3);
    EXPECT_TRUE(pawn->m_bUseCheapMovement);
}

TEST_F(QPlayerControllerAIDebugTest, AnAILogFileNameNeverLeavesTheAILogFolder)
{
    // A fixed time makes the whole name predictable, and its one-digit values show the padding:
    // 21:05:09 becomes 21.05.09. The function is static, so no server is started.
    const FDateTime time(2026, 12, 20, 21, 5, 9);
    const FString folder = FPaths::Combine(FPaths::GameLogDir(), "AILogs");
    struct FCase
    {
        const char* what;
        FString owner;
        FString expectedName;
    };
    // Each slash, backslash and colon of the owner's name turns into one underscore, so "C:\\x"
    // gives "C__x" with two. Dots stay, as without a separator they no longer lead to another
    // folder. The 300 letters are cut to the owner limit before the time is added.
    const FCase cases[] = {
        {"a pawn's name", "QPawnAI_3", "QPawnAI_3-2026.12.20-21.05.09-.txt"},
        {"an empty name", "", "-2026.12.20-21.05.09-.txt"},
        {"a path upwards", "../../etc/passwd", ".._.._etc_passwd-2026.12.20-21.05.09-.txt"},
        {"an absolute path", "/tmp/x", "_tmp_x-2026.12.20-21.05.09-.txt"},
        {"a Windows path", "C:\\x", "C__x-2026.12.20-21.05.09-.txt"},
        {"a long name", FString::ChrN(300, 'a'), FString::ChrN(AQPlayerController::MaxAILogOwnerNameLength, 'a') + "-2026.12.20-21.05.09-.txt"},
    };
    for (const FCase& c : cases)
    {
        const FString path = AQPlayerController::GetAILogFileName(c.owner, time);
        // The added slash makes GetPath return the folder itself, in the same form as for the
        // file. Equality means the file lies directly in AILogs, neither above it nor in a
        // subfolder.
        EXPECT_EQ(FPaths::GetPath(path), FPaths::GetPath(folder + "/")) << c.what;
        EXPECT_EQ(FPaths::GetCleanFilename(path), c.expectedName) << c.what;
    }
}

TEST_F(QPlayerControllerAIDebugTest, AnAILogIsWrittenLastEntryFirstAsEightBitTextAndCapped)
{
    auto entry = [](QE_AIDebugLogEntryType type, const FString& message) {
        FQAIDebugLogEntry e;
        e.m_type = type;
        e.m_message = message;
        e.m_ownerName = "Walker";
        return e;
    };
    // An empty log must leave no file at all; there is also no entry whose owner could name one.
    AQPlayerController::SaveAILog({});
    EXPECT_TRUE(AILogFiles().IsEmpty());

    // The messages are UTF-8. In the last one the two bytes C3 A9 are a letter that fits into
    // eight bits and is written as the single byte E9, while the three bytes E2 82 AC stand for a
    // character that does not fit and becomes a question mark.
    AQPlayerController::StoreAILog({entry(QEADLET_Melee, "swing"), entry(QEADLET_Behavior, "think"), entry(QEADLET_Pathfinding, "caf\xC3\xA9 \xE2\x82\xAC")});
    TArray<FString> files = AILogFiles();
    ASSERT_EQ(files.Num(), 1);
    EXPECT_TRUE(files[0].StartsWith("Walker-"));
    TArray<uint8> bytes;
    ASSERT_TRUE(FFileHelper::LoadFileToArray(bytes, FPaths::Combine(FPaths::GameLogDir(), "AILogs", files[0])));
    const std::string expected = "QEADLET_Pathfinding : caf\xE9 ?\r\nNOT SET YET: : think\r\nQEADLET_Melee : swing\r\n";
    // The length is passed along because the loaded bytes have no terminating zero. The comparison
    // then covers the whole file, with its CR LF line ends and nothing after the last one.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.Num()), expected);

    // a log larger than the cap stops at a whole line below it
    FFileManager::Get().Delete(FPaths::Combine(FPaths::GameLogDir(), "AILogs", files[0]));
    TArray<FQAIDebugLogEntry> large;
    // 3000 messages of 1000 characters come to over 3,000,000 bytes, meant to be well past the
    // cap. A line is its message, the type and the line end, less than 1100 bytes, so a writer
    // that stops before the first line that does not fit leaves less than that unused.
    for (int32 i = 0; i < 3000; ++i) large.Add(entry(QEADLET_Other, FString::ChrN(1000, 'm')));
    AQPlayerController::SaveAILog(large);
    files = AILogFiles();
    ASSERT_EQ(files.Num(), 1);
    const int64 size = FFileManager::Get().FileSize(FPaths::Combine(FPaths::GameLogDir(), "AILogs", files[0]));
    EXPECT_LE(size, AQPlayerController::MaxAILogFileBytes);
    EXPECT_GT(size, AQPlayerController::MaxAILogFileBytes - 1100);
}

TEST(QAIDebugComponentTest, ForcedEntriesThatNoRequestWritesKeepOnlyTheNewest)
{
    UQAIDebugComponent* debug = NewObject<UQAIDebugComponent>();
    // An entry that is not forced is dropped while no log is running. The last argument in the
    // loop below forces the entries in.
    debug->AddAILogEntry(QEADLET_Other, "not logging", "Walker");
    EXPECT_TRUE(debug->GetLog().IsEmpty());
    const int32 added = UQAIDebugComponent::MaxLogEntries + 5;
    for (int32 i = 0; i < added; ++i) debug->AddAILogEntry(QEADLET_Other, FString::Printf("spawned %d", i), "Walker", true);
    ASSERT_EQ(debug->GetLog().Num(), UQAIDebugComponent::MaxLogEntries);
    // Five entries more than the limit were added, so 0 to 4 had to go and number 5 is now the
    // oldest. The newest is kept at the end.
    EXPECT_EQ(debug->GetLog()[0].m_message, "spawned 5");
    EXPECT_EQ(debug->GetLog().Last().m_message, FString::Printf("spawned %d", added - 1));
}

TEST_F(QPlayerControllerAIDebugTest, TheAILogRequestWritesFilesOnlyForACheatPlayerAtItsPace)
{
    Start();
    AQPawnAI* pawn = AddAI(100.0f);
    UQAIDebugComponent* debug = pawn->m_aiDebugComponent;
    ASSERT_NE(debug, nullptr);

    m_remote[Plain]->RequestAILogData();
    TickFrames(2);
    EXPECT_FALSE(debug->IsLoggingEnabled());

    m_remote[Cheat]->RequestAILogData();
    TickFrames(1);
    // Logging starts in the pawn's tick, some frame after the request arrives. The loop stops at
    // the first frame it runs, so that the entry below still falls within the short logging time,
    // and gives up after ten frames.
    for (int32 frame = 0; frame < 10 && !debug->IsLoggingEnabled(); ++frame) Tick();
    ASSERT_TRUE(debug->IsLoggingEnabled());
    debug->AddAILogEntry(QEADLET_Melee, "swing", pawn->GetName());
    TickFrames(3);
    TArray<FString> files = AILogFiles();
    ASSERT_EQ(files.Num(), 1);
    // The file is named after the owner given with the entry, here the pawn on the server.
    EXPECT_TRUE(files[0].StartsWith(pawn->GetName() + "-"));
    EXPECT_FALSE(debug->IsLoggingEnabled());
    EXPECT_TRUE(debug->GetLog().IsEmpty());

    // at once again: past the player's pace
    m_log.Clear();
    m_remote[Cheat]->RequestAILogData();
    TickFrames(3);
    // The refused request must not restart the logging either; the component stays as the finished
    // log left it.
    EXPECT_FALSE(debug->IsLoggingEnabled());
    EXPECT_TRUE(m_log.Contains("ServerRequestAILogData", "LogQPlayerController", ELogVerbosity::Warning));
}

// The pawn ticks its log only while a request runs: each request, also one after a finished log,
// must start the logging again and hand the log over.
TEST_F(QPlayerControllerAIDebugTest, EachAILogRequestIsTickedByThePawnUntilItsLogIsHandedOver)
{
    Start();
    AQPawnAI* pawn = AddAI(100.0f);
    UQAIDebugComponent* debug = pawn->m_aiDebugComponent;
    ASSERT_NE(debug, nullptr);
    TickFrames(2);
    EXPECT_FALSE(pawn->m_aiDebugLogging) << "no request: nothing to tick";
    for (int32 round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        // The request goes to the component directly, past the server function and the player's
        // pace, so that three rounds can follow each other at once.
        debug->RequestDebugData(pawn);
        EXPECT_TRUE(pawn->m_aiDebugLogging);
        for (int32 frame = 0; frame < 10 && !debug->IsLoggingEnabled(); ++frame) Tick();
        ASSERT_TRUE(debug->IsLoggingEnabled()) << "the pawn's tick starts the requested log";
        debug->AddAILogEntry(QEADLET_Melee, "swing", pawn->GetName());
        EXPECT_EQ(debug->GetLog().Num(), 1);
        // One frame more than the log lasts, so that the hand-over, which also clears the log and
        // the pawn's flag, has happened by the checks.
        TickFrames(UQAIDebugComponent::FramesToLog + 1);
        EXPECT_FALSE(debug->IsLoggingEnabled());
        EXPECT_TRUE(debug->GetLog().IsEmpty()) << "handed over";
        EXPECT_FALSE(pawn->m_aiDebugLogging);
    }
}

class QPlayerControllerAIDebugDrawingTest : public QPlayerControllerAIDebugTest
{
protected:
    void SetUp() override
    {
        QPlayerControllerAIDebugTest::SetUp();
        // Recording is a static switch, not part of a world. It is turned on for these tests only,
        // and TearDown turns it off again before the worlds go.
        FDebugDrawRecorder::SetRecordingEnabled(true);
    }
    void TearDown() override
    {
        FDebugDrawRecorder::SetRecordingEnabled(false);
        QPlayerControllerAIDebugTest::TearDown();
    }
    TArray<const FDebugDrawItem*> ClientLines(int32 client) const
    {
        // The pointers lead to items the recorder holds, so a test should read them before it
        // clears the recorder or lets more frames run.
        return FDebugDrawRecorder::Get(ClientWorld(client))->GetItems(EDebugDrawShape::Line);
    }
};

TEST_F(QPlayerControllerAIDebugDrawingTest, TheCheatClientDrawsTheRecordsThatArrived)
{
    Start();
    AQPawnAI* user = AddAI(400.0f);
    AddCombatZone(true, {{100.0f, nullptr}, {200.0f, user}});
    AddCombatZone(false, {{300.0f, nullptr}});
    AddLedge(1000.0f, user);
    m_remote[Cheat]->SetRequestCombatZoneDebugData(true);
    m_remote[Cheat]->DebugWindowLedges(true);
    AdvanceSeconds(1.0f);
    // a frame's lines last that frame: draw them as the tick does, outside it
    for (int32 i = 0; i < 2; ++i)
    {
        // Whatever the ticks recorded is thrown away, so each record is drawn exactly once below.
        // The plain client runs the same drawing functions, but its arrays are empty and it must
        // draw no line.
        FDebugDrawRecorder::Get(ClientWorld(i))->Clear();
        m_remote[i]->DrawCombatZoneDebugData();
        m_remote[i]->DrawWindowLedgeDebugData();
    }

    struct FExpected
    {
        const char* what;
        FVector start;
        FVector end;
        FColor color;
        float thickness;
    };
    const FVector up(0.0f, 0.0f, 100.0f);
    // In the order of drawing: the zones with their points, then the ledges. A free point is one
    // upright line of 100 units; a used point first has a line to its user and then its own
    // upright one. That makes 1 + 2 + 1 + 1 = 5 lines.
    const FExpected expected[] = {
        {"free point of an active zone", Near(100.0f), Near(100.0f) + up, FColor::Green, 5.0f},
        {"occupied point to its user", Near(200.0f), Near(400.0f), FColor::Yellow, 2.0f},
        {"occupied point", Near(200.0f), Near(200.0f) + up, FColor::Yellow, 5.0f},
        {"free point of an inactive zone", Near(300.0f), Near(300.0f) + up, FColor::Red, 5.0f},
        {"ledge to its pawn", Near(1000.0f), Near(400.0f), FColor::Cyan, 10.0f},
    };
    const TArray<const FDebugDrawItem*> lines = ClientLines(Cheat);
    ASSERT_EQ(lines.Num(), 5);
    for (int32 i = 0; i < 5; ++i)
    {
        const FExpected& e = expected[i];
        EXPECT_EQ(lines[i]->Points[0], e.start) << e.what;
        EXPECT_EQ(lines[i]->Points[1], e.end) << e.what;
        EXPECT_EQ(lines[i]->Color, e.color) << e.what;
        EXPECT_EQ(lines[i]->Thickness, e.thickness) << e.what;
        EXPECT_EQ(lines[i]->LifeTime, -1.0f) << e.what;
    }
    EXPECT_TRUE(ClientLines(Plain).IsEmpty());
}

TEST_F(QPlayerControllerAIDebugDrawingTest, TracingAtNoAIDrawsARedLineAndChangesNothingElse)
{
    Start();
    AQPawnAI* pawn = AddAI(100.0f);
    pawn->SetActorLocation(Near(100.0f) + FVector(0.0f, 1000.0f, 0.0f));  // well off the trace
    TickFrames(2);
    ASSERT_NE(m_remote[Cheat]->GetQHUD(), nullptr);
    FDebugDrawRecorder::Get(ClientWorld(Cheat))->Clear();
    // The trace runs on the client and finds no AI, so it leaves one thin red line that stays for
    // two seconds instead of a single frame.
    m_remote[Cheat]->TraceAIDebug();
    const TArray<const FDebugDrawItem*> lines = ClientLines(Cheat);
    ASSERT_EQ(lines.Num(), 1);
    EXPECT_EQ(lines[0]->Color, FColor::Red);
    EXPECT_EQ(lines[0]->LifeTime, 2.0f);
    EXPECT_EQ(lines[0]->Thickness, 1.0f);
    // A request sent by mistake would need some frames to reach the server, so the checks that
    // nothing changed come after them.
    TickFrames(3);
    EXPECT_FALSE(m_remote[Cheat]->m_debuggedAIPawn.IsValid());
    EXPECT_FALSE(m_remote[Cheat]->GetQHUD()->IsAIDebugHUDShown());
    EXPECT_FALSE(pawn->m_serverWantsBehaviorDebugData);
}

TEST_F(QPlayerControllerAIDebugDrawingTest, TheHUDFollowsTheWatchedPawnUntilTheNextTrace)
{
    Start();
    AQPawnAI* pawn = AddAI(100.0f);
    TickFrames(3);
    AQPawnAI* copy = FindClientCopy<AQPawnAI>(Cheat, pawn);
    ASSERT_NE(copy, nullptr);
    AQHUD* hud = m_remote[Cheat]->GetQHUD();
    ASSERT_NE(hud, nullptr);

    // as a trace that found the pawn leaves it
    m_remote[Cheat]->ServerRequestAIDebugData(copy);
    m_remote[Cheat]->m_debuggedAIPawn = copy;
    TickFrames(3);
    EXPECT_TRUE(pawn->m_serverWantsBehaviorDebugData);
    EXPECT_TRUE(hud->IsAIDebugHUDShown());
    EXPECT_EQ(hud->GetAIDebugPawn(), copy);
    EXPECT_GT(hud->GetAIDebugDataUpdates(), 0);

    // both behaviour arrays arrived: one refresh, the flags cleared
    const int32 refreshes = hud->GetAIDebugPageRefreshes();
    // The flags are set by hand in place of arriving data. With both set, the HUD must refresh its
    // page once rather than once for each array, and then clear them so that the next frame does
    // not refresh again.
    copy->m_replicatedDebugNodes = true;
    copy->m_replicatedDebugProcedures = true;
    TickFrames(2);
    EXPECT_EQ(hud->GetAIDebugPageRefreshes(), refreshes + 1);
    EXPECT_FALSE(copy->m_replicatedDebugNodes);
    EXPECT_FALSE(copy->m_replicatedDebugProcedures);

    // the widget closed another way comes back while the pawn is remembered
    hud->DisableAIDebugHUD();
    TickFrames(1);
    EXPECT_TRUE(hud->IsAIDebugHUDShown());

    // the next trace ends it, here and on the server
    m_remote[Cheat]->TraceAIDebug();
    TickFrames(3);
    EXPECT_FALSE(hud->IsAIDebugHUDShown());
    EXPECT_FALSE(m_remote[Cheat]->m_debuggedAIPawn.IsValid());
    EXPECT_FALSE(pawn->m_serverWantsBehaviorDebugData);
}

TEST_F(QPlayerControllerAIDebugDrawingTest, AWatchedPawnThatGoesEndsTheDebugging)
{
    Start();
    AQPawnAI* pawn = AddAI(100.0f);
    TickFrames(3);
    AQHUD* hud = m_remote[Cheat]->GetQHUD();
    ASSERT_NE(hud, nullptr);
    // Only the client's side is set, without a request to the server: the remembered pawn alone is
    // enough to open the HUD.
    m_remote[Cheat]->m_debuggedAIPawn = FindClientCopy<AQPawnAI>(Cheat, pawn);
    TickFrames(2);
    ASSERT_TRUE(hud->IsAIDebugHUDShown());
    // The pawn is destroyed on the server and its copy on the client goes a few frames later. The
    // HUD then has to close and also forget the pawn, or it would be left holding one that no
    // longer exists.
    pawn->Destroy();
    TickFrames(5);
    EXPECT_FALSE(hud->IsAIDebugHUDShown());
    EXPECT_EQ(hud->GetAIDebugPawn(), nullptr);
}

TEST_F(QPlayerControllerAIDebugTest, APlayerWhoLeavesStopsWatchingItsPawns)
{
    Start();
    AQPawnAI* pawn = AddAI(100.0f);
    TickFrames(3);
    m_remote[Cheat]->ServerRequestAIDebugData(FindClientCopy<APawn>(Cheat, pawn));
    TickFrames(3);
    ASSERT_TRUE(pawn->m_serverWantsBehaviorDebugData);
    // The leaving player never sends an abort, so the server has to take back the marks itself.
    // Otherwise the pawn would go on filling debug data for nobody. The pawn belongs to the server
    // and outlives the connection, so it can still be checked.
    DisconnectClient(Cheat);
    TickFrames(5);
    EXPECT_FALSE(pawn->m_serverWantsBehaviorDebugData);
}

