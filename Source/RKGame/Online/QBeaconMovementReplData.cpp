/*
 * Takes snapshots of an actor's or drone's movement state for sending and tells whether a received
 * one holds only finite numbers. The drone record builds on the base record, both when it is
 * filled and when its fields are declared.
 */
#include "Online/QBeaconMovementReplData.h"

#include "Engine/Actor.h"
#include "Engine/SceneComponent.h"
#include "Vehicle/QVehicleRCDrone.h"

IMPLEMENT_STRUCT(FQBeaconMovementReplDataBase, "/Script/RKGame")
IMPLEMENT_STRUCT(FQBeaconMovementReplDataDrone, "/Script/RKGame")

void FQBeaconMovementReplDataBase::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_location", &FQBeaconMovementReplDataBase::m_location);
    c.Property("m_rotation", &FQBeaconMovementReplDataBase::m_rotation);
}

FQBeaconMovementReplDataBase FQBeaconMovementReplDataBase::FromActor(const AActor* actor)
{
    FQBeaconMovementReplDataBase data;
    const USceneComponent* root = actor ? actor->GetRootComponent() : nullptr;
    // Without an actor or root the defaults go back, so a caller cannot tell this from an actor
    // standing unrotated at the origin.
    if (!root) return data;
    data.m_location = FVector_NetQuantize(root->GetComponentLocation());
    data.m_rotation = root->GetComponentRotation();
    return data;
}

void FQBeaconMovementReplDataDrone::DeclareReflection(FClassBuilder& c)
{
    // Only the added fields are listed; location and rotation are declared by the base struct.
    c.Property("m_rotorSpeed", &FQBeaconMovementReplDataDrone::m_rotorSpeed);
    c.Property("m_isExploded", &FQBeaconMovementReplDataDrone::m_isExploded);
}

FQBeaconMovementReplDataDrone FQBeaconMovementReplDataDrone::FromDrone(const AQVehicleRCDrone* drone)
{
    FQBeaconMovementReplDataDrone data;
    // Assigns just the base part, leaving the drone fields at their defaults.
    static_cast<FQBeaconMovementReplDataBase&>(data) = FromActor(drone);
    if (!drone) return data;
    data.m_rotorSpeed = drone->m_rotorSpeed;
    data.m_isExploded = drone->IsExploded();
    return data;
}

bool FQBeaconMovementReplDataDrone::IsFinite() const
{
    return !m_location.ContainsNaN() && !m_rotation.ContainsNaN() && FMath::IsFinite(m_rotorSpeed);
}
