/*
 * Drives a player's whole stay on a server against a test game mode: joining, being refused,
 * getting a start spot and pawn, dying, leaving and coming back. The usual path is StartWorld,
 * AddStart, then Join, which yields a controller or null with an error text. The test game mode
 * writes its calls to the shared Events() list, which tests reset just before the step they
 * observe. Several tests depend on state that outlives a single join, such as the start-draw
 * stream, the name table and the online subsystem, and they reset or measure it at a fixed point.
 */
#include "GameFrameworkTestClasses.h"

#include "Core/Logging/LogCapture.h"
#include "Engine/WorldSettings.h"
#include "GameFramework/DefaultPawn.h"
#include "GameFramework/GameSession.h"
#include "GameFramework/SpectatorPawn.h"
#include "Net/NetTestHooks.h"
#include "Online/OnlineSubsystem.h"

using FrameworkTest::Events;

// Adds nothing to its base; the separate type gives these tests their own suite name, while the
// world, the game mode and the helpers are inherited.
class LoginFlowTest : public FrameworkTestBase
{
};

TEST_F(LoginFlowTest, JoinCallsTheGameModeInEngineOrder)
{
    StartWorld();
    const FVector startLocation(300.0f, -200.0f, 90.0f);
    AddStart(startLocation, NAME_None, 90.0f);
    // Drops what starting the world and adding the start may have logged, since the whole list is
    // compared below.
    Events().Reset();

    APlayerController* pc = Join("?Name=Bob");
    ASSERT_NE(pc, nullptr);
    const TArray<FString> expected = {"PreLogin",        "ReceiveJoinProfileBlob",  "Login",         "SpawnPlayerController",
                                      "InitNewPlayer",   "ChoosePlayerStart",       "ReceivedPlayer", "PostLogin",
                                      "HandleStartingNewPlayer", "RestartPlayer",   "SpawnDefaultPawnFor", "InitStartSpot",
                                      "Possess"};
    // Compares the full sequence, so an additional, missing or swapped call fails. PreLogin has to
    // come first because it can refuse the join before a controller exists, and the pawn is
    // spawned before Possess can take it.
    EXPECT_EQ(Events(), expected);

    // the first player starts the match; the pawn stands upright at the start, facing its way
    EXPECT_EQ(m_gameMode->GetMatchState(), MatchState::InProgress);
    EXPECT_EQ(m_world->GetGameState()->GetMatchState(), MatchState::InProgress);
    APawn* pawn = pc->GetPawn();
    ASSERT_NE(pawn, nullptr);
    EXPECT_EQ(pawn->GetClass(), ADefaultPawn::StaticClass());
    EXPECT_EQ(pawn->GetActorLocation(), startLocation);
    EXPECT_NEAR(pawn->GetActorRotation().Yaw, 90.0f, 1e-3f);
    EXPECT_EQ(pawn->GetController(), pc);
    EXPECT_EQ(pawn->GetOwner(), pc);
    EXPECT_EQ(pc->GetStateName(), NAME_Playing);
    // Player and controller must point at each other: the net owner is found through the
    // controller, and the player finds its controller through the back pointer.
    EXPECT_EQ(pc->GetNetOwningPlayer(), pc->Player);
    EXPECT_EQ(pc->Player->PlayerController, pc);
    EXPECT_EQ(m_gameMode->GetNumPlayers(), 1);
    // the spectator body of the waiting player went away with the possession
    TArray<ASpectatorPawn*> spectators;
    m_world->GetActorsOfClass(spectators);
    // A destroyed actor may still turn up in the query until it is collected, so the loop accepts
    // a spectator that is pending kill as well as none at all.
    for (ASpectatorPawn* spectator : spectators) EXPECT_TRUE(spectator->IsPendingKillPending());
    EXPECT_EQ(pc->GetSpectatorPawn(), nullptr);
}

