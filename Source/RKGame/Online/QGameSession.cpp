/*
 * Runs a server's online life: it opens an allocation beacon, advertises the map as a session,
 * keeps that session's players current and decides when an empty server restarts or quits.
 * RegisterServer starts the chain with the beacon, then a delayed CreateSessionSettings;
 * OnCreateSessionComplete either registers the players already present or schedules another
 * attempt. World timers drive the snapshots, log flushes, metrics and emptiness checks. When the
 * Xbox Live Compute module is loaded, its events can end the process too. Delegate handles are
 * kept in members so that Destroyed can take the subscriptions back.
 */
#include "Online/QGameSession.h"

#include "Analytics/QAnalytics.h"
#include "AnalyticsGDS.h"
#include "Core/Logging/OutputDeviceRedirector.h"
#include "Core/Misc/App.h"
#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"
#include "Core/Misc/Paths.h"
#include "Core/Platform/PlatformProcess.h"
#include "Core/Stats/Stats.h"
#include "CoreGame/QGameEngine.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "GameFramework/GameState.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Net/NetDriver.h"
#include "Online/OnlineSubsystem.h"
#include "Online/QNimbrelAgentClient.h"
#include "Online/QServerAllocationBeaconHost.h"
#include "Online/QServerAllocationBeaconHostObject.h"
#include "Profile/QEZProfileHelper.h"
#include "QJSonUDP.h"
#include "QXBLComputeModule.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQGameSession, "/Script/RKGame", CLASS_Config)

namespace QGameSessionCompute
{
// Goes through the engine's console command with no world, so it does not depend on a map being
// loaded. Without an engine only the log line is written.
void QuitServer()
{
    UE_LOG(LogQOnline, Log, "QUITting server");
    if (GEngine) GEngine->Exec(nullptr, "QUIT", *GLog);
}

// Gives an empty pointer when there is no online subsystem, so callers test the result before
// using it.
IOnlineSessionPtr GetSessionInterface()
{
    IOnlineSubsystem* onlineSub = IOnlineSubsystem::Get();
    return onlineSub ? onlineSub->GetSessionInterface() : IOnlineSessionPtr();
}

// Null when the running engine is not a UQGameEngine or has no profile helper; the callers then
// skip the profile work.
UQEZProfileHelper* GetEZProfile()
{
    UQGameEngine* engine = Cast<UQGameEngine>(GEngine);
    return engine ? engine->GetEZProfile() : nullptr;
}

// Configured timeouts not above this are taken as unset.
constexpr float UnsetTimeout = 0.0001f;

// Zero, negative and tiny values all select the fallback: OrDefault(0, 180) gives 180, while
// OrDefault(30, 180) gives 30.
float OrDefault(float configured, float fallback)
{
    return configured > UnsetTimeout ? configured : fallback;
}
}

AQGameSession::AQGameSession(const FObjectInitializer& init) : Super(init) {}

// Defined here because the unique_ptr members need the full types of the agent and metrics clients
// to delete them, and this file includes both.
AQGameSession::~AQGameSession() = default;

// The CPF_Config fields take their values from the Game configuration. The two beacon actors are
// transient, as they exist only while the server runs.
void AQGameSession::DeclareReflection(FClassBuilder& c)
{
    c.Config("Game");
    c.Property("m_serverRegistrationDelay", &AQGameSession::m_serverRegistrationDelay, CPF_Config);
    c.Property("m_allocationBeaconHost", &AQGameSession::m_allocationBeaconHost, CPF_Transient);
    c.Property("m_allocationBeaconHostObject", &AQGameSession::m_allocationBeaconHostObject, CPF_Transient);
    c.Property("m_initialTerminationTimeout", &AQGameSession::m_initialTerminationTimeout, CPF_Config);
    c.Property("m_terminationTimeout", &AQGameSession::m_terminationTimeout, CPF_Config);
    c.Property("m_logFlushTimeout", &AQGameSession::m_logFlushTimeout, CPF_Config);
    c.Property("m_metricsServerAddress", &AQGameSession::m_metricsServerAddress, CPF_Config);
    c.Property("m_metricsServerPort", &AQGameSession::m_metricsServerPort, CPF_Config);
    c.Property("m_metricsSendInterval", &AQGameSession::m_metricsSendInterval, CPF_Config);
    c.Property("m_maxRegistrationRetryDelay", &AQGameSession::m_maxRegistrationRetryDelay, CPF_Config);
}

