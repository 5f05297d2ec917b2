/*
 * Gives each player a beacon port from one server-wide pool, opens that player's host beacon on it
 * and connects the other clients to it. The owning client asks for a port; the server's answer
 * replicates as m_beaconPort and starts the host beacon and its host object. The client then
 * reports its URL, the server checks it and replicates it as m_beaconHostUrl to everyone but the
 * owner, and those clients open a client beacon. The port map is static, shared by all managers in
 * the process, and pairs each port with the net GUID of the manager holding it.
 */
#include "Online/QBeaconManager.h"

#include "Core/Config/ConfigCacheIni.h"
#include "Core/Logging/OutputDevice.h"
#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"
#include "Core/Strings/LexicalConversion.h"
#include "Engine/World.h"
#include "GameFramework/LocalPlayer.h"
#include "Net/NetConnection.h"
#include "Net/RemoteCallRefusal.h"
#include "Net/RemoteFunction.h"
#include "Net/NetDriver.h"
#include "Net/NetTestHooks.h"
#include "Net/PackageMapClient.h"
#include "Net/UnrealNetwork.h"
#include "Online/OnlineSessionInterface.h"
#include "Online/OnlineSessionSettings.h"
#include "Online/OnlineSubsystem.h"
#include "Online/QBeaconClient.h"
#include "Online/QBeaconHost.h"
#include "Online/QBeaconHostObject.h"
#include "Online/QOnlineSessionClient.h"
#include "Client/QLocalPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Sockets/SocketSubsystem.h"

IMPLEMENT_CLASS(AQBeaconManager, "/Script/RKGame", CLASS_None)

AQBeaconManager::FBeaconPortsMap AQBeaconManager::s_beaconPortsMap;
// When set, it replaces the whole address lookup in GetLocalAddressText.
AQBeaconManager::FLocalAddressResolver AQBeaconManager::s_localAddressResolver;

namespace
{
constexpr const char* BeaconManagerSection = "/Script/RKGame.QBeaconManager";
constexpr const char* SessionIdOption = "SessionId=";
constexpr const char* ConnectionStringOption = "ConnectionString=";
constexpr int32 MaxOptionChars = 128;

// The comma expression registers the reset while statics are initialised and then yields true,
// just to have a value to store.
const bool GResetHook = (UE::Net::AddResetForTestsHook(&AQBeaconManager::ResetForTests), true);

// A port setting found as text: taken when it is a port, else a warning naming where it came from, and
// port stays as it was.
void TakePortSetting(bool bFound, const FString& text, const char* name, const char* source, uint16& inOutPort)
{
    // A missing setting is normal and passes without a warning.
    if (!bFound) return;
    int32 value = 0;
    // Parsing into 32 bits keeps large numbers visible: 70000 fails the range test here, while a
    // direct cast to uint16 would have turned it into port 4464.
    if (LexTryParseString(value, *text) && value >= 1 && value <= 65535)
    {
        inOutPort = static_cast<uint16>(value);
        return;
    }
    UE_LOG(LogQBeacon, Warning, "%s=%s of the %s is not a port; %d is used", name, *text, source, static_cast<int32>(inOutPort));
}

// "a.b.c.d:port" or "[v6]:port" to its host part, brackets kept as FURL keeps them.
FString HostOfAddress(const FString& address)
{
    // The search runs from the end because a v6 host has colons of its own; only the last one
    // stands before the port. Text without a colon is returned whole.
    const int32 colon = address.Find(":", ESearchCase::CaseSensitive, ESearchDir::FromEnd);
    return colon == INDEX_NONE ? address : address.Left(colon);
}

// Session ids are plain tokens: nothing that could end an option or start another part of a URL.
bool IsPlainToken(const FString& text)
{
    // A token of 128 characters passes, one of 129 does not, and an empty one is refused.
    if (text.IsEmpty() || text.Len() > MaxOptionChars) return false;
    for (const char* cursor = *text; *cursor; ++cursor)
    {
        const char ch = *cursor;
        const bool bPlain = (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '-' || ch == '_' || ch == '.';
        if (!bPlain) return false;
    }
    return true;
}

FString DescribeNetGUID(uint32 value)
{
    return FString::Printf("%u", value);
}
}

AQBeaconManager::AQBeaconManager(const FObjectInitializer& init) : Super(init)
{
    // Every client needs a copy of each player's manager, since the host URL reaches it as a
    // replicated property of that copy.
    bReplicates = true;
    bAlwaysRelevant = true;
    // Work is driven by timers, remote calls and replication notifies, so no tick is needed.
    PrimaryActorTick.bCanEverTick = false;
    // A beacon URL names no map; IsAcceptableHostUrl refuses one that does.
    m_beaconHostUrl.Map.Empty();
}

void AQBeaconManager::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_beaconServerRequestDelay", &AQBeaconManager::m_beaconServerRequestDelay);
    c.Property("m_beaconClientInitDelay", &AQBeaconManager::m_beaconClientInitDelay);
    // The notify names here are the ones bound by c.Function below, so a rename has to touch both
    // places.
    c.Property("m_beaconPort", &AQBeaconManager::m_beaconPort).RepNotify("OnRep_BeaconHostPort");
    c.Property("m_beaconHostUrl", &AQBeaconManager::m_beaconHostUrl).RepNotify("OnRep_BeaconHostUrl");
    c.Property("m_beaconStartPort", &AQBeaconManager::m_beaconStartPort);
    c.Property("m_beaconEndPort", &AQBeaconManager::m_beaconEndPort);
    c.Property("m_beaconHost", &AQBeaconManager::m_beaconHost, CPF_Transient);
    c.Property("m_beaconHostObject", &AQBeaconManager::m_beaconHostObject, CPF_Transient);
    c.Property("m_beaconClient", &AQBeaconManager::m_beaconClient, CPF_Transient);
    c.Function("OnRep_BeaconHostPort", &AQBeaconManager::OnRep_BeaconHostPort);
    c.Function("OnRep_BeaconHostUrl", &AQBeaconManager::OnRep_BeaconHostUrl);
}