TEST_F(LoginFlowTest, TheSameIdObjectReachesProfileLoginAndPlayerState)
{
    StartWorld();
    APlayerController* pc = Join("", "steam-7");
    ASSERT_NE(pc, nullptr);
    ATestGameMode* gameMode = TestGameMode();
    EXPECT_EQ(gameMode->m_profileBlob.m_blob, TArray<uint8>({42}));
    // Has to be asserted before the comparisons below, which would also hold between null
    // pointers.
    ASSERT_TRUE(gameMode->m_profileId.IsValid());
    // Get() yields raw pointers, so this demands the very same id object at each stage, not just
    // an equal text.
    EXPECT_EQ(gameMode->m_profileId.Get(), gameMode->m_initNewPlayerId.Get());
    EXPECT_EQ(pc->PlayerState->UniqueId.GetUniqueNetId().Get(), gameMode->m_profileId.Get());
    EXPECT_EQ(pc->PlayerState->UniqueId.ToString(), "steam-7");
}

TEST_F(LoginFlowTest, PlayerStateJoinsThePlayerArrayWithAFreshId)
{
    StartWorld();
    APlayerController* first = Join("", "a");
    APlayerController* second = Join("", "b");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    AGameState* gameState = m_world->GetGameState();
    ASSERT_EQ(gameState->PlayerArray.Num(), 2);
    EXPECT_EQ(gameState->PlayerArray[0], first->PlayerState);
    EXPECT_EQ(gameState->PlayerArray[1], second->PlayerState);
    // Ids are handed out in sequence from 256 upwards: if the first player has 256, the second
    // must have 257.
    EXPECT_EQ(second->PlayerState->PlayerId, first->PlayerState->PlayerId + 1);
    EXPECT_GE(first->PlayerState->PlayerId, 256);
    EXPECT_EQ(first->PlayerState->GetOwner(), first);
    EXPECT_FALSE(first->PlayerState->bIsABot);
    EXPECT_EQ(gameState->GetPlayerStateFromId(second->PlayerState->PlayerId), second->PlayerState);
    EXPECT_EQ(gameState->AuthorityGameMode, m_gameMode);
    EXPECT_EQ(gameState->GameModeClass.Get(), ATestGameMode::StaticClass());
}

TEST_F(LoginFlowTest, NameOptionNamesThePlayer)
{
    struct Case
    {
        const char* options;
        const char* expected;  // nullptr: the default name with the player id
    };
    // The option is found at any position and in any letter case. The 26-letter name is cut to its
    // first 20 characters, A to T, and an empty name is treated like a missing one.
    const Case cases[] = {
        {"?Name=Bob", "Bob"},
        {"?name=alice?Team=2", "alice"},
        {"?Team=2?Name=Carol", "Carol"},
        {"?Name=ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRST"},
        {"", nullptr},
        {"?Name=", nullptr},
    };
    StartWorld();
    int32 index = 0;
    for (const Case& c : cases)
    {
        // A distinct id for each join keeps the players apart, since they all stay in the same
        // world until the test ends.
        APlayerController* pc = Join(c.options, FString::Printf("id-%d", index++));
        ASSERT_NE(pc, nullptr) << c.options;
        const FString expected = c.expected ? FString(c.expected) : FString::Printf("Player%d", pc->PlayerState->PlayerId);
        EXPECT_EQ(pc->PlayerState->PlayerName, expected) << c.options;
        // Compares letter case too, so "alice" must not come back as "Alice".
        EXPECT_TRUE(pc->PlayerState->PlayerName.Equals(expected, ESearchCase::CaseSensitive)) << c.options;
    }
}