void AQGameSession::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    const bool bComputeHost = FParse::Param(FCommandLine::Get(), "QXBLCompute");
    // The compute module is brought up only for a server started with -QXBLCompute; any other
    // process leaves here with no subscriptions made.
    if (!IsNetMode(NM_ListenServer) && !IsNetMode(NM_DedicatedServer)) return;
    if (!bComputeHost) return;
    UE_LOG(LogQOnline, Log, "Staring Xbox Live Compute module");
    FQXBLComputeModule& module = FQXBLComputeModule::Get();
    if (!FQXBLComputeModule::IsLoaded()) module.StartupModule();
    if (!module.Startup())
    {
        UE_LOG(LogQOnline, Warning, "Xbox Live Compute startup failed");
        // Leaving before the subscriptions keeps the handles invalid, so Destroyed has nothing of
        // ours to remove from the module or the profile helper.
        return;
    }
    UE_LOG(LogQOnline, Log, "Xbox Live Compute TitleId: %s", *module.GetConfigurationSettingValue("titleId"));
    m_computeShutdownHandle = module.m_onShutdown.AddUObject(this, &AQGameSession::OnXBLComputeShutdown);
    m_computeQuarantineHandle = module.m_onQuarantine.AddUObject(this, &AQGameSession::OnXBLComputeQuarantine);
    // The profile events matter only on a compute host, where the finished files are passed to the
    // agent client for upload.
    if (UQEZProfileHelper* ezProfile = QGameSessionCompute::GetEZProfile())
    {
        m_ezProfileFinishedHandle = ezProfile->OnEZProfileFinishedDelegate.AddUObject(this, &AQGameSession::OnEZProfileFinished);
        m_ezNetProfileFinishedHandle = ezProfile->OnEZNetProfileFinishedDelegate.AddUObject(this, &AQGameSession::OnEZNetProfileFinished);
    }
}

// Undoes the subscriptions of PostInitializeComponents, RegisterServer and the session calls, then
// drops the agent and metrics clients before the base class finishes. Handles that were never set
// are invalid, so their removal does nothing, and clearing them afterwards keeps a stale handle
// from being used again.
void AQGameSession::Destroyed()
{
    if (FQXBLComputeModule::IsLoaded())
    {
        FQXBLComputeModule& module = FQXBLComputeModule::Get();
        module.m_onShutdown.Remove(m_computeShutdownHandle);
        module.m_onQuarantine.Remove(m_computeQuarantineHandle);
    }
    m_computeShutdownHandle = m_computeQuarantineHandle = FDelegateHandle();
    if (UQEZProfileHelper* ezProfile = QGameSessionCompute::GetEZProfile())
    {
        ezProfile->OnEZProfileFinishedDelegate.Remove(m_ezProfileFinishedHandle);
        ezProfile->OnEZNetProfileFinishedDelegate.Remove(m_ezNetProfileFinishedHandle);
    }
    m_ezProfileFinishedHandle = m_ezNetProfileFinishedHandle = FDelegateHandle();
    if (IOnlineSessionPtr sessions = QGameSessionCompute::GetSessionInterface())
    {
        // a completion after this actor is gone has nobody to run for
        sessions->ClearOnCreateSessionCompleteDelegate_Handle(m_createSessionCompleteHandle);
        sessions->ClearOnDestroySessionCompleteDelegate_Handle(m_destroySessionCompleteHandle);
    }
    FWorldDelegates::OnWorldCleanup.Remove(m_worldCleanupHandle);
    m_worldCleanupHandle = FDelegateHandle();
    m_agentClient.reset();
    m_metricsClient.reset();
    Super::Destroyed();
}

