#include "Online/QOnlineSessionClient.h"

#include "Online/OnlineSessionInterface.h"
#include "Online/OnlineSessionSettings.h"
#include "Online/OnlineSubsystem.h"
#include "Online/OnlineSubsystemTypes.h"
#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"
#include "Core/Strings/CString.h"
#include "Online/QNimbrelAllocator.h"
#include "Online/QServerAllocator.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQOnlineSessionClient, "/Script/RKGame", CLASS_Transient)

FNamedOnlineSession* UQOnlineSessionClient::GetCurrentSession() const
{
    IOnlineSubsystem* online = IOnlineSubsystem::Get();
    IOnlineSessionPtr sessions = online ? online->GetSessionInterface() : IOnlineSessionPtr();
    return sessions.IsValid() ? sessions->GetNamedSession(NAME_GameSession) : nullptr;
}

bool UQOnlineSessionClient::IsOnlineModeEnabled()
{
    return IOnlineSubsystem::IsLoaded();
}

bool UQOnlineSessionClient::StartMatchmaking(const FString& filter)
{
    if (IsMatchmakingInProgress()) return false;
    IOnlineSubsystem* online = IOnlineSubsystem::Get();
    IOnlineSessionPtr sessions = online ? online->GetSessionInterface() : IOnlineSessionPtr();
    if (!sessions.IsValid()) return false;
    m_matchmakingFilter = filter;
    m_matchmakingSearch = MakeShared<FOnlineSessionSearch>();
    m_matchmakingSearchHandle = sessions->AddOnFindSessionsCompleteDelegate_Handle(
        FOnFindSessionsCompleteDelegate::CreateUObject(this, &UQOnlineSessionClient::OnMatchmakingSearchComplete));
    UE_LOG(LogQOnline, Log, "Matchmaking started. Filter: %s", *filter);
    if (!sessions->FindSessions(0, m_matchmakingSearch.ToSharedRef()))
    {
        // the service answers a refused search too; its completion ends it
        UE_LOG(LogQOnline, Warning, "Matchmaking search was not started");
    }
    return true;
}

void UQOnlineSessionClient::OnMatchmakingSearchComplete(bool success)
{
    IOnlineSubsystem* online = IOnlineSubsystem::Get();
    if (IOnlineSessionPtr sessions = online ? online->GetSessionInterface() : IOnlineSessionPtr()) sessions->ClearOnFindSessionsCompleteDelegate_Handle(m_matchmakingSearchHandle);
    m_lastMatchmakingResults = m_matchmakingSearch.IsValid() ? m_matchmakingSearch->SearchResults.Num() : 0;
    m_matchmakingSearch.Reset();
    UE_LOG(LogQOnline, Log, "Matchmaking search finished (%s): %d sessions", success ? "success" : "failure", m_lastMatchmakingResults);
}

void UQOnlineSessionClient::PostInitProperties()
{
    Super::PostInitProperties();
    if (IsTemplate()) return;
    const char* commandLine = FCommandLine::Get();
    const bool bLocalServer = FCString::Stristr(commandLine, "-QAllocLocalServer=") != nullptr;
    SetUseNimbrel(!bLocalServer && !FParse::Param(commandLine, "QNoNimbrel"));
}

void UQOnlineSessionClient::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    collector.AddReferencedObject(m_serverAllocator, this);
}

void UQOnlineSessionClient::SetUseNimbrel(bool useNimbrel)
{
    if (IsMatchmakingInProgress())
    {
        UE_LOG(LogQOnline, Warning, "Can't change allocation mode during matchmaking");
        return;
    }
    if (m_serverAllocator && m_serverAllocationCompleteHandle.IsValid())
    {
        m_serverAllocator->ClearOnServerAllocationCompleteDelegate_Handle(m_serverAllocationCompleteHandle);
        m_serverAllocationCompleteHandle.Reset();
    }
    UQServerAllocatorBase* allocator = nullptr;
    if (useNimbrel) allocator = NewObject<UQNimbrelAllocator>(this);
    else if (FCString::Stristr(FCommandLine::Get(), "-QAllocLocalServer=")) allocator = NewObject<UQLocalServerAllocator>(this);
    // the Steam allocator comes with its own mode
    if (allocator) allocator->m_onlineSessionClient = this;
    m_serverAllocator = allocator;
}

bool UQOnlineSessionClient::IsUsingNimbrel() const
{
    return Cast<UQNimbrelAllocator>(m_serverAllocator) != nullptr;
}

void UQOnlineSessionClient::TestAllocateServer(const FString& mapName, const FString& version, const FString& flags)
{
    if (!m_serverAllocator)
    {
        UE_LOG(LogQOnline, Warning, "Server allocator not defined");
        return;
    }
    m_serverAllocator->ClearOnServerAllocationCompleteDelegate_Handle(m_serverAllocationCompleteHandle);
    m_serverAllocationCompleteHandle = m_serverAllocator->AddOnServerAllocationCompleteDelegate_Handle(
        FOnServerAllocationCompleteDelegate::CreateUObject(this, &UQOnlineSessionClient::InternalOnServerAllocationComplete));
    FQServerAllocationParams params;
    params.m_mapName = mapName;
    params.m_version = version;
    params.m_flags = flags;
    m_serverAllocator->Allocate(params);
}

void UQOnlineSessionClient::TestRefreshQOSScoreTable()
{
    if (UQNimbrelAllocator* nimbrel = Cast<UQNimbrelAllocator>(m_serverAllocator)) nimbrel->RefreshQOSScoreTable();
}

void UQOnlineSessionClient::InternalOnServerAllocationComplete(bool bWasSuccessful, const FString& errStr, const FQServerAllocationResult& result)
{
    if (m_serverAllocator) m_serverAllocator->ClearOnServerAllocationCompleteDelegate_Handle(m_serverAllocationCompleteHandle);
    m_serverAllocationCompleteHandle.Reset();
    UE_LOG(LogQOnline, Log, "UQOnlineSessionClient::InternalOnServerAllocationComplete: bWasSuccessful=%d errStr=%s", bWasSuccessful ? 1 : 0, *errStr);
    if (!bWasSuccessful) return;
    m_allocatedServerAddress = result.m_serverAddress;
    UE_LOG(LogQOnline, Log, "Server allocation successful. ServerAddress:%s Hostname=%s MaxAllowedPlayer=%d", *result.m_serverAddress, *result.m_hostname,
           result.m_maxAllowedPlayers);
}
