// AQServerAllocationBeaconHost: the server's listener for allocation beacons, on the beacon host's
// configured port (which the game session advertises as BEACONPORT). Its host object,
// AQServerAllocationBeaconHostObject, decides the requests.
#pragma once

#include "Online/OnlineBeaconHost.h"

class AQServerAllocationBeaconHost : public AOnlineBeaconHost
{
    DECLARE_CLASS(AQServerAllocationBeaconHost, AOnlineBeaconHost)

public:
    using Super::Super;
};
