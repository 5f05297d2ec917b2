// AQBeaconMovementReplHostObject: the host-side half of a movement host. Registered with the
// AQBeaconMovementReplHost of one UQBeaconMovementReplComponent under "QBeaconMovementRepl", it takes
// the movement clients of the other machines; the component's tick sends its records to each of them.
// It keeps the links alive with the peer beacons' ping.
#pragma once

#include "CoreUObject/WeakObjectPtr.h"
#include "Online/QBeaconHostObject.h"

class UQBeaconMovementReplComponent;

class AQBeaconMovementReplHostObject : public AQBeaconHostObject
{
    DECLARE_CLASS(AQBeaconMovementReplHostObject, AQBeaconHostObject)

public:
    explicit AQBeaconMovementReplHostObject(const FObjectInitializer& init);

    AOnlineBeaconClient* SpawnBeaconActor(UNetConnection* clientConnection) override;

    static constexpr const char* MovementBeaconType = "QBeaconMovementRepl";

    TWeakObjectPtr<UQBeaconMovementReplComponent> m_component;  // the component whose movement is served
};