// Starts the beacon, the session registration and the periodic work. The beacon has to come before
// the registration timer fires, because CreateSessionSettings advertises the port the beacon is
// listening on at that moment. An existing beacon host is kept when this runs again.
void AQGameSession::RegisterServer()
{
    UWorld* world = GetWorld();
    check(world);
    if (!m_allocationBeaconHost)
    {
        m_allocationBeaconHost = world->SpawnActor<AQServerAllocationBeaconHost>();
        // The host object is spawned only for a host that listens. After a failed InitHost the
        // host actor still stays in the member, which is why GetAdvertisedBeaconPort looks at its
        // net driver and not just at the pointer.
        if (m_allocationBeaconHost && m_allocationBeaconHost->InitHost())
        {
            m_allocationBeaconHostObject = world->SpawnActor<AQServerAllocationBeaconHostObject>();
            if (m_allocationBeaconHostObject) m_allocationBeaconHost->RegisterHost(m_allocationBeaconHostObject);
        }
        // Tested so that a second beacon, made after the first was destroyed, does not add a
        // second subscription.
        if (!m_worldCleanupHandle.IsValid())
        {
            m_worldCleanupHandle = FWorldDelegates::OnWorldCleanup.AddUObject(this, &AQGameSession::OnWorldCleanup);
        }
    }
    FTimerManager& timers = world->GetTimerManager();
    // A new registration starts its retry delays from the beginning.
    m_registrationFailures = 0;
    // a delay of 0 registers at the next frame rather than never
    timers.SetTimer(m_registrationTimerHandle, this, &AQGameSession::CreateSessionSettings, FMath::Max(m_serverRegistrationDelay, 0.001f), false);
    // Takes one snapshot at once, as the repeating timer first fires only after a full
    // SnapshotSeconds. It records nothing if play has not begun yet.
    AnalyticsServerSnapshot();
    timers.SetTimer(m_snapshotTimerHandle, this, &AQGameSession::AnalyticsServerSnapshot, SnapshotSeconds, true);

    // Everything below, metrics included, is for a server with the compute module loaded; others
    // are done once registration and snapshots are scheduled.
    if (!FQXBLComputeModule::IsLoaded()) return;

    UE_LOG(LogQOnline, Log, "XBLCompute: Waiting for session assignment");
    FQXBLComputeModule::Get().WaitForSessionAssignment();
    m_agentClient = std::make_unique<QNimbrelAgentClient>();
    if (!m_agentClient->Start(m_agentPort, FApp::GetSessionId().ToString(EGuidFormats::Digits), FPaths::GameLogDir()))
    {
        UE_LOG(LogQOnline, Warning, "XBLCompute: Failed to start nimbrel agent client");
        // A null agent client marks uploads as off: both profile handlers test it. The server
        // itself carries on without the agent.
        m_agentClient.reset();
    }

    // The results are written back to the members because OnAutoTerminationTimeout reads
    // m_terminationTimeout later, when it sets its next check.
    m_initialTerminationTimeout = QGameSessionCompute::OrDefault(m_initialTerminationTimeout, 180.0f);
    m_terminationTimeout = QGameSessionCompute::OrDefault(m_terminationTimeout, 60.0f);
    m_logFlushTimeout = QGameSessionCompute::OrDefault(m_logFlushTimeout, 60.0f);

    UE_LOG(LogQOnline, Log, "XBLCompute: Starting auto-termination timer (Timeout=%.2f)", m_initialTerminationTimeout);
    // The first check is a single shot with its own, by default longer, timeout, giving players
    // time to arrive. Later checks are set by the callback with m_terminationTimeout.
    timers.SetTimer(m_terminationTimerHandle, this, &AQGameSession::OnAutoTerminationTimeout, m_initialTerminationTimeout, false);
    UE_LOG(LogQOnline, Log, "XBLCompute: Starting auto log flush timer");
    timers.SetTimer(m_logFlushTimerHandle, this, &AQGameSession::FlushLogs, m_logFlushTimeout, true);

    // An empty address or a port below 1 means metrics are not configured, so this ends without a
    // warning. A port such as 70000 or an interval of 0 is a mistaken setting and is reported
    // below.
    if (m_metricsServerAddress.IsEmpty() || m_metricsServerPort < 1) return;
    if (m_metricsServerPort > 65535 || m_metricsSendInterval < 1)
    {
        UE_LOG(LogQOnline, Warning, "Metrics: port %d or send interval %d out of range; metrics are off", m_metricsServerPort, m_metricsSendInterval);
        return;
    }
    m_metricsClient = std::make_unique<QJSonUDP>();
    if (!m_metricsClient->Initilize(m_metricsServerAddress, m_metricsServerPort, "No debug name selected"))
    {
        // Dropped on failure and the timer is never started, so SendMetrics is not scheduled
        // without a working sender.
        m_metricsClient.reset();
        UE_LOG(LogQOnline, Warning, "Metrics: Failed to initialize metrics client");
        return;
    }
    UE_LOG(LogQOnline, Log, "Metrics: Starting timer for sending metrics");
    timers.SetTimer(m_metricsTimerHandle, this, &AQGameSession::SendMetrics, static_cast<float>(m_metricsSendInterval), true);
}