void AQBeaconManager::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    // The two conditions split the roles. Only the owner learns the port and opens a host; only
    // the others learn the URL and connect, so a player is not sent to his own beacon.
    DOREPLIFETIME_CONDITION(AQBeaconManager, m_beaconPort, COND_OwnerOnly);
    DOREPLIFETIME_CONDITION(AQBeaconManager, m_beaconHostUrl, COND_SkipOwner);
}

bool AQBeaconManager::CheckBeaconNetworkingEnabled()
{
    // Networking counts as enabled when there is no configuration to say otherwise.
    bool bEnabled = true;
    if (GConfig) GConfig->GetBool(BeaconManagerSection, "bBeaconNetworkingEnabled", bEnabled, GGameIni);
    return bEnabled;
}

void AQBeaconManager::SetLocalAddressResolver(FLocalAddressResolver resolver)
{
    s_localAddressResolver = std::move(resolver);
}

// Both statics outlive a world. SetupBeaconPortsMap fills only an empty map, so without this a
// test would inherit the ports and owners of the one before.
void AQBeaconManager::ResetForTests()
{
    s_beaconPortsMap.Empty();
    s_localAddressResolver = nullptr;
}

// ---------------------------------------------------------------------------------------------
// lifecycle

void AQBeaconManager::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // Both delays feed one-shot retry timers. A timer set with a delay of 0 would not fire, and
    // the retry would end there.
    check(m_beaconServerRequestDelay > 0.0f);
    check(m_beaconClientInitDelay > 0.0f);
    m_worldCleanupHandle = FWorldDelegates::OnWorldCleanup.AddUObject(this, &AQBeaconManager::OnWorldCleanup);
    // The server fills the pool before any request can be served; a client starts asking for its
    // port.
    if (HasAuthority()) SetupBeaconPortsMap();
    else SendBeaconPortRequest();
}

void AQBeaconManager::OnWorldCleanup(UWorld* world, bool bSessionEnded, bool bCleanupResources)
{
    if (world != GetWorld()) return;
    FWorldDelegates::OnWorldCleanup.Remove(m_worldCleanupHandle);
    // Clearing the handle leaves Destroyed with nothing to remove a second time.
    m_worldCleanupHandle = FDelegateHandle();
    // Unlike the beacons, which react to an ended session, the manager closes its host when
    // resources are cleaned up.
    if (bCleanupResources) DestroyHostBeacon();
}

