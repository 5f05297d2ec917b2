/*
 * Turns a session search into one reserved server, in asynchronous steps. AllocateServer starts
 * the search, OnFindServers picks a first candidate and spawns the beacon client, and
 * OnServerAllocationRequestComplete either resolves the granted server's address or sends the same
 * beacon on to the next result. m_currentServerIndex is the shared cursor over the kept search
 * results, so a refusal resumes where the last pick stopped. Each way out ends in
 * OnAllocationSucceeded or OnAllocationFailed, and the beacon is let go before either is called
 * from the reservation answer.
 */
#include "Online/QSteamServerAllocator.h"

#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QRKGameSingleton.h"
#include "Engine/TimerManager.h"
#include "Engine/World.h"
#include "Online/OnlineBeaconHostObject.h"
#include "Online/OnlineSessionInterface.h"
#include "Online/OnlineSessionSettings.h"
#include "Online/OnlineSubsystemTypes.h"
#include "Online/QOnlineSessionClient.h"
#include "Online/QServerAllocationBeaconClient.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQSteamServerAllocator, "/Script/RKGame", CLASS_Transient)

namespace QSteamServerAllocatorKeys
{
// MapName and ServerId are read from both sides, the search's query settings and each session's
// own settings; GetNextServer compares the two.
const FName MapName("MAPNAME");
const FName ServerId("SERVER_ID");
const FName DemoFlag("DEMO_FLAG");

FString ReadText(const FOnlineSessionSettings& settings, FName key)
{
    // Stays empty when the session lacks the key, so a session without a server id cannot match a
    // wanted one.
    FString value;
    settings.Get(key, value);
    return value;
}
}  // namespace QSteamServerAllocatorKeys

void UQSteamServerAllocator::AllocateServer(const FQServerAllocationParams& params)
{
    // Drops the results of an earlier allocation, so GetNextServer finds nothing until the new
    // search has answered.
    m_serverSearchSettings.Reset();
    UQOnlineSessionClient* client = GetOnlineSessionClient();
    // Bound before the search starts, because the answer may come from inside FindServerSessions;
    // the handle is then already stored for OnFindServers to clear.
    m_findServersDelegateHandle = client->AddOnFindServerSessionsCompleteDelegate_Handle(
        FOnFindServerSessionsCompleteDelegate::CreateUObject(this, &UQSteamServerAllocator::OnFindServers));
    // answers through the delegate in every case, also when it does not search
    client->FindServerSessions(params.m_mapName, params.m_serverId);
}

void UQSteamServerAllocator::OnFindServers(bool bWasSuccessful, TSharedPtr<FQServerSessionSearch> search)
{
    UE_LOG(LogQOnline, Log, "UQSteamServerAllocator::OnFindServers bWasSuccessful=%d NumberOfResults=%d", bWasSuccessful ? 1 : 0,
           search.IsValid() ? search->SearchResults.Num() : 0);
    // The session client's event also serves other searches, so the handler comes off after one
    // answer; otherwise a later search would restart the candidate loop here.
    if (UQOnlineSessionClient* client = m_onlineSessionClient.Get()) client->ClearOnFindServerSessionsCompleteDelegate_Handle(m_findServersDelegateHandle);
    // GetNextServer advances before it reads, so -1 makes result 0 the first one looked at.
    m_currentServerIndex = -1;
    m_serverSearchSettings = search;
    const int32 localDemoType = UQRKGameSingleton::Get() ? static_cast<int32>(AQGameReplicationInfo::GetDemoType(nullptr)) : 0;
    while (const FOnlineSessionSearchResult* candidate = GetNextServer())
    {
        const FOnlineSession& session = candidate->Session;
        // A session with 7 of 8 public places open has a player on it and is passed over; 8 of 8
        // goes on to the demo check.
        if (session.NumOpenPublicConnections < session.SessionSettings.NumPublicConnections)
        {
            UE_LOG(LogQOnline, Warning,
                   "Number of open connections is less than max available. Somebody is connected to server that we are trying to allocate. Trying next server");
            continue;
        }
        // A session that does not publish the key keeps 0 and so matches only a local demo type of
        // 0.
        int32 demoType = 0;
        session.SessionSettings.Get(QSteamServerAllocatorKeys::DemoFlag, demoType);
        if (demoType != localDemoType)
        {
            const FString info = session.SessionInfo.IsValid() ? session.SessionInfo->ToString() : FString("InvalidSession");
            UE_LOG(LogQOnline, Warning, "Server %s is running demo %d, mismatch from local demo type %d", *info, demoType, localDemoType);
            continue;
        }
        UWorld* world = GetWorld();
        AQServerAllocationBeaconClient* beacon = world ? world->SpawnActor<AQServerAllocationBeaconClient>() : nullptr;
        if (!beacon)
        {
            UE_LOG(LogQOnline, Warning, "UQSteamServerAllocator: no world to reach the server's allocation beacon from");
            break;
        }
        m_serverAllocationBeaconClient = beacon;
        beacon->m_onServerAllocationRequestComplete.BindUObject(this, &UQSteamServerAllocator::OnServerAllocationRequestComplete);
        beacon->RequestReservation(*candidate);
        // The allocation stays open from here; the beacon's answer continues it in
        // OnServerAllocationRequestComplete.
        return;
    }
    OnAllocationFailed("SteamServerAllocator: No suitable server was found");
}