// The server's login handler adds the client's options to the URL one by one, unchecked: built here the same way.
TEST_F(LoginFlowTest, ControlCharactersAreDroppedFromTheJoinNameAndFromARename)
{
    StartWorld();
    struct Case
    {
        const char* name;
        const char* expected;  // nullptr: the default name with the player id
    };
    // The first name loses its escape and newline characters, leaving "[2JEveil". The second
    // consists of control characters alone, ends up empty and gets the default name. In the third
    // the tab is dropped before the cut, so 20 letters remain rather than 19.
    const Case joins[] = {
        {"\x1b[2JEve\nil", "[2JEveil"},
        {"\x01\x02\x7f", nullptr},
        {"\tABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRST"},
    };
    int32 index = 0;
    for (const Case& c : joins)
    {
        FURL url(nullptr, "/Game/Tests/FrameworkMap", TRAVEL_Absolute);
        url.AddOption(*(FString("Name=") + c.name));
        FString error;
        APlayerController* pc = m_world->SpawnPlayActor(NewObject<UPlayer>(m_world), ROLE_AutonomousProxy, url,
                                                         TSharedPtr<const FUniqueNetId>(new FUniqueNetIdString(FString::Printf("ctl-%d", index++))), error);
        ASSERT_NE(pc, nullptr) << c.name;
        const FString expected = c.expected ? FString(c.expected) : FString::Printf("Player%d", pc->PlayerState->PlayerId);
        EXPECT_TRUE(pc->PlayerState->PlayerName.Equals(expected, ESearchCase::CaseSensitive)) << c.name << " -> " << pc->PlayerState->PlayerName.GetStd();
    }

    APlayerController* pc = Join("?Name=Bob", "rename-1");
    ASSERT_NE(pc, nullptr);
    // A rename passes the same filter as a join: without its carriage return and newline the text
    // reads "Alice".
    m_gameMode->ChangeName(pc, "Al\rice\n", true);
    EXPECT_EQ(pc->PlayerState->PlayerName, "Alice");
    m_gameMode->ChangeName(pc, "\n\n", true);
    EXPECT_EQ(pc->PlayerState->PlayerName, "Alice") << "nothing printable left: the old name stays";
}

TEST_F(LoginFlowTest, PreLoginErrorRefusesTheJoin)
{
    StartWorld();
    // The test game mode hands this text back from PreLogin, and it must reach the caller of Join
    // unchanged.
    TestGameMode()->m_refuseReason = "AlreadyAllocated";
    FString error;
    APlayerController* pc = Join("?bAllocate", "x", "", ROLE_AutonomousProxy, &error);
    EXPECT_EQ(pc, nullptr);
    EXPECT_EQ(error, "AlreadyAllocated");
    // The refusal ends the join early: no controller is left behind, and neither the profile step
    // nor Login has run.
    EXPECT_EQ(m_world->GetNumPlayerControllers(), 0);
    EXPECT_FALSE(Events().Contains("Login"));
    EXPECT_FALSE(Events().Contains("ReceiveJoinProfileBlob"));
}

TEST_F(LoginFlowTest, FullServerRefusesInPreLoginAndLogin)
{
    StartWorld(NM_DedicatedServer, "?MaxPlayers=1");
    // The URL option has to reach the game session, because the session is what limits the number
    // of players.
    EXPECT_EQ(m_gameMode->GameSession->MaxPlayers, 1);
    ASSERT_NE(Join("", "first"), nullptr);

    FString error;
    EXPECT_EQ(Join("", "second", "", ROLE_AutonomousProxy, &error), nullptr);
    EXPECT_EQ(error, "Server full.");
    // Login repeats the session's check: a join that slipped past PreLogin is refused as well
    UPlayer* player = NewObject<UPlayer>(m_world);
    FString loginError;
    EXPECT_EQ(m_gameMode->Login(player, ROLE_AutonomousProxy, "", "", nullptr, loginError), nullptr);
    EXPECT_EQ(loginError, "Server full.");
    // Still the one accepted player: neither refused attempt may leave a controller in the world.
    EXPECT_EQ(m_world->GetNumPlayerControllers(), 1);
}