void AQBeaconManager::Destroyed()
{
    Super::Destroyed();
    FWorldDelegates::OnWorldCleanup.Remove(m_worldCleanupHandle);
    if (UWorld* world = GetWorld())
    {
        // Either timer may still be waiting to retry and would call into this actor.
        world->GetTimerManager().ClearTimer(m_serverRequestTimer);
        world->GetTimerManager().ClearTimer(m_clientInitTimer);
    }
    // The map matters on the server alone: the port has to go back to the pool or it would be lost
    // to later players.
    if (HasAuthority())
    {
        bool bFound = false;
        for (TPair<uint16, uint32>& entry : s_beaconPortsMap)
        {
            if (entry.Key != m_beaconPort) continue;
            UE_LOG(LogQBeacon, Log, "Beacon Manager clearing up Port: %d, NetGUID: %s", static_cast<int32>(m_beaconPort),
                   *DescribeNetGUID(GetManagerNetGUID()));
            // The entry stays in the map and is only marked free, so the next request can take it.
            entry.Value = FreePortOwner;
            bFound = true;
            break;
        }
        if (!bFound)
        {
            // This is reached when no entry carries m_beaconPort, for example with an empty map.
            // The dump shows who holds which port.
            UE_LOG(LogQBeacon, Error, "Beacon Manager destroyed on Server but no port mapping found to clear, ListenPort: %d",
                   static_cast<int32>(m_beaconPort));
            UE_LOG(LogQBeacon, Log, "-- Beacon Ports Map:");
            for (const TPair<uint16, uint32>& entry : s_beaconPortsMap)
            {
                UE_LOG(LogQBeacon, Log, "-- Port: %d :: NetGUID: %s", static_cast<int32>(entry.Key), *DescribeNetGUID(entry.Value));
            }
        }
    }
    else
    {
        UE_LOG(LogQBeacon, Log, "Destroying Beacon Manager, url %s, host port %d", *m_beaconHostUrl.ToString(), static_cast<int32>(m_beaconPort));
    }
    // The host object goes first because its Destroyed withdraws its type from the host, which
    // must still exist then.
    if (AQBeaconHostObject* hostObject = m_beaconHostObject.Get())
    {
        hostObject->Destroy();
        UE_LOG(LogQBeacon, Log, "-- Beacon Host Object destroyed, url %s, host port %d", *m_beaconHostUrl.ToString(), static_cast<int32>(m_beaconPort));
    }
    // The weak pointer is null when DestroyHostBeacon already closed the host during world
    // cleanup.
    if (AQBeaconHost* host = m_beaconHost.Get())
    {
        host->DestroyBeacon();
        UE_LOG(LogQBeacon, Log, "-- Beacon Host destroyed, url %s, host port %d", *m_beaconHostUrl.ToString(), static_cast<int32>(m_beaconPort));
    }
    if (AQBeaconClient* client = m_beaconClient.Get())
    {
        client->DestroyBeacon();
        UE_LOG(LogQBeacon, Log, "-- Beacon client destroyed, url %s, host port %d", *m_beaconHostUrl.ToString(), static_cast<int32>(m_beaconPort));
    }
}

// ---------------------------------------------------------------------------------------------
// server

void AQBeaconManager::SetupBeaconPortsMap()
{
    // The first manager on the server fills the map; later ones find it filled and leave the
    // recorded owners alone. Standalone play has no peers and needs no ports.
    if (GetNetMode() == NM_Standalone || !s_beaconPortsMap.IsEmpty()) return;
    ReadBeaconPortSettings();
    UE_LOG(LogQBeacon, Log, "Server setting up beacon port map");
    if (m_beaconEndPort < m_beaconStartPort)
        UE_LOG(LogQBeacon, Warning, "Beacon ports %d..%d hold no port; no player gets a beacon port", static_cast<int32>(m_beaconStartPort),
               static_cast<int32>(m_beaconEndPort));
    // Both ends of the range count: 7800 to 7803 gives four ports. The 32-bit counter can pass the
    // end without wrapping round as a uint16 would, and 65535 itself is left out of the pool.
    for (int32 port = m_beaconStartPort; port <= static_cast<int32>(m_beaconEndPort) && port < 65535; ++port)
    {
        UE_LOG(LogQBeacon, Log, "----Server adding port: %d", port);
        s_beaconPortsMap.Add(TPair<uint16, uint32>(static_cast<uint16>(port), FreePortOwner));
    }
}