// Reports the beacon's listen port for the session settings, or 0 when there is no host or its net
// driver is absent. The value is a reading of the moment: a beacon lost later does not change
// settings already built.
int32 AQGameSession::GetAdvertisedBeaconPort() const
{
    // an allocator skips a server without a beacon at once instead of failing a reservation later
    if (!m_allocationBeaconHost)
    {
        UE_LOG(LogQOnline, Warning, "AQGameSession: no allocation beacon host; advertising BEACONPORT 0");
        return 0;
    }
    if (!m_allocationBeaconHost->GetNetDriver())
    {
        UE_LOG(LogQOnline, Warning, "AQGameSession: the allocation beacon host is not listening (port %d); advertising BEACONPORT 0",
               m_allocationBeaconHost->GetListenPort());
        return 0;
    }
    return m_allocationBeaconHost->GetListenPort();
}

// Builds the settings for the current map, then takes one of three paths. A session that already
// exists is updated, one still being created is updated and its answer awaited, and a missing one
// is created. It is also the retry callback, so every attempt reads the map name, beacon port and
// demo type afresh.
void AQGameSession::CreateSessionSettings()
{
    UWorld* world = GetWorld();
    if (!world) return;
    m_sessionSettings = MakeShared<FOnlineSessionSettings>();
    FOnlineSessionSettings& settings = *m_sessionSettings;
    settings.NumPublicConnections = 8;
    settings.NumPrivateConnections = 0;
    settings.bShouldAdvertise = true;
    settings.bIsDedicated = true;
    settings.bIsLANMatch = false;
    settings.bAllowJoinInProgress = false;
    settings.bUsesStats = false;
    settings.bAllowInvites = false;
    settings.bUsesPresence = false;
    settings.bAllowJoinViaPresence = false;
    settings.bAllowJoinViaPresenceFriendsOnly = false;
    settings.bAntiCheatProtected = false;
    settings.BuildUniqueId = 0;
    const EOnlineDataAdvertisementType::Type advertised = EOnlineDataAdvertisementType::ViaOnlineService;
    settings.Set(SETTING_MAPNAME, world->GetMapName(), advertised);
    settings.Set(FName("SERVER_ID"), GetServerId(), advertised);
    settings.Set(FName("BEACONPORT"), GetAdvertisedBeaconPort(), advertised);
    settings.Set(FName("DEMO_FLAG"), static_cast<int32>(AQGameReplicationInfo::GetDemoType(this)), advertised);

    // Other net modes get the settings object but never register it with the online service.
    if (!IsNetMode(NM_DedicatedServer)) return;
    IOnlineSessionPtr sessions = QGameSessionCompute::GetSessionInterface();
    if (!sessions.IsValid()) return;
    // Removes the subscription of an earlier attempt; without this, a retry could leave two and
    // handle one answer twice.
    sessions->ClearOnCreateSessionCompleteDelegate_Handle(m_createSessionCompleteHandle);
    // a travel keeps the process's session: this map's settings go to it, as a second creation can only fail
    const FNamedOnlineSession* existing = sessions->GetNamedSession(NAME_GameSession);
    if (existing && existing->SessionState != EOnlineSessionState::Creating)
    {
        UE_LOG(LogQOnline, Log, "AQGameSession: session %s already exists; updating it with this map's settings", *NAME_GameSession.ToString());
        sessions->UpdateSession(NAME_GameSession, settings, true);
        return;
    }
    // Subscribed before CreateSession, since an answer given during that call would otherwise be
    // missed. The update path above returns without subscribing because no creation answer is due.
    m_createSessionCompleteHandle =
        sessions->AddOnCreateSessionCompleteDelegate_Handle(FOnCreateSessionCompleteDelegate::CreateUObject(this, &AQGameSession::OnCreateSessionComplete));
    if (existing)
    {
        // still being created: its answer registers the players; logins push these settings to the directory
        UE_LOG(LogQOnline, Log, "AQGameSession: session %s is still being created; waiting for it", *NAME_GameSession.ToString());
        // The last argument is false here, so the new settings are stored locally and not pushed
        // online while the creation is still under way.
        sessions->UpdateSession(NAME_GameSession, settings, false);
        return;
    }
    sessions->CreateSession(0, NAME_GameSession, settings);
}

