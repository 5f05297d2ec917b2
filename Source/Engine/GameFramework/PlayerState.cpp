/*
 * Keeps one player's replicated facts and ties them to the game state's player list and the online
 * session. PostInitializeComponents joins the list on every machine and fills in the values that
 * the authority decides; Destroyed leaves the list and, for a state not marked inactive, the
 * session too. CopyProperties writes into its argument while OverrideWith reads from it, and the
 * Dispatch methods add the script events.
 */
#include "GameFramework/PlayerState.h"

#include "Engine/World.h"
#include "GameFramework/Controller.h"
#include "GameFramework/GameState.h"
#include "GameFramework/PlayerController.h"
#include "Online/OnlineSubsystem.h"

IMPLEMENT_CLASS(APlayerState, "/Script/Engine", CLASS_None)

APlayerState::APlayerState(const FObjectInitializer& init) : Super(init)
{
    bReplicates = true;
    bAlwaysRelevant = true;
    // At one update per second a change could show late, so Reset and SetPlayerName call
    // ForceNetUpdate.
    NetUpdateFrequency = 1.0f;
    SessionName = FName("Game");
}

void APlayerState::DeclareReflection(FClassBuilder& c)
{
    c.Property("Score", &APlayerState::Score, CPF_Net);
    c.Property("Ping", &APlayerState::Ping, CPF_Net);
    c.Property("PlayerName", &APlayerState::PlayerName, CPF_Net).RepNotify("OnRep_PlayerName");
    c.Property("PlayerId", &APlayerState::PlayerId, CPF_Net);
    c.Property("bIsSpectator", &APlayerState::bIsSpectator, CPF_Net);
    c.Property("bOnlySpectator", &APlayerState::bOnlySpectator, CPF_Net);
    c.Property("bIsABot", &APlayerState::bIsABot, CPF_Net);
    c.Property("bIsInactive", &APlayerState::bIsInactive, CPF_Net);
    c.Property("bFromPreviousLevel", &APlayerState::bFromPreviousLevel, CPF_Net);
    c.Property("StartTime", &APlayerState::StartTime, CPF_Net);
    c.Property("UniqueId", &APlayerState::UniqueId, CPF_Net).RepNotify("OnRep_UniqueId");
    c.Property("SavedNetworkAddress", &APlayerState::SavedNetworkAddress);
    c.Property("SessionName", &APlayerState::SessionName);
    c.Function("OnRep_PlayerName", &APlayerState::OnRep_PlayerName);
    c.Function("OnRep_UniqueId", &APlayerState::OnRep_UniqueId);
    c.ScriptEvent("ReceiveCopyProperties");
    c.ScriptEvent("ReceiveOverrideWith");
}

void APlayerState::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    DOREPLIFETIME(APlayerState, Score);
    DOREPLIFETIME(APlayerState, bFromPreviousLevel);
    // The owning player's machine isn't sent its own Ping.
    DOREPLIFETIME_CONDITION(APlayerState, Ping, COND_SkipOwner);
    DOREPLIFETIME(APlayerState, PlayerName);
    DOREPLIFETIME(APlayerState, bIsSpectator);
    DOREPLIFETIME(APlayerState, bOnlySpectator);
    DOREPLIFETIME(APlayerState, bIsABot);
    DOREPLIFETIME(APlayerState, bIsInactive);
    DOREPLIFETIME(APlayerState, PlayerId);
    DOREPLIFETIME(APlayerState, UniqueId);
    // Sent only with the actor's first replication, so a later change to StartTime doesn't reach
    // clients that already have it.
    DOREPLIFETIME_CONDITION(APlayerState, StartTime, COND_InitialOnly);
}

// ---------------------------------------------------------------------------------------------
// lifecycle

void APlayerState::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    UWorld* world = GetWorld();
    if (!world) return;
    AGameState* gameState = world->GetGameState();
    if (gameState) gameState->AddPlayerState(this);
    // Clients stop here, as both values below reach them by replication. Bot status is read from
    // the owner, so the owner must be set before initialisation; without a controller as owner
    // bIsABot keeps its value.
    if (!HasAuthority()) return;
    if (AController* owningController = Cast<AController>(GetOwner())) bIsABot = !owningController->IsPlayerController();
    if (gameState) StartTime = gameState->ElapsedTime;
}

void APlayerState::Destroyed()
{
    UWorld* world = GetWorld();
    if (world && world->GetGameState()) world->GetGameState()->RemovePlayerState(this);
    // a kept copy stands for a player who left (unregistered at his logout) and may be back under another state
    if (!bIsInactive) UnregisterPlayerWithSession();
    Super::Destroyed();
}

void APlayerState::Reset()
{
    Score = 0.0f;
    ForceNetUpdate();
}

void APlayerState::ClientInitialize(AController* c)
{
    SetOwner(c);
}

void APlayerState::OnDeactivated()
{
    // by default the game mode keeps a duplicate; this one goes
    Destroy();
}

// ---------------------------------------------------------------------------------------------
// name and identity

