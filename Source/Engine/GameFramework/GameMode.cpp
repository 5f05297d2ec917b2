/*
 * Runs a match on the server as a state machine of names, and takes players through joining,
 * getting a pawn and leaving. State changes after construction go through SetMatchState, which
 * runs the new state's handler and then tells the game state. A pawn comes from RestartPlayer,
 * reached from HandleStartingNewPlayer when someone joins a running match, or from
 * HandleMatchHasStarted for those who were already waiting. PostLogin and Logout keep the player
 * counts that ReadyToStartMatch reads. InactivePlayerArray links AddInactivePlayer, which files a
 * copy of a player's state, to FindInactivePlayer, which hands it back on the next PostLogin.
 */
#include "GameFramework/GameMode.h"

#include "Core/Math/RandomStream.h"
#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"
#include "Engine/World.h"
#include "Engine/WorldSettings.h"
#include "GameFramework/DefaultPawn.h"
#include "GameFramework/GameSession.h"
#include "GameFramework/GameState.h"
#include "GameFramework/GameplayStatics.h"
#include "GameFramework/HUD.h"
#include "GameFramework/OnlineReplStructs.h"
#include "GameFramework/Player.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerStart.h"
#include "GameFramework/PlayerState.h"
#include "GameFramework/SpectatorPawn.h"
#include "Net/NetTestHooks.h"
#include "Net/UnrealNetwork.h"

IMPLEMENT_CLASS(AGameMode, "/Script/Engine", CLASS_Config)

DEFINE_LOG_CATEGORY_STATIC(LogGameMode, Log, All);

namespace MatchState
{
// SetMatchState accepts names outside this list too: they run no handler but are still passed to
// the game state, and HasMatchStarted counts them as started.
const FName EnteringMap("EnteringMap");
const FName WaitingToStart("WaitingToStart");
const FName InProgress("InProgress");
const FName WaitingPostMatch("WaitingPostMatch");
const FName LeavingMap("LeavingMap");
const FName Aborted("Aborted");
}

namespace
{
// More kept copies than this and the oldest go first.
constexpr int32 MaxInactivePlayers = 16;
// Longer names are cut: they have to fit the scoreboard and the network.
constexpr int32 MaxPlayerNameLength = 20;
// Between telling the clients to follow and the server's map change: the calls go out first.
constexpr float ServerTravelSwitchDelaySeconds = 0.5f;

// The physics layer answers whether a body placed there would overlap blocking geometry; until it
// exists every start is free.
bool EncroachingBlockingGeometry(UWorld* world, const APawn* pawnToFit, const FVector& location, const FRotator& rotation)
{
    return false;
}

// One stream for the process, so that the starts of successive players and matches spread. A test's
// reset puts it back to its seed: each test or benchmark session then places its players as the first
// did, and the bodies it makes on the way go into the physics scene in the same order.
constexpr int32 StartSpotSeed = 0x5eed;

// The stream is built on the first call, so callers do not depend on the order in which static
// objects are initialised.
FRandomStream& StartSpotRandom()
{
    static FRandomStream stream(StartSpotSeed);
    return stream;
}

// Registers the hook during static initialisation. The comma expression drops the call's result
// and yields true, which gives the call a constant to hang on.
const bool GStartSpotReset = (UE::Net::AddResetForTestsHook([] { StartSpotRandom().Initialize(StartSpotSeed); }), true);

// A player's name is shown to everyone and written to logs: control characters from a join or a
// profile are dropped, then the name is cut to its length.
FString PlayableName(const FString& asked)
{
    FString name;
    name.Reserve(FMath::Min(asked.Len(), MaxPlayerNameLength));
    for (const char c : asked.View())
    {
        // Plain char may be signed. Without the cast a byte such as 0xC3 would read as -61, pass
        // the test for less than 0x20 and be dropped; as unsigned it is 195 and is kept.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) continue;
        name.AppendChar(c);
        // Counts kept characters, not those read: three control characters followed by 25 letters
        // give the first 20 letters.
        if (name.Len() == MaxPlayerNameLength) break;
    }
    return name;
}
}

AGameMode::AGameMode(const FObjectInitializer& init) : Super(init)
{
    PrimaryActorTick.bCanEverTick = true;
    // The start and end checks in Tick go on while the world is paused.
    PrimaryActorTick.bTickEvenWhenPaused = true;
    DefaultPawnClass = ADefaultPawn::StaticClass();
    PlayerControllerClass = APlayerController::StaticClass();
    HUDClass = AHUD::StaticClass();
    PlayerStateClass = APlayerState::StaticClass();
    GameStateClass = AGameState::StaticClass();
    SpectatorClass = ASpectatorPawn::StaticClass();
    GameSessionClass = AGameSession::StaticClass();
    DefaultPlayerName = "Player";
    // Assigned directly, not through SetMatchState, so no handler runs during construction. The
    // member and the namespace share a name; in front of :: the language looks up only namespaces
    // and types, so the right side finds the namespace.
    MatchState = MatchState::EnteringMap;
}

