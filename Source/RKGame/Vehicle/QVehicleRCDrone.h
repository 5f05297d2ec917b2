// AQVehicleRCDrone: the remote-controlled drone. So far what its movement beacon needs: its rotor
// speed and whether it has exploded, and the update a movement client applies from a record of the
// drone's movement host. It carries the movement beacon component itself, the one owner whose
// movement that component hands over.
#pragma once

#include "Vehicle/QVehicle.h"

class UQBeaconMovementReplComponent;

class AQVehicleRCDrone : public AQVehicle
{
    DECLARE_CLASS(AQVehicleRCDrone, AQVehicle)

public:
    explicit AQVehicleRCDrone(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Moves the root to location and rotation, takes rotorSpeed, explodes once when isExploded is set
    // and it has not yet, then announces the update.
    void UpdateFromReplicatedMovement(const FVector& location, const FRotator& rotation, float rotorSpeed, bool isExploded);
    bool IsExploded() const { return m_isExploded; }

    // script events
    virtual void OnExplode() {}
    virtual void OnUpdated() {}

    float m_rotorSpeed = 0.0f;
    bool m_isExploded = false;
    UQBeaconMovementReplComponent* m_beaconMovementRepl = nullptr;  // default subobject
};
