/*
 * Takes one local player from a matchmaking request to a game server by way of online session
 * lobbies. DoMatchmaking searches for lobbies and joins a usable one; when none is left it creates
 * a lobby, has the server allocator find a server, writes that address into the lobby and travels
 * there. A step binds a completion delegate, starts an asynchronous call and returns, and the
 * handler unbinds itself and starts the next step. m_state records the current step and lets
 * handlers notice an abort. Failures pass through Fail and success is reported by OnPostLoadMap;
 * both end in InternalOnMatchmakingComplete, so RegisterOnlineDelegates has to run first. Friends
 * sessions and invites enter the same chain partway, while the browser searches at the end run
 * beside it.
 */
#include "Online/QOnlineSessionClient.h"

#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"
#include "Core/Platform/PlatformTime.h"
#include "Core/Strings/CString.h"
#include "CoreGame/QDemoType.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QRKGameSingleton.h"
#include "Engine/Engine.h"
#include "Engine/EngineDelegates.h"
#include "Engine/World.h"
#include "GameFramework/LocalPlayer.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetDriver.h"
#include "Net/NetTypes.h"
#include "Online/OnlineExternalUIInterface.h"
#include "Online/OnlineSubsystem.h"
#include "Online/OnlineSubsystemTypes.h"
#include "Online/QNimbrelAllocator.h"
#include "Online/QServerAllocator.h"
#include "Online/QSteamServerAllocator.h"
#include "Profile/QRKProfileManager.h"
#include "RKGameModule.h"
#include "SaveGame/QPlayerProfileSaveGame.h"

IMPLEMENT_CLASS(UQOnlineSessionClient, "/Script/RKGame", CLASS_Transient | CLASS_Config)

namespace QOnlineSessionClientKeys
{
// These keys are the contract between lobbies: FQLobbySessionSettings advertises under the names
// that FQLobbySessionSearch filters on. Clients that use different names would no longer find each
// other.
const FName MapName("MAPNAME");
const FName DemoFlag("DEMO_FLAG");
const FName ServerType("SERVER_TYPE");
const FName SessionKey("SESSION_KEY");
// Absent from a lobby until Matchmaking_OnServerAllocationComplete sets it. The value is the
// host:port text that Matchmaking_TravelToSession follows, so a lobby without it gives a joiner
// nowhere to go.
const FName ServerId("SERVER_ID");
// Written only when the allocator is the Nimbrel one, and read back in
// InternalOnMatchmakingComplete once the player has arrived.
const FName UdpPingAddress("UDP_PING_ADDRESS");
// what another player's lobby may make this client read and log
constexpr int32 MaxSettingText = 256;

// A text setting of someone else's session; absent, of another type or too long reads as "".
FString ReadTextSetting(const FOnlineSessionSettings& settings, FName key)
{
    FString value;
    if (!settings.Get(key, value)) return FString();
    // A text of 256 characters passes and one of 257 reads as empty, which callers handle like an
    // absent setting. The log gets the key and the length, not the text itself.
    if (value.Len() > MaxSettingText)
    {
        UE_LOG(LogQOnline, Warning, "Session setting %s is %d characters long; ignored", *key.ToString(), value.Len());
        return FString();
    }
    return value;
}

// The game state's demo type with a world that has one, else the game singleton's; a process without
// the game's singleton (a tool, a test) plays none.
int32 LocalDemoType(const UObject* worldContext = nullptr)
{
    const UWorld* world = worldContext ? worldContext->GetWorld() : nullptr;
    // Only a game state of the game's own class counts. With another class, null is handed to
    // GetDemoType instead of the context, so the singleton answers.
    const bool bGameState = world && Cast<AQGameReplicationInfo>(world->GetGameState());
    if (!bGameState && !UQRKGameSingleton::Get()) return 0;
    return static_cast<int32>(AQGameReplicationInfo::GetDemoType(bGameState ? worldContext : nullptr));
}
}  // namespace QOnlineSessionClientKeys

// ---------------------------------------------------------------------------------------------
// records

FQLobbySessionSearch::FQLobbySessionSearch(const FString& mapName, const FString& serverId, EQServerAllocatorType allocatorType, const FString& sessionKey)
{
    // Asks for ten results at most; Matchmaking_TryJoinLobbySearchResults works through them in
    // the order they came before it gives up and creates a lobby.
    MaxSearchResults = 10;
    PingBucketSize = 100;
    bIsLanQuery = false;
    // The map name goes in exactly as given, the way FQLobbySessionSettings advertises it, whereas
    // the server search below lower-cases it.
    QuerySettings.Set(QOnlineSessionClientKeys::MapName, mapName, EOnlineComparisonOp::Equals);
    QuerySettings.Set(QOnlineSessionClientKeys::DemoFlag, QOnlineSessionClientKeys::LocalDemoType(), EOnlineComparisonOp::Equals);
    // None adds no filter, so lobbies of whatever server type match. The lobby settings leave the
    // key out in the same case.
    if (allocatorType != EQServerAllocatorType::None) QuerySettings.Set(QOnlineSessionClientKeys::ServerType, static_cast<int32>(allocatorType), EOnlineComparisonOp::Equals);
    // Unlike the server id, the session key is part of the query even when empty, so the search
    // asks for lobbies that advertise the same key as this client.
    QuerySettings.Set(QOnlineSessionClientKeys::SessionKey, sessionKey, EOnlineComparisonOp::Equals);
    // Presence marks lobbies held by players. FQServerSessionSearch passes false to look for
    // servers instead.
    QuerySettings.Set(SEARCH_PRESENCE, true, EOnlineComparisonOp::Equals);
    if (!serverId.IsEmpty()) QuerySettings.Set(QOnlineSessionClientKeys::ServerId, serverId, EOnlineComparisonOp::Equals);
}

FQServerSessionSearch::FQServerSessionSearch(const FString& mapName, const FString& serverId)
{
    MaxSearchResults = 10;
    PingBucketSize = 100;
    bIsLanQuery = true;
    // Lower-cased before comparing, so a request for "Arena" looks for servers that publish
    // "arena".
    QuerySettings.Set(QOnlineSessionClientKeys::MapName, mapName.ToLower(), EOnlineComparisonOp::Equals);
    QuerySettings.Set(SEARCH_PRESENCE, false, EOnlineComparisonOp::Equals);
    QuerySettings.Set(QOnlineSessionClientKeys::DemoFlag, QOnlineSessionClientKeys::LocalDemoType(), EOnlineComparisonOp::Equals);
    if (!serverId.IsEmpty()) QuerySettings.Set(QOnlineSessionClientKeys::ServerId, serverId, EOnlineComparisonOp::Equals);
}

FQLobbySessionSettings::FQLobbySessionSettings(const FString& mapName, EQServerAllocatorType allocatorType, const FString& sessionKey, bool bFriendsOnly)
{
    // A provisional size: once a server is allocated, Matchmaking_OnServerAllocationComplete
    // replaces the eight with the server's own player limit.
    NumPublicConnections = 8;
    NumPrivateConnections = 0;
    bShouldAdvertise = true;
    bAllowJoinInProgress = true;
    bIsLANMatch = false;
    bIsDedicated = false;
    bUsesStats = false;
    bAllowInvites = true;
    bUsesPresence = true;
    // Exactly one of these two flags is true. With bFriendsOnly set, joining through presence is
    // closed to the public and open to friends; without it the reverse holds.
    bAllowJoinViaPresence = !bFriendsOnly;
    bAllowJoinViaPresenceFriendsOnly = bFriendsOnly;
    bAntiCheatProtected = false;
    BuildUniqueId = 0;
    // Settings have to be advertised through the online service, otherwise the filters of another
    // client's search would have nothing to compare with.
    const auto advertised = EOnlineDataAdvertisementType::ViaOnlineService;
    Set(QOnlineSessionClientKeys::MapName, mapName, advertised);
    Set(QOnlineSessionClientKeys::DemoFlag, QOnlineSessionClientKeys::LocalDemoType(), advertised);
    if (allocatorType != EQServerAllocatorType::None) Set(QOnlineSessionClientKeys::ServerType, static_cast<int32>(allocatorType), advertised);
    // No server id is set here because no server exists yet; it is added after allocation.
    Set(QOnlineSessionClientKeys::SessionKey, sessionKey, advertised);
}

// ---------------------------------------------------------------------------------------------
// set-up

UQOnlineSessionClient::UQOnlineSessionClient(const FObjectInitializer& init) : Super(init) {}

void UQOnlineSessionClient::DeclareReflection(FClassBuilder& c)
{
    c.Config("Game");
    c.Property("m_clientTravelDelay", &UQOnlineSessionClient::m_clientTravelDelay, CPF_Config);
    c.Property("m_bDebugMode", &UQOnlineSessionClient::m_bDebugMode, CPF_Config);
    c.Property("m_minMatchmakingTime", &UQOnlineSessionClient::m_minMatchmakingTime, CPF_Config);
    // PostInitProperties binds this through a dynamic delegate, and those find their target by
    // reflected name, so the function has to be declared here.
    c.Function("OnProfileDataLoaded", &UQOnlineSessionClient::OnProfileDataLoaded, FUNC_None);
}