// The command line wins when it names a non-empty id: -QServerId=alpha gives "alpha". A missing or
// empty value falls back to the computer's name.
FString AQGameSession::GetServerId()
{
    FString serverId;
    if (FParse::Value(FCommandLine::Get(), "-QServerId=", serverId) && !serverId.IsEmpty()) return serverId;
    return FString(FPlatformProcess::ComputerName());
}

// Doubles the base delay for each failure after the first, up to the cap. With a base of 5 and a
// cap of 60, failures 1 to 5 give 5, 10, 20, 40 and 60 seconds.
float AQGameSession::GetRegistrationRetryDelay(int32 failures) const
{
    // The lower bounds keep both values positive: a zero base would stay zero however often it
    // doubled, and SetTimer clears a timer given a zero rate. A cap smaller than the base wins.
    const float cap = FMath::Max(m_maxRegistrationRetryDelay, 0.001f);
    float delay = FMath::Max(m_serverRegistrationDelay, 0.001f);
    // Stopping once the cap is reached also keeps a long run of failures from overflowing the
    // float.
    for (int32 i = 1; i < failures && delay < cap; ++i) delay *= 2.0f;
    return FMath::Min(delay, cap);
}

// Handles the answer to our session's creation. Success registers the players already present;
// failure counts up and sets the registration timer for another CreateSessionSettings.
void AQGameSession::OnCreateSessionComplete(FName sessionName, bool bWasSuccessful)
{
    UE_LOG(LogQOnline, Log, "AQGameSession::OnCreateSessionComplete: sessionName=%s, bWasSuccessful=%d", *sessionName.ToString(), bWasSuccessful ? 1 : 0);
    // another session's creation (a party's, say) is not ours to retry, and ours is still to come
    if (sessionName != NAME_GameSession) return;
    IOnlineSessionPtr sessions = QGameSessionCompute::GetSessionInterface();
    if (!sessions.IsValid()) return;
    // Each attempt subscribes anew, so the handle is released whether the creation succeeded or
    // not.
    sessions->ClearOnCreateSessionCompleteDelegate_Handle(m_createSessionCompleteHandle);
    if (bWasSuccessful)
    {
        m_registrationFailures = 0;
        // players who joined before the session existed were registered with none: they take their slots now
        UWorld* world = GetWorld();
        AGameState* gameState = world ? world->GetGameState() : nullptr;
        int32 registered = 0;
        // An empty array stands in when there is no game state, so the loop simply does nothing.
        for (APlayerState* playerState : gameState ? gameState->PlayerArray : TArray<APlayerState*>())
        {
            // Bots and players without a valid unique id cannot hold a session slot.
            if (!playerState || playerState->bIsABot || !playerState->UniqueId.IsValid()) continue;
            // Skips players who are already registered, so nobody is registered twice.
            if (sessions->IsPlayerInSession(NAME_GameSession, *playerState->UniqueId.GetUniqueNetId())) continue;
            playerState->RegisterPlayerWithSession(false);
            ++registered;
        }
        // One update after the loop covers all the new registrations, instead of one for each
        // player.
        if (registered > 0) RefreshRegisteredSession();
        return;
    }
    UWorld* world = GetWorld();
    if (!world) return;
    // only the creation again: the beacon, the assignment wait, the agent and the timers stand
    ++m_registrationFailures;
    // The counter is raised first, so the first failure waits the base delay and is logged as
    // leading to attempt 2.
    const float delay = GetRegistrationRetryDelay(m_registrationFailures);
    UE_LOG(LogQOnline, Log, "AQGameSession::OnCreateSessionComplete: Registration failed. Trying to register again after %f seconds (attempt %d)", delay,
           m_registrationFailures + 1);
    world->GetTimerManager().SetTimer(m_registrationTimerHandle, this, &AQGameSession::CreateSessionSettings, delay, false);
}

