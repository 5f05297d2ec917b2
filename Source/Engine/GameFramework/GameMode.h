// AGameMode: the rules of the match, on the server only. The engine calls it in a fixed order:
//   map:   InitGame (game session, options), PreInitializeComponents (spawns the game state, then
//          InitGameState), StartPlay (match state WaitingToStart, BeginPlay for the world, and the
//          match starts once ReadyToStartMatch says so);
//   join:  PreLogin (a non-empty error refuses), ReceiveJoinProfileBlob (the join request's profile
//          blob, as read), Login (SpawnPlayerController, InitNewPlayer: session registration,
//          "Name=" option, FindPlayerStart / ChoosePlayerStart), then PostLogin
//          (GenericPlayerInitialization, HandleStartingNewPlayer, which restarts the player once the
//          match is in progress: RestartPlayer, SpawnDefaultPawnFor, InitStartSpot, Possess);
//   leave: Logout, when the player's controller is destroyed; the player state is kept as an
//          inactive copy that a returning player (same unique id) gets back in PostLogin.
#pragma once

#include "Core/Templates/SharedPointer.h"
#include "Engine/Info.h"

class AController;
class AGameSession;
class AGameState;
class AHUD;
class APawn;
class APlayerController;
class APlayerStart;
class APlayerState;
class ASpectatorPawn;
class FUniqueNetId;
class UPlayer;
struct FQGenericBlob;

namespace MatchState
{
extern const FName EnteringMap;       // actors are not ticking yet
extern const FName WaitingToStart;    // actors tick, players have not been started
extern const FName InProgress;        // the match is being played
extern const FName WaitingPostMatch;  // the match ended; actors still tick, no new players start
extern const FName LeavingMap;        // travelling to the next map
extern const FName Aborted;           // something failed; nothing continues
}