// Registers fields with the reflection system. The player counts, Pausers and
// PendingServerTravelURL are not registered, so code that works through reflection does not see
// them.
void AGameMode::DeclareReflection(FClassBuilder& c)
{
    c.Property("DefaultPawnClass", &AGameMode::DefaultPawnClass, CPF_Edit);
    c.Property("PlayerControllerClass", &AGameMode::PlayerControllerClass, CPF_Edit);
    c.Property("HUDClass", &AGameMode::HUDClass, CPF_Edit);
    c.Property("PlayerStateClass", &AGameMode::PlayerStateClass, CPF_Edit);
    c.Property("GameStateClass", &AGameMode::GameStateClass, CPF_Edit);
    c.Property("SpectatorClass", &AGameMode::SpectatorClass, CPF_Edit);
    c.Property("GameSessionClass", &AGameMode::GameSessionClass, CPF_Edit);
    // Transient, like GameSession below: both actors are spawned anew at each map start, so a
    // stored reference would have no meaning.
    c.Property("GameState", &AGameMode::GameState, CPF_Transient);
    c.Property("GameSession", &AGameMode::GameSession, CPF_Transient);
    c.Property("OptionsString", &AGameMode::OptionsString);
    c.Property("DefaultPlayerName", &AGameMode::DefaultPlayerName, CPF_Edit);
    c.Property("bUseSeamlessTravel", &AGameMode::bUseSeamlessTravel, CPF_Edit);
    c.Property("bPauseable", &AGameMode::bPauseable, CPF_Edit);
    c.Property("bDelayedStart", &AGameMode::bDelayedStart, CPF_Edit);
    c.Property("bStartPlayersAsSpectators", &AGameMode::bStartPlayersAsSpectators, CPF_Edit);
    c.Property("bAllowCheats", &AGameMode::bAllowCheats, CPF_Config);
    c.Property("MinRespawnDelay", &AGameMode::MinRespawnDelay, CPF_Edit | CPF_Config);
    c.Property("InactivePlayerStateLifeSpan", &AGameMode::InactivePlayerStateLifeSpan, CPF_Edit | CPF_Config);
    c.Property("InactivePlayerArray", &AGameMode::InactivePlayerArray);
    c.Property("MatchState", &AGameMode::MatchState);
    c.Config("Game");
}

// ---------------------------------------------------------------------------------------------
// map start

void AGameMode::InitGame(const FString& mapName, const FString& options, FString& errorMessage)
{
    UWorld* world = GetWorld();
    if (!world) return;
    OptionsString = options;
    // A session that is already set is kept and just receives the new options below.
    if (!GameSession)
    {
        FActorSpawnParameters params;
        params.Instigator = Instigator;
        params.ObjectFlags |= RF_Transient;
        UClass* sessionClass = GetGameSessionClass();
        // The second fallback covers an override of GetGameSessionClass that returns null.
        GameSession = world->SpawnActor<AGameSession>(sessionClass ? sessionClass : AGameSession::StaticClass(), params);
    }
    if (GameSession)
    {
        GameSession->InitOptions(options);
        // In a standalone game && stops at the first test, so neither session call is made. When
        // ProcessAutoLogin returns true, RegisterServer is not called from here.
        if (GetNetMode() != NM_Standalone && !GameSession->ProcessAutoLogin()) GameSession->RegisterServer();
    }
}

UClass* AGameMode::GetGameSessionClass() const
{
    return GameSessionClass.Get() ? GameSessionClass.Get() : AGameSession::StaticClass();
}

void AGameMode::PreInitializeComponents()
{
    Super::PreInitializeComponents();
    UWorld* world = GetWorld();
    if (!world) return;
    // The default is written back into the property, so later readers of GameStateClass see the
    // class that was really spawned.
    if (!GameStateClass.Get())
    {
        UE_LOG(LogGameMode, Warning, "No GameStateClass was specified in %s (%s)", *GetName(), *GetClass()->GetName());
        GameStateClass = AGameState::StaticClass();
    }
    FActorSpawnParameters params;
    params.Instigator = Instigator;
    params.ObjectFlags |= RF_Transient;
    GameState = world->SpawnActor<AGameState>(GameStateClass.Get(), params);
    // The world's pointer and the back pointer to this mode are set before InitGameState, so that
    // whatever the Received functions run can already reach both.
    world->GameState = GameState;
    if (GameState) GameState->AuthorityGameMode = this;
    InitGameState();
}

// Each class is stored before its Received function is called, because that function takes no
// argument and has to find the new value in the field. Does nothing when the game state failed to
// spawn.
void AGameMode::InitGameState()
{
    if (!GameState) return;
    GameState->GameModeClass = GetClass();
    GameState->ReceivedGameModeClass();
    GameState->SpectatorClass = SpectatorClass;
    GameState->ReceivedSpectatorClass();
}

