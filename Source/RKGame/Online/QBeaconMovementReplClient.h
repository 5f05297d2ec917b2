// AQBeaconMovementReplClient: a movement client of one actor, opened on every machine but the
// movement host (the dedicated server included), and the host's copy of each. It receives drone records
// through ClientUpdateStates and hands them to the component that opened it.
#pragma once

#include "Components/QBeaconMovementReplComponent.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Online/QBeaconClient.h"
#include "Online/QBeaconMovementReplData.h"


class AQBeaconMovementReplClient : public AQBeaconClient
{
    DECLARE_CLASS(AQBeaconMovementReplClient, AQBeaconClient)

public:
    explicit AQBeaconMovementReplClient(const FObjectInitializer& init);

    void OnFailure() override;

    DECLARE_CLIENT_RPC(ClientUpdateStates, Unreliable, UQBeaconMovementReplComponent*, target, FQBeaconMovementReplDataDrone, data)

    // Connecting machine: the component that opened this client.
    TWeakObjectPtr<UQBeaconMovementReplComponent> m_component;
};