void AQBeaconManager::ReadBeaconPortSettings()
{
    FString text;
    if (GConfig)
    {
        // Arguments may be evaluated in any order, but text is passed by reference and read only
        // inside the function, after GetString has filled it.
        TakePortSetting(GConfig->GetString(BeaconManagerSection, "m_beaconStartPort", text, GGameIni), text, "m_beaconStartPort",
                        "game configuration", m_beaconStartPort);
        TakePortSetting(GConfig->GetString(BeaconManagerSection, "m_beaconEndPort", text, GGameIni), text, "m_beaconEndPort",
                        "game configuration", m_beaconEndPort);
    }
    // The command line is read last and so wins over the configuration. A value that is no port
    // changes nothing: with 7800 configured and 0 on the command line, 7800 stays.
    TakePortSetting(FParse::Value(FCommandLine::Get(), "-BeaconStartPort=", text), text, "-BeaconStartPort", "command line", m_beaconStartPort);
    TakePortSetting(FParse::Value(FCommandLine::Get(), "-BeaconEndPort=", text), text, "-BeaconEndPort", "command line", m_beaconEndPort);
}

// The manager's own net GUID stands for its player in the port map. It is 0 when there is no
// world, net driver or GUID cache.
uint32 AQBeaconManager::GetManagerNetGUID() const
{
    UWorld* world = GetWorld();
    UNetDriver* driver = world ? world->GetNetDriver() : nullptr;
    if (!driver || !driver->GuidCache) return 0;
    return driver->GuidCache->GetNetGUID(this).Value;
}

bool AQBeaconManager::ServerRequestHostBeaconPort_Validate()
{
    // The request has no arguments; the port is chosen by the server alone.
    return true;
}

void AQBeaconManager::ServerRequestHostBeaconPort_Implementation()
{
    const uint32 guid = GetManagerNetGUID();
    UE_LOG(LogQBeacon, Log, "Server got beacon request from client %s", *DescribeNetGUID(guid));
    // A pointer into the map, so that writing the owner below changes the entry itself.
    TPair<uint16, uint32>* chosen = nullptr;
    for (TPair<uint16, uint32>& entry : s_beaconPortsMap)
    {
        // a player who asks again keeps his port, even when a lower one became free meanwhile
        if (entry.Value == guid)
        {
            chosen = &entry;
            break;
        }
        // Remembers the first free port but keeps looking, since the player's own entry may come
        // later. With 7800 held by A, 7801 free and 7802 held by B, a repeated request from B
        // notes 7801 and then finds 7802; a new player C gets 7801.
        if (!chosen && entry.Value == FreePortOwner) chosen = &entry;
    }
    if (!chosen)
    {
        // the server's own shortage: the player may ask again
        UE::Net::RefuseRemoteCallUncounted(this, "ServerRequestHostBeaconPort",
                                           FString::Printf("Server couldn't find free port for network Guid: %s", *DescribeNetGUID(guid)), &LogQBeacon);
        return;
    }
    UE_LOG(LogQBeacon, Log, "Server sending port: %d to GUID: %s", static_cast<int32>(chosen->Key), *DescribeNetGUID(guid));
    // Replicates to the owning client, where OnRep_BeaconHostPort opens the host beacon.
    m_beaconPort = chosen->Key;
    chosen->Value = guid;
}

// The address as the server sees it on the player's connection, without the port. It is empty
// without a connection, and then no host URL is accepted.
FString AQBeaconManager::GetOwnerRemoteHost() const
{
    const UNetConnection* connection = GetNetConnection();
    return connection ? HostOfAddress(connection->LowLevelGetRemoteAddress()) : FString();
}

