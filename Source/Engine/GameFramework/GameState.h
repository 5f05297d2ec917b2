// AGameState: the replicated state of the match that every machine has: which game mode runs (its
// class, for clients), the match state, the players (PlayerArray of player states), the elapsed match
// time and the server's world time. The game mode spawns it in its PreInitializeComponents; on a client
// it arrives by replication. HandleBeginPlay hands BeginPlay to every actor of the world.
#pragma once

#include "Engine/Info.h"
#include "GameFramework/ReplicationDeclarations.h"

class AGameMode;
class APlayerState;
class ASpectatorPawn;

class AGameState : public AInfo
{
    DECLARE_CLASS(AGameState, AInfo)

public:
    explicit AGameState(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const;

    // ---- begin play ------------------------------------------------------------------------
    // Every actor of the world begins play.
    virtual void HandleBeginPlay();
    bool HasBegunPlay() const { return bReplicatedHasBegunPlay; }
    virtual void OnRep_ReplicatedHasBegunPlay();

    // ---- match -----------------------------------------------------------------------------
    // Server: the game mode's match state changed.
    virtual void SetMatchState(FName newState);
    FName GetMatchState() const { return MatchState; }
    virtual bool HasMatchStarted() const;
    virtual bool IsMatchInProgress() const;
    virtual bool HasMatchEnded() const;
    virtual void OnRep_MatchState();
    virtual void HandleMatchIsWaitingToStart();
    virtual void HandleMatchHasStarted();
    virtual void HandleMatchHasEnded() {}
    virtual void HandleLeavingMap() {}

    // ---- players ---------------------------------------------------------------------------
    virtual void AddPlayerState(APlayerState* playerState);
    virtual void RemovePlayerState(APlayerState* playerState);
    // The player state with this id, or null.
    APlayerState* GetPlayerStateFromId(int32 playerId) const;

    // ---- time ------------------------------------------------------------------------------
    // The server's world time as this machine best knows it.
    virtual float GetServerWorldTimeSeconds() const;
    virtual void OnRep_ReplicatedWorldTimeSeconds();
    // Once a second (in game time): counts ElapsedTime while the match is in progress.
    virtual void DefaultTimer();
    virtual void OnRep_ElapsedTime() {}

    // ---- game mode knowledge for clients ---------------------------------------------------
    virtual void OnRep_GameModeClass() { ReceivedGameModeClass(); }
    virtual void OnRep_SpectatorClass() { ReceivedSpectatorClass(); }
    virtual void ReceivedGameModeClass() {}
    virtual void ReceivedSpectatorClass() {}
    // The default object of the game mode class (clients have no game mode of their own).
    const AGameMode* GetDefaultGameMode() const;

    void PostInitializeComponents() override;

    TSubclassOf<AGameMode> GameModeClass;
    TSubclassOf<ASpectatorPawn> SpectatorClass;
    // The game mode on the server; null on clients.
    AGameMode* AuthorityGameMode = nullptr;
    FName MatchState;
    FName PreviousMatchState;
    // Whole seconds of match time.
    int32 ElapsedTime = 0;
    TArray<APlayerState*> PlayerArray;
    bool bReplicatedHasBegunPlay = false;
    float ReplicatedWorldTimeSeconds = 0.0f;
    // How often the server refreshes ReplicatedWorldTimeSeconds.
    float ServerWorldTimeSecondsUpdateFrequency = 0.1f;

protected:
    virtual void UpdateServerTimeSeconds();

    float ServerWorldTimeSecondsDelta = 0.0f;
    FTimerHandle TimerHandle_DefaultTimer;
    FTimerHandle TimerHandle_UpdateServerTimeSeconds;
};
