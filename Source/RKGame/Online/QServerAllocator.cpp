/*
 * Carries one server allocation from request to completion event and leaves the source of the
 * server to subclasses. Allocate raises m_isAllocating and hands over to the virtual
 * AllocateServer; an implementation finishes through OnAllocationSucceeded or OnAllocationFailed,
 * which lower the flag and broadcast. Handlers are held twice, in the multicast delegate that
 * calls them and in m_addedHandlers, so that one can be found again without its handle. The local
 * allocator answers from the command line, inside the Allocate call itself.
 */
#include "Online/QServerAllocator.h"

#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"
#include "Online/OnlineSessionSettings.h"
#include "Online/QOnlineSessionClient.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQServerAllocatorBase, "/Script/RKGame", CLASS_Transient)
IMPLEMENT_CLASS(UQLocalServerAllocator, "/Script/RKGame", CLASS_Transient)

void UQServerAllocatorBase::AddOnServerAllocationCompleteDelegate(const FOnServerAllocationCompleteDelegate& delegate)
{
    AddOnServerAllocationCompleteDelegate_Handle(delegate);
}

void UQServerAllocatorBase::ClearOnServerAllocationCompleteDelegate(const FOnServerAllocationCompleteDelegate& delegate)
{
    if (!delegate.IsBound()) return;
    for (int32 i = 0; i < m_addedHandlers.Num(); ++i)
    {
        const FOnServerAllocationCompleteDelegate& added = m_addedHandlers[i];
        // The object alone does not decide, since one object may have several handlers bound here.
        if (added.GetBoundObject() == delegate.GetBoundObject() && added.GetBindingKind() == delegate.GetBindingKind() &&
            added.GetFunctionName() == delegate.GetFunctionName())
        {
            // The handle form shrinks m_addedHandlers, so the loop has to end here and the
            // reference must not be used again. One call takes off one handler; a handler added
            // twice needs two.
            ClearOnServerAllocationCompleteDelegate_Handle(added.GetHandle());
            return;
        }
    }
}

FDelegateHandle UQServerAllocatorBase::AddOnServerAllocationCompleteDelegate_Handle(const FOnServerAllocationCompleteDelegate& delegate)
{
    if (!delegate.IsBound()) return FDelegateHandle();
    // The stored copy and the broadcast copy carry the same handle, which lets one handle remove
    // both.
    m_addedHandlers.Add(delegate);
    return OnServerAllocationCompleteDelegates.Add(delegate);
}

void UQServerAllocatorBase::ClearOnServerAllocationCompleteDelegate_Handle(FDelegateHandle handle)
{
    OnServerAllocationCompleteDelegates.Remove(handle);
    m_addedHandlers.RemoveAll([&](const FOnServerAllocationCompleteDelegate& added) { return added.GetHandle() == handle; });
}

void UQServerAllocatorBase::TriggerOnServerAllocationCompleteDelegates(bool bWasSuccessful, const FString& errStr, const FQServerAllocationResult& result)
{
    OnServerAllocationCompleteDelegates.Broadcast(bWasSuccessful, errStr, result);
}

void UQServerAllocatorBase::AbortOperations()
{
    UE_LOG(LogQOnline, Warning, "AbortOperations not supported by this allocator.");
}

void UQServerAllocatorBase::Allocate(const FQServerAllocationParams& params)
{
    if (m_isAllocating)
    {
        OnAllocationFailed("Server allocation already in progress");
        return;
    }
    // Raised before AllocateServer because an allocator may finish inside that call, as the local
    // one does; raised afterwards, the flag would stay up with nothing running.
    m_isAllocating = true;
    AllocateServer(params);
}

UWorld* UQServerAllocatorBase::GetWorld() const
{
    const UQOnlineSessionClient* client = GetOnlineSessionClient();
    return client ? client->GetWorld() : nullptr;
}

void UQServerAllocatorBase::AllocateServer(const FQServerAllocationParams&)
{
    OnAllocationFailed("Allocate method not implemented");
}

void UQServerAllocatorBase::OnAllocationFailed(const FString& errorText)
{
    m_isAllocating = false;
    TriggerOnServerAllocationCompleteDelegates(false, errorText, FQServerAllocationResult());
}

void UQServerAllocatorBase::OnAllocationSucceeded(const FQServerAllocationResult& result)
{
    // Lowered before the broadcast, so a handler may start the next allocation from inside the
    // event.
    m_isAllocating = false;
    TriggerOnServerAllocationCompleteDelegates(true, FString(), result);
}

UQOnlineSessionClient* UQServerAllocatorBase::GetOnlineSessionClient() const
{
    // the class default object and an allocator made outside a client have none
    UQOnlineSessionClient* client = m_onlineSessionClient.Get();
    // A pointer that was never set is not stale, so the class default object gets null quietly; a
    // client that has been destroyed trips the ensure, and the result is null as well.
    ensureMsgf(client || !m_onlineSessionClient.IsStale(), "The server allocator's session client is gone");
    return client;
}

void UQLocalServerAllocator::AllocateServer(const FQServerAllocationParams&)
{
    FString localServer;
    if (!FParse::Value(FCommandLine::Get(), "-QAllocLocalServer=", localServer))
    {
        OnAllocationFailed("-QAllocLocalServer parameter missing");
        return;
    }
    // the limit of the session the dedicated server registers
    FOnlineSessionSettings settings;
    settings.NumPublicConnections = 8;
    settings.NumPrivateConnections = 0;
    settings.bShouldAdvertise = true;
    settings.bIsDedicated = true;
    FQServerAllocationResult result;
    result.m_serverAddress = localServer;
    result.m_hostname = localServer;
    // 8 public and 0 private places give a limit of 8.
    result.m_maxAllowedPlayers = settings.NumPublicConnections + settings.NumPrivateConnections;
    OnAllocationSucceeded(result);
}