void APlayerState::SetPlayerName(const FString& s)
{
    PlayerName = s;
    // no replication runs the notification where the state is authored and watched at once
    const ENetMode mode = GetNetMode();
    // OldName still holds the previous name when the notification runs, so an override can compare
    // the two. A dedicated server skips the call, which is why OldName is also updated below.
    if (mode == NM_Standalone || mode == NM_ListenServer) OnRep_PlayerName();
    OldName = PlayerName;
    ForceNetUpdate();
}

void APlayerState::OnRep_PlayerName()
{
    OldName = PlayerName;
}

// Only stores the id; joining the session takes a RegisterPlayerWithSession call, which
// OnRep_UniqueId makes when the id arrives by replication.
void APlayerState::SetUniqueId(const TSharedPtr<const FUniqueNetId>& inUniqueId)
{
    UniqueId.SetUniqueNetId(inUniqueId);
}

namespace PlayerStateSession
{
// Gives the session interface only when a session of that name exists, so one null check in the
// caller covers no online service, no interface and no such session.
IOnlineSessionPtr GetSessionWithName(FName sessionName)
{
    IOnlineSubsystem* onlineSub = IOnlineSubsystem::Get();
    IOnlineSessionPtr sessions = onlineSub ? onlineSub->GetSessionInterface() : IOnlineSessionPtr();
    return sessions.IsValid() && sessions->GetNamedSession(sessionName) ? sessions : IOnlineSessionPtr();
}
}

void APlayerState::RegisterPlayerWithSession(bool bWasFromInvite)
{
    // The id must be checked first, since it is dereferenced below.
    if (GetNetMode() == NM_Standalone || !UniqueId.IsValid()) return;
    if (IOnlineSessionPtr sessions = PlayerStateSession::GetSessionWithName(SessionName))
    {
        sessions->RegisterPlayer(SessionName, *UniqueId.GetUniqueNetId(), bWasFromInvite);
    }
}

void APlayerState::UnregisterPlayerWithSession()
{
    if (GetNetMode() == NM_Standalone || !UniqueId.IsValid()) return;
    // a leaving player is unregistered at logout and again as his state goes: the second finds him gone
    IOnlineSessionPtr sessions = PlayerStateSession::GetSessionWithName(SessionName);
    if (sessions && sessions->IsPlayerInSession(SessionName, *UniqueId.GetUniqueNetId()))
    {
        sessions->UnregisterPlayer(SessionName, *UniqueId.GetUniqueNetId());
    }
}

void APlayerState::OnRep_UniqueId()
{
    // a client learns the id after the online session could have used it: the online layer registers here
    RegisterPlayerWithSession(false);
}

void APlayerState::UpdatePing(float inPing)
{
    // inPing is in seconds: 0.1 gives ExactPing 100 and Ping 25. An inPing of 1.2 would give 300,
    // which no longer fits the byte, so Ping stops at 255, reached at about 1.02 seconds; negative
    // input counts as 0.
    ExactPing = FMath::Max(0.0f, inPing) * 1000.0f;
    Ping = static_cast<uint8>(FMath::Min(255, FMath::TruncToInt(ExactPing * 0.25f)));
}

// ---------------------------------------------------------------------------------------------
// copies

void APlayerState::CopyProperties(APlayerState* playerState)
{
    if (!playerState) return;
    playerState->Score = Score;
    playerState->Ping = Ping;
    playerState->ExactPing = ExactPing;
    playerState->PlayerId = PlayerId;
    playerState->SetUniqueId(UniqueId.GetUniqueNetId());
    // Written directly and not through SetPlayerName, so copying runs no name notification and
    // forces no update.
    playerState->PlayerName = PlayerName;
    playerState->OldName = OldName;
    playerState->StartTime = StartTime;
    playerState->SavedNetworkAddress = SavedNetworkAddress;
}

// Takes only the spectator flags and the id; score, name and start time stay as they are here. A
// kept state with score 12 still has 12 after a fresh state with score 0 is passed in.
void APlayerState::OverrideWith(APlayerState* playerState)
{
    if (!playerState) return;
    bIsSpectator = playerState->bIsSpectator;
    bOnlySpectator = playerState->bOnlySpectator;
    SetUniqueId(playerState->UniqueId.GetUniqueNetId());
}

void APlayerState::DispatchCopyProperties(APlayerState* playerState)
{
    CopyProperties(playerState);
    ReceiveCopyProperties(playerState);
}

void APlayerState::DispatchOverrideWith(APlayerState* playerState)
{
    OverrideWith(playerState);
    ReceiveOverrideWith(playerState);
}

// GetClass keeps a subclass's type. The copy is filled after spawning, so the copied values,
// StartTime among them, replace what its own initialisation set. Returns null without a world.
APlayerState* APlayerState::Duplicate()
{
    UWorld* world = GetWorld();
    if (!world) return nullptr;
    FActorSpawnParameters params;
    params.Instigator = Instigator;
    params.bNoFail = true;
    // Transient keeps the copy from being saved with the map.
    params.ObjectFlags |= RF_Transient;
    APlayerState* copy = world->SpawnActor<APlayerState>(GetClass(), params);
    if (copy) DispatchCopyProperties(copy);
    return copy;
}
