#include "Pawn/QPawn.h"

#include "Components/CapsuleComponent.h"
#include "CoreGame/QPlayerReplicationInfo.h"

IMPLEMENT_CLASS(AQPawn, "/Script/RKGame", CLASS_None)

void AQPawn::DeclareReflection(FClassBuilder& c)
{
    c.Function("IsDead", &AQPawn::IsDead);
}

AQPlayerReplicationInfo* AQPawn::GetQPRI() const
{
    return Cast<AQPlayerReplicationInfo>(PlayerState);
}

QE_TeamIndex AQPawn::GetTeamIndex() const
{
    const AQPlayerReplicationInfo* playerState = GetQPRI();
    return playerState ? playerState->GetTeamIndex() : QTI_NoTeam;
}

FBox AQPawn::GetCapsuleBoundingBox() const
{
    const FVector location = GetActorLocation();
    const UCapsuleComponent* capsule = GetCapsuleComponent();
    const float radius = capsule ? capsule->GetScaledCapsuleRadius() : 0.0f;
    const float halfHeight = capsule ? capsule->GetScaledCapsuleHalfHeight() : 0.0f;
    const FVector extent(radius, radius, halfHeight);
    return FBox(location - extent, location + extent);
}
