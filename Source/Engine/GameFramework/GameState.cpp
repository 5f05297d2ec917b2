/*
 * Keeps the shared match state and drives begin play, the match handlers and the server clock from
 * it. On the server SetMatchState stores the state and calls OnRep_MatchState by hand; on a client
 * replication calls the same notify, so both sides run through the same handlers. HandleBeginPlay
 * raises bReplicatedHasBegunPlay, whose replication starts the actors on clients. PlayerArray and
 * PreviousMatchState are not replicated: each machine builds its own.
 */
#include "GameFramework/GameState.h"

#include "Engine/World.h"
#include "Engine/WorldSettings.h"
#include "GameFramework/GameMode.h"
#include "GameFramework/PlayerState.h"
#include "GameFramework/SpectatorPawn.h"

IMPLEMENT_CLASS(AGameState, "/Script/Engine", CLASS_None)

DEFINE_LOG_CATEGORY_STATIC(LogGameState, Log, All);

AGameState::AGameState(const FObjectInitializer& init) : Super(init)
{
    bReplicates = true;
    bAlwaysRelevant = true;
    // Before :: the compiler looks up namespaces and types but not data members, so
    // MatchState::EnteringMap resolves although the member MatchState has the same name.
    MatchState = MatchState::EnteringMap;
    PreviousMatchState = MatchState::EnteringMap;
}

void AGameState::DeclareReflection(FClassBuilder& c)
{
    c.Property("GameModeClass", &AGameState::GameModeClass, CPF_Net).RepNotify("OnRep_GameModeClass");
    c.Property("SpectatorClass", &AGameState::SpectatorClass, CPF_Net).RepNotify("OnRep_SpectatorClass");
    c.Property("AuthorityGameMode", &AGameState::AuthorityGameMode, CPF_Transient);
    c.Property("MatchState", &AGameState::MatchState, CPF_Net).RepNotify("OnRep_MatchState");
    c.Property("PreviousMatchState", &AGameState::PreviousMatchState);
    c.Property("ElapsedTime", &AGameState::ElapsedTime, CPF_Net).RepNotify("OnRep_ElapsedTime");
    c.Property("PlayerArray", &AGameState::PlayerArray);
    c.Property("bReplicatedHasBegunPlay", &AGameState::bReplicatedHasBegunPlay, CPF_Net).RepNotify("OnRep_ReplicatedHasBegunPlay");
    c.Property("ReplicatedWorldTimeSeconds", &AGameState::ReplicatedWorldTimeSeconds, CPF_Net).RepNotify("OnRep_ReplicatedWorldTimeSeconds");
    c.Property("ServerWorldTimeSecondsUpdateFrequency", &AGameState::ServerWorldTimeSecondsUpdateFrequency, CPF_Edit);
    c.Function("OnRep_GameModeClass", &AGameState::OnRep_GameModeClass);
    c.Function("OnRep_SpectatorClass", &AGameState::OnRep_SpectatorClass);
    c.Function("OnRep_MatchState", &AGameState::OnRep_MatchState);
    c.Function("OnRep_ElapsedTime", &AGameState::OnRep_ElapsedTime);
    c.Function("OnRep_ReplicatedHasBegunPlay", &AGameState::OnRep_ReplicatedHasBegunPlay);
    c.Function("OnRep_ReplicatedWorldTimeSeconds", &AGameState::OnRep_ReplicatedWorldTimeSeconds);
}

void AGameState::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    DOREPLIFETIME(AGameState, MatchState);
    DOREPLIFETIME(AGameState, SpectatorClass);
    DOREPLIFETIME_CONDITION(AGameState, GameModeClass, COND_InitialOnly);
    // Sent with the first replication only; after that a client's own DefaultTimer keeps counting
    // from the received value.
    DOREPLIFETIME_CONDITION(AGameState, ElapsedTime, COND_InitialOnly);
    DOREPLIFETIME(AGameState, bReplicatedHasBegunPlay);
    DOREPLIFETIME(AGameState, ReplicatedWorldTimeSeconds);
}

void AGameState::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    UWorld* world = GetWorld();
    if (!world) return;
    AWorldSettings* settings = world->GetWorldSettings(false, false);
    const float timerRate = settings ? settings->GetEffectiveTimeDilation() : 1.0f;
    world->GetTimerManager().SetTimer(TimerHandle_DefaultTimer, this, &AGameState::DefaultTimer, timerRate, true);
    world->GameState = this;
    if (HasAuthority())
    {
        // Fills in the time at once; with a frequency of 0 or less no timer refreshes it
        // afterwards.
        UpdateServerTimeSeconds();
        if (ServerWorldTimeSecondsUpdateFrequency > 0.0f)
        {
            world->GetTimerManager().SetTimer(TimerHandle_UpdateServerTimeSeconds, this, &AGameState::UpdateServerTimeSeconds,
                                              ServerWorldTimeSecondsUpdateFrequency, true);
        }
    }
    // player states that arrived (or were made) before us
    TArray<APlayerState*> playerStates;
    world->GetActorsOfClass(playerStates);
    for (APlayerState* playerState : playerStates)
    {
        // AddPlayerState ignores duplicates, so a player state that is added again elsewhere still
        // ends up in the list once.
        if (playerState && !playerState->IsPendingKillPending()) AddPlayerState(playerState);
    }
}

