#include "Online/QBeaconMovementReplData.h"

#include "Engine/Actor.h"
#include "Engine/SceneComponent.h"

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
    if (!root) return data;
    data.m_location = FVector_NetQuantize(root->GetComponentLocation());
    data.m_rotation = root->GetComponentRotation();
    return data;
}

void FQBeaconMovementReplDataDrone::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_rotorSpeed", &FQBeaconMovementReplDataDrone::m_rotorSpeed);
    c.Property("m_isExploded", &FQBeaconMovementReplDataDrone::m_isExploded);
}
