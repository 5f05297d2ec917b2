// UQServerAllocatorBase: where the session client asks for a dedicated server for a map, version and
// flags, and hears where it runs. One allocation at a time, started by Allocate and ended exactly once
// through the completion event, on the game thread (possibly before Allocate returns). The session
// client owns one allocator at a time, made with the client as its outer; the local allocator hands
// out the server named by -QAllocLocalServer=, the Nimbrel allocator (QNimbrelAllocator.h) asks the
// allocation service.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/WeakObjectPtr.h"

class UQOnlineSessionClient;

// The search conditions of one allocation.
struct FQServerAllocationParams
{
    FString m_mapName;
    FString m_version;   // the game's network version, in decimal
    FString m_flags;     // the demo-flag text the server variant must carry
    FString m_serverId;  // one server asked for; empty for any (only the Steam allocator reads it)
};

// What an allocation found; a failure carries an empty one.
struct FQServerAllocationResult
{
    FString m_serverAddress;  // where the client travels; ip:port from the Nimbrel allocator
    int32 m_maxAllowedPlayers = 0;
    FString m_hostname;
};

enum class EQServerAllocatorType : uint8
{
    None = 0,
    Nimbrel = 1,
    Steam = 2,
    Local = 3,
};

DECLARE_MULTICAST_DELEGATE_ThreeParams(FOnServerAllocationComplete, bool /*bWasSuccessful*/, const FString& /*errStr*/, const FQServerAllocationResult& /*result*/);
using FOnServerAllocationCompleteDelegate = FOnServerAllocationComplete::FDelegate;

class UQServerAllocatorBase : public UObject
{
    DECLARE_CLASS(UQServerAllocatorBase, UObject)

public:
    using Super::Super;

    virtual EQServerAllocatorType GetAllocatorType() const { return EQServerAllocatorType::None; }

    // Unbound delegates are not added (the handle form then gives an unset handle).
    virtual void AddOnServerAllocationCompleteDelegate(const FOnServerAllocationCompleteDelegate& delegate);
    // Removes the handler bound to the same object (and reflected function, when named).
    virtual void ClearOnServerAllocationCompleteDelegate(const FOnServerAllocationCompleteDelegate& delegate);
    virtual FDelegateHandle AddOnServerAllocationCompleteDelegate_Handle(const FOnServerAllocationCompleteDelegate& delegate);
    virtual void ClearOnServerAllocationCompleteDelegate_Handle(FDelegateHandle handle);
    virtual void TriggerOnServerAllocationCompleteDelegates(bool bWasSuccessful, const FString& errStr, const FQServerAllocationResult& result);

    // Cancels the running allocation where the allocator can.
    virtual void AbortOperations();

    // The one entry point: a second call while one runs fails at once (the first goes on).
    void Allocate(const FQServerAllocationParams& params);
    bool IsAllocating() const { return m_isAllocating; }

    // The allocator answers with its session client's world.
    UWorld* GetWorld() const override;

    FOnServerAllocationComplete OnServerAllocationCompleteDelegates;
    TWeakObjectPtr<UQOnlineSessionClient> m_onlineSessionClient;  // set by the client right after it makes the allocator

protected:
    virtual void AllocateServer(const FQServerAllocationParams& params);
    virtual void OnAllocationFailed(const FString& errorText);
    virtual void OnAllocationSucceeded(const FQServerAllocationResult& result);

    // The owner outlives its allocator.
    UQOnlineSessionClient* GetOnlineSessionClient() const;

    bool m_isAllocating = false;

private:
    // What the handle form added, so the delegate form can find a handler by its object.
    TArray<FOnServerAllocationCompleteDelegate> m_addedHandlers;
};

// Hands out the server -QAllocLocalServer= names, whatever the conditions.
class UQLocalServerAllocator : public UQServerAllocatorBase
{
    DECLARE_CLASS(UQLocalServerAllocator, UQServerAllocatorBase)

public:
    using Super::Super;

    EQServerAllocatorType GetAllocatorType() const override { return EQServerAllocatorType::Local; }

protected:
    void AllocateServer(const FQServerAllocationParams& params) override;
};