class AGameMode : public AInfo
{
    DECLARE_CLASS(AGameMode, AInfo)

public:
    explicit AGameMode(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- map start -------------------------------------------------------------------------
    // Before any actor of the map is initialised: keeps the options, spawns the game session and
    // registers the server (outside standalone games).
    virtual void InitGame(const FString& mapName, const FString& options, FString& errorMessage);
    // Spawns the game state (GameStateClass) and calls InitGameState.
    void PreInitializeComponents() override;
    virtual void InitGameState();
    virtual UClass* GetGameSessionClass() const;
    // Play begins: the game state hands BeginPlay to every actor; the match may start.
    virtual void StartPlay();

    // ---- match state -----------------------------------------------------------------------
    FName GetMatchState() const { return MatchState; }
    virtual bool HasMatchStarted() const;
    virtual bool IsMatchInProgress() const;
    virtual bool HasMatchEnded() const;
    // Whether a waiting match starts now: not with bDelayedStart, else as soon as there is a player.
    virtual bool ReadyToStartMatch();
    virtual bool ReadyToEndMatch() { return false; }
    virtual void StartMatch();
    virtual void EndMatch();
    virtual void AbortMatch();
    virtual void StartToLeaveMap();
    virtual void SetMatchState(FName newState);
    virtual void HandleMatchIsWaitingToStart();
    virtual void HandleMatchHasStarted();
    virtual void HandleMatchHasEnded() {}
    virtual void HandleLeavingMap() {}
    virtual void HandleMatchAborted() {}
    // Travel of the whole server to url: every remote player is told to follow (ClientTravel, relative
    // unless bAbsolute), then the world's NextURL is set for the engine to load. Travel is never
    // seamless here: clients reconnect and join the new map.
    virtual void ProcessServerTravel(const FString& url, bool bAbsolute = false);

    // ---- joining ---------------------------------------------------------------------------
    // May refuse the join by setting errorMessage (the game session's ApproveLogin first).
    virtual void PreLogin(const FString& options, const FString& address, const TSharedPtr<const FUniqueNetId>& uniqueId, FString& errorMessage);
    // The join request's profile blob, before Login: the engine's Join handling calls this on the
    // authority game mode with the connection's unique id (the same object Login and the player state
    // get). Empty here; the blob's tags are cleared when it did not read back whole.
    virtual void ReceiveJoinProfileBlob(const TSharedPtr<const FUniqueNetId>& uniqueId, const FQGenericBlob& blob) {}
    // The game's own profile hook, empty here; the engine does not call it: a game mode that keeps
    // profiles there calls it from its ReceiveJoinProfileBlob.
    virtual void SetPlayerProfile(const TSharedPtr<const FUniqueNetId>& uniqueId, const FQGenericBlob& blob) {}
    // Makes the player's controller; null (with errorMessage) when the player can not join.
    virtual APlayerController* Login(UPlayer* newPlayer, ENetRole remoteRole, const FString& portal, const FString& options,
                                     const TSharedPtr<const FUniqueNetId>& uniqueId, FString& errorMessage);
    virtual APlayerController* SpawnPlayerController(ENetRole remoteRole, const FVector& spawnLocation, const FRotator& spawnRotation);
    // Registers the player with the session, names it and chooses its start spot; an error refuses it.
    virtual FString InitNewPlayer(APlayerController* newPlayerController, const TSharedPtr<const FUniqueNetId>& uniqueId, const FString& options,
                                  const FString& portal = FString());
    virtual void PostLogin(APlayerController* newPlayer);
    // The joining or travelled player's set-up common to both: its HUD.
    virtual void GenericPlayerInitialization(AController* c);
    // Tells the player's client to show a HUD of HUDClass.
    virtual void InitializeHUDForPlayer(APlayerController* newPlayer);
    virtual void HandleStartingNewPlayer(APlayerController* newPlayer);
    // A player leaves (its controller is being destroyed).
    virtual void Logout(AController* exiting);
    virtual bool MustSpectate(APlayerController* newPlayerController) const;
    int32 GetNumPlayers() const { return NumPlayers + NumTravellingPlayers; }
    int32 GetNumSpectators() const { return NumSpectators; }

    // ---- spawning players ------------------------------------------------------------------
    // The start for the player: the start tagged incomingName, the kept start spot when
    // ShouldSpawnAtStartSpot allows, ChoosePlayerStart, and at last the world settings.
    virtual AActor* FindPlayerStart(AController* player, const FString& incomingName = FString());
    // A player start that does not block the player's pawn, chosen at random among the free ones.
    virtual AActor* ChoosePlayerStart(AController* player);
    virtual bool ShouldSpawnAtStartSpot(AController* player);
    virtual bool PlayerCanRestart(APlayerController* player);
    // Spawns the player's pawn at a start and possesses it.
    virtual void RestartPlayer(AController* newPlayer);
    virtual APawn* SpawnDefaultPawnFor(AController* newPlayer, AActor* startSpot);
    virtual void InitStartSpot(AActor* startSpot, AController* newPlayer) {}
    virtual UClass* GetDefaultPawnClassForController(AController* controller);
    virtual void SetPlayerDefaults(APawn* playerPawn);
    // Script event after a restart.
    virtual void ReceiveRestartPlayer(AController* newPlayer) {}
    virtual void ChangeName(AController* other, const FString& s, bool bNameChange);

    // ---- inactive players ------------------------------------------------------------------
    // Keeps a copy of a leaving player's state (at most 16, for InactivePlayerStateLifeSpan seconds).
    virtual void AddInactivePlayer(APlayerState* playerState, APlayerController* pc);
    // Gives a returning player (same unique id, or same address and name without ids) its kept state.
    virtual bool FindInactivePlayer(APlayerController* pc);
    virtual void OverridePlayerState(APlayerController* pc, APlayerState* oldPlayerState);

    // ---- cheats and pause ------------------------------------------------------------------
    // Cheats are for standalone games, or everywhere when the configuration (bAllowCheats) or the
    // command line (-EnableCheats) turns them on.
    virtual bool AllowCheats(APlayerController* p);
    virtual bool AllowPausing(APlayerController* pc = nullptr);
    virtual bool SetPause(APlayerController* pc);
    // Unpauses once every pausing player agrees (CanUnpause).
    virtual bool ClearPause();

    void Tick(float deltaSeconds) override;

    // ---- class defaults --------------------------------------------------------------------
    TSubclassOf<APawn> DefaultPawnClass;
    TSubclassOf<AHUD> HUDClass;
    TSubclassOf<APlayerController> PlayerControllerClass;
    TSubclassOf<APlayerState> PlayerStateClass;
    TSubclassOf<AGameState> GameStateClass;
    TSubclassOf<ASpectatorPawn> SpectatorClass;
    TSubclassOf<AGameSession> GameSessionClass;

    AGameState* GameState = nullptr;
    AGameSession* GameSession = nullptr;
    FString OptionsString;
    FString DefaultPlayerName;
    bool bUseSeamlessTravel = false;
    bool bPauseable = true;
    bool bDelayedStart = false;
    bool bStartPlayersAsSpectators = false;
    bool bAllowCheats = false;
    float MinRespawnDelay = 1.0f;
    float InactivePlayerStateLifeSpan = 300.0f;
    int32 NumPlayers = 0;
    int32 NumSpectators = 0;
    int32 NumBots = 0;
    int32 NumTravellingPlayers = 0;
    TArray<APlayerState*> InactivePlayerArray;
    // The last server travel asked for (the map layer performs it).
    FString PendingServerTravelURL;

protected:
    FName MatchState;
    TArray<TWeakObjectPtr<APlayerController>> Pausers;
};