// Accepts a URL only when each part is expected: the host of the player's own connection, the port
// handed to him, no map, no portal and no options beyond the two known ones.
bool AQBeaconManager::IsAcceptableHostUrl(const FURL& url) const
{
    const FString remoteHost = GetOwnerRemoteHost();
    // Before a port has been handed out there is nothing a URL could match.
    if (remoteHost.IsEmpty() || m_beaconPort == 0) return false;
    // Hosts are compared as exact text, so another spelling of the same address is refused.
    // GetLocalAddressText has to produce the form the server sees.
    if (url.Valid == 0 || !url.Host.Equals(remoteHost, ESearchCase::CaseSensitive) || url.Port != m_beaconPort) return false;
    if (!url.Map.IsEmpty() || !url.Portal.IsEmpty()) return false;
    for (const FString& option : url.Op)
    {
        if (option.StartsWith(SessionIdOption, ESearchCase::CaseSensitive))
        {
            // Skips the ten characters of the option name: "SessionId=abc-1" leaves "abc-1" to be
            // tested.
            if (!IsPlainToken(option.Mid(FCString::Strlen(SessionIdOption)))) return false;
        }
        else if (option.StartsWith(ConnectionStringOption, ESearchCase::CaseSensitive))
        {
            // a peer URL connects to its connection string: it must name the same machine
            if (option.Mid(FCString::Strlen(ConnectionStringOption)) != "steam." + remoteHost) return false;
        }
        else
        {
            // One unknown option refuses the whole URL; it is not just dropped.
            return false;
        }
    }
    return true;
}

bool AQBeaconManager::ServerNotifyHostObjectCreated_Validate(FURL beaconHostUrl)
{
    // The URL is checked in the implementation, which can log what was expected beside what came.
    return true;
}

void AQBeaconManager::ServerNotifyHostObjectCreated_Implementation(FURL beaconHostUrl)
{
    // every other client connects to this address: only the player's own host beacon may be named
    if (!IsAcceptableHostUrl(beaconHostUrl))
    {
        UE::Net::RefuseRemoteCall(this, "ServerNotifyHostObjectCreated",
                                  FString::Printf("ServerNotifyHostObjectCreated: refused host url %s (expected host %s, port %d)",
                                                  *UE::Net::CutClientTextForLog(beaconHostUrl.ToString()), *UE::Net::CutClientTextForLog(GetOwnerRemoteHost()),
                                                  static_cast<int32>(m_beaconPort)),
                                  &LogQBeacon);
        // m_beaconHostUrl keeps its old value, so the other clients hear nothing of a refused URL.
        return;
    }
    UE_LOG(LogQBeacon, Log, "ServerNotifyHostObjectCreated");
    // From here the URL replicates to the other clients and triggers OnRep_BeaconHostUrl there.
    m_beaconHostUrl = beaconHostUrl;
}

// ---------------------------------------------------------------------------------------------
// owning client

void AQBeaconManager::SendBeaconPortRequest()
{
    if (GetNetMode() == NM_Standalone) return;
    // The remote call needs a connection, which may not be there yet when PostInitializeComponents
    // makes the first attempt.
    if (GetNetConnection())
    {
        UE_LOG(LogQBeacon, Log, "Sending beacon request to server");
        ServerRequestHostBeaconPort();
        return;
    }
    if (UWorld* world = GetWorld())
    {
        // One-shot: each failed attempt arms the next, and the retries end once a request is sent
        // or the manager is destroyed.
        world->GetTimerManager().SetTimer(m_serverRequestTimer, this, &AQBeaconManager::SendBeaconPortRequest, m_beaconServerRequestDelay, false);
    }
}

void AQBeaconManager::OnRep_BeaconHostPort()
{
    UE_LOG(LogQBeacon, Log, "Client got beacon port %d from server", static_cast<int32>(m_beaconPort));
    FURL url;
    // The host object is created only for a host that listens. InitHostBeacon fills url, and
    // InitHostObject passes the same URL on to the server.
    if (InitHostBeacon(m_beaconPort, url)) InitHostObject(url);
    else UE_LOG(LogQBeacon, Error, "Failed to initialize beacon host at port: %d", static_cast<int32>(m_beaconPort));
}

FString AQBeaconManager::GetLocalAddressText(const UWorld* world)
{
    if (s_localAddressResolver) return s_localAddressResolver(world);
    // a server on this same machine sees the client come from the loopback address, not from the
    // machine's own
    const UNetDriver* driver = world ? world->GetNetDriver() : nullptr;
    const FString serverHost = driver && driver->ServerConnection ? driver->ServerConnection->GetRemoteHost() : FString();
    // Any address of the loopback range is reduced to this one text. The server compares it with
    // the remote host of the player's connection, so the machine's outside address would be
    // refused.
    if (serverHost.StartsWith("127.", ESearchCase::CaseSensitive)) return FString("127.0.0.1");
    ISocketSubsystem* sockets = ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM);
    // An empty result means the address could not be found.
    if (!sockets) return FString();
    bool bCanBindAll = false;
    // The false leaves the port out of the text; it travels separately in the URL.
    return sockets->GetLocalHostAddr(*GLog, bCanBindAll)->ToString(false);
}

