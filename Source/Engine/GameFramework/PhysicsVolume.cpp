/*
 * Supplies the gravity and the overlap test of a physics volume. Gravity is read from the world
 * settings on each call, so a change there takes effect without touching the volume.
 */
#include "GameFramework/PhysicsVolume.h"

#include "Engine/World.h"
#include "Engine/WorldSettings.h"

IMPLEMENT_CLASS(APhysicsVolume, "/Script/Engine", CLASS_None)

namespace
{
// Used only when the volume has no world or the world has no settings.
constexpr float DefaultVolumeGravityZ = -980.0f;
}

APhysicsVolume::APhysicsVolume(const FObjectInitializer& init) : Super(init)
{
    // Overlapping instead of blocking lets actors pass into the region.
    CollisionProfileName = FName("OverlapAllDynamic");
}

void APhysicsVolume::DeclareReflection(FClassBuilder& c)
{
    c.Property("TerminalVelocity", &APhysicsVolume::TerminalVelocity, CPF_Edit);
    c.Property("Priority", &APhysicsVolume::Priority, CPF_Edit);
    c.Property("FluidFriction", &APhysicsVolume::FluidFriction, CPF_Edit);
    c.Property("bWaterVolume", &APhysicsVolume::bWaterVolume, CPF_Edit);
    c.Property("bPhysicsOnContact", &APhysicsVolume::bPhysicsOnContact, CPF_Edit);
}

float APhysicsVolume::GetGravityZ() const
{
    const UWorld* world = GetWorld();
    const AWorldSettings* settings = world ? world->GetWorldSettings(false, false) : nullptr;
    return settings ? settings->GetGravityZ() : DefaultVolumeGravityZ;
}

bool APhysicsVolume::IsOverlapInVolume(const USceneComponent& testComponent) const
{
    // Without bPhysicsOnContact only the component's origin counts, so a large component can reach
    // well into the volume and still be outside it.
    return bPhysicsOnContact || EncompassesPoint(testComponent.GetComponentLocation());
}
