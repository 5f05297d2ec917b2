// AQBeaconMovementReplClient: a movement client of one actor, opened on every machine but the
// movement host (the dedicated server included). It receives drone records through ClientUpdateStates.
#pragma once

#include "Online/QBeaconClient.h"
#include "Online/QBeaconMovementReplData.h"

class UQBeaconMovementReplComponent;

class AQBeaconMovementReplClient : public AQBeaconClient
{
    DECLARE_CLASS(AQBeaconMovementReplClient, AQBeaconClient)

public:
    explicit AQBeaconMovementReplClient(const FObjectInitializer& init);

    void OnFailure() override;

    DECLARE_CLIENT_RPC(ClientUpdateStates, Unreliable, UQBeaconMovementReplComponent*, target, FQBeaconMovementReplDataDrone, data)
};