// Besides registering the player, each login on a dedicated server run with -QRestartEmptyServer
// sets the restart check again from zero. A server that nobody has joined therefore never starts
// that check.
void AQGameSession::RegisterPlayer(APlayerController* newPlayer, const TSharedPtr<const FUniqueNetId>& uniqueId, bool bWasFromInvite)
{
    Super::RegisterPlayer(newPlayer, uniqueId, bWasFromInvite);
    UWorld* world = GetWorld();
    if (world && IsNetMode(NM_DedicatedServer) && FParse::Param(FCommandLine::Get(), "QRestartEmptyServer"))
    {
        UE_LOG(LogQOnline, Log, "Starting auto-restart timeout (Timeout=%.2f)", RestartCheckSeconds);
        world->GetTimerManager().SetTimer(m_restartTimerHandle, this, &AQGameSession::OnAutoRestartTimeout, RestartCheckSeconds, false);
    }
    // Runs after the base class has registered the player, so the update reflects the new player
    // list.
    RefreshRegisteredSession();
}

void AQGameSession::UnregisterPlayer(APlayerController* exitingPlayer)
{
    Super::UnregisterPlayer(exitingPlayer);
    RefreshRegisteredSession();
}

// Sends the session's stored settings again unchanged, with the online flag set, to make the
// service take up the current state. It does nothing while no session exists, as for logins before
// creation.
void AQGameSession::RefreshRegisteredSession()
{
    IOnlineSessionPtr sessions = QGameSessionCompute::GetSessionInterface();
    if (!sessions.IsValid()) return;
    if (FOnlineSessionSettings* settings = sessions->GetSessionSettings(NAME_GameSession))
    {
        sessions->UpdateSession(NAME_GameSession, *settings, true);
    }
}

// Restarts the map once no client is connected. While someone is, it sets itself again, so an
// empty server is noticed at the next check and not at the moment the last player leaves.
void AQGameSession::OnAutoRestartTimeout()
{
    UWorld* world = GetWorld();
    if (!world || !IsNetMode(NM_DedicatedServer)) return;
    const UNetDriver* driver = GetNetDriver();
    // A missing net driver counts as an empty server.
    if (driver && driver->ClientConnections.Num() > 0)
    {
        UE_LOG(LogQOnline, Log, "Starting auto-restart timeout (Timeout=%.2f)", RestartCheckSeconds);
        world->GetTimerManager().SetTimer(m_restartTimerHandle, this, &AQGameSession::OnAutoRestartTimeout, RestartCheckSeconds, false);
        return;
    }
    UE_LOG(LogQOnline, Log, "Restarting server");
    IOnlineSessionPtr sessions = QGameSessionCompute::GetSessionInterface();
    if (sessions.IsValid())
    {
        // Replaces any earlier subscription and subscribes before DestroySession, so that an
        // answer given during the call still reaches the handler.
        sessions->ClearOnDestroySessionCompleteDelegate_Handle(m_destroySessionCompleteHandle);
        m_destroySessionCompleteHandle = sessions->AddOnDestroySessionCompleteDelegate_Handle(
            FOnDestroySessionCompleteDelegate::CreateUObject(this, &AQGameSession::OnDestroySessionComplete));
        sessions->DestroySession(NAME_GameSession);
        return;
    }
    // Without a session interface no answer would come, so the travel starts directly.
    world->ServerTravel("?Restart", false);
}

