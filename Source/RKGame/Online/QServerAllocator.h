// FQServerAllocator: where a session client asks for a dedicated server to be started for a map and
// version, and hears where it runs. The hosted service's allocator also keeps a table of its regions'
// quality-of-service scores. The services themselves are not part of this build: the session client
// has no allocator unless one is given to it (m_serverAllocator).
#pragma once

#include "Core/CoreMinimal.h"
#include "CoreUObject/WeakObjectPtr.h"

class UQOnlineSessionClient;
class FQHostedServiceServerAllocator;

class FQServerAllocator
{
public:
    virtual ~FQServerAllocator() = default;
    // Starts an allocation; the requester hears of its end (OnServerAllocated) when it still exists.
    virtual void AllocateServer(const FString& mapName, const FString& version, const FString& flags, TWeakObjectPtr<UQOnlineSessionClient> requester) = 0;
    virtual bool IsAllocationInProgress() const = 0;
    // This allocator as the hosted service's, else null.
    virtual FQHostedServiceServerAllocator* AsHostedService() { return nullptr; }
};

class FQHostedServiceServerAllocator : public FQServerAllocator
{
public:
    // Measures the regions again.
    virtual void RefreshQOSScoreTable() = 0;
    FQHostedServiceServerAllocator* AsHostedService() override { return this; }
};
