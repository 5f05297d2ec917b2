#include "Pawn/QPawnPlayer.h"

#include "Components/QActorLevelComponentStatic.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "Engine/World.h"
#include "Vehicle/QVehicle.h"

DEFINE_LOG_CATEGORY(LogQRage);

IMPLEMENT_CLASS(AQPawnPlayer, "/Script/RKGame", CLASS_None)

AQPawnPlayer::AQPawnPlayer(const FObjectInitializer& init) : Super(init)
{
    m_actorLevelComponent = CreateDefaultSubobject<UQActorLevelComponentStatic>("ActorLevelComponent");
}

void AQPawnPlayer::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_actorLevelComponent", &AQPawnPlayer::m_actorLevelComponent, CPF_InstancedReference);
    c.Property("m_vehicleDriving", &AQPawnPlayer::m_vehicleDriving, CPF_Transient);
}

void AQPawnPlayer::PossessedBy(AController* newController)
{
    Super::PossessedBy(newController);
    GenerateReplicationID();
    LinkToPlayerState();
}

void AQPawnPlayer::UnPossessed()
{
    RetireGeneratedReplicationID();
    Super::UnPossessed();
}

namespace
{
bool IsListenOrDedicatedServer(const UWorld* world)
{
    const ENetMode mode = world ? world->GetNetMode() : NM_Standalone;
    return mode == NM_ListenServer || mode == NM_DedicatedServer;
}
}

// ---------------------------------------------------------------------------------------------
// AQPawnPlayer::GenerateReplicationID
// ---------------------------------------------------------------------------------------------
void AQPawnPlayer::GenerateReplicationID()
{
    UWorld* world = GetWorld();
    if (!IsListenOrDedicatedServer(world)) return;
    AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(world->GetGameState());
    if (!gameState)
    {
        UE_LOG(LogQRage, Error, "AQPlayerController::Possess() : no valid replication info. do not put a spawn replication id on the player. ");
        return;
    }
    // a pawn possessed again without leaving its controller keeps its slot
    if (GetReplicationID() != Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT) return;
    // Many players and AI can take every slot; the pawn then plays on without replicated movement
    // rather than failing an assertion on the slot id.
    if (gameState->GetSpawnReplicationIds().NumFree() == 0)
    {
        UE_LOG(LogQRage, Error, "AQPawnPlayer::GenerateReplicationID: every movement replication slot is taken; %s replicates no movement",
               *GetName());
        return;
    }
    const uint8 id = gameState->AcquireSpawnReplicationId();
    if (id != Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT) SetReplicationID(id);
}

// ---------------------------------------------------------------------------------------------
// AQPawnPlayer::RetireGeneratedReplicationID
// ---------------------------------------------------------------------------------------------
void AQPawnPlayer::RetireGeneratedReplicationID()
{
    UWorld* world = GetWorld();
    if (!IsListenOrDedicatedServer(world)) return;
    if (!Cast<AQGameReplicationInfo>(world->GetGameState()))
    {
        UE_LOG(LogQRage, Error,
               "AQPawnPlayer::RetireGeneratedReplicationID() : no valid replication info. Could not return proper replication id to the stack. ");
        return;
    }
    // The id goes back and the pawn keeps none, so that the next owner of the id is the only pawn
    // gathering into it.
    ReleaseReplicationID();
}

void AQPawnPlayer::OnRep_PlayerState()
{
    Super::OnRep_PlayerState();
    LinkToPlayerState();
}

void AQPawnPlayer::LinkToPlayerState()
{
    if (AQPlayerReplicationInfo* playerState = GetQPRI()) playerState->SetLinkedPawn(this);
}