void AQGameSession::OnDestroySessionComplete(FName sessionName, bool bWasSuccessful)
{
    // the restart waits for our session to be gone, not another's
    if (sessionName != NAME_GameSession) return;
    if (IOnlineSessionPtr sessions = QGameSessionCompute::GetSessionInterface())
    {
        sessions->ClearOnDestroySessionCompleteDelegate_Handle(m_destroySessionCompleteHandle);
    }
    UE_LOG(LogQOnline, Log, "AQGameSession::OnDestroySessionComplete: SessionName=%s, bWasSuccessful=%d", *sessionName.ToString(), bWasSuccessful ? 1 : 0);
    UWorld* world = GetWorld();
    if (!world || !IsNetMode(NM_DedicatedServer)) return;
    // whatever the directory said: the next map's session registers anew
    world->ServerTravel("?Restart", false);
}

// Ends a compute server that has no connections when the timer fires; otherwise it looks again
// after m_terminationTimeout. With the defaults, the checks come at 180, 240 and 300 seconds for
// as long as a client is connected each time. Players who come and go between two checks have no
// effect.
void AQGameSession::OnAutoTerminationTimeout()
{
    const UNetDriver* driver = GetNetDriver();
    if (!driver || driver->ClientConnections.Num() == 0)
    {
        FQXBLComputeModule& module = FQXBLComputeModule::Get();
        UE_LOG(LogQOnline, Log, "XBLCompute: Requesting shutdown");
        // The shutdown is requested while the module is still running; only then is the module
        // stopped and the process told to quit.
        module.RequestShutdown();
        UE_LOG(LogQOnline, Log, "XBLCompute: Shutting down");
        module.Shutdown();
        QGameSessionCompute::QuitServer();
        return;
    }
    UE_LOG(LogQOnline, Log, "XBLCompute: Starting auto-termination timer (Timeout=%.2f)", m_terminationTimeout);
    if (UWorld* world = GetWorld())
    {
        world->GetTimerManager().SetTimer(m_terminationTimerHandle, this, &AQGameSession::OnAutoTerminationTimeout, m_terminationTimeout, false);
    }
}

void AQGameSession::FlushLogs()
{
    UE_LOG(LogQOnline, Log, "XBLCompute: Flushing logs");
    if (GEngine) GEngine->Exec(GetWorld(), "FLUSHLOG", *GLog);
}

// Records a status snapshot only once play has begun and at least one player controller has a
// pawn, so idle servers send nothing. RegisterServer calls it directly and from a repeating timer.
void AQGameSession::AnalyticsServerSnapshot()
{
    DECLARE_SCOPE_CYCLE_COUNTER("AnalyticsServerSnapshot", QSTAT_AnalyticsServerSnapshot, STATGROUP_Quick);
    UWorld* world = GetWorld();
    check(world);
    if (!world->HasBegunPlay()) return;
    bool bAnyPawn = false;
    for (APlayerController* controller : world->GetPlayerControllers())
    {
        if (controller && controller->GetPawn())
        {
            bAnyPawn = true;
            break;
        }
    }
    if (!bAnyPawn) return;
    FQAnalyticsServerStatus status;
    // A status that could not be gathered is skipped whole; the timer tries again at the next
    // interval.
    if (!QAnalytics::GatherServerStatus(world, status)) return;
    FAnalyticsGDS::Get().RecordServerSnapshot(FApp::GetSessionId().ToString(EGuidFormats::Digits), status);
}

