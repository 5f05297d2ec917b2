// The game world with loopback clients, where each client world says it is reachable at the host
// the server sees its connection come from, as separate machines would.
#pragma once

#include "Online/QBeaconManager.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"

class FBeaconNetTest : public FGameFrameworkNetTest
{
protected:
    void SetUp() override
    {
        FGameFrameworkNetTest::SetUp();
        AQBeaconManager::SetLocalAddressResolver([this](const UWorld* world) {
            for (int32 i = 0; i < NumClients(); ++i)
            {
                UNetConnection* connection = ServerConnectionOf(i);
                if (ClientWorld(i) == world && connection) return HostPart(connection->LowLevelGetRemoteAddress());
            }
            return FString();
        });
    }

    static FString HostPart(const FString& address)
    {
        const int32 colon = address.Find(":", ESearchCase::CaseSensitive, ESearchDir::FromEnd);
        return colon == INDEX_NONE ? address : address.Left(colon);
    }
};