void AGameMode::StartPlay()
{
    // Two separate ifs, so one call can pass through both states. With NumPlayers at 1 and no
    // delayed start, EnteringMap becomes WaitingToStart and then InProgress here; with nobody in
    // yet, the match waits for a later PostLogin or Tick.
    if (MatchState == MatchState::EnteringMap) SetMatchState(MatchState::WaitingToStart);
    if (MatchState == MatchState::WaitingToStart && ReadyToStartMatch()) StartMatch();
}

// Polls for a start or an end, at most one change per tick: a match started in this tick is first
// asked about its end in the next. ReadyToEndMatch is false in this class, so ending by itself
// needs an override.
void AGameMode::Tick(float deltaSeconds)
{
    Super::Tick(deltaSeconds);
    if (MatchState == MatchState::WaitingToStart)
    {
        if (ReadyToStartMatch()) StartMatch();
    }
    else if (MatchState == MatchState::InProgress)
    {
        if (ReadyToEndMatch()) EndMatch();
    }
}

// ---------------------------------------------------------------------------------------------
// match state

bool AGameMode::HasMatchStarted() const
{
    // Stays true after play, in WaitingPostMatch, LeavingMap and Aborted, which is what stops
    // StartMatch from reviving a finished match.
    return MatchState != MatchState::EnteringMap && MatchState != MatchState::WaitingToStart;
}

bool AGameMode::IsMatchInProgress() const
{
    return MatchState == MatchState::InProgress;
}

bool AGameMode::HasMatchEnded() const
{
    // Holds during WaitingPostMatch alone; it turns false again once the mode goes on to
    // LeavingMap or Aborted.
    return MatchState == MatchState::WaitingPostMatch;
}

bool AGameMode::ReadyToStartMatch()
{
    if (bDelayedStart) return false;
    // Spectators and players still loading the map do not count: with NumPlayers 0, NumBots 0 and
    // NumTravellingPlayers 2 the match keeps waiting.
    return MatchState == MatchState::WaitingToStart && NumPlayers + NumBots > 0;
}

void AGameMode::StartMatch()
{
    if (HasMatchStarted()) return;
    // A session that returns true takes over the start. The state then stays as it was, and Tick
    // asks again every tick for as long as ReadyToStartMatch holds.
    if (GameSession && GameSession->HandleStartMatchRequest()) return;
    SetMatchState(MatchState::InProgress);
}

void AGameMode::EndMatch()
{
    if (IsMatchInProgress()) SetMatchState(MatchState::WaitingPostMatch);
}

void AGameMode::AbortMatch()
{
    // Unlike EndMatch this has no condition: a match can be aborted from any state.
    SetMatchState(MatchState::Aborted);
}

void AGameMode::StartToLeaveMap()
{
    SetMatchState(MatchState::LeavingMap);
}

void AGameMode::SetMatchState(FName newState)
{
    // Setting the current state again is ignored, so a handler does not run twice for one change.
    if (MatchState == newState) return;
    UE_LOG(LogGameMode, Display, "Match State Changed from %s to %s", *MatchState.ToString(), *newState.ToString());
    // Stored before the handler runs, because handlers test it: ReadyToStartMatch needs
    // WaitingToStart, and PlayerCanRestart needs InProgress. Were it stored afterwards,
    // HandleMatchHasStarted would restart nobody.
    MatchState = newState;
    if (MatchState == MatchState::WaitingToStart) HandleMatchIsWaitingToStart();
    else if (MatchState == MatchState::InProgress) HandleMatchHasStarted();
    else if (MatchState == MatchState::WaitingPostMatch) HandleMatchHasEnded();
    else if (MatchState == MatchState::LeavingMap) HandleLeavingMap();
    else if (MatchState == MatchState::Aborted) HandleMatchAborted();
    // The game state hears of the change last, once the handler's work, such as spawning pawns, is
    // done.
    if (GameState) GameState->SetMatchState(newState);
}

void AGameMode::HandleMatchIsWaitingToStart()
{
    if (GameSession) GameSession->HandleMatchIsWaitingToStart();
    // the world begins play now, unless the match starts at once (which begins it too)
    if (ReadyToStartMatch()) return;
    if (GameState)
    {
        GameState->HandleBeginPlay();
        return;
    }
    if (UWorld* world = GetWorld())
    {
        // The actors are gathered into a local array first, so an actor spawned by some BeginPlay
        // does not disturb the loop.
        TArray<AActor*> actors;
        world->GetAllActors(actors);
        for (AActor* actor : actors) actor->DispatchBeginPlay();
    }
}