TEST_F(LoginFlowTest, RemotePlayersOnADedicatedServerAreNotLocal)
{
    StartWorld(NM_DedicatedServer);
    APlayerController* pc = Join();
    ASSERT_NE(pc, nullptr);
    EXPECT_FALSE(pc->IsLocalController());
    EXPECT_EQ(pc->GetRemoteRole(), ROLE_AutonomousProxy);
    EXPECT_TRUE(pc->GetIsReplicated());
    // a dedicated server spawns no spectator body for a remote player
    EXPECT_EQ(pc->GetSpectatorPawn(), nullptr);
    ASSERT_NE(pc->GetPawn(), nullptr);
    // The pawn counts as player controlled but not locally controlled, because its controller
    // belongs to a remote player.
    EXPECT_FALSE(pc->GetPawn()->IsLocallyControlled());
    EXPECT_TRUE(pc->GetPawn()->IsPlayerControlled());
}

TEST_F(LoginFlowTest, PlayersWaitUntilTheMatchStarts)
{
    StartWorld(NM_DedicatedServer, "", nullptr, true);
    // Must be set before the join, since the first player would otherwise start the match and get
    // a pawn at once.
    m_gameMode->bDelayedStart = true;
    APlayerController* pc = Join();
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(pc->GetPawn(), nullptr);
    EXPECT_FALSE(m_gameMode->HasMatchStarted());
    EXPECT_FALSE(Events().Contains("RestartPlayer"));

    m_gameMode->bDelayedStart = false;
    // Starting the match also gives pawns to players who are already waiting; no second join is
    // needed.
    m_gameMode->StartMatch();
    EXPECT_TRUE(m_gameMode->IsMatchInProgress());
    EXPECT_NE(pc->GetPawn(), nullptr);
}

TEST_F(LoginFlowTest, MapStartRunsInitGameThenTheGameState)
{
    // The last argument holds back BeginPlay, so the state between map setup and play can be
    // inspected. By then the options are parsed and the game state exists, but no actor of it has
    // begun play.
    StartWorld(NM_Standalone, "?MaxPlayers=5", nullptr, false);
    ASSERT_NE(m_gameMode->GameSession, nullptr);
    EXPECT_EQ(m_gameMode->GameSession->MaxPlayers, 5);
    EXPECT_EQ(m_gameMode->OptionsString, "?MaxPlayers=5");
    ASSERT_NE(m_gameMode->GameState, nullptr);
    EXPECT_EQ(m_world->GetGameState(), m_gameMode->GameState);
    EXPECT_EQ(m_gameMode->GameState->SpectatorClass.Get(), ASpectatorPawn::StaticClass());
    EXPECT_EQ(m_gameMode->GetMatchState(), MatchState::EnteringMap);
    EXPECT_FALSE(m_world->GetGameState()->HasBegunPlay());

    // Beginning play moves the match on from EnteringMap. It stops at WaitingToStart because no
    // player has joined yet.
    m_world->BeginPlay();
    EXPECT_EQ(m_gameMode->GetMatchState(), MatchState::WaitingToStart);
    EXPECT_TRUE(m_world->GetGameState()->HasBegunPlay());
    EXPECT_TRUE(m_gameMode->HasActorBegunPlay());
    EXPECT_TRUE(m_world->GetWorldSettings()->HasActorBegunPlay());
}

// ---------------------------------------------------------------------------------------------
// start spots

TEST_F(LoginFlowTest, PortalTagPicksItsStart)
{
    StartWorld();
    AddStart(FVector(100.0f, 0.0f, 0.0f), FName("Red"));
    APlayerStart* blue = AddStart(FVector(200.0f, 0.0f, 0.0f), FName("Blue"));
    // The third argument is the portal, matched against the tags of the starts. Two tagged starts
    // are present, so taking the first one found would fail.
    APlayerController* pc = Join("", "p", "Blue");
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(pc->StartSpot.Get(), blue);
    // a tagged start is taken directly, without ChoosePlayerStart
    EXPECT_FALSE(Events().Contains("ChoosePlayerStart"));
    ASSERT_NE(pc->GetPawn(), nullptr);
    EXPECT_EQ(pc->GetPawn()->GetActorLocation(), blue->GetActorLocation());
}

