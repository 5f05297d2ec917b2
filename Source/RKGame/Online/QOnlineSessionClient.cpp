#include "Online/QOnlineSessionClient.h"

#include "Online/OnlineSessionInterface.h"
#include "Online/OnlineSessionSettings.h"
#include "Online/OnlineSubsystem.h"
#include "Online/OnlineSubsystemTypes.h"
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

void UQOnlineSessionClient::AllocateServer(const FString& mapName, const FString& version, const FString& flags)
{
    check(m_serverAllocator.IsValid());
    m_serverAllocator->AllocateServer(mapName, version, flags, this);
}

void UQOnlineSessionClient::OnServerAllocated(bool success, const FString& serverAddress)
{
    if (!success)
    {
        UE_LOG(LogQOnline, Warning, "Server allocation failed");
        return;
    }
    m_allocatedServerAddress = serverAddress;
    UE_LOG(LogQOnline, Log, "Server allocated: %s", *serverAddress);
}
