// The game world with loopback clients (each reachable at the host the server sees its connection
// come from, as FGameFrameworkNetTest sets up), with the host part of an address.
#pragma once

#include "Online/QBeaconManager.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"

class FBeaconNetTest : public FGameFrameworkNetTest
{
protected:
    static FString HostPart(const FString& address)
    {
        const int32 colon = address.Find(":", ESearchCase::CaseSensitive, ESearchDir::FromEnd);
        return colon == INDEX_NONE ? address : address.Left(colon);
    }
};