TEST_F(LoginFlowTest, AClientsUnknownPortalIsLookedUpWithoutAddingItsTextToTheNameTable)
{
    StartWorld();
    APlayerStart* red = AddStart(FVector(100.0f, 0.0f, 0.0f), FName("Red"));
    ASSERT_NE(Join("", "first", "Red"), nullptr);
    // Measured after a complete join, so names registered on the way are already counted. Growth
    // after the second join would then point to the portal text.
    const int32 before = FName::GetNameTableSize();
    APlayerController* pc = Join("", "second", "NoTagOfThisMap-7f3a9c");
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(pc->StartSpot.Get(), red) << "an unknown portal falls back to any start";
    // FNAME_Find looks a name up without adding it, so the check cannot create the entry it is
    // looking for. None means the text is not in the table.
    EXPECT_TRUE(FName("NoTagOfThisMap-7f3a9c", FNAME_Find).IsNone());
    EXPECT_EQ(FName::GetNameTableSize(), before);
}

TEST_F(LoginFlowTest, UnknownTagFallsBackToAnyStartThenToTheWorldSettings)
{
    StartWorld();
    APlayerStart* a = AddStart(FVector(100.0f, 0.0f, 0.0f), FName("A"));
    APlayerStart* b = AddStart(FVector(200.0f, 0.0f, 0.0f), FName("B"));
    // The fallback may pick either start, so the call is repeated and both are accepted.
    for (int32 i = 0; i < 8; ++i)
    {
        AActor* start = m_gameMode->FindPlayerStart(nullptr, "Nowhere");
        EXPECT_TRUE(start == a || start == b);
    }
    a->Destroy();
    b->Destroy();
    FLogCapture capture;
    // With no start left the result is still an actor, the world settings, so callers get a place
    // to spawn at along with a log line.
    EXPECT_EQ(m_gameMode->FindPlayerStart(nullptr, "Nowhere"), m_world->GetWorldSettings());
    EXPECT_TRUE(capture.Contains("NO PLAYERSTART", "LogGameMode"));
}

// A benchmark plays one session after another in one process: each must place its players as the
// first did, or the bodies made on the way enter the physics scene in another order and the fight differs.
TEST_F(LoginFlowTest, ATestResetPutsTheStartDrawsBackWhileSuccessiveDrawsSpread)
{
    StartWorld();
    // Eight spots and twelve draws give so many possible sequences that two equal ones are very
    // unlikely to arise by chance.
    for (int32 i = 0; i < 8; ++i) AddStart(FVector(100.0f * i, 0.0f, 0.0f));
    const auto draw = [this] {
        TArray<AActor*> starts;
        for (int32 i = 0; i < 12; ++i) starts.Add(m_gameMode->ChoosePlayerStart(nullptr));
        return starts;
    };
    UE::Net::ResetForTests();
    const TArray<AActor*> first = draw();
    EXPECT_NE(draw(), first) << "the process's stream goes on between players";
    // The reset has to come directly before the draws being compared, because the stream moves on
    // with earlier draws.
    UE::Net::ResetForTests();
    EXPECT_EQ(draw(), first);
}

TEST_F(LoginFlowTest, KeptStartSpotIsReusedWhileTheGameModeAllowsIt)
{
    StartWorld();
    AddStart(FVector(100.0f, 0.0f, 0.0f));
    APlayerController* pc = Join();
    ASSERT_NE(pc, nullptr);
    AActor* kept = pc->StartSpot.Get();
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(m_gameMode->ShouldSpawnAtStartSpot(pc));
    // Gives the game mode an alternative, so returning the kept spot is a real decision. The event
    // list is then cleared because the join itself went through ChoosePlayerStart.
    AddStart(FVector(900.0f, 0.0f, 0.0f));
    Events().Reset();
    EXPECT_EQ(m_gameMode->FindPlayerStart(pc), kept);
    EXPECT_FALSE(Events().Contains("ChoosePlayerStart"));
}

