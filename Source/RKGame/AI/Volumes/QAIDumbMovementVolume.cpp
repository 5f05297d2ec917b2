/*
 * Registers a level volume with the AI world while it is in play, so that its movement type can be
 * found there. Joining and leaving both look the AI world up again and do nothing without one.
 */
#include "AI/Volumes/QAIDumbMovementVolume.h"

#include "AI/World/QAIWorld.h"

IMPLEMENT_CLASS(AQAIDumbMovementVolume, "/Script/RKGame", CLASS_None)
IMPLEMENT_ENUM(FQS_DumbMovementVolumeType, "/Script/RKGame", FQSVT_SimpleDumbMovement, FQSVT_SimpleOrComplexDumbMovement, FQSVT_ComplexDumbMovement,
               FQSVT_NoDumbMovement)

AQAIDumbMovementVolume::AQAIDumbMovementVolume(const FObjectInitializer& init) : Super(init)
{
    // The volume only marks a region and must not block or overlap anything in physics.
    CollisionProfileName = FName("NoCollision");
}

void AQAIDumbMovementVolume::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_movementType", &AQAIDumbMovementVolume::m_movementType, CPF_Edit | CPF_BlueprintVisible);
}

void AQAIDumbMovementVolume::PostInitializeComponents()
{
    if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(this)) aiWorld->AddDumbMovementVolume(this);
    Super::PostInitializeComponents();
}

void AQAIDumbMovementVolume::LeaveAIWorld()
{
    if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(this)) aiWorld->RemoveDumbMovementVolume(this);
}

void AQAIDumbMovementVolume::EndPlay(EEndPlayReason::Type reason)
{
    // Leaves the list before the base class ends play.
    LeaveAIWorld();
    Super::EndPlay(reason);
}

void AQAIDumbMovementVolume::Destroyed()
{
    LeaveAIWorld();
    Super::Destroyed();
}