// Sends one series with the session id, player count and world time. A missing world or game state
// skips this round and leaves the timer running.
void AQGameSession::SendMetrics()
{
    UE_LOG(LogQOnline, Log, "Metrics: Sending server metrics");
    UWorld* world = GetWorld();
    if (!world)
    {
        UE_LOG(LogQOnline, Warning, "Metrics: Invalid world");
        return;
    }
    AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(world->GetGameState());
    if (!gameState)
    {
        UE_LOG(LogQOnline, Warning, "Metrics: Invalid game state");
        return;
    }
    if (!m_metricsClient) return;  // only its own timer calls this, and only with a sender
    FQMetricSeries series("server.metrics");
    series.AddSample(FQMetricSample("session_id", gameState->GetSessionId().ToString(EGuidFormats::Digits)));
    // Counts every entry of PlayerArray, without the bot and id tests that session registration
    // applies.
    series.AddSample(FQMetricSample("player_count", gameState->PlayerArray.Num()));
    series.AddSample(FQMetricSample("server_uptime", static_cast<double>(world->GetTimeSeconds())));
    m_metricsClient->SendData(series);
}

// Collects the statistics, context and log-cut files named by the profile helper and asks the
// agent to upload them together. The parameter is only logged; the paths come from the helper.
void AQGameSession::OnEZProfileFinished(const FString& statsFilename)
{
    UE_LOG(LogQOnline, Log, "XBLCompute: OnEZProfileFinished statsFilename=%s", *statsFilename);
    UQEZProfileHelper* ezProfile = QGameSessionCompute::GetEZProfile();
    if (!m_agentClient || !ezProfile) return;
    TArray<FString> files;
    for (const FString* name : {&ezProfile->m_statsProfileFilename, &ezProfile->m_contextFilename, &ezProfile->m_logCutFilename})
    {
        // A profile may leave some names empty; with all three empty, no request is made.
        if (!name->IsEmpty()) files.Add(*name);
    }
    if (files.Num() > 0) m_agentClient->RequestEZProfileUpload(files);
}

void AQGameSession::OnEZNetProfileFinished()
{
    UQEZProfileHelper* ezProfile = QGameSessionCompute::GetEZProfile();
    // Nothing is sent without an agent, a helper or a file name.
    if (!m_agentClient || !ezProfile || ezProfile->m_netProfileFilename.IsEmpty()) return;
    m_agentClient->RequestEZNetProfileUpload(ezProfile->m_netProfileFilename);
}

void AQGameSession::OnWorldCleanup(UWorld* world, bool bSessionEnded, bool bCleanupResources)
{
    // one process may hold several worlds (a listen server's tests): only ours ends our beacon
    if (world != GetWorld()) return;
    UE_LOG(LogQOnline, Log, "AQGameSession::OnWorldCleanup: bSessionEnded=%d, bCleanupResources=%d", bSessionEnded ? 1 : 0, bCleanupResources ? 1 : 0);
    // A cleanup that does not end the session, such as a seamless travel, keeps the beacon open.
    if (!bSessionEnded || !m_allocationBeaconHost) return;
    m_allocationBeaconHost->DestroyBeacon();
    // Cleared so that GetAdvertisedBeaconPort reports 0 and a later RegisterServer spawns a new
    // host.
    m_allocationBeaconHost = nullptr;
}

// The module is stopped before the quit command, as in OnAutoTerminationTimeout, but connected
// players do not delay it.
void AQGameSession::OnXBLComputeShutdown()
{
    UE_LOG(LogQOnline, Log, "Shutdown message received from XBLCompute");
    FQXBLComputeModule::Get().Shutdown();
    QGameSessionCompute::QuitServer();
}

void AQGameSession::OnXBLComputeQuarantine()
{
    UE_LOG(LogQOnline, Log, "Quarantine message received from XBLCompute");
    QGameSessionCompute::QuitServer();
}