TEST_F(LoginFlowTest, RestartAfterDeathSpawnsANewPawn)
{
    StartWorld();
    AddStart(FVector(0.0f, 0.0f, 100.0f));
    APlayerController* pc = Join();
    ASSERT_NE(pc, nullptr);
    APawn* first = pc->GetPawn();
    ASSERT_NE(first, nullptr);
    first->Destroy();
    // the player keeps its controller and waits inactive
    EXPECT_EQ(pc->GetPawn(), nullptr);
    EXPECT_EQ(pc->GetStateName(), NAME_Inactive);
    EXPECT_FALSE(pc->IsPendingKillPending());
    EXPECT_TRUE(m_gameMode->PlayerCanRestart(pc));
    // The same controller goes from Inactive back to Playing; the pawn is what gets replaced.
    m_gameMode->RestartPlayer(pc);
    ASSERT_NE(pc->GetPawn(), nullptr);
    EXPECT_NE(pc->GetPawn(), first);
    EXPECT_EQ(pc->GetStateName(), NAME_Playing);
}

// ---------------------------------------------------------------------------------------------
// leaving and coming back

TEST_F(LoginFlowTest, LogoutRemovesThePlayerAndKeepsAnInactiveCopy)
{
    StartWorld();
    APlayerController* pc = Join("?Name=Dora", "dora-id");
    ASSERT_NE(pc, nullptr);
    APlayerState* state = pc->PlayerState;
    // A fresh player state has a score of 0, so this value shows whether the score is carried
    // over.
    state->Score = 12.0f;
    const int32 playerId = state->PlayerId;
    APawn* pawn = pc->GetPawn();
    ASSERT_NE(pawn, nullptr);
    Events().Reset();

    // Destroying the controller is what logs the player out: its state leaves the player array and
    // is destroyed, the pawn loses its controller, and a copy is stored for a later return.
    pc->Destroy();
    EXPECT_EQ(Events(), TArray<FString>{"Logout"});
    EXPECT_TRUE(state->IsPendingKillPending());
    EXPECT_TRUE(m_world->GetGameState()->PlayerArray.IsEmpty());
    EXPECT_EQ(m_gameMode->GetNumPlayers(), 0);
    EXPECT_EQ(pawn->GetController(), nullptr);

    ASSERT_EQ(m_gameMode->InactivePlayerArray.Num(), 1);
    APlayerState* kept = m_gameMode->InactivePlayerArray[0];
    // The kept state is a separate object and is not replicated, so it holds the old id, score and
    // name without appearing as a player to clients.
    EXPECT_NE(kept, state);
    EXPECT_TRUE(kept->bIsInactive);
    EXPECT_FALSE(kept->GetIsReplicated());
    EXPECT_EQ(kept->PlayerId, playerId);
    EXPECT_EQ(kept->Score, 12.0f);
    EXPECT_EQ(kept->PlayerName, "Dora");
    EXPECT_NEAR(kept->GetLifeSpan(), m_gameMode->InactivePlayerStateLifeSpan, 1e-3f);

    // the same id comes back and gets its kept state, overridden with the fresh one's id
    APlayerController* again = Join("?Name=Dora", "dora-id");
    ASSERT_NE(again, nullptr);
    // The kept object itself goes back into use with the id and score from before, and the state
    // created for the new join drops out, leaving one entry in the player array.
    EXPECT_EQ(again->PlayerState, kept);
    EXPECT_FALSE(kept->bIsInactive);
    EXPECT_EQ(kept->GetOwner(), again);
    EXPECT_EQ(kept->PlayerId, playerId);
    EXPECT_EQ(kept->Score, 12.0f);
    // A life span of 0 means no expiry. Without clearing it, the state would be destroyed under an
    // active player once the time for inactive copies ran out.
    EXPECT_EQ(kept->GetLifeSpan(), 0.0f);
    EXPECT_TRUE(m_gameMode->InactivePlayerArray.IsEmpty());
    ASSERT_EQ(m_world->GetGameState()->PlayerArray.Num(), 1);
    EXPECT_EQ(m_world->GetGameState()->PlayerArray[0], kept);
}

