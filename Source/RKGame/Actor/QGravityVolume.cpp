/*
 * Hands the physics volume of an actor's root over on entry and exit, which brings GetGravityZ
 * into effect for it.
 */
#include "Actor/QGravityVolume.h"

IMPLEMENT_CLASS(AQGravityVolume, "/Script/RKGame", CLASS_None)

AQGravityVolume::AQGravityVolume(const FObjectInitializer& init) : Super(init)
{
    bColored = true;
    BrushColor = FColor(255, 120, 255, 255);
}

void AQGravityVolume::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_gravityOverride", &AQGravityVolume::m_gravityOverride, CPF_Edit);
}

void AQGravityVolume::ActorEnteredVolume(AActor* other)
{
    Super::ActorEnteredVolume(other);
    if (USceneComponent* root = other ? other->GetRootComponent() : nullptr) root->SetPhysicsVolume(this);
}

void AQGravityVolume::ActorLeavingVolume(AActor* other)
{
    Super::ActorLeavingVolume(other);
    USceneComponent* root = other ? other->GetRootComponent() : nullptr;
    // An actor that entered an overlapping volume before leaving this one keeps that other volume.
    if (root && root->GetPhysicsVolume() == this) root->SetPhysicsVolume(nullptr);
}