// The cursor runs from -1 (nothing read) to results.Num() (used up), and a call at the end returns
// null again. With three results where only 0 and 2 match, successive calls give 0, 2 and null.
// The pointer leads into the array owned by m_serverSearchSettings, so it is good only while that
// search is kept.
const FOnlineSessionSearchResult* UQSteamServerAllocator::GetNextServer()
{
    if (!m_serverSearchSettings.IsValid()) return nullptr;
    const TArray<FOnlineSessionSearchResult>& results = m_serverSearchSettings->SearchResults;
    FString wantedMap;
    FString wantedServer;
    m_serverSearchSettings->QuerySettings.Get(QSteamServerAllocatorKeys::MapName, wantedMap);
    m_serverSearchSettings->QuerySettings.Get(QSteamServerAllocatorKeys::ServerId, wantedServer);
    while (m_currentServerIndex < results.Num())
    {
        ++m_currentServerIndex;
        if (m_currentServerIndex >= results.Num()) break;
        const FOnlineSessionSettings& settings = results[m_currentServerIndex].Session.SessionSettings;
        if (!QSteamServerAllocatorKeys::ReadText(settings, QSteamServerAllocatorKeys::MapName).Equals(wantedMap, ESearchCase::IgnoreCase)) continue;
        // An empty wanted id accepts any server on the map.
        if (!wantedServer.IsEmpty() && !QSteamServerAllocatorKeys::ReadText(settings, QSteamServerAllocatorKeys::ServerId).Equals(wantedServer, ESearchCase::IgnoreCase)) continue;
        return &results[m_currentServerIndex];
    }
    m_currentServerIndex = results.Num();
    return nullptr;
}

void UQSteamServerAllocator::OnServerAllocationRequestComplete(const FOnlineSessionSearchResult* server, bool bWasSuccessful)
{
    UE_LOG(LogQOnline, Log, "UQSteamServerAllocator::OnServerAllocationRequestComplete: bWasSuccessful=%d", bWasSuccessful ? 1 : 0);
    if (bWasSuccessful && server)
    {
        UE_LOG(LogQOnline, Log, "UQSteamServerAllocator::OnServerAllocationRequestComplete: Server found.");
        ReleaseBeaconClient();
        FQServerAllocationResult result;
        UQOnlineSessionClient* client = GetOnlineSessionClient();
        if (!client->SessionInt.IsValid() || !client->SessionInt->GetResolvedConnectString(*server, FName("GamePort"), result.m_serverAddress))
        {
            OnAllocationFailed("Steam server allocator: the reserved server's address could not be resolved");
            return;
        }
        // The limit is the number of public places the search saw open: a server listed with 8
        // open reports 8.
        result.m_maxAllowedPlayers = server->Session.NumOpenPublicConnections;
        OnAllocationSucceeded(result);
        return;
    }
    // Without a living beacon there is nothing to ask the next server with, so the cursor is left
    // alone and the allocation fails.
    AQServerAllocationBeaconClient* beacon = m_serverAllocationBeaconClient.Get();
    if (const FOnlineSessionSearchResult* candidate = beacon ? GetNextServer() : nullptr)
    {
        UE_LOG(LogQOnline, Log, "UQSteamServerAllocator::OnServerAllocationRequestComplete: Allocation failed. Trying next server.");
        beacon->RequestReservation(*candidate);
        return;
    }
    ReleaseBeaconClient();
    OnAllocationFailed("Steam server allocator: Server allocation failed, and no more matchmaking server");
}

// The member is cleared and the callback unbound at once, so a late answer from this beacon cannot
// reach the allocator while its destruction is pending.
void UQSteamServerAllocator::ReleaseBeaconClient()
{
    AQServerAllocationBeaconClient* beacon = m_serverAllocationBeaconClient.Get();
    m_serverAllocationBeaconClient.Reset();
    if (!beacon) return;
    beacon->m_onServerAllocationRequestComplete.Unbind();
    // the answer may come from inside the link's own dispatch: the beacon goes on the next frame
    UWorld* world = beacon->GetWorld();
    if (!world)
    {
        beacon->DestroyBeacon();
        return;
    }
    // Held weakly because the beacon may be destroyed by other means before the next frame.
    TWeakObjectPtr<AQServerAllocationBeaconClient> weakBeacon(beacon);
    world->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateWeakLambda(beacon, [weakBeacon] {
        if (AQServerAllocationBeaconClient* finished = weakBeacon.Get()) finished->DestroyBeacon();
    }));
}
