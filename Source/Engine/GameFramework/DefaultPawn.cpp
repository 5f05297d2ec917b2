/*
 * Sets up a pawn that has a bare scene component as its root and takes pitch, yaw and roll from
 * its controller.
 */
#include "GameFramework/DefaultPawn.h"

IMPLEMENT_CLASS(ADefaultPawn, "/Script/Engine", CLASS_None)

ADefaultPawn::ADefaultPawn(const FObjectInitializer& init) : Super(init)
{
    RootComponent = CreateDefaultSubobject<USceneComponent>("CollisionComponent0");
    bUseControllerRotationPitch = true;
    bUseControllerRotationYaw = true;
    bUseControllerRotationRoll = true;
    // Zero height leaves the eye point at the pawn's own location.
    BaseEyeHeight = 0.0f;
}

void ADefaultPawn::DeclareReflection(FClassBuilder& c)
{
    c.Property("BaseTurnRate", &ADefaultPawn::BaseTurnRate, CPF_Edit);
    c.Property("BaseLookUpRate", &ADefaultPawn::BaseLookUpRate, CPF_Edit);
    c.Property("m_collisionRadius", &ADefaultPawn::m_collisionRadius, CPF_Edit);
}