void UQOnlineSessionClient::PostInitProperties()
{
    Super::PostInitProperties();
    // The class template stops here: it gets no server allocator and leaves no binding on the
    // profile manager.
    if (IsTemplate()) return;
    const char* commandLine = FCommandLine::Get();
    const bool bLocalServer = FCString::Stristr(commandLine, "-QAllocLocalServer=") != nullptr;
    // Nimbrel is the default, and either switch turns it off. For example, -STEAM alone still
    // gives the Nimbrel allocator, because SetUseNimbrel looks at STEAM only when it is called
    // with false; -QNoNimbrel -STEAM gives the Steam one.
    SetUseNimbrel(!bLocalServer && !FParse::Param(commandLine, "QNoNimbrel"));

    FString key;
    // A key on the command line wins over the profile: with it set, the profile is not read and no
    // load callback is bound.
    if (FParse::Value(commandLine, "-QSessionKey=", key)) m_sessionKey = key;
    if (m_sessionKey.IsEmpty())
    {
        // a process without the game's singleton (a tool, a test) has no profile to take a key from
        if (UQRKProfileManager* profiles = UQRKProfileManager::GetProfileManager())
        {
            if (profiles->IsProfileDataLoaded())
            {
                if (const UQPlayerProfileSaveGame* profile = profiles->GetPlayerProfile()) m_sessionKey = profile->m_onlineSessionKey;
                else UE_LOG(LogQOnline, Warning, "Profile data is loaded without a player profile; no session key");
            }
            else
            {
                // The profile is still loading, so m_sessionKey stays empty until
                // OnProfileDataLoaded fills it in. AddUnique keeps a second binding from being
                // made.
                profiles->OnProfileDataLoaded.AddUniqueDynamic(this, &UQOnlineSessionClient::OnProfileDataLoaded);
            }
        }
    }

    const UEnum* demoTypes = TEnumRegistration<FQDemoType>::Get();
    if (!demoTypes)
    {
        UE_LOG(LogQOnline, Error, "DemoTypeEnum was not found");
        return;
    }
    const int32 demoType = QOnlineSessionClientKeys::LocalDemoType(this);
    // Demo type 0 leaves the text empty. Another value becomes its enum name, which
    // Matchmaking_OnCreateSessionComplete later passes to the allocator as m_flags.
    if (demoType != 0) m_demoFlagText = demoTypes->GetNameStringByValue(demoType);
}

void UQOnlineSessionClient::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    // m_serverAllocator is not among the declared properties, so the garbage collector learns of
    // it only here. Without this call the allocator could be collected while the pointer is still
    // in use.
    collector.AddReferencedObject(m_serverAllocator, this);
}

UWorld* UQOnlineSessionClient::GetWorld() const
{
    const APlayerController* controller = GetPlayerController();
    // The world is reached through the player's controller, so it is null while the player has
    // none. GetTimerManager then returns null too, and the matchmaking steps that need a timer
    // check for that.
    return controller ? controller->GetWorld() : nullptr;
}

APlayerController* UQOnlineSessionClient::GetPlayerController() const
{
    const ULocalPlayer* player = GetTypedOuter<ULocalPlayer>();
    return player ? player->PlayerController : nullptr;
}

int32 UQOnlineSessionClient::GetControllerId() const
{
    const ULocalPlayer* player = GetTypedOuter<ULocalPlayer>();
    // Without a local player as outer, 255 is returned, and the session calls below pass it on as
    // the controller id.
    return player ? player->GetControllerId() : 255;
}

FTimerManager* UQOnlineSessionClient::GetTimerManager() const
{
    UWorld* world = GetWorld();
    return world ? &world->GetTimerManager() : nullptr;
}

void UQOnlineSessionClient::RegisterOnlineDelegates(UWorld* world)
{
    Super::RegisterOnlineDelegates(world);
    // The flag makes a repeated call harmless: bound twice, each handler would run twice for one
    // event. The base class is still called every time.
    if (m_bDelegatesRegistered) return;
    m_bDelegatesRegistered = true;
    IOnlineSubsystem* online = IOnlineSubsystem::Get();
    // With no online subsystem the interface stays null. The remaining delegates are still bound,
    // and IsOnlineModeSupported then refuses matchmaking.
    SessionInt = online ? online->GetSessionInterface() : IOnlineSessionPtr();
    // The client listens to its own completion event. This binding is what brings Fail and
    // OnPostLoadMap to InternalOnMatchmakingComplete, where m_state returns to Inactive; without
    // it a failed attempt would block the next one.
    m_matchmakingCompleteHandle = AddOnMatchmakingCompleteDelegate_Handle(
        FOnMatchmakingCompleteDelegate::CreateUObject(this, &UQOnlineSessionClient::InternalOnMatchmakingComplete));
    m_postLoadMapHandle = FWorldDelegates::OnPostLoadMap.AddUObject(this, &UQOnlineSessionClient::OnPostLoadMap);
    m_travelFailureHandle = FEngineDelegates::OnTravelFailure.AddUObject(this, &UQOnlineSessionClient::OnTravelFailure);
    m_networkFailureHandle = FEngineDelegates::OnNetworkFailure.AddUObject(this, &UQOnlineSessionClient::OnNetworkFailure);
    // Built once and kept, then bound to the session interface by DestroyGameSessionToAbort
    // whenever an abort has a lobby to remove.
    m_destroySessionDelegate = FOnDestroySessionCompleteDelegate::CreateUObject(this, &UQOnlineSessionClient::OnDestroySessionComplete_Finished);
    if (SessionInt.IsValid())
    {
        m_inviteAcceptedHandle = SessionInt->AddOnSessionUserInviteAcceptedDelegate_Handle(
            FOnSessionUserInviteAcceptedDelegate::CreateUObject(this, &UQOnlineSessionClient::HandleSessionUserInviteAccepted));
    }
    else
    {
        UE_LOG(LogQOnline, Warning, "Failed to register invitation delegate.");
    }
    m_externalUI = online ? online->GetExternalUIInterface() : TSharedPtr<IOnlineExternalUI>();
    if (!m_externalUI.IsValid())
    {
        UE_LOG(LogQOnline, Warning, "Failed to register external UI delegate.");
        return;
    }
    // The closing of the invite screen arrives through this delegate and starts the travel of a
    // friends session. Without an external UI, ShowInviteUI fails the attempt instead of waiting
    // for it.
    m_externalUIChangeHandle =
        m_externalUI->AddOnExternalUIChangeDelegate_Handle(FOnExternalUIChangeDelegate::CreateUObject(this, &UQOnlineSessionClient::OnExternalUIChange));
}

void UQOnlineSessionClient::ClearOnlineDelegates(UWorld* world)
{
    if (m_bDelegatesRegistered)
    {
        // Lowered first, so that RegisterOnlineDelegates can bind everything again later and a
        // second clear passes over this block.
        m_bDelegatesRegistered = false;
        ClearOnMatchmakingCompleteDelegate_Handle(m_matchmakingCompleteHandle);
        FWorldDelegates::OnPostLoadMap.Remove(m_postLoadMapHandle);
        FEngineDelegates::OnTravelFailure.Remove(m_travelFailureHandle);
        FEngineDelegates::OnNetworkFailure.Remove(m_networkFailureHandle);
        m_postLoadMapHandle.Reset();
        m_travelFailureHandle.Reset();
        m_networkFailureHandle.Reset();
        if (SessionInt.IsValid()) SessionInt->ClearOnSessionUserInviteAcceptedDelegate_Handle(m_inviteAcceptedHandle);
        if (m_externalUI.IsValid()) m_externalUI->ClearOnExternalUIChangeDelegate_Handle(m_externalUIChangeHandle);
    }
    // The base class goes last, the reverse of registration, so this class removes its own
    // handlers before the base class does its part.
    Super::ClearOnlineDelegates(world);
}

void UQOnlineSessionClient::HandleDisconnect(UWorld* world, UNetDriver* netDriver)
{
    UE_LOG(LogQOnline, Warning, "Client disconnected");
    Super::HandleDisconnect(world, netDriver);
}

bool UQOnlineSessionClient::IsOnlineModeSupported() const
{
    if (!SessionInt.IsValid()) return false;
    // the placeholder service is no online mode (asked only when loaded: never made here for the question)
    if (!IOnlineSubsystem::IsLoaded(FName("NULL"))) return true;
    const IOnlineSubsystem* placeholder = IOnlineSubsystem::Get(FName("NULL"));
    // The interfaces are compared, not just the presence of the placeholder: it may be loaded next
    // to a real service, and the answer is false only when SessionInt belongs to the placeholder
    // itself.
    return !(placeholder && placeholder->GetSessionInterface() == SessionInt);
}

FNamedOnlineSession* UQOnlineSessionClient::GetCurrentSession() const
{
    // A non-null result also proves that SessionInt is valid. DestroyCurrentSessionThen and the
    // clean-up in OnPostLoadMap rely on that and use the interface without checking it again.
    return SessionInt.IsValid() ? SessionInt->GetNamedSession(NAME_GameSession) : nullptr;
}

FString UQOnlineSessionClient::GetSessionServerId(const FNamedOnlineSession& session)
{
    return QOnlineSessionClientKeys::ReadTextSetting(session.SessionSettings, QOnlineSessionClientKeys::ServerId);
}

void UQOnlineSessionClient::SetSessionKey(const FString& key)
{
    // The key in use changes at once and counts for the next search or lobby. The profile's copy
    // follows only when profile data is loaded.
    m_sessionKey = key;
    UQRKProfileManager* profiles = UQRKProfileManager::GetProfileManager();
    UQPlayerProfileSaveGame* profile = profiles && profiles->IsProfileDataLoaded() ? profiles->GetPlayerProfile() : nullptr;
    if (profile) profile->SetSessionKey(key);
}

void UQOnlineSessionClient::OnProfileDataLoaded()
{
    UQRKProfileManager* profiles = UQRKProfileManager::GetProfileManager();
    if (!profiles) return;
    // A one-time callback: the binding is removed before the key is read, so later profile loads
    // do not replace the key through it.
    profiles->OnProfileDataLoaded.RemoveDynamic(this, &UQOnlineSessionClient::OnProfileDataLoaded);
    if (!profiles->IsProfileDataLoaded()) return;
    if (const UQPlayerProfileSaveGame* profile = profiles->GetPlayerProfile()) m_sessionKey = profile->m_onlineSessionKey;
    else UE_LOG(LogQOnline, Warning, "Profile data is loaded without a player profile; no session key");
}