// Destroying the kept copy stands in for the end of its life span.
TEST_F(LoginFlowTest, AKeptCopyThatGoesLeavesTheSessionRegistrationOfItsReturnedPlayerAlone)
{
    // The online subsystem is shared by the whole process, so it is shut down before and after to
    // keep sessions of other tests out of this one and the reverse.
    IOnlineSubsystem::ShutdownAll();
    StartWorld(NM_DedicatedServer);
    IOnlineSessionPtr sessions = IOnlineSubsystem::Get()->GetSessionInterface();
    ASSERT_TRUE(sessions.IsValid());
    FOnlineSessionSettings settings;
    settings.NumPublicConnections = 4;
    // The session has to exist before the join, as the player is registered in it while joining.
    ASSERT_TRUE(sessions->CreateSession(0, NAME_GameSession, settings));
    const FUniqueNetIdString id("eve-id");

    APlayerController* pc = Join("?Name=Eve", "eve-id");
    ASSERT_NE(pc, nullptr);
    EXPECT_TRUE(sessions->IsPlayerInSession(NAME_GameSession, id));
    pc->Destroy();
    EXPECT_FALSE(sessions->IsPlayerInSession(NAME_GameSession, id));
    ASSERT_EQ(m_gameMode->InactivePlayerArray.Num(), 1);
    APlayerState* kept = m_gameMode->InactivePlayerArray[0];

    // back as a spectator: the kept copy is not taken and stays until its time is up
    APlayerController* again = Join("?Name=Eve?SpectatorOnly=1", "eve-id");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->PlayerState, kept);
    EXPECT_TRUE(sessions->IsPlayerInSession(NAME_GameSession, id));
    // The same id now belongs to an active player. If destroying the copy unregistered its id, the
    // returned player would drop out of the session.
    kept->Destroy();
    EXPECT_TRUE(sessions->IsPlayerInSession(NAME_GameSession, id)) << "the copy stood for a player who had left";
    sessions->DestroySession(NAME_GameSession);
    IOnlineSubsystem::ShutdownAll();
}

TEST_F(LoginFlowTest, AnotherIdDoesNotGetTheKeptState)
{
    StartWorld();
    APlayerController* pc = Join("", "one");
    ASSERT_NE(pc, nullptr);
    pc->PlayerState->Score = 5.0f;
    pc->Destroy();
    APlayerController* other = Join("", "two");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->PlayerState->Score, 0.0f);
    // The copy stays available for its own id; a join by somebody else neither takes nor removes
    // it.
    EXPECT_EQ(m_gameMode->InactivePlayerArray.Num(), 1);
}

TEST_F(LoginFlowTest, InactiveCopiesAreCappedOldestFirst)
{
    StartWorld();
    // Eighteen different players leave and 16 copies are kept, so leaver-0 and leaver-1 are pushed
    // out. Index 0 then holds leaver-2 and index 15 holds leaver-17.
    for (int32 i = 0; i < 18; ++i)
    {
        APlayerController* pc = Join("", FString::Printf("leaver-%d", i));
        ASSERT_NE(pc, nullptr);
        pc->Destroy();
    }
    ASSERT_EQ(m_gameMode->InactivePlayerArray.Num(), 16);
    EXPECT_EQ(m_gameMode->InactivePlayerArray[0]->UniqueId.ToString(), "leaver-2");
    EXPECT_EQ(m_gameMode->InactivePlayerArray[15]->UniqueId.ToString(), "leaver-17");
}
