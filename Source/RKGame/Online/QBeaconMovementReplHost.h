// AQBeaconMovementReplHost: the movement host of one actor (UQBeaconMovementReplComponent), on the
// machine that promoted itself to host. A peer beacon host of its own type, on the movement driver.
#pragma once

#include "Online/QBeaconHost.h"

class AQBeaconMovementReplHost : public AQBeaconHost
{
    DECLARE_CLASS(AQBeaconMovementReplHost, AQBeaconHost)

public:
    explicit AQBeaconMovementReplHost(const FObjectInitializer& init);

    FString GetBeaconType() const override { return "QBeaconMovementRepl"; }
    bool InitHost() override;
    void OnFailure() override;

    static constexpr const char* MovementNetDriverName = "BeaconMovementReplNetDriver";

    bool m_hostInitialized = false;  // listening
};