void UQOnlineSessionClient::SetUseNimbrel(bool useNimbrel)
{
    // A running attempt uses m_serverAllocator in later steps and may have a handler bound to it,
    // so the allocator must not be exchanged underneath it.
    if (IsMatchmakingInProgress())
    {
        UE_LOG(LogQOnline, Warning, "Can't change allocation mode during matchmaking");
        return;
    }
    // An allocation started by TestAllocateServer can still be pending without matchmaking
    // running. Unbinding it keeps the old allocator's late answer from being taken for one of the
    // new allocator's.
    if (m_serverAllocator && m_serverAllocationCompleteHandle.IsValid())
    {
        m_serverAllocator->ClearOnServerAllocationCompleteDelegate_Handle(m_serverAllocationCompleteHandle);
        m_serverAllocationCompleteHandle.Reset();
    }
    const char* commandLine = FCommandLine::Get();
    UQServerAllocatorBase* allocator = nullptr;
    // The first match wins: Nimbrel if asked for, then a local server, then Steam. If none applies
    // the allocator becomes null, and CanStartMatchmaking refuses until one is set.
    if (useNimbrel) allocator = NewObject<UQNimbrelAllocator>(this);
    else if (FCString::Stristr(commandLine, "-QAllocLocalServer=")) allocator = NewObject<UQLocalServerAllocator>(this);
    else if (FParse::Param(commandLine, "STEAM")) allocator = NewObject<UQSteamServerAllocator>(this);
    if (allocator) allocator->m_onlineSessionClient = this;
    // The previous allocator is not deleted here. It merely stops being reported by
    // AddReferencedObjects, which leaves it to the garbage collector.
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
    // The former binding goes first, so that a repeated call leaves one handler and not two. The
    // answer goes to InternalOnServerAllocationComplete, which records the address and leaves
    // m_state alone, so this starts no travel.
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

// ---------------------------------------------------------------------------------------------
// states

FString UQOnlineSessionClient::GetStateName(EQOnlineSessionState state)
{
    // There is no default label, so a compiler that checks enum switches can point out a new state
    // that has no name here. The return after the switch covers values outside the enumeration.
    switch (state)
    {
    case EQOnlineSessionState::Inactive: return "Inactive";
    case EQOnlineSessionState::FindingSessions: return "Finding Sessions";
    case EQOnlineSessionState::JoiningSession: return "Joining Session";
    case EQOnlineSessionState::CreatingSession: return "Creating Session";
    case EQOnlineSessionState::InvitingFriends: return "Inviting friends";
    case EQOnlineSessionState::AllocatingServer: return "Allocating Server";
    case EQOnlineSessionState::AcquiringServer: return "Acquiring server";
    case EQOnlineSessionState::TravellingToMatch: return "Travelling to match";
    case EQOnlineSessionState::UpdatingSession: return "Updating Session";
    case EQOnlineSessionState::Aborting: return "Aborting";
    case EQOnlineSessionState::WaitingToMatchmake: return "Waiting to Matchmake";
    }
    return "Unknown State";
}

FText UQOnlineSessionClient::GetStatusText(EQOnlineSessionState state)
{
    switch (state)
    {
    case EQOnlineSessionState::FindingSessions:
    // The wait before a search shows the same text as the search itself, so the player sees no
    // separate waiting step.
    case EQOnlineSessionState::WaitingToMatchmake: return FText::FromLocalized("QOnlineSessionClient", "FindingSessions", "Finding Sessions...");
    case EQOnlineSessionState::JoiningSession: return FText::FromLocalized("QOnlineSessionClient", "JoiningSession", "Joining Session...");
    case EQOnlineSessionState::CreatingSession: return FText::FromLocalized("QOnlineSessionClient", "CreatingSession", "Creating New Session...");
    case EQOnlineSessionState::AllocatingServer:
        return FText::FromLocalized("QOnlineSessionClient", "RequestingServerAllocation", "Requesting server allocation...");
    case EQOnlineSessionState::AcquiringServer: return FText::FromLocalized("QOnlineSessionClient", "Acquiring", "Acquiring allocated server...");
    case EQOnlineSessionState::TravellingToMatch: return FText::FromLocalized("QOnlineSessionClient", "Travelling", "Travelling to match...");
    case EQOnlineSessionState::UpdatingSession: return FText::FromLocalized("QOnlineSessionClient", "UpdatingSession", "Updating Session data...");
    // Inactive, InvitingFriends and Aborting have no text. BroadcastStatusText sends nothing for
    // them, so listeners keep the last text they got.
    default: return FText();
    }
}

void UQOnlineSessionClient::LogStateDuration(EQOnlineSessionState newState)
{
    const double now = FPlatformTime::Seconds();
    // m_state still holds the old state here. Leaving Inactive starts both clocks, and so does a
    // change from Inactive to Inactive, which AbortMatchmaking uses to restart the waiting period.
    if (m_state == EQOnlineSessionState::Inactive)
    {
        m_matchmakingStartTime = now;
        m_stateStartTime = now;
    }
    else if (newState == EQOnlineSessionState::Inactive)
    {
        UE_LOG(LogQOnline, Log, "UQOnlineSessionClient:: Matchmaking completed in %g seconds", now - m_matchmakingStartTime);
    }
    else
    {
        // The old state is the one logged: with FindingSessions entered at 10.0 and JoiningSession
        // set at 12.5, the line reads "Finding Sessions state completed in 2.5 seconds".
        UE_LOG(LogQOnline, Log, "UQOnlineSessionClient:: %s state completed in %g seconds", *GetStateName(m_state), now - m_stateStartTime);
        m_stateStartTime = now;
    }
}

void UQOnlineSessionClient::SetState(EQOnlineSessionState newState)
{
    // Has to come before m_state is assigned, since the duration is worked out for the state being
    // left. The status text follows the assignment, so listeners that ask find the new state.
    LogStateDuration(newState);
    UE_LOG(LogQOnline, Log, "QOnlineSessionClient State: %s", *GetStateName(newState));
    m_state = newState;
    BroadcastStatusText(newState);
}

void UQOnlineSessionClient::BroadcastStatusText(EQOnlineSessionState state)
{
    const FText text = GetStatusText(state);
    if (!text.IsEmpty()) BroadcastStatus(text);
}

void UQOnlineSessionClient::BroadcastStatus(const FText& text)
{
    TriggerOnMatchmakingStatusUpdateDelegates(text);
}

void UQOnlineSessionClient::Fail(const FString& error)
{
    // The delegates run before this returns. With InternalOnMatchmakingComplete bound, the state
    // is normally Inactive again and the attempt's map and server id are cleared by then, so
    // callers return right after Fail and start no further step.
    TriggerOnMatchmakingCompleteDelegates(false, error);
}

bool UQOnlineSessionClient::IsTravelAddress(const FString& address)
{
    const int32 colon = address.Find(":", ESearchCase::CaseSensitive, ESearchDir::FromEnd);
    if (colon <= 0 || colon == address.Len() - 1 || address.Len() > 260) return false;
    const FString host = address.Left(colon);
    const FString port = address.Mid(colon + 1);
    if (host.Len() > 253) return false;
    for (const char c : host.View())
    {
        // A list of permitted characters: slashes, question marks, spaces and further colons all
        // fall outside it. That keeps paths and travel options out, and also refuses IPv6
        // literals.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!ok) return false;
    }
    if (host.StartsWith(".") || host.StartsWith("-") || host.Contains("..")) return false;
    // Five digits keep the sum below at 99999 or less, so it cannot overflow an int32.
    if (port.Len() > 5) return false;
    int32 value = 0;
    for (const char c : port.View())
    {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    // The digits alone do not settle it: "0" and "70000" get this far and are refused here, while
    // "07777" is accepted as 7777.
    return value >= 1 && value <= 65535;
}

// ---------------------------------------------------------------------------------------------
// matchmaking

bool UQOnlineSessionClient::CanStartMatchmaking(const FString& serverId, FString& outError) const
{
    // The order of the checks decides which error the player reads, starting with the lack of an
    // online service. outError is written only when the answer is false.
    if (!IsOnlineModeSupported())
    {
        outError = "Online client not initialized";
        return false;
    }
    if (!m_serverAllocator)
    {
        outError = "Server allocator not defined";
        return false;
    }
    if (m_state != EQOnlineSessionState::Inactive)
    {
        outError = "Matchmaking is already in progress";
        return false;
    }
    if (const FNamedOnlineSession* current = GetCurrentSession())
    {
        const FString currentId = GetSessionServerId(*current);
        // Applies only when the caller names a server. A request for "" passes even while
        // connected, and a lobby whose server id is still empty does not block a new attempt.
        if (!currentId.IsEmpty() && currentId.Equals(serverId, ESearchCase::IgnoreCase))
        {
            outError = "Try to connect to already connected server. Aborting matchmaking.";
            return false;
        }
    }
    return true;
}

void UQOnlineSessionClient::DoMatchmaking(const FString& playerName, const FString& mapName, const FString& serverId)
{
    UE_LOG(LogQOnline, Log, "UQOnlineSessionClient::DoMatchmaking: playerName=%s, mapName=%s, serverId=%s", *playerName, *mapName, *serverId);
    FString error;
    if (!CanStartMatchmaking(serverId, error))
    {
        // the answer to this request only: a matchmaking that runs goes on as it was
        m_bAnsweringRefusalOnly = IsMatchmakingInProgress();
        // With nothing running, the refusal goes through the normal clean-up. The flag tells
        // InternalOnMatchmakingComplete to keep m_lobbyHostSettings, since the lobby they describe
        // may still be open.
        if (!m_bAnsweringRefusalOnly) m_bKeepLobbySettingsOnFailure = true;
        Fail(error);
        // The delegates have already run inside Fail, so the flag covers exactly this one answer.
        // Left set, it would keep later completions from resetting the state.
        m_bAnsweringRefusalOnly = false;
        return;
    }
    UE_LOG(LogQOnline, Log, "Starting matchmaking: mapName=%s serverId=%s", *mapName, *serverId);
    // From here on a failure belongs to a real attempt, so it may drop the lobby settings again.
    m_bKeepLobbySettingsOnFailure = false;
    m_pendingInvite.Reset();
    // Kept in members because the search may start from a timer, whose callback takes no
    // arguments.
    m_mapName = mapName;
    m_serverId = serverId;
    FTimerManager* timers = GetTimerManager();
    if (!timers)
    {
        UE_LOG(LogQOnline, Warning, "Unable to continue matchmaking, world is null");
        Fail("World is null");
        return;
    }
    // Has to be read before SetState below, because leaving Inactive restarts
    // m_matchmakingStartTime and the elapsed time would come out near zero.
    const double elapsed = FPlatformTime::Seconds() - m_matchmakingStartTime;
    if (elapsed >= m_minMatchmakingTime)
    {
        Matchmaking_FindSessions();
        return;
    }
    // With a minimum of 5 seconds and a clock started 2 seconds ago, the search begins in 3
    // seconds. This spaces out the searches of a player who retries quickly.
    const float delay = static_cast<float>(m_minMatchmakingTime - elapsed);
    SetState(EQOnlineSessionState::WaitingToMatchmake);
    timers->SetTimer(m_matchmakingWaitTimer, this, &UQOnlineSessionClient::Matchmaking_FindSessions, delay, false);
    UE_LOG(LogQOnline, Log, "Waiting %f seconds to matchmake", delay);
}

void UQOnlineSessionClient::Matchmaking_FindSessions()
{
    SetState(EQOnlineSessionState::FindingSessions);
    // Restarted at the search itself, so the total logged at the end leaves out the wait, and the
    // minimum time counts from here when the player tries again.
    m_matchmakingStartTime = FPlatformTime::Seconds();
    // Filtering by the own allocator's type keeps the search to lobbies that were set up with the
    // same kind of server.
    const EQServerAllocatorType allocatorType = m_serverAllocator ? m_serverAllocator->GetAllocatorType() : EQServerAllocatorType::None;
    m_matchmakingSearch = MakeShared<FQLobbySessionSearch>(m_mapName, m_serverId, allocatorType, m_sessionKey);
    UE_LOG(LogQOnline, Log, "Search params (Num=%d)", m_matchmakingSearch->QuerySettings.SearchParams.Num());
    for (const auto& pair : m_matchmakingSearch->QuerySettings.SearchParams)
    {
        const FString text = FString::Printf("Value=%s : %s", *pair.Value.Data.ToString(), EOnlineComparisonOp::ToString(pair.Value.ComparisonOp));
        UE_LOG(LogQOnline, Log, "  [%s] -> [%s]", *pair.Key.ToString(), *text);
    }
    BroadcastStatusText(EQOnlineSessionState::FindingSessions);
    if (!SessionInt.IsValid())
    {
        Fail("Failed to find session");
        return;
    }
    // Bound before the call, because a session service may complete a search before FindSessions
    // returns.
    m_findSessionsHandle = SessionInt->AddOnFindSessionsCompleteDelegate_Handle(
        FOnFindSessionsCompleteDelegate::CreateUObject(this, &UQOnlineSessionClient::Matchmaking_OnFindSessionsComplete));
    // The interface and this client share the one search object; the results and the search state
    // are read from it when the completion arrives.
    SessionInt->FindSessions(GetControllerId(), m_matchmakingSearch.ToSharedRef());
}

namespace QOnlineSessionClientKeys
{
// The session interface's one completion serves every search: a handler takes it only once its own
// search is no longer running.
bool IsSearchFinished(const FOnlineSessionSearch* search)
{
    // A null search counts as finished, so a handler that has nothing left to wait for still goes
    // on and unbinds itself.
    return !search || search->SearchState != EOnlineAsyncTaskState::InProgress;
}
}  // namespace QOnlineSessionClientKeys

void UQOnlineSessionClient::Matchmaking_OnFindSessionsComplete(bool bWasSuccessful)
{
    // If a browser search completes first, this one still reads InProgress. Returning before the
    // handle is cleared keeps the binding for its own completion.
    if (!QOnlineSessionClientKeys::IsSearchFinished(m_matchmakingSearch.Get())) return;
    if (SessionInt.IsValid()) SessionInt->ClearOnFindSessionsCompleteDelegate_Handle(m_findSessionsHandle);
    UE_LOG(LogQOnline, Log, "Matchmaking: OnFindSessionsComplete (result=%d)", bWasSuccessful ? 1 : 0);
    if (!bWasSuccessful || !m_matchmakingSearch.IsValid())
    {
        Fail("Failed to find session");
        return;
    }
    const TArray<FOnlineSessionSearchResult>& results = m_matchmakingSearch->SearchResults;
    UE_LOG(LogQOnline, Log, "Sessions (Num=%d):", results.Num());
    for (int32 i = 0; i < results.Num(); ++i)
    {
        const FOnlineSession& session = results[i].Session;
        UE_LOG(LogQOnline, Log, "  [%d] OwnerId=%s OwnerUsername=%s OpenPublicConnections=%d BuildUniqueId=%d PingInMs=%d", i,
               session.OwningUserId.IsValid() ? *session.OwningUserId->ToString() : "Null", *session.OwningUserName.Left(QOnlineSessionClientKeys::MaxSettingText),
               session.NumOpenPublicConnections, session.SessionSettings.BuildUniqueId, results[i].PingInMs);
        UE_LOG(LogQOnline, Log, "    SessionSettings:");
        for (const auto& setting : session.SessionSettings.Settings)
        {
            // Lobby settings are written by other players' machines, so each value is cut to 256
            // characters before it reaches the log.
            const FString text = setting.Value.ToString().Left(QOnlineSessionClientKeys::MaxSettingText);
            UE_LOG(LogQOnline, Log, "      [%s] -> [%s]", *setting.Key.ToString(), *text);
        }
    }
    m_matchingSession = nullptr;
    Matchmaking_TryJoinLobbySearchResults(nullptr);
}

void UQOnlineSessionClient::Matchmaking_TryJoinLobbySearchResults(const FOnlineSessionSearchResult* last)
{
    UE_LOG(LogQOnline, Log, "Matchmaking: Matchmaking_TryJoinLobbySearchResults: bLastMatchingSessionSe=%d", last ? 1 : 0);
    const FNamedOnlineSession* current = GetCurrentSession();
    const TArray<FOnlineSessionSearchResult> empty;
    const TArray<FOnlineSessionSearchResult>& results = m_matchmakingSearch.IsValid() ? m_matchmakingSearch->SearchResults : empty;
    int32 startIndex = 0;
    if (last)
    {
        // Assumes that the last result is not in the list, which leaves nothing to try. A match
        // moves the start just behind it: with three results and the second one tried, the search
        // goes on at index 2.
        startIndex = results.Num();
        for (int32 i = 0; i < results.Num(); ++i)
        {
            if (&results[i] == last) startIndex = i + 1;
        }
        // A start at the end is normal when the final result was the one tried. The error is kept
        // for a pointer that matches none of the results.
        if (startIndex == results.Num() && (results.IsEmpty() || &results.Last() != last))
        {
            UE_LOG(LogQOnline, Error, "Last matching session specified but not found in results");
        }
    }
    UE_LOG(LogQOnline, Log, "Matchmaking_TryJoinLobbySearchResults: Search startIndex=%d searchResNum=%d", startIndex, results.Num());
    const FOnlineSessionSearchResult* chosen = nullptr;
    for (int32 i = startIndex; i < results.Num() && !chosen; ++i)
    {
        const FOnlineSession& session = results[i].Session;
        const FString serverId = QOnlineSessionClientKeys::ReadTextSetting(session.SessionSettings, QOnlineSessionClientKeys::ServerId);
        // A lobby without a server id has no address to travel to, so joining it would only fail
        // one step later.
        if (serverId.IsEmpty())
        {
            UE_LOG(LogQOnline, Log, "Matchmaking_TryJoinLobbySearchResults: ServerId is not set");
            continue;
        }
        if (session.NumOpenPublicConnections <= 0 && session.NumOpenPrivateConnections <= 0)
        {
            UE_LOG(LogQOnline, Log, "Matchmaking_TryJoinLobbySearchResults: Filtering session because it's full (Server:%s)", *serverId);
            continue;
        }
        // The player's own lobby can turn up in the search. Without this check it would be
        // destroyed only to be joined again.
        if (current && current->OwningUserId.IsValid() && session.OwningUserId.IsValid() && *current->OwningUserId == *session.OwningUserId)
        {
            UE_LOG(LogQOnline, Log, "Matchmaking_TryJoinLobbySearchResults: Filtering session because it's same as currently joined session (Server:%s)",
                   *serverId);
            continue;
        }
        chosen = &results[i];
    }
    if (chosen)
    {
        // Points into the results of m_matchmakingSearch, so it is valid only while that search
        // object lives and its array is unchanged. It also marks where to continue if the join
        // fails.
        m_matchingSession = chosen;
        if (!current)
        {
            UE_LOG(LogQOnline, Log, "Matchmaking_TryJoinLobbySearchResults: Found matching session. Joining.");
            Matchmaking_JoinMatchedSession();
            return;
        }
        UE_LOG(LogQOnline, Log, "Matchmaking_TryJoinLobbySearchResults: Found matching session. Destroying currently joined session.");
        // Both lobbies would use the name NAME_GameSession, so the old one has to be gone before
        // the new one can be joined.
        DestroyCurrentSessionThen(m_destroyJoinMatchedHandle, &UQOnlineSessionClient::Matchmaking_OnDestroySessionComplete_JoinMatchedSession);
        return;
    }
    m_matchingSession = nullptr;
    if (current)
    {
        UE_LOG(LogQOnline, Log, "Matchmaking_TryJoinLobbySearchResults: No session found. Destroying current session before creating new one");
        // The same rule holds for creating a lobby: the current session goes first and its
        // completion handler does the creating.
        DestroyCurrentSessionThen(m_destroyCreateNewHandle, &UQOnlineSessionClient::Matchmaking_OnDestroySessionComplete_CreateNewSession);
        return;
    }
    UE_LOG(LogQOnline, Log, "Matchmaking_TryJoinLobbySearchResults: No session found. Creating new one.");
    Matchmaking_CreateNewSession();
}

void UQOnlineSessionClient::DestroyCurrentSessionThen(FDelegateHandle& handle, void (UQOnlineSessionClient::*then)(FName, bool))
{
    BroadcastStatus(FText::FromLocalized("QOnlineSessionClient", "DestroyingSession", "Destroying current session..."));
    // Callers make sure that a current session exists. The handler passed in has to clear the same
    // handle that is passed in here, or it would stay bound and run on later destroys too.
    handle = SessionInt->AddOnDestroySessionCompleteDelegate_Handle(FOnDestroySessionCompleteDelegate::CreateUObject(this, then));
    SessionInt->DestroySession(NAME_GameSession);
}

void UQOnlineSessionClient::Matchmaking_JoinMatchedSession()
{
    SetState(EQOnlineSessionState::JoiningSession);
    m_joinSessionHandle = SessionInt->AddOnJoinSessionCompleteDelegate_Handle(
        FOnJoinSessionCompleteDelegate::CreateUObject(this, &UQOnlineSessionClient::Matchmaking_OnJoinSessionComplete));
    // m_matchingSession has to be set. It is kept until the join has succeeded, because a failure
    // needs it to find the next result.
    SessionInt->JoinSession(GetControllerId(), NAME_GameSession, *m_matchingSession);
}

void UQOnlineSessionClient::Matchmaking_OnDestroySessionComplete_JoinMatchedSession(FName sessionName, bool bWasSuccessful)
{
    if (SessionInt.IsValid()) SessionInt->ClearOnDestroySessionCompleteDelegate_Handle(m_destroyJoinMatchedHandle);
    UE_LOG(LogQOnline, Log, "UQOnlineSessionClient::Matchmaking_OnDestroySessionComplete_JoinMatchedSession. SessionName=%s, bWasSuccessful=%d",
           *sessionName.ToString(), bWasSuccessful ? 1 : 0);
    if (!bWasSuccessful)
    {
        Fail("Failed to destroy current session");
        return;
    }
    // The settings described the lobby that has just been destroyed.
    m_lobbyHostSettings.Reset();
    // The old session is gone and no new one has been joined, so the abort can end here without
    // another destroy.
    if (m_state == EQOnlineSessionState::Aborting)
    {
        m_matchingSession = nullptr;
        FinishAbort();
        return;
    }
    UE_LOG(LogQOnline, Log, "Matchmaking: OnDestroySessionComplete_JoinMatchedSession: Joining matching session.");
    Matchmaking_JoinMatchedSession();
}

void UQOnlineSessionClient::Matchmaking_OnDestroySessionComplete_CreateNewSession(FName sessionName, bool bWasSuccessful)
{
    if (SessionInt.IsValid()) SessionInt->ClearOnDestroySessionCompleteDelegate_Handle(m_destroyCreateNewHandle);
    UE_LOG(LogQOnline, Log, "UQOnlineSessionClient::Matchmaking_OnDestroySessionComplete_CreateNewSession. SessionName=%s, bWasSuccessful=%d",
           *sessionName.ToString(), bWasSuccessful ? 1 : 0);
    if (!bWasSuccessful)
    {
        Fail("Failed to destroy current session");
        return;
    }
    if (m_state == EQOnlineSessionState::Aborting)
    {
        FinishAbort();
        return;
    }
    UE_LOG(LogQOnline, Log, "Matchmaking: OnDestroySessionComplete_CreateNewSession: Creating new session");
    Matchmaking_CreateNewSession();
}

void UQOnlineSessionClient::Matchmaking_OnJoinSessionComplete(FName sessionName, EOnJoinSessionCompleteResult::Type result)
{
    if (SessionInt.IsValid()) SessionInt->ClearOnJoinSessionCompleteDelegate_Handle(m_joinSessionHandle);
    UE_LOG(LogQOnline, Log, "UQOnlineSessionClient::Matchmaking_OnJoinSessionComplete: sessionName=%s, result=%d", *sessionName.ToString(),
           static_cast<int32>(result));
    if (result != EOnJoinSessionCompleteResult::Success)
    {
        // A matched lobby may fill up or vanish between search and join, so the next result is
        // tried. An invite sets no matched session and fails at once.
        if (m_matchingSession)
        {
            UE_LOG(LogQOnline, Log, "UQOnlineSessionClient::Matchmaking_OnJoinSessionComplete: Join failed trying next search result");
            // The search resumes behind the failed result, so the retries move forward through the
            // list and end with a new lobby being created.
            Matchmaking_TryJoinLobbySearchResults(m_matchingSession);
            return;
        }
        Fail("Failed to join invite");
        return;
    }
    m_matchingSession = nullptr;
    if (m_state == EQOnlineSessionState::Aborting)
    {
        DestroyGameSessionToAbort();
        return;
    }
    SetState(EQOnlineSessionState::TravellingToMatch);
    Matchmaking_TravelToSession();
}

void UQOnlineSessionClient::Matchmaking_TravelToSession()
{
    APlayerController* controller = GetPlayerController();
    if (!controller)
    {
        UE_LOG(LogQOnline, Error, "Client travel failed. Controller is NULL");
        Fail("Client travel failed. Controller is NULL");
        return;
    }
    // The travel timer also leads here, with the state still at AcquiringServer, so the state is
    // set here as well as after a join.
    SetState(EQOnlineSessionState::TravellingToMatch);
    const FNamedOnlineSession* session = GetCurrentSession();
    // Host and joiners take the same road: both read the address from the lobby's settings, and
    // the host put it there after allocation.
    const FString address = session ? GetSessionServerId(*session) : FString();
    if (address.IsEmpty())
    {
        UE_LOG(LogQOnline, Warning, "The game session has no server address (SERVER_ID)");
        Fail("No server address in session");
        return;
    }
    // the lobby's settings come from another player's machine: only a plain address is followed,
    // never a map, options or a path
    if (!IsTravelAddress(address))
    {
        UE_LOG(LogQOnline, Warning, "Refusing to travel to the session's server address '%s'", *address.Left(QOnlineSessionClientKeys::MaxSettingText));
        Fail("Invalid server address in session");
        return;
    }
    // Travel reports nothing back here. OnPostLoadMap ends the attempt with success, and
    // OnTravelFailure or OnNetworkFailure ends it with an error.
    controller->ClientTravel(address, TRAVEL_Absolute, false);
}

void UQOnlineSessionClient::Matchmaking_CreateNewSession()
{
    FString mapName;
    // A friends session ran no search, so its map comes from the request. Otherwise the name is
    // taken from the query, which makes the new lobby match what other players with the same
    // request look for.
    if (m_bFriendsSession) mapName = m_mapName;
    else if (m_matchmakingSearch.IsValid()) m_matchmakingSearch->QuerySettings.Get(QOnlineSessionClientKeys::MapName, mapName);
    if (mapName.IsEmpty())
    {
        UE_LOG(LogQOnline, Warning, "No map name to create a session for");
        Fail("Create session failed: no map name.");
        return;
    }
    const EQServerAllocatorType allocatorType = m_serverAllocator ? m_serverAllocator->GetAllocatorType() : EQServerAllocatorType::None;
    // Held in a member because the map name is read from it again when the server is allocated.
    m_lobbyHostSettings = MakeShared<FQLobbySessionSettings>(mapName, allocatorType, m_sessionKey, m_bFriendsSession);
    SetState(EQOnlineSessionState::CreatingSession);
    if (!SessionInt.IsValid())
    {
        Fail("Create session failed.");
        return;
    }
    m_createSessionHandle = SessionInt->AddOnCreateSessionCompleteDelegate_Handle(
        FOnCreateSessionCompleteDelegate::CreateUObject(this, &UQOnlineSessionClient::Matchmaking_OnCreateSessionComplete));
    SessionInt->CreateSession(GetControllerId(), NAME_GameSession, *m_lobbyHostSettings);
}

void UQOnlineSessionClient::Matchmaking_OnCreateSessionComplete(FName sessionName, bool bWasSuccessful)
{
    if (SessionInt.IsValid()) SessionInt->ClearOnCreateSessionCompleteDelegate_Handle(m_createSessionHandle);
    UE_LOG(LogQOnline, Log, "Succesfully create session. SessionName=%s, bWasSuccessful=%d", *sessionName.ToString(), bWasSuccessful ? 1 : 0);
    if (!bWasSuccessful)
    {
        Fail("Create session failed.");
        return;
    }
    // An abort during creation only marks the state, since nothing cancels the call. Now that the
    // lobby exists it has to be destroyed.
    if (m_state == EQOnlineSessionState::Aborting)
    {
        DestroyGameSessionToAbort();
        return;
    }
    if (!m_serverAllocator)
    {
        Fail("No server allocator.");
        return;
    }
    SetState(EQOnlineSessionState::AllocatingServer);
    m_serverAllocator->ClearOnServerAllocationCompleteDelegate_Handle(m_serverAllocationCompleteHandle);
    m_serverAllocationCompleteHandle = m_serverAllocator->AddOnServerAllocationCompleteDelegate_Handle(
        FOnServerAllocationCompleteDelegate::CreateUObject(this, &UQOnlineSessionClient::Matchmaking_OnServerAllocationComplete));
    FQServerAllocationParams params;
    if (m_lobbyHostSettings.IsValid()) m_lobbyHostSettings->Get(QOnlineSessionClientKeys::MapName, params.m_mapName);
    // The client's own network protocol version travels with the request as decimal text, so that
    // a server speaking the same protocol can be chosen.
    params.m_version = FString::Printf("%u", UE::Net::NetProtocolVersion);
    params.m_flags = m_demoFlagText;
    m_serverAllocator->Allocate(params);
}

void UQOnlineSessionClient::Matchmaking_OnServerAllocationComplete(bool bWasSuccessful, const FString& errStr, const FQServerAllocationResult& result)
{
    if (m_serverAllocator) m_serverAllocator->ClearOnServerAllocationCompleteDelegate_Handle(m_serverAllocationCompleteHandle);
    m_serverAllocationCompleteHandle.Reset();
    UE_LOG(LogQOnline, Log, "UQOnlineSessionClient::Matchmaking_OnServerAllocationComplete: bWasSuccessful=%d errStr=%s", bWasSuccessful ? 1 : 0, *errStr);
    // Looked at before the result: the lobby exists whether or not a server was found, so an abort
    // has to destroy it in both cases.
    if (m_state == EQOnlineSessionState::Aborting)
    {
        DestroyGameSessionToAbort();
        return;
    }
    if (!bWasSuccessful)
    {
        Fail(errStr);
        return;
    }
    UE_LOG(LogQOnline, Log, "Server allocation successful. ServerAddress:%s Hostname=%s", *result.m_serverAddress, *result.m_hostname);
    FOnlineSessionSettings* settings = SessionInt.IsValid() ? SessionInt->GetSessionSettings(NAME_GameSession) : nullptr;
    if (!settings)
    {
        Fail("Failed to update session data");
        return;
    }
    // From the update below on, other players can use this lobby: their join loop skips those
    // without a server id. The settings changed here are the session interface's own, not
    // m_lobbyHostSettings.
    settings->Set(QOnlineSessionClientKeys::ServerId, result.m_serverAddress, EOnlineDataAdvertisementType::ViaOnlineService);
    settings->NumPublicConnections = result.m_maxAllowedPlayers;
    if (UQNimbrelAllocator* nimbrel = Cast<UQNimbrelAllocator>(m_serverAllocator))
    {
        FString pingAddress;
        // If no ping address can be had, an empty text is advertised rather than whatever the call
        // may have left behind.
        if (!nimbrel->m_server.GetPingAddress(pingAddress)) pingAddress.Empty();
        settings->Set(QOnlineSessionClientKeys::UdpPingAddress, pingAddress, EOnlineDataAdvertisementType::ViaOnlineService);
    }
    SetState(EQOnlineSessionState::UpdatingSession);
    m_updateSessionHandle = SessionInt->AddOnUpdateSessionCompleteDelegate_Handle(
        FOnUpdateSessionCompleteDelegate::CreateUObject(this, &UQOnlineSessionClient::Matchmaking_OnUpdateSessionComplete));
    // The last argument asks the interface to send the changed settings to the online service;
    // searching clients see them only there.
    SessionInt->UpdateSession(NAME_GameSession, *settings, true);
}

void UQOnlineSessionClient::Matchmaking_OnUpdateSessionComplete(FName sessionName, bool bWasSuccessful)
{
    if (SessionInt.IsValid()) SessionInt->ClearOnUpdateSessionCompleteDelegate_Handle(m_updateSessionHandle);
    UE_LOG(LogQOnline, Log, "UQOnlineSessionClient::Matchmaking_OnUpdateSessionComplete: sessionName=%s bWasSuccessful=%d", *sessionName.ToString(),
           bWasSuccessful ? 1 : 0);
    if (!bWasSuccessful)
    {
        Fail("Failed to update session data");
        return;
    }
    if (m_state == EQOnlineSessionState::Aborting)
    {
        DestroyGameSessionToAbort();
        return;
    }
    // A friends session stops for the invite screen first. Its closing, seen in
    // OnExternalUIChange, starts the same delayed travel as below.
    if (m_bFriendsSession)
    {
        ShowInviteUI();
        return;
    }
    FTimerManager* timers = GetTimerManager();
    if (!timers)
    {
        Fail("Failed to travel: Player controller not found");
        return;
    }
    SetState(EQOnlineSessionState::AcquiringServer);
    // The delay runs in AcquiringServer, a state in which AbortMatchmaking can still stop the
    // travel by clearing this timer.
    timers->SetTimer(m_travelDelayTimer, this, &UQOnlineSessionClient::Matchmaking_TravelToSession, m_clientTravelDelay, false);
}

// ---------------------------------------------------------------------------------------------
// abort and completion

void UQOnlineSessionClient::AbortMatchmaking()
{
    UE_LOG(LogQOnline, Log, "QOnlineSessionClient aborting %s state", *GetStateName(m_state));
    switch (m_state)
    {
    // An abort with nothing running is answered too, so a caller that waits for the completion
    // event is not left hanging.
    case EQOnlineSessionState::Inactive: FinishAbort(); return;
    case EQOnlineSessionState::FindingSessions:
        SetState(EQOnlineSessionState::Aborting);
        if (!SessionInt.IsValid())
        {
            FinishAbort();
            return;
        }
        // Unbound before the cancel, otherwise a completion of the cancelled search could carry on
        // into joining or creating a lobby.
        SessionInt->ClearOnFindSessionsCompleteDelegate_Handle(m_findSessionsHandle);
        m_cancelFindHandle = SessionInt->AddOnCancelFindSessionsCompleteDelegate_Handle(
            FOnCancelFindSessionsCompleteDelegate::CreateUObject(this, &UQOnlineSessionClient::OnCancelFindSessionsComplete_Abort));
        SessionInt->CancelFindSessions();
        return;
    case EQOnlineSessionState::CreatingSession:
    // These calls are left to finish. The state is the whole message: their completion handlers
    // see Aborting and destroy the lobby.
    case EQOnlineSessionState::UpdatingSession: SetState(EQOnlineSessionState::Aborting); return;
    case EQOnlineSessionState::InvitingFriends:
        // nothing is under way that would end it later: the lobby goes now (the closing screen is ignored)
        SetState(EQOnlineSessionState::Aborting);
        DestroyGameSessionToAbort();
        return;
    case EQOnlineSessionState::AllocatingServer:
        SetState(EQOnlineSessionState::Aborting);
        // The lobby is not destroyed here. Matchmaking_OnServerAllocationComplete does that when
        // the allocator reports back and the state reads Aborting.
        if (m_serverAllocator) m_serverAllocator->AbortOperations();
        return;
    case EQOnlineSessionState::AcquiringServer:
        SetState(EQOnlineSessionState::Aborting);
        // Without this the timer could start the travel while the lobby is being destroyed.
        if (FTimerManager* timers = GetTimerManager()) timers->ClearTimer(m_travelDelayTimer);
        DestroyGameSessionToAbort();
        return;
    case EQOnlineSessionState::TravellingToMatch:
        SetState(EQOnlineSessionState::Aborting);
        if (GEngine)
        {
            // Emptying the pending URL drops a travel that the engine has been asked for but has
            // not yet begun.
            if (FWorldContext* context = GEngine->GetWorldContextFromWorld(GetWorld())) context->TravelURL.Empty();
        }
        DestroyGameSessionToAbort();
        return;
    case EQOnlineSessionState::WaitingToMatchmake:
        // No search has started and no lobby was made for this attempt, so stopping the timer is
        // enough.
        if (FTimerManager* timers = GetTimerManager()) timers->ClearTimer(m_matchmakingWaitTimer);
        FinishAbort();
        // once more, quietly: the next matchmaking waits from this abort
        LogStateDuration(EQOnlineSessionState::Inactive);
        m_state = EQOnlineSessionState::Inactive;
        return;
    case EQOnlineSessionState::JoiningSession:
    // A join is left to run: the request is logged and the state stays as it is, so the attempt
    // goes on.
    case EQOnlineSessionState::Aborting: UE_LOG(LogQOnline, Log, "This state cannot be aborted."); return;
    }
}

void UQOnlineSessionClient::DestroyGameSessionToAbort()
{
    if (!SessionInt.IsValid())
    {
        FinishAbort();
        return;
    }
    // The handle may still hold a binding from an earlier abort. Clearing it first keeps
    // OnDestroySessionComplete_Finished from running twice for one destroy.
    SessionInt->ClearOnDestroySessionCompleteDelegate_Handle(m_destroyFinishedHandle);
    m_destroyFinishedHandle = SessionInt->AddOnDestroySessionCompleteDelegate_Handle(m_destroySessionDelegate);
    SessionInt->DestroySession(NAME_GameSession);
}

void UQOnlineSessionClient::FinishAbort()
{
    Fail("Matchmaking aborted.");
}

void UQOnlineSessionClient::OnDestroySessionComplete_Finished(FName sessionName, bool bWasSuccessful)
{
    UE_LOG(LogQOnline, Log, "Finished destroying session. SessionName=%s, bWasSuccessful=%d", *sessionName.ToString(), bWasSuccessful ? 1 : 0);
    if (SessionInt.IsValid()) SessionInt->ClearOnDestroySessionCompleteDelegate_Handle(m_destroyFinishedHandle);
    // The result of the destroy is only logged: an abort ends even if it failed. Outside an abort
    // the state goes to Inactive without a completion event.
    if (m_state == EQOnlineSessionState::Aborting) FinishAbort();
    else SetState(EQOnlineSessionState::Inactive);
}

void UQOnlineSessionClient::OnCancelFindSessionsComplete_Abort(bool bWasSuccessful)
{
    if (SessionInt.IsValid()) SessionInt->ClearOnCancelFindSessionsCompleteDelegate_Handle(m_cancelFindHandle);
    // The result of the cancel does not matter, since the search's own handler was unbound before
    // the cancel was sent.
    FinishAbort();
}

void UQOnlineSessionClient::InternalOnMatchmakingComplete(bool bWasSuccessful, const FString& error)
{
    UE_LOG(LogQOnline, Log, "UQOnlineSessionClient::InternalOnMatchmakingComplete: bWasSuccessful=%d, errorStr=%s", bWasSuccessful ? 1 : 0, *error);
    // Leaves before anything is cleared: a refused second request must not wipe the map, server id
    // and state of the attempt that is still running.
    if (m_bAnsweringRefusalOnly) return;
    if (bWasSuccessful)
    {
        // Copied out of the session while it exists, so that address and server id can be asked
        // for later. A failed attempt clears both.
        const FNamedOnlineSession* session = GetCurrentSession();
        m_connectedUdpPingAddress = session ? QOnlineSessionClientKeys::ReadTextSetting(session->SessionSettings, QOnlineSessionClientKeys::UdpPingAddress) : FString();
        m_connectedServerId = session ? GetSessionServerId(*session) : FString();
    }
    else
    {
        m_connectedUdpPingAddress.Empty();
        m_connectedServerId.Empty();
        // A real failure ends the lobby's use, so its settings go. A request refused while idle
        // keeps them.
        if (!m_bKeepLobbySettingsOnFailure) m_lobbyHostSettings.Reset();
    }
    m_bFriendsSession = false;
    m_mapName.Empty();
    m_serverId.Empty();
    m_matchingSession = nullptr;
    if (FTimerManager* timers = GetTimerManager())
    {
        // an end that did not come through a timer leaves none behind to start a step later
        timers->ClearTimer(m_travelDelayTimer);
        timers->ClearTimer(m_matchmakingWaitTimer);
    }
    // Comes last, after the attempt's data is cleared, because Inactive is what allows the next
    // attempt to start.
    SetState(EQOnlineSessionState::Inactive);
}

void UQOnlineSessionClient::OnPostLoadMap(UWorld* world)
{
    UE_LOG(LogQOnline, Log, "UQOnlineSessionClient::OnPostLoadMap");
    if (IsMatchmakingInProgress())
    {
        if (world) UE_LOG(LogQOnline, Log, "Connected to server: %s", *world->URL.Host);
        // The one place that reports success: a map that loads while matchmaking runs is taken as
        // the arrival at the server.
        TriggerOnMatchmakingCompleteDelegates(true, FString());
    }
    else
    {
        // An empty host means a local map. A session that is still open then belongs to a server
        // the player has left, so the lobby is destroyed as well.
        if (world && world->URL.Host.IsEmpty() && GetCurrentSession())
        {
            UE_LOG(LogQOnline, Log, "Disconnected from online session. Cleaning up session");
            m_lobbyHostSettings.Reset();
            SessionInt->DestroySession(NAME_GameSession);
        }
        m_connectedUdpPingAddress.Empty();
        m_connectedServerId.Empty();
    }
    // an invite accepted while matchmaking ran gets its menu now, once
    if (m_pendingInvite.IsValid() && !m_pendingInvite->m_bHandled)
    {
        // Set before the menu is opened, because the menu is itself a map load and comes back
        // through this function. Without the flag it would be opened again and again. The invite
        // stays pending for JoinInvite.
        m_pendingInvite->m_bHandled = true;
        OpenMenuLevel();
    }
}

// ---------------------------------------------------------------------------------------------
// invites and friends sessions

void UQOnlineSessionClient::StartFriendsSession(const FString& mapName)
{
    UE_LOG(LogQOnline, Log, "UQOnlineSessionClient::StartFriendsSession: mapName=%s", *mapName);
    FString error;
    if (!CanStartMatchmaking(FString(), error))
    {
        m_bAnsweringRefusalOnly = IsMatchmakingInProgress();
        // The same treatment of refusals as in DoMatchmaking: a running attempt is left alone, and
        // an idle client keeps its lobby settings.
        if (!m_bAnsweringRefusalOnly) m_bKeepLobbySettingsOnFailure = true;
        Fail(error);
        m_bAnsweringRefusalOnly = false;
        return;
    }
    m_bFriendsSession = true;
    m_mapName = mapName;
    m_pendingInvite.Reset();
    // Set before the old session is destroyed, so an abort in the meantime turns it into Aborting,
    // which the destroy handler checks before it creates the lobby.
    SetState(EQOnlineSessionState::CreatingSession);
    if (GetCurrentSession())
    {
        UE_LOG(LogQOnline, Log, "Destroying currently joined session, before joining invite");
        DestroyCurrentSessionThen(m_destroyCreateNewHandle, &UQOnlineSessionClient::Matchmaking_OnDestroySessionComplete_CreateNewSession);
        return;
    }
    Matchmaking_CreateNewSession();
}

void UQOnlineSessionClient::ShowInviteUI()
{
    // Set before the screen is opened, because OnExternalUIChange reacts only in this state.
    SetState(EQOnlineSessionState::InvitingFriends);
    if (!m_externalUI.IsValid())
    {
        UE_LOG(LogQOnline, Warning, "OnShowInviteUI: External UI interface is not supported on this platform.");
        Fail("Couldn't show invitation UI");
        return;
    }
    // the screen tells its opening and closing through OnExternalUIChange; its answer here says nothing more
    m_externalUI->ShowInviteUI(0, NAME_GameSession);
}

void UQOnlineSessionClient::OnExternalUIChange(bool bIsOpening)
{
    UE_LOG(LogQOnline, Log, "UQOnlineSessionClient::OnExternalUIChange bIsOpening=%d", bIsOpening ? 1 : 0);
    // Other overlays open and close through the same event. Only a closing during the invite step
    // counts, and after an abort the state no longer matches. The travel starts whether or not an
    // invite was sent.
    if (m_state != EQOnlineSessionState::InvitingFriends || bIsOpening || !m_bFriendsSession || !m_externalUI.IsValid()) return;
    FTimerManager* timers = GetTimerManager();
    if (!timers)
    {
        Fail("Failed to travel: Player controller not found");
        return;
    }
    SetState(EQOnlineSessionState::AcquiringServer);
    timers->SetTimer(m_travelDelayTimer, this, &UQOnlineSessionClient::Matchmaking_TravelToSession, m_clientTravelDelay, false);
}

void UQOnlineSessionClient::HandleSessionUserInviteAccepted(bool bWasSuccessful, int32 controllerId, TSharedPtr<const FUniqueNetId> userId,
                                                            const FOnlineSessionSearchResult& inviteResult)
{
    UE_LOG(LogQOnline, Verbose, "HandleSessionUserInviteAccepted: bSuccess: %d, ControllerId: %d, User: %s", bWasSuccessful ? 1 : 0, controllerId,
           userId.IsValid() ? *userId->ToString().Left(QOnlineSessionClientKeys::MaxSettingText) : "NULL ");
    // the invite comes from another player's machine: without its lobby there is nothing to join
    if (!bWasSuccessful)
    {
        UE_LOG(LogQOnline, Warning, "Failed to handle accepted user invite.");
        return;
    }
    if (!inviteResult.IsValid())
    {
        UE_LOG(LogQOnline, Warning, "Invite accept returned no search result.");
        return;
    }
    if (!userId.IsValid())
    {
        UE_LOG(LogQOnline, Warning, "Invite accept returned no user.");
        return;
    }
    // A newer invite replaces one that is still waiting, so the most recently accepted one is
    // joined.
    m_pendingInvite = MakeShared<FQPendingSessionInvite>();
    m_pendingInvite->m_controllerId = controllerId;
    m_pendingInvite->m_userId = userId;
    m_pendingInvite->m_inviteResult = inviteResult;
    // A running attempt is not disturbed. The invite waits unhandled until OnPostLoadMap opens the
    // menu for it.
    if (IsMatchmakingInProgress()) return;
    // Handled means that the menu was opened for the invite, not that it was joined; JoinInvite
    // still finds it afterwards.
    m_pendingInvite->m_bHandled = true;
    OpenMenuLevel();
}

void UQOnlineSessionClient::OpenMenuLevel()
{
    UWorld* world = GetWorld();
    UE_LOG(LogQOnline, Log, "Opening the menu level %s for the invite", GetMenuLevelName());
    // The checks run from left to right, so the engine is asked only when there is a world to
    // travel from.
    if (!world || !GEngine || !GEngine->SetClientTravel(world, GetMenuLevelName(), TRAVEL_Absolute))
        UE_LOG(LogQOnline, Warning, "The menu level cannot be opened: no world to travel from");
}

void UQOnlineSessionClient::JoinInvite()
{
    if (IsMatchmakingInProgress())
    {
        UE_LOG(LogQOnline, Warning, "Unable to join invite, because matchmaking is in progress.");
        // Leaves without Fail, because the completion event would end the attempt that is running.
        return;
    }
    if (!m_pendingInvite.IsValid())
    {
        UE_LOG(LogQOnline, Log, "Unable to join invite, because no invitation exists.");
        Fail("No invite to join");
        return;
    }
    SetState(EQOnlineSessionState::JoiningSession);
    if (GetCurrentSession())
    {
        UE_LOG(LogQOnline, Log, "Destroying currently joined session, before joining invite");
        // The invite stays in m_pendingInvite while the old session is destroyed. If that fails
        // the attempt ends and the invite remains available for another try.
        DestroyCurrentSessionThen(m_destroyJoinInviteHandle, &UQOnlineSessionClient::Matchmaking_OnDestroySessionComplete_JoinInvite);
        return;
    }
    Invite_JoinSession();
}

void UQOnlineSessionClient::Matchmaking_OnDestroySessionComplete_JoinInvite(FName sessionName, bool bWasSuccessful)
{
    UE_LOG(LogQOnline, Warning, "UQOnlineSessionClient::Matchmaking_OnDestroySessionComplete_JoinInvite: SessionName=%s, bWasSuccessful=%d",
           *sessionName.ToString(), bWasSuccessful ? 1 : 0);
    if (SessionInt.IsValid()) SessionInt->ClearOnDestroySessionCompleteDelegate_Handle(m_destroyJoinInviteHandle);
    if (!bWasSuccessful)
    {
        UE_LOG(LogQOnline, Warning, "Failed to destroy session while trying to join invite.");
        Fail("Failed destroying session.");
        return;
    }
    m_lobbyHostSettings.Reset();
    Invite_JoinSession();
}

void UQOnlineSessionClient::Invite_JoinSession()
{
    UE_LOG(LogQOnline, Log, "Joining invitation.");
    if (!SessionInt.IsValid() || !m_pendingInvite.IsValid())
    {
        Fail("Failed to join invite");
        return;
    }
    // no matched search result on this road: a failed join ends it instead of trying another lobby
    m_matchingSession = nullptr;
    // Copied before the pending invite is reset, since the reset may free the object that holds
    // it. Clearing it before the join means that one invite leads to one join.
    const FOnlineSessionSearchResult invite = m_pendingInvite->m_inviteResult;
    const int32 controllerId = m_pendingInvite->m_controllerId;
    m_pendingInvite.Reset();
    m_joinSessionHandle = SessionInt->AddOnJoinSessionCompleteDelegate_Handle(
        FOnJoinSessionCompleteDelegate::CreateUObject(this, &UQOnlineSessionClient::Matchmaking_OnJoinSessionComplete));
    // The join uses the controller that accepted the invite, not GetControllerId.
    SessionInt->JoinSession(controllerId, NAME_GameSession, invite);
}

void UQOnlineSessionClient::OnNetworkFailure(UWorld* world, UNetDriver* netDriver, const FString& failureType, const FString& error)
{
    // Outside matchmaking there is no attempt to end. During it this is how a connection that
    // fails after ClientTravel is reported.
    if (!IsMatchmakingInProgress()) return;
    UE_LOG(LogQOnline, Warning, "Network failure during matchmaking: %s[%s]: %s", netDriver ? *netDriver->GetName() : "NULL", *failureType, *error);
    Fail("Network failure");
}

void UQOnlineSessionClient::OnTravelFailure(UWorld* world, const FString& failureType, const FString& error)
{
    if (!IsMatchmakingInProgress()) return;
    UE_LOG(LogQOnline, Warning, "Travel failure during matchmaking: [%s]: %s", *failureType, *error);
    Fail("Travel failure");
}

// ---------------------------------------------------------------------------------------------
// session browser

void UQOnlineSessionClient::FindLobbySessions(const FString& mapName, const FString& serverId)
{
    UE_LOG(LogQOnline, Log, "UQOnlineSessionClient::FindLobbySessions mapName=%s serverId=%s matchmakingInProgress=%d", *mapName, *serverId,
           IsMatchmakingInProgress() ? 1 : 0);
    const EQServerAllocatorType allocatorType = m_serverAllocator ? m_serverAllocator->GetAllocatorType() : EQServerAllocatorType::None;
    auto refuse = [&](const char* why) {
        UE_LOG(LogQOnline, Warning, "%s", why);
        // A refusal still answers the listeners, with a fresh search that holds the query and no
        // results, so they need not expect a null one.
        TriggerOnFindLobbySessionsCompleteDelegates(false, MakeShared<FQLobbySessionSearch>(mapName, serverId, allocatorType, m_sessionKey));
    };
    if (!IsOnlineModeSupported()) return refuse("Online mode is not supported. Skipping");
    // The search object doubles as the busy mark: while it is set, a second request is turned
    // away. Matchmaking keeps its own search object and handle, so both kinds can run at once.
    if (m_lobbyBrowserSearch.IsValid()) return refuse("Lobby search is already in progress. Skipping");
    if (!m_serverAllocator) return refuse("Server allocator is not defined. Skipping");
    m_lobbyBrowserSearch = MakeShared<FQLobbySessionSearch>(mapName, serverId, allocatorType, m_sessionKey);
    m_findLobbyBrowserHandle = SessionInt->AddOnFindSessionsCompleteDelegate_Handle(
        FOnFindSessionsCompleteDelegate::CreateUObject(this, &UQOnlineSessionClient::Redirect_OnFindLobbySessionsComplete));
    SessionInt->FindSessions(GetControllerId(), m_lobbyBrowserSearch.ToSharedRef());
    // If the search completed within the call, the handler has already reset the member and this
    // is skipped. A search still held here but not in progress was not started.
    if (m_lobbyBrowserSearch.IsValid() && m_lobbyBrowserSearch->SearchState != EOnlineAsyncTaskState::InProgress)
    {
        // the platform did not start it: the caller hears so now, and matchmaking goes on untouched
        UE_LOG(LogQOnline, Warning, "The lobby search did not start");
        SessionInt->ClearOnFindSessionsCompleteDelegate_Handle(m_findLobbyBrowserHandle);
        const TSharedPtr<FQLobbySessionSearch> search = m_lobbyBrowserSearch;
        // Reset before the listeners are told, so one of them may start a new search from its
        // callback.
        m_lobbyBrowserSearch.Reset();
        TriggerOnFindLobbySessionsCompleteDelegates(false, search);
    }
}

void UQOnlineSessionClient::Redirect_OnFindLobbySessionsComplete(bool bWasSuccessful)
{
    // The completion may belong to matchmaking or to the server search. The binding stays until
    // the lobby search itself is done.
    if (!QOnlineSessionClientKeys::IsSearchFinished(m_lobbyBrowserSearch.Get())) return;
    UE_LOG(LogQOnline, Log, "UQOnlineSessionClient::Redirect_OnFindLobbySessionsComplete bWasSuccessful=%d", bWasSuccessful ? 1 : 0);
    if (m_bDebugMode && m_lobbyBrowserSearch.IsValid())
    {
        const TArray<FOnlineSessionSearchResult>& results = m_lobbyBrowserSearch->SearchResults;
        for (int32 i = 0; i < results.Num(); ++i)
        {
            UE_LOG(LogQOnline, Log, "Session #%d", i);
            for (const auto& setting : results[i].Session.SessionSettings.Settings)
            {
                UE_LOG(LogQOnline, Log, "  %s -> %s", *setting.Key.ToString(), *setting.Value.Data.ToString().Left(QOnlineSessionClientKeys::MaxSettingText));
            }
        }
    }
    if (SessionInt.IsValid()) SessionInt->ClearOnFindSessionsCompleteDelegate_Handle(m_findLobbyBrowserHandle);
    // A local reference keeps the results alive while the listeners read them, whatever happens to
    // the member meanwhile.
    const TSharedPtr<FQLobbySessionSearch> search = m_lobbyBrowserSearch;
    TriggerOnFindLobbySessionsCompleteDelegates(bWasSuccessful, search);
    // The member is freed after the listeners have run, and only if it still holds the search they
    // were told about.
    if (m_lobbyBrowserSearch == search) m_lobbyBrowserSearch.Reset();
}

void UQOnlineSessionClient::FindServerSessions(const FString& mapName, const FString& serverId)
{
    UE_LOG(LogQOnline, Log, "UQOnlineSessionClient::FindServerSessions mapName=%s serverId=%s matchmakingInProgress=%d", *mapName, *serverId,
           IsMatchmakingInProgress() ? 1 : 0);
    auto refuse = [&](const char* why) {
        UE_LOG(LogQOnline, Warning, "%s", why);
        TriggerOnFindServerSessionsCompleteDelegates(false, MakeShared<FQServerSessionSearch>(mapName, serverId));
    };
    if (!IsOnlineModeSupported()) return refuse("Online mode is not supported. Skipping");
    if (m_serverBrowserSearch.IsValid()) return refuse("Server search is already in progress. Skipping");
    // Server search works only with the Steam allocator. With another one, or with none, the
    // caller gets an unsuccessful, empty result.
    if (!m_serverAllocator || m_serverAllocator->GetAllocatorType() != EQServerAllocatorType::Steam) return refuse("Server search not supported. Skipping");
    // Separate from the lobby search in object and handle, so both browser lists can be filled at
    // the same time.
    m_serverBrowserSearch = MakeShared<FQServerSessionSearch>(mapName, serverId);
    m_findServerBrowserHandle = SessionInt->AddOnFindSessionsCompleteDelegate_Handle(
        FOnFindSessionsCompleteDelegate::CreateUObject(this, &UQOnlineSessionClient::Redirect_OnFindServerSessionsComplete));
    SessionInt->FindSessions(GetControllerId(), m_serverBrowserSearch.ToSharedRef());
}

void UQOnlineSessionClient::Redirect_OnFindServerSessionsComplete(bool bWasSuccessful)
{
    // As with the lobby search, a completion that arrives while this search still runs belongs to
    // another one and is passed over.
    if (!QOnlineSessionClientKeys::IsSearchFinished(m_serverBrowserSearch.Get())) return;
    UE_LOG(LogQOnline, Log, "UQOnlineSessionClient::Redirect_OnFindServerSessionsComplete bWasSuccessful=%d", bWasSuccessful ? 1 : 0);
    if (SessionInt.IsValid()) SessionInt->ClearOnFindSessionsCompleteDelegate_Handle(m_findServerBrowserHandle);
    const TSharedPtr<FQServerSessionSearch> search = m_serverBrowserSearch;
    TriggerOnFindServerSessionsCompleteDelegates(bWasSuccessful, search);
    if (m_serverBrowserSearch == search) m_serverBrowserSearch.Reset();
}
