#include "Vehicle/QVehicleRCDrone.h"

#include "Components/QBeaconMovementReplComponent.h"
#include "Engine/SceneComponent.h"

IMPLEMENT_CLASS(AQVehicleRCDrone, "/Script/RKGame", CLASS_None)

AQVehicleRCDrone::AQVehicleRCDrone(const FObjectInitializer& init) : Super(init)
{
    m_beaconMovementRepl = CreateDefaultSubobject<UQBeaconMovementReplComponent>("BeaconMovementRepl");
}

void AQVehicleRCDrone::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_rotorSpeed", &AQVehicleRCDrone::m_rotorSpeed);
    c.Property("m_isExploded", &AQVehicleRCDrone::m_isExploded);
    c.Property("m_beaconMovementRepl", &AQVehicleRCDrone::m_beaconMovementRepl);
    c.ScriptEvent("OnExplode");
    c.ScriptEvent("OnUpdated");
}

void AQVehicleRCDrone::UpdateFromReplicatedMovement(const FVector& location, const FRotator& rotation, float rotorSpeed, bool isExploded)
{
    if (USceneComponent* root = GetRootComponent()) root->SetWorldLocationAndRotation(location, rotation);
    m_rotorSpeed = rotorSpeed;
    if (isExploded && !m_isExploded)
    {
        m_isExploded = true;
        OnExplode();
    }
    OnUpdated();
}
