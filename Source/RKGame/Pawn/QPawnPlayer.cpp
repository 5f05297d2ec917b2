#include "Pawn/QPawnPlayer.h"

#include "Components/QActorLevelComponentStatic.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "Vehicle/QVehicle.h"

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
    LinkToPlayerState();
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