void AGameMode::HandleMatchHasStarted()
{
    if (GameSession) GameSession->HandleMatchHasStarted();
    UWorld* world = GetWorld();
    if (!world) return;
    // players first, so that their pawns exist when the world begins play
    for (APlayerController* pc : world->GetPlayerControllers())
    {
        // Controllers that already have a pawn keep it. A spectator-only player who gets this far
        // is turned away by RestartPlayer itself.
        if (pc && !pc->GetPawn() && PlayerCanRestart(pc)) RestartPlayer(pc);
    }
    // After a delayed start play has already begun in HandleMatchIsWaitingToStart; the test keeps
    // BeginPlay from being handed out a second time.
    if (GameState && !GameState->HasBegunPlay()) GameState->HandleBeginPlay();
}

void AGameMode::ProcessServerTravel(const FString& url, bool bAbsolute)
{
    // Leaving comes first: from here on Tick starts or ends nothing and PlayerCanRestart refuses,
    // so no new pawn is spawned into a map about to go.
    StartToLeaveMap();
    PendingServerTravelURL = url;
    UE_LOG(LogGameMode, Log, "ProcessServerTravel: %s", *url);
    UWorld* world = GetWorld();
    if (!world) return;
    // without seamless travel every client reconnects to the new map. Absolute is about the server's
    // own URL (its options are not kept): the clients stay with this server, so they follow relative and
    // wait for it to let them go rather than leave at once for a URL with no host
    const ETravelType travelType = bAbsolute ? TRAVEL_Absolute : TRAVEL_Relative;
    for (APlayerController* pc : world->GetPlayerControllers())
    {
        // Local controllers live in this process and move with the world's own map change, so they
        // need no call.
        if (pc && !pc->IsLocalController()) pc->ClientTravel(url, TRAVEL_Relative, bUseSeamlessTravel);
    }
    // the map changes a moment later, once the travel calls are on their way; with no one to tell, at once
    world->NextURL = url;
    // The one place where bAbsolute has an effect.
    world->NextTravelType = travelType;
    const ENetMode netMode = GetNetMode();
    // A dedicated or listen server waits 0.5 seconds; in the other net modes the countdown is 0.
    world->NextSwitchCountdown = (netMode == NM_DedicatedServer || netMode == NM_ListenServer) ? ServerTravelSwitchDelaySeconds : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// joining

void AGameMode::PreLogin(const FString& options, const FString& address, const TSharedPtr<const FUniqueNetId>& uniqueId, FString& errorMessage)
{
    // Without a session the message is set to empty, which means the join is accepted; text left
    // in it by the caller is overwritten either way.
    errorMessage = GameSession ? GameSession->ApproveLogin(options) : FString();
}

APlayerController* AGameMode::Login(UPlayer* newPlayer, ENetRole remoteRole, const FString& portal, const FString& options,
                                    const TSharedPtr<const FUniqueNetId>& uniqueId, FString& errorMessage)
{
    // Approval is asked for here as well as in PreLogin, so a caller that goes straight to Login
    // is held to the same check.
    errorMessage = GameSession ? GameSession->ApproveLogin(options) : FString();
    if (!errorMessage.IsEmpty()) return nullptr;
    // Spawned at the origin for now; InitNewPlayer moves the controller once it has found a start.
    APlayerController* newPlayerController = SpawnPlayerController(remoteRole, FVector::ZeroVector, FRotator::ZeroRotator);
    if (!newPlayerController)
    {
        UClass* cls = PlayerControllerClass.Get();
        UE_LOG(LogGameMode, Log, "Couldn't spawn player controller of class %s", cls ? *cls->GetName() : "NULL");
        errorMessage = "Failed to spawn player controller";
        return nullptr;
    }
    errorMessage = InitNewPlayer(newPlayerController, uniqueId, options, portal);
    if (!errorMessage.IsEmpty())
    {
        // InitNewPlayer just reports its error, so the controller has to be removed here, or a
        // refused player would leave one in the world.
        newPlayerController->Destroy();
        return nullptr;
    }
    return newPlayerController;
}

APlayerController* AGameMode::SpawnPlayerController(ENetRole remoteRole, const FVector& spawnLocation, const FRotator& spawnRotation)
{
    UWorld* world = GetWorld();
    if (!world) return nullptr;
    FActorSpawnParameters params;
    params.Instigator = Instigator;
    params.ObjectFlags |= RF_Transient;
    UClass* cls = PlayerControllerClass.Get() ? PlayerControllerClass.Get() : APlayerController::StaticClass();
    APlayerController* newPC = world->SpawnActor<APlayerController>(cls, spawnLocation, spawnRotation, params);
    // a player without a remote machine that controls it is one of ours
    if (newPC && remoteRole == ROLE_SimulatedProxy) newPC->SetAsLocalPlayerController();
    return newPC;
}

FString AGameMode::InitNewPlayer(APlayerController* newPlayerController, const TSharedPtr<const FUniqueNetId>& uniqueId, const FString& options,
                                 const FString& portal)
{
    check(newPlayerController);
    FString errorMessage;
    // Checked before anything else, since spectating, the default name and ChangeName all work on
    // the player state.
    if (!newPlayerController->PlayerState) return "Failed to create player state";
    // The invite option counts by being present; its value is not read.
    if (GameSession) GameSession->RegisterPlayer(newPlayerController, uniqueId, UGameplayStatics::HasOption(options, "bIsFromInvite"));

    if (AActor* startSpot = FindPlayerStart(newPlayerController, portal))
    {
        FRotator initialRotation = startSpot->GetActorRotation();
        initialRotation.Roll = 0.0f;
        newPlayerController->SetInitialLocationAndRotation(startSpot->GetActorLocation(), initialRotation);
        // Remembering the start makes ShouldSpawnAtStartSpot true, so RestartPlayer later puts the
        // pawn where the controller already waits instead of drawing another random start. In this
        // class it also holds for later restarts, as long as the start exists.
        newPlayerController->StartSpot = startSpot;
    }
    else
    {
        // Does not return yet: the spectator and name steps still run, and the message refuses the
        // player at the end. FindPlayerStart falls back to the world settings, so a map without
        // starts does not lead here by itself.
        errorMessage = "Failed to find PlayerStart";
    }

    // Just the value 1 counts; SpectatorOnly=true leaves the player a normal one.
    const bool bSpectator = UGameplayStatics::ParseOption(options, "SpectatorOnly") == "1";
    if (bSpectator || MustSpectate(newPlayerController)) newPlayerController->StartSpectatingOnly();

    FString name = PlayableName(UGameplayStatics::ParseOption(options, "Name"));
    // Also reached when the asked name was nothing but control characters. With the default name
    // Player and PlayerId 257 the result is Player257. ChangeName then applies the length limit to
    // this name too.
    if (name.IsEmpty()) name = FString::Printf("%s%d", *DefaultPlayerName, newPlayerController->PlayerState->PlayerId);
    ChangeName(newPlayerController, name, false);
    return errorMessage;
}

void AGameMode::PostLogin(APlayerController* newPlayer)
{
    if (!newPlayer || !newPlayer->PlayerState) return;
    // Each player goes into exactly one of the three counts. Logout sorts with the same tests in
    // the same order, so a change here needs the same change there.
    if (newPlayer->PlayerState->bOnlySpectator) ++NumSpectators;
    else if (newPlayer->HasClientLoadedCurrentWorld()) ++NumPlayers;
    else ++NumTravellingPlayers;

    // May replace the controller's player state and destroy the one it had. It therefore runs
    // before the HUD and the start, and the lines below read PlayerState afresh; a pointer taken
    // before this call must not be used after it.
    FindInactivePlayer(newPlayer);
    GenericPlayerInitialization(newPlayer);
    if (newPlayer->PlayerState->bOnlySpectator)
    {
        newPlayer->ClientGotoState(NAME_Spectating);
        return;
    }
    HandleStartingNewPlayer(newPlayer);
}

void AGameMode::GenericPlayerInitialization(AController* c)
{
    // Other controllers, such as those of bots, have no client to show a HUD and are skipped.
    if (APlayerController* pc = Cast<APlayerController>(c)) InitializeHUDForPlayer(pc);
}

void AGameMode::InitializeHUDForPlayer(APlayerController* newPlayer)
{
    if (newPlayer) newPlayer->ClientSetHUD(HUDClass);
}

// Someone who joins while the map is still being entered, or while a delayed start holds the
// match, gets no pawn here; HandleMatchHasStarted supplies it later. After the match has ended
// nothing happens.
void AGameMode::HandleStartingNewPlayer(APlayerController* newPlayer)
{
    if (bStartPlayersAsSpectators || MustSpectate(newPlayer)) return;
    if (IsMatchInProgress())
    {
        if (PlayerCanRestart(newPlayer)) RestartPlayer(newPlayer);
    }
    else if (MatchState == MatchState::WaitingToStart && ReadyToStartMatch())
    {
        // the match start restarts every waiting player, this one included
        StartMatch();
    }
}

void AGameMode::Logout(AController* exiting)
{
    APlayerController* pc = Cast<APlayerController>(exiting);
    if (!pc) return;
    // The counts stop at zero, so a controller that leaves without having gone through PostLogin
    // can not make one negative.
    if (pc->PlayerState && pc->PlayerState->bOnlySpectator) NumSpectators = FMath::Max(0, NumSpectators - 1);
    else if (pc->HasClientLoadedCurrentWorld()) NumPlayers = FMath::Max(0, NumPlayers - 1);
    else NumTravellingPlayers = FMath::Max(0, NumTravellingPlayers - 1);
    if (GameSession)
    {
        GameSession->NotifyLogout(pc);
        GameSession->UnregisterPlayer(pc);
    }
    // A player who left can not agree to unpause, so its entry must go, along with entries whose
    // controller no longer exists. The world stays paused until ClearPause is called.
    Pausers.RemoveAll([pc](const TWeakObjectPtr<APlayerController>& p) { return !p.IsValid() || p.Get() == pc; });
}

bool AGameMode::MustSpectate(APlayerController* newPlayerController) const
{
    return newPlayerController && newPlayerController->PlayerState && newPlayerController->PlayerState->bOnlySpectator;
}

// ---------------------------------------------------------------------------------------------
// spawning players

AActor* AGameMode::FindPlayerStart(AController* player, const FString& incomingName)
{
    UWorld* world = GetWorld();
    if (!world) return nullptr;
    if (!incomingName.IsEmpty())
    {
        // the portal comes from the joining client: looked up, never added to the name table (no start has a new name)
        const FName tag(*incomingName, FNAME_Find);
        TArray<APlayerStart*> starts;
        // A name that is not in the table comes back as none. The list then stays empty, and an
        // unknown portal ends in the ordinary choice below, not in a refusal.
        if (!tag.IsNone()) world->GetActorsOfClass(starts);
        for (APlayerStart* start : starts)
        {
            // A tagged start wins over the kept start spot, and the first match is taken even if
            // it is occupied.
            if (start && !start->IsPendingKillPending() && start->PlayerStartTag == tag) return start;
        }
    }
    // Returned without a further fallback: an override that answers true for a start that has gone
    // yields null, which RestartPlayer handles.
    if (player && ShouldSpawnAtStartSpot(player)) return player->StartSpot.Get();
    AActor* bestStart = ChoosePlayerStart(player);
    if (!bestStart)
    {
        UE_LOG(LogGameMode, Log, "Warning - PATHS NOT DEFINED or NO PLAYERSTART with positive rating");
        // The world settings actor serves as a last place to stand, so a map without player starts
        // can still be joined.
        bestStart = world->GetWorldSettings(false, false);
    }
    return bestStart;
}

AActor* AGameMode::ChoosePlayerStart(AController* player)
{
    UWorld* world = GetWorld();
    if (!world) return nullptr;
    UClass* pawnClass = GetDefaultPawnClassForController(player);
    // The pawn does not exist yet at this point; the class's default object stands in for it in
    // the fit test.
    const APawn* pawnToFit = pawnClass ? pawnClass->GetDefaultObject<APawn>() : nullptr;
    TArray<APlayerStart*> starts;
    world->GetActorsOfClass(starts);
    TArray<APlayerStart*> unoccupied;
    TArray<APlayerStart*> occupied;
    for (APlayerStart* start : starts)
    {
        if (!start || start->IsPendingKillPending()) continue;
        if (!EncroachingBlockingGeometry(world, pawnToFit, start->GetActorLocation(), start->GetActorRotation())) unoccupied.Add(start);
        else occupied.Add(start);
    }
    // spread players over the free starts rather than stacking them on the first
    TArray<APlayerStart*>& pool = unoccupied.Num() > 0 ? unoccupied : occupied;
    // Keeps the draw below from getting the range 0 to -1. FindPlayerStart takes null as its cue
    // for the world settings.
    if (pool.Num() == 0) return nullptr;
    // RandRange includes both ends, hence the -1: four starts give an index from 0 to 3. Draws are
    // independent, so two players may get the same start.
    return pool[StartSpotRandom().RandRange(0, pool.Num() - 1)];
}

bool AGameMode::ShouldSpawnAtStartSpot(AController* player)
{
    // The start is held weakly: once that actor is gone this turns false and a new start is
    // chosen.
    return player && player->StartSpot.IsValid();
}

bool AGameMode::PlayerCanRestart(APlayerController* player)
{
    if (!IsMatchInProgress() || !player || player->IsPendingKillPending()) return false;
    return player->CanRestartPlayer();
}

void AGameMode::RestartPlayer(AController* newPlayer)
{
    if (!newPlayer || newPlayer->IsPendingKillPending()) return;
    if (newPlayer->PlayerState && newPlayer->PlayerState->bOnlySpectator)
    {
        UE_LOG(LogGameMode, Log, "RestartPlayer tried to restart a spectator-only player!");
        return;
    }
    // No portal name is passed, so a tagged start matters at the join and afterwards just through
    // the kept StartSpot.
    AActor* startSpot = FindPlayerStart(newPlayer);
    if (!startSpot)
    {
        if (newPlayer->StartSpot.IsValid())
        {
            startSpot = newPlayer->StartSpot.Get();
            UE_LOG(LogGameMode, Warning, "Player start not found, using last start spot");
        }
        else
        {
            UE_LOG(LogGameMode, Warning, "Player start not found, failed to restart player");
            return;
        }
    }
    // A controller that already has a pawn keeps it; it is possessed again but neither respawned
    // nor moved to the start. With no pawn class nothing is spawned, and the test below reports
    // the failure.
    if (!newPlayer->GetPawn() && GetDefaultPawnClassForController(newPlayer)) newPlayer->SetPawn(SpawnDefaultPawnFor(newPlayer, startSpot));
    if (!newPlayer->GetPawn())
    {
        newPlayer->FailedToSpawnPawn();
        return;
    }
    InitStartSpot(startSpot, newPlayer);
    newPlayer->Possess(newPlayer->GetPawn());
    // possession may have destroyed the pawn
    if (!newPlayer->GetPawn())
    {
        newPlayer->FailedToSpawnPawn();
        return;
    }
    if (APlayerController* pc = Cast<APlayerController>(newPlayer)) pc->ClientSetRotation(newPlayer->GetPawn()->GetActorRotation(), true);
    // The view keeps the start's pitch, while a newly spawned pawn takes its yaw alone. A start at
    // pitch -10, yaw 90, roll 5 gives a pawn at yaw 90 and a control rotation of pitch -10, yaw
    // 90, roll 0.
    FRotator controlRotation = startSpot->GetActorRotation();
    controlRotation.Roll = 0.0f;
    newPlayer->SetControlRotation(controlRotation);
    // Defaults and the script event come last, when the pawn is possessed and turned, so both find
    // a finished player.
    SetPlayerDefaults(newPlayer->GetPawn());
    ReceiveRestartPlayer(newPlayer);
}

APawn* AGameMode::SpawnDefaultPawnFor(AController* newPlayer, AActor* startSpot)
{
    UWorld* world = GetWorld();
    if (!world || !startSpot) return nullptr;
    // a pawn starts upright, facing the start's way
    FRotator startRotation(ForceInit);
    startRotation.Yaw = startSpot->GetActorRotation().Yaw;
    const FVector startLocation = startSpot->GetActorLocation();
    FActorSpawnParameters params;
    params.Instigator = Instigator;
    params.ObjectFlags |= RF_Transient;
    UClass* pawnClass = GetDefaultPawnClassForController(newPlayer);
    // A failed spawn is logged here and returned as null, which RestartPlayer turns into
    // FailedToSpawnPawn.
    APawn* result = world->SpawnActor<APawn>(pawnClass, startLocation, startRotation, params);
    if (!result) UE_LOG(LogGameMode, Warning, "Couldn't spawn Pawn of type %s at %s", pawnClass ? *pawnClass->GetName() : "NULL", *startSpot->GetName());
    return result;
}

UClass* AGameMode::GetDefaultPawnClassForController(AController* controller)
{
    // The same class for every controller. An override may choose by controller, but has to answer
    // alike within one restart: the start choice, the test in RestartPlayer and the spawn each ask
    // separately.
    return DefaultPawnClass.Get();
}

void AGameMode::SetPlayerDefaults(APawn* playerPawn)
{
    if (playerPawn) playerPawn->SetPlayerDefaults();
}

void AGameMode::ChangeName(AController* other, const FString& s, bool bNameChange)
{
    // every name a player is given keeps to what a join may ask for; one with nothing left keeps the old
    const FString name = PlayableName(s);
    // Logs the length and not the name, whose control characters would otherwise end up in the
    // log. An empty name is ignored without a warning.
    if (!s.IsEmpty() && name.IsEmpty()) UE_LOG(LogGameMode, Warning, "ChangeName: a name of %d control characters is refused", s.Len());
    if (other && other->PlayerState && !name.IsEmpty()) other->PlayerState->SetPlayerName(name);
}

// ---------------------------------------------------------------------------------------------
// inactive players

void AGameMode::AddInactivePlayer(APlayerState* playerState, APlayerController* pc)
{
    if (!playerState) return;
    UWorld* world = GetWorld();
    // Spectators and states carried over from a previous level leave no copy, but the original is
    // still destroyed at the end.
    if (world && !playerState->bFromPreviousLevel && !playerState->bOnlySpectator)
    {
        if (APlayerState* copy = playerState->Duplicate())
        {
            // the copy joined the player array when it was made: it is nobody's now
            if (GameState) GameState->RemovePlayerState(copy);
            copy->bIsInactive = true;
            copy->SetReplicates(false);
            // The copy ends itself after this time, 300 seconds by default. Its array entry is not
            // removed at that moment; the loops here and in FindInactivePlayer drop such dead
            // entries as they meet them.
            copy->SetLifeSpan(InactivePlayerStateLifeSpan);
            const bool bUseUniqueIdCheck = copy->UniqueId.IsValid();
            const bool bHasNetworkAddress = !copy->SavedNetworkAddress.IsEmpty();
            // Runs backwards, because RemoveAt shifts just the entries above i, and those have
            // been visited.
            for (int32 i = InactivePlayerArray.Num() - 1; i >= 0; --i)
            {
                APlayerState* kept = InactivePlayerArray[i];
                if (!kept || kept->IsPendingKillPending())
                {
                    InactivePlayerArray.RemoveAt(i);
                    continue;
                }
                // With a valid id the address is not looked at. Without one an empty address
                // matches nobody; otherwise all players lacking an address would count as the same
                // one.
                const bool bSamePlayer = bUseUniqueIdCheck ? kept->UniqueId == copy->UniqueId
                                                           : bHasNetworkAddress && kept->SavedNetworkAddress == copy->SavedNetworkAddress;
                if (bSamePlayer)
                {
                    InactivePlayerArray.RemoveAt(i);
                    kept->Destroy();
                }
            }
            InactivePlayerArray.Add(copy);
            // New copies go to the end, so index 0 is the oldest: a 17th copy pushes out the
            // first.
            while (InactivePlayerArray.Num() > MaxInactivePlayers)
            {
                if (APlayerState* oldest = InactivePlayerArray[0]) oldest->Destroy();
                InactivePlayerArray.RemoveAt(0);
            }
        }
    }
    // Reached whether or not a copy was kept, so the caller must not use the state after this
    // call.
    playerState->Destroy();
}

bool AGameMode::FindInactivePlayer(APlayerController* pc)
{
    if (!pc || !pc->PlayerState || pc->PlayerState->bOnlySpectator) return false;
    APlayerState* fresh = pc->PlayerState;
    const bool bUseUniqueIdCheck = fresh->UniqueId.IsValid();
    for (int32 i = 0; i < InactivePlayerArray.Num(); ++i)
    {
        APlayerState* kept = InactivePlayerArray[i];
        if (!kept || kept->IsPendingKillPending())
        {
            // The step back cancels the loop's ++i, since the next entry has moved into this
            // index. At index 0, i becomes -1 and then 0 again, which needs a signed index.
            InactivePlayerArray.RemoveAt(i--);
            continue;
        }
        // Without an id both address and name must match, ignoring case. The name is already there
        // to compare, because InitNewPlayer sets it before PostLogin calls this.
        const bool bSamePlayer = bUseUniqueIdCheck ? kept->UniqueId == fresh->UniqueId
                                                   : kept->SavedNetworkAddress.Equals(fresh->SavedNetworkAddress, ESearchCase::IgnoreCase) &&
                                                         kept->PlayerName.Equals(fresh->PlayerName, ESearchCase::IgnoreCase);
        if (!bSamePlayer) continue;
        // Taken off the list first, so that a later AddInactivePlayer can not destroy a state that
        // is in use again.
        InactivePlayerArray.RemoveAt(i);
        pc->PlayerState = kept;
        // The field was assigned directly, so replication has to be told that it changed.
        MARK_PROPERTY_DIRTY_FROM_NAME(AController, PlayerState, pc);
        kept->bIsInactive = false;
        kept->SetOwner(pc);
        kept->SetReplicates(true);
        // A life span of zero cancels the countdown begun by AddInactivePlayer; left running, it
        // would destroy the state in the middle of play.
        kept->SetLifeSpan(0.0f);
        // Needs kept already in pc->PlayerState, which OverridePlayerState reads, and fresh still
        // whole: its unique id is cleared just below.
        OverridePlayerState(pc, fresh);
        if (GameState) GameState->AddPlayerState(kept);
        // the fresh state must not unregister the player's id on its way out
        fresh->bIsInactive = true;
        fresh->SetUniqueId(nullptr);
        fresh->Destroy();
        kept->OnReactivated();
        return true;
    }
    return false;
}

void AGameMode::OverridePlayerState(APlayerController* pc, APlayerState* oldPlayerState)
{
    pc->PlayerState->DispatchOverrideWith(oldPlayerState);
}

// ---------------------------------------------------------------------------------------------
// cheats and pause

bool AGameMode::AllowCheats(APlayerController* p)
{
    if (GetNetMode() == NM_Standalone) return true;
    return bAllowCheats || FParse::Param(FCommandLine::Get(), "EnableCheats");
}

bool AGameMode::AllowPausing(APlayerController* pc)
{
    return bPauseable || GetNetMode() == NM_Standalone;
}

bool AGameMode::SetPause(APlayerController* pc)
{
    if (!AllowPausing(pc)) return false;
    // Pausing twice adds one entry, so one agreement releases it.
    Pausers.AddUnique(pc);
    if (UWorld* world = GetWorld()) world->SetPaused(true);
    return true;
}

bool AGameMode::ClearPause()
{
    UWorld* world = GetWorld();
    if (!world || !world->IsPaused()) return false;
    // Those who agree are dropped even if the pause goes on. If A can unpause and B can not, the
    // call returns false with B alone on the list, and the next call asks just B.
    Pausers.RemoveAll([](const TWeakObjectPtr<APlayerController>& p) { return !p.IsValid() || p->CanUnpause(); });
    if (Pausers.Num() > 0) return false;
    world->SetPaused(false);
    return true;
}