// Returns true only when the host listens, with outUrl then holding the address for the peers. On
// false the caller must not use outUrl.
bool AQBeaconManager::InitHostBeacon(uint16 port, FURL& outUrl)
{
    if (!CheckBeaconNetworkingEnabled())
    {
        UE_LOG(LogQBeacon, Log, "InitHostBeacon: Beacon networking is disabled");
        return false;
    }
    // A manager opens one host; a further port notification while it exists is refused and does
    // not move it.
    if (m_beaconHost.IsValid())
    {
        UE_LOG(LogQBeacon, Error, "InitHostBeacon: Beacon host already created");
        return false;
    }
    UE_LOG(LogQBeacon, Log, "InitHostBeacon: Creating Beacon host");
    UWorld* world = GetWorld();
    check(world);
    AQBeaconHost* host = world->SpawnActor<AQBeaconHost>();
    check(host);
    // Stored before InitHost, so DestroyHostBeacon and Destroyed also reach a host that failed to
    // listen.
    m_beaconHost = host;
    const FString localAddress = GetLocalAddressText(world);
    host->ListenPort = port;
    // listen where we tell the peers we are
    host->ListenAddress = localAddress;
    // Set before InitHost because the net driver is created under this name. Peers derive the same
    // name from the port.
    host->NetDriverName = FName(*QMakeBeaconTypeName(port));
    UE_LOG(LogQBeacon, Log, "InitHostBeacon: Initializing Beacon host");
    if (!host->InitHost())
    {
        UE_LOG(LogQBeacon, Error, "InitHostBeacon: Failed to initialize host at port: %d", static_cast<int32>(port));
        return false;
    }
    // Host and port are the two values IsAcceptableHostUrl compares on the server.
    outUrl.Host = localAddress;
    outUrl.Port = port;
    outUrl.Map.Empty();
    IOnlineSubsystem* online = IOnlineSubsystem::Get();
    IOnlineSessionPtr sessions = online ? online->GetSessionInterface() : IOnlineSessionPtr();
    FNamedOnlineSession* session = sessions.IsValid() ? FindCurrentSession() : nullptr;
    // A session can turn the plain address into its own peer URL. Without one the host still works
    // and the URL stays just host and port. A session is only ever found when sessions is valid,
    // so it needs no second test.
    if (session) sessions->GetLocalPeerUrl(session->SessionName, outUrl);
    else UE_LOG(LogQBeacon, Log, "InitHostBeacon: Unable to get local peer url at port: %d, no session", static_cast<int32>(port));
    UE_LOG(LogQBeacon, Log, "InitHostBeacon: Beacon host address: %s", *outUrl.ToString());
    return true;
}

void AQBeaconManager::InitHostObject(FURL url)
{
    // A manager serves one side: the owner's copy holds a host, the other clients' copies hold a
    // client beacon.
    check(!m_beaconClient.IsValid());
    if (!m_beaconHost.IsValid()) return;
    UWorld* world = GetWorld();
    AQBeaconHostObject* hostObject = world->SpawnActor<AQBeaconHostObject>();
    check(hostObject);
    m_beaconHostObject = hostObject;
    // The type name has to carry the port before registration, or the host would know the object
    // as "QBeacon_0" and joining peers would not match it.
    hostObject->SetHostPort(static_cast<uint16>(url.Port));
    RegisterHostObject(hostObject);
    // Comes last, because other clients start connecting once the server has passed the URL on,
    // and the host object must be registered by then.
    ServerNotifyHostObjectCreated(url);
}

void AQBeaconManager::RegisterHostObject(AQBeaconHostObject* hostObject)
{
    AQBeaconHost* host = m_beaconHost.Get();
    if (!host)
    {
        UE_LOG(LogQBeacon, Warning, "RegisterHostObject: Beacon host not created yet");
        return;
    }
    host->RegisterHost(hostObject);
}

void AQBeaconManager::DestroyHostBeacon()
{
    AQBeaconHost* host = m_beaconHost.Get();
    if (!host) return;
    UE_LOG(LogQBeacon, Log, "DestroyHostBeacon: Destroying host beacon");
    host->DestroyBeacon();
    // With the pointer cleared, a later call does nothing and InitHostBeacon may create a host
    // again.
    m_beaconHost = nullptr;
}

