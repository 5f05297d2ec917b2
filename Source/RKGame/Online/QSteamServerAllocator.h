// UQSteamServerAllocator: finds a free dedicated server among the online service's dedicated-server
// sessions (the session client's server search) and reserves it through the allocation beacon; the
// result is the reserved server's game-port address. Servers that are occupied or run another demo
// type are skipped with a warning; a refused reservation asks the next matching server through the
// same beacon client. It has no timeout of its own and cannot abort.
#pragma once

#include "CoreUObject/WeakObjectPtr.h"
#include "Core/Templates/SharedPointer.h"
#include "Online/QServerAllocator.h"

class AQServerAllocationBeaconClient;
class FOnlineSessionSearch;
class FOnlineSessionSearchResult;
class FQServerSessionSearch;

class UQSteamServerAllocator : public UQServerAllocatorBase
{
    DECLARE_CLASS(UQSteamServerAllocator, UQServerAllocatorBase)

public:
    using Super::Super;

    EQServerAllocatorType GetAllocatorType() const override { return EQServerAllocatorType::Steam; }

    void OnFindServers(bool bWasSuccessful, TSharedPtr<FQServerSessionSearch> search);
    // The next result that matches the query's map (and server id, when one was asked); none at the end.
    const FOnlineSessionSearchResult* GetNextServer();
    void OnServerAllocationRequestComplete(const FOnlineSessionSearchResult* server, bool bWasSuccessful);

    AQServerAllocationBeaconClient* GetBeaconClient() const { return m_serverAllocationBeaconClient.Get(); }
    int32 GetCurrentServerIndex() const { return m_currentServerIndex; }

protected:
    void AllocateServer(const FQServerAllocationParams& params) override;

private:
    void ReleaseBeaconClient();

    TSharedPtr<FOnlineSessionSearch> m_serverSearchSettings;
    TWeakObjectPtr<AQServerAllocationBeaconClient> m_serverAllocationBeaconClient;
    int32 m_currentServerIndex = -1;
    FDelegateHandle m_findServersDelegateHandle;
};
