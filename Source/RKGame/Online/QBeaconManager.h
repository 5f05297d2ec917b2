// AQBeaconManager: builds the full mesh of peer beacons between the players' game clients, beside
// their links to the server. Every player has one, spawned and owned by the player's controller on the
// server and copied to every client:
//   server        hands the player a listen port from one process-wide table (15001..15012 by
//                 default; the game configuration's m_beaconStartPort and m_beaconEndPort, then the
//                 command line's -BeaconStartPort= and -BeaconEndPort= move it), stores the address
//                 the player reports, frees the port when the manager goes;
//   owning client asks for the port, opens an AQBeaconHost and its AQBeaconHostObject on it and reports
//                 the host's address;
//   other clients open an AQBeaconClient to the reported address.
// The server itself never opens a peer beacon. The server takes an address only in the form this
// class produces, naming the reporting player's own address and port (IsAcceptableHostUrl).
#pragma once

#include "Core/Misc/Url.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/Actor.h"
#include "Engine/TimerManager.h"
#include "Net/RemoteCall.h"

#include <functional>

class AQBeaconClient;
class AQBeaconHost;
class AQBeaconHostObject;
class FNamedOnlineSession;

class AQBeaconManager : public AActor
{
    DECLARE_CLASS(AQBeaconManager, AActor)

public:
    explicit AQBeaconManager(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;

    // ---- configuration ---------------------------------------------------------------------
    // "bBeaconNetworkingEnabled" of [/Script/RKGame.QBeaconManager] in the game configuration; true
    // when unset.
    static bool CheckBeaconNetworkingEnabled();

    // ---- lifecycle -------------------------------------------------------------------------
    void PostInitializeComponents() override;
    void Destroyed() override;

    // ---- server ----------------------------------------------------------------------------
    // Fills the process-wide port table once (the first manager of the process does), from the
    // range ReadBeaconPortSettings leaves.
    void SetupBeaconPortsMap();
    // m_beaconStartPort and m_beaconEndPort of [/Script/RKGame.QBeaconManager] in the game
    // configuration, then -BeaconStartPort= and -BeaconEndPort= of the command line, each taken when
    // it is a port (1..65535) and warned about when it is not.
    void ReadBeaconPortSettings();
    DECLARE_SERVER_RPC(ServerRequestHostBeaconPort, Reliable, WithValidation)
    DECLARE_SERVER_RPC(ServerNotifyHostObjectCreated, Reliable, WithValidation, FURL, beaconHostUrl)
    // Whether url is what InitHostBeacon would report for this manager's player: the host the
    // server sees the player's connection come from, the port it assigned, no map or portal, and only
    // the session options of a peer URL, naming that same address.
    bool IsAcceptableHostUrl(const FURL& url) const;

    // ---- owning client ---------------------------------------------------------------------
    // Sends the port request once the owner's connection exists, else retries every
    // m_beaconServerRequestDelay seconds.
    void SendBeaconPortRequest();
    void OnRep_BeaconHostPort();
    // Opens the host beacon on port and writes its address into outUrl; false when it could not.
    bool InitHostBeacon(uint16 port, FURL& outUrl);
    // Creates and registers the host object and reports url to the server.
    void InitHostObject(FURL url);
    void RegisterHostObject(AQBeaconHostObject* hostObject);
    void DestroyHostBeacon();

    // ---- other clients ---------------------------------------------------------------------
    void OnRep_BeaconHostUrl();
    // Opens the client beacon to m_beaconHostUrl (once; never towards our own host).
    void InitClientBeacon();

    // The current named online session of the first local player, or null.
    FNamedOnlineSession* FindCurrentSession() const;

    // ---- process-wide ----------------------------------------------------------------------
    // The port table: port to the owning manager's NetGUID value, 1 for a free port, in port order.
    using FBeaconPortsMap = TArray<TPair<uint16, uint32>>;
    static const FBeaconPortsMap& GetBeaconPortsMap() { return s_beaconPortsMap; }
    static constexpr uint32 FreePortOwner = 1;
    // Where this machine says it can be reached (text without port). Null: the platform's local host
    // address. In-process tests, whose clients share one machine, give each client world its own.
    using FLocalAddressResolver = std::function<FString(const UWorld*)>;
    static void SetLocalAddressResolver(FLocalAddressResolver resolver);
    // This machine's address for world, as the peers are told it.
    static FString GetLocalAddressText(const UWorld* world);
    static void ResetForTests();

    float m_beaconServerRequestDelay = 1.0f;
    float m_beaconClientInitDelay = 5.0f;
    uint16 m_beaconPort = 0;  // replicated to the owner; 0: no port
    FURL m_beaconHostUrl;     // replicated to everyone but the owner
    uint16 m_beaconStartPort = 15001;  // config and command line, see ReadBeaconPortSettings
    uint16 m_beaconEndPort = 15012;    // inclusive; config and command line as the start
    TWeakObjectPtr<AQBeaconHost> m_beaconHost;
    TWeakObjectPtr<AQBeaconHostObject> m_beaconHostObject;
    TWeakObjectPtr<AQBeaconClient> m_beaconClient;
    FTimerHandle m_serverRequestTimer;
    FTimerHandle m_clientInitTimer;

private:
    void OnWorldCleanup(UWorld* world, bool bSessionEnded, bool bCleanupResources);
    // This manager's NetGUID value in the game net driver; 0 without one.
    uint32 GetManagerNetGUID() const;
    // The host part of the owner's connection's remote address, as the server sees it.
    FString GetOwnerRemoteHost() const;

    FDelegateHandle m_worldCleanupHandle;
    static FBeaconPortsMap s_beaconPortsMap;
    static FLocalAddressResolver s_localAddressResolver;
};