// ---------------------------------------------------------------------------------------------
// other clients

void AQBeaconManager::OnRep_BeaconHostUrl()
{
    UE_LOG(LogQBeacon, Log, "OnRep_BeaconHostUrl");
    InitClientBeacon();
}

// Reached from the URL notification and again from its own retry timer, so it has to cope with
// being called more than once.
void AQBeaconManager::InitClientBeacon()
{
    // An existing client beacon is kept even when a new URL arrives, and a manager that hosts does
    // not connect.
    if (m_beaconClient.IsValid() || m_beaconHost.IsValid()) return;
    // The session may rewrite this copy, while m_beaconHostUrl stays untouched as the input for
    // the next attempt.
    FURL url = m_beaconHostUrl;
    IOnlineSubsystem* online = IOnlineSubsystem::Get();
    IOnlineSessionPtr sessions = online ? online->GetSessionInterface() : IOnlineSessionPtr();
    FNamedOnlineSession* session = sessions.IsValid() ? FindCurrentSession() : nullptr;
    if (session)
    {
        bool bWait = false;
        // There are three outcomes: true gives a URL to connect to, false with bWait set means try
        // again later, and false without it gives up.
        if (sessions->GetRemotePeerUrl(session->SessionName, m_beaconHostUrl, url, bWait))
        {
            UE_LOG(LogQBeacon, Log, "InitClientBeacon creating beacon client");
        }
        else if (bWait)
        {
            UE_LOG(LogQBeacon, Log, "InitClientBeacon() %s is waiting until remote peer will be available, port: %d", *GetName(), m_beaconHostUrl.Port);
            // One-shot: the next call asks the session afresh and arms the timer again if the peer
            // is still not available.
            GetWorld()->GetTimerManager().SetTimer(m_clientInitTimer, this, &AQBeaconManager::InitClientBeacon, m_beaconClientInitDelay, false);
            return;
        }
        else
        {
            UE_LOG(LogQBeacon, Error, "InitClientBeacon: Unable to get remote peer url for %s", *url.ToString());
            // No retry is set here; only another URL notification leads to a new attempt.
            return;
        }
    }
    else
    {
        // Without a session the replicated URL is used as it came from the host.
        UE_LOG(LogQBeacon, Log, "InitClientBeacon: no session");
        UE_LOG(LogQBeacon, Log, "InitClientBeacon creating beacon client");
    }
    AQBeaconClient* client = GetWorld()->SpawnActor<AQBeaconClient>();
    check(client);
    m_beaconClient = client;
    // Must come before InitClient, since the connection uses the driver name, and the host takes
    // only a client whose type carries its own port.
    QSetBeaconNetDriverName(client, static_cast<uint16>(url.Port));
    UE_LOG(LogQBeacon, Log, "InitClientBeacon connecting to %s", *url.ToString());
    client->InitClient(url);
}

// Walks from the first local controller to its local player, then to the session client and its
// current session. Each gap logs its own message and returns null, which both callers take as a
// reason to go on with the plain address.
FNamedOnlineSession* AQBeaconManager::FindCurrentSession() const
{
    UWorld* world = GetWorld();
    AQPlayerController* controller = world ? AQPlayerController::GetFirstLocalPlayerController(world) : nullptr;
    if (!controller || !controller->Player)
    {
        UE_LOG(LogQBeacon, Error, "Unable to get current session, no local player");
        return nullptr;
    }
    // The cast also fails for a player that is a net connection and not a local player.
    const UQLocalPlayer* localPlayer = Cast<UQLocalPlayer>(controller->Player);
    if (!localPlayer)
    {
        UE_LOG(LogQBeacon, Error, "Unable to get current session, no player");
        return nullptr;
    }
    const UQOnlineSessionClient* sessionClient = localPlayer->GetOnlineSessionClient();
    if (!sessionClient)
    {
        UE_LOG(LogQBeacon, Error, "Unable to get current session, no online session client");
        return nullptr;
    }
    FNamedOnlineSession* session = sessionClient->GetCurrentSession();
    if (!session) UE_LOG(LogQBeacon, Error, "Unable to get current session, no online session");
    return session;
}