// ---------------------------------------------------------------------------------------------
// begin play

void AGameState::HandleBeginPlay()
{
    // Set before the actors start, so HasBegunPlay is already true inside their BeginPlay. On the
    // server, the flag's replication makes clients run this method too.
    bReplicatedHasBegunPlay = true;
    UWorld* world = GetWorld();
    if (!world) return;
    TArray<AActor*> actors;
    // The actors are copied to a local list first, so a BeginPlay that spawns actors cannot upset
    // the loop.
    world->GetAllActors(actors);
    for (AActor* actor : actors)
    {
        if (actor && !actor->IsPendingKillPending()) actor->DispatchBeginPlay();
    }
}

void AGameState::OnRep_ReplicatedHasBegunPlay()
{
    if (bReplicatedHasBegunPlay && !HasAuthority()) HandleBeginPlay();
}

// ---------------------------------------------------------------------------------------------
// match

void AGameState::SetMatchState(FName newState)
{
    if (!HasAuthority()) return;
    MatchState = newState;
    // no replication notifies the server itself
    OnRep_MatchState();
}

bool AGameState::HasMatchStarted() const
{
    // Stays true after the match: WaitingPostMatch and LeavingMap count as started too.
    return MatchState != MatchState::EnteringMap && MatchState != MatchState::WaitingToStart;
}

bool AGameState::IsMatchInProgress() const
{
    return MatchState == MatchState::InProgress;
}

bool AGameState::HasMatchEnded() const
{
    return MatchState == MatchState::WaitingPostMatch;
}

void AGameState::OnRep_MatchState()
{
    // A client that joins late may receive InProgress first, with PreviousMatchState still
    // EnteringMap; the second test then takes it through the waiting step before
    // HandleMatchHasStarted. PreviousMatchState must be updated last, or this test would miss that
    // case.
    if (MatchState == MatchState::WaitingToStart || PreviousMatchState == MatchState::EnteringMap) HandleMatchIsWaitingToStart();
    if (MatchState == MatchState::InProgress) HandleMatchHasStarted();
    else if (MatchState == MatchState::WaitingPostMatch) HandleMatchHasEnded();
    else if (MatchState == MatchState::LeavingMap) HandleLeavingMap();
    PreviousMatchState = MatchState;
}

void AGameState::HandleMatchIsWaitingToStart()
{
    // the server's game mode has begun play already
    if (!HasAuthority()) HandleBeginPlay();
}

void AGameState::HandleMatchHasStarted()
{
    // A client that came through the waiting step has had the flag set by HandleBeginPlay, so its
    // actors are not started again here.
    if (HasAuthority()) bReplicatedHasBegunPlay = true;
    else if (!bReplicatedHasBegunPlay) HandleBeginPlay();
}

// ---------------------------------------------------------------------------------------------
// players

void AGameState::AddPlayerState(APlayerState* playerState)
{
    if (playerState && !playerState->bIsInactive) PlayerArray.AddUnique(playerState);
}

void AGameState::RemovePlayerState(APlayerState* playerState)
{
    // One removal is enough because AddPlayerState never adds the same entry twice.
    PlayerArray.RemoveSingle(playerState);
}

APlayerState* AGameState::GetPlayerStateFromId(int32 playerId) const
{
    for (APlayerState* playerState : PlayerArray)
    {
        if (playerState && playerState->PlayerId == playerId) return playerState;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// time

float AGameState::GetServerWorldTimeSeconds() const
{
    UWorld* world = GetWorld();
    return world ? world->GetTimeSeconds() + ServerWorldTimeSecondsDelta : 0.0f;
}

void AGameState::UpdateServerTimeSeconds()
{
    if (UWorld* world = GetWorld()) ReplicatedWorldTimeSeconds = world->GetTimeSeconds();
}

void AGameState::OnRep_ReplicatedWorldTimeSeconds()
{
    // 120.0 arriving at local time 15.5 gives a delta of 104.5, so GetServerWorldTimeSeconds
    // returns 120.5 at local 16.0. The travel time of the update is not compensated. The server
    // gets no such notify and keeps its delta of 0.
    if (UWorld* world = GetWorld()) ServerWorldTimeSecondsDelta = ReplicatedWorldTimeSeconds - world->GetTimeSeconds();
}

void AGameState::DefaultTimer()
{
    if (IsMatchInProgress())
    {
        ++ElapsedTime;
        // ElapsedTime changes locally here, so the notify is called by hand; a dedicated server
        // has no local player to show it to.
        if (GetNetMode() != NM_DedicatedServer) OnRep_ElapsedTime();
    }
}

const AGameMode* AGameState::GetDefaultGameMode() const
{
    UClass* cls = GameModeClass.Get();
    // Null until GameModeClass is set or has arrived. This is the class's shared default object,
    // so it shows default settings, not the state of the running mode.
    return cls ? cls->GetDefaultObject<AGameMode>() : nullptr;
}
