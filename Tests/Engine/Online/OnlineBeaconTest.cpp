#include "Core/Logging/LogCapture.h"
#include "Core/Config/ConfigCacheIni.h"
#include "Core/Misc/CommandLine.h"
#include "Engine/Net/RawPacketHelpers.h"
#include "Engine/Net/TransportTestHelpers.h"
#include "Engine/World.h"
#include "Net/NetConnection.h"
#include "Net/NetDriver.h"
#include "Net/NetTestHooks.h"
#include "Net/NetTransportFactory.h"
#include "Net/RemoteCall.h"
#include "Net/Transport/LoopbackNetwork.h"
#include "Net/Transport/LoopbackTransport.h"
#include "Online/OnlineBeaconClient.h"
#include "Online/OnlineBeaconHost.h"
#include "Online/OnlineBeaconHostObject.h"
#include "Online/OnlineSubsystem.h"
#include "TestUtilities/EngineConfigScope.h"

#include <gtest/gtest.h>

#include <memory>

// A beacon with one call each way; each copy records what ran on it.
class ATestBeaconClient : public AOnlineBeaconClient
{
    DECLARE_CLASS(ATestBeaconClient, AOnlineBeaconClient)

public:
    explicit ATestBeaconClient(const FObjectInitializer& init) : Super(init) {}
    FString GetBeaconType() const override { return m_beaconType; }
    void OnConnected() override { m_events.Add("Connected"); }
    void OnFailure() override
    {
        m_events.Add("Failure");
        Super::OnFailure();
    }

    DECLARE_SERVER_RPC(ServerRequest, Reliable, WithValidation, int32, value)
    DECLARE_CLIENT_RPC(ClientResponse, Reliable, int32, value, FString, text)

    FString m_beaconType = "TestBeacon";
    TArray<FString> m_events;
};

bool ATestBeaconClient::ServerRequest_Validate(int32 value)
{
    return value >= 0;
}

void ATestBeaconClient::ServerRequest_Implementation(int32 value)
{
    m_events.Add(FString::Printf("ServerRequest %d", value));
    ClientResponse(value * 2, "granted");
}

void ATestBeaconClient::ClientResponse_Implementation(int32 value, FString text)
{
    m_events.Add(FString::Printf("ClientResponse %d %s", value, *text));
}

class ATestBeaconHostObject : public AOnlineBeaconHostObject
{
    DECLARE_CLASS(ATestBeaconHostObject, AOnlineBeaconHostObject)

public:
    explicit ATestBeaconHostObject(const FObjectInitializer& init) : Super(init)
    {
        BeaconTypeName = "TestBeacon";
        ClientBeaconActorClass = ATestBeaconClient::StaticClass();
    }
    void OnClientConnected(AOnlineBeaconClient* newClientActor, UNetConnection* clientConnection) override
    {
        m_connected.Add(Cast<ATestBeaconClient>(newClientActor));
        m_connections.Add(clientConnection);
    }
    void NotifyClientDisconnected(AOnlineBeaconClient* leavingClientActor) override
    {
        m_disconnected.Add(leavingClientActor ? leavingClientActor->GetName() : FString("None"));
        Super::NotifyClientDisconnected(leavingClientActor);
    }

    TArray<ATestBeaconClient*> m_connected;
    TArray<UNetConnection*> m_connections;
    TArray<FString> m_disconnected;
};

IMPLEMENT_CLASS(ATestBeaconClient, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(ATestBeaconHostObject, "/Script/EngineTests", CLASS_None)

namespace
{
constexpr float FrameSeconds = 1.0f / 30.0f;
constexpr int32 HostPort = 15000;
constexpr const char* HostAddress = "beaconhost";

class OnlineBeaconTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UE::Net::ResetForTests();
        m_network = std::make_unique<FLoopbackNetwork>(3);
        FNetTransportFactory::SetLoopbackNetwork(m_network.get());
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Maps/BeaconTest");
        FURL url;
        url.Map = "/Game/Maps/BeaconTest";
        m_world->InitializeActorsForPlay(url);
        m_world->BeginPlay();
    }

    void TearDown() override
    {
        m_world->DestroyWorld();
        m_world = nullptr;
        CollectGarbage();
        FNetTransportFactory::SetLoopbackNetwork(nullptr);
        m_network.reset();
        UE::Net::ResetForTests();
        IOnlineSubsystem::ShutdownAll();
    }

    void Tick(int32 frames = 1)
    {
        for (int32 i = 0; i < frames; ++i)
        {
            m_network->AdvanceTime(FrameSeconds);
            m_world->Tick(LEVELTICK_All, FrameSeconds);
            m_network->Pump();
        }
    }

    // silentTimeout > 0: the beacon's BeaconConnectionTimeout, set before it starts.
    AOnlineBeaconHost* StartHost(int32 port = HostPort, float silentTimeout = 0.0f)
    {
        AOnlineBeaconHost* host = m_world->SpawnActor<AOnlineBeaconHost>();
        if (silentTimeout > 0.0f) host->BeaconConnectionTimeout = silentTimeout;
        host->ListenAddress = HostAddress;
        host->ListenPort = port;
        if (!host->InitHost()) return nullptr;
        m_hostObject = m_world->SpawnActor<ATestBeaconHostObject>();
        EXPECT_TRUE(host->RegisterHost(m_hostObject));
        return host;
    }

    ATestBeaconClient* StartClient(int32 port = HostPort, const char* beaconType = "TestBeacon", float silentTimeout = 0.0f)
    {
        ATestBeaconClient* client = m_world->SpawnActor<ATestBeaconClient>();
        client->m_beaconType = beaconType;
        if (silentTimeout > 0.0f) client->BeaconConnectionTimeout = silentTimeout;
        FURL url(nullptr, *FString::Printf("%s:%d", HostAddress, port), TRAVEL_Absolute);
        EXPECT_TRUE(client->InitClient(url));
        return client;
    }

    // Ticks until the client's link is open (or a second went by).
    void TickUntilOpen(ATestBeaconClient* client)
    {
        for (int32 i = 0; i < 30 && client->GetConnectionState() != EBeaconConnectionState::Open; ++i) Tick();
        Tick();
    }

    std::unique_ptr<FLoopbackNetwork> m_network;
    UWorld* m_world = nullptr;
    ATestBeaconHostObject* m_hostObject = nullptr;
    FLogCapture m_log;
};
}

TEST_F(OnlineBeaconTest, HostListensOnItsOwnDriverWithTheDefinitionAndPeerFlag)
{
    struct FCase
    {
        const char* definition;  // null: the default
        bool bPeer;
    };
    const FCase cases[] = {{nullptr, false}, {"BeaconP2PNetDriver", true}};
    int32 port = HostPort;
    for (const FCase& c : cases)
    {
        AOnlineBeaconHost* host = m_world->SpawnActor<AOnlineBeaconHost>();
        host->ListenAddress = HostAddress;
        host->ListenPort = port++;
        host->NetDriverName = FName("QBeacon_15000");
        if (c.definition) host->NetDriverDefinitionName = FName(c.definition);
        host->bIsPeer = c.bPeer;
        ASSERT_TRUE(host->InitHost());
        UNetDriver* driver = host->NetDriver;
        ASSERT_NE(driver, nullptr);
        EXPECT_TRUE(driver->IsServer());
        EXPECT_EQ(driver->NetDriverDefinition, FName(c.definition ? c.definition : "BeaconNetDriver"));
        EXPECT_EQ(driver->bIsPeer, c.bPeer);
        EXPECT_TRUE(driver->NetDriverName.ToString().StartsWith("BeaconDriver"));
        // the beacon goes by the driver it made
        EXPECT_EQ(host->NetDriverName, driver->NetDriverName);
        EXPECT_EQ(host->GetNetDriver(), driver);
        EXPECT_EQ(host->GetListenPort(), port - 1);
        EXPECT_EQ(host->GetBeaconState(), EBeaconState::AllowRequests);
        // the world's own net driver is not the beacon's
        EXPECT_EQ(m_world->GetNetDriver(), nullptr);
        EXPECT_EQ(driver->GetWorld(), m_world);
        EXPECT_EQ(host->GetNetMode(), NM_ListenServer);
    }
    EXPECT_EQ(m_world->GetNetMode(), NM_Standalone);
}

TEST_F(OnlineBeaconTest, PortZeroPicksAFreePort)
{
    AOnlineBeaconHost* host = StartHost(0);
    ASSERT_NE(host, nullptr);
    EXPECT_GT(host->GetListenPort(), 0);
    ATestBeaconClient* client = StartClient(host->GetListenPort());
    TickUntilOpen(client);
    EXPECT_EQ(client->m_events, TArray<FString>({"Connected"}));
}

TEST_F(OnlineBeaconTest, ListenPortComesFromTheCommandLine)
{
    const FString saved = FCommandLine::Get();
    FCommandLine::Set(*(saved + " -BeaconPort=15123"));
    AOnlineBeaconHost* host = m_world->SpawnActor<AOnlineBeaconHost>();
    EXPECT_EQ(host->ListenPort, 15000);  // the configured default until InitHost
    host->ListenAddress = HostAddress;
    const bool bListening = host->InitHost();
    FCommandLine::Set(*saved);
    ASSERT_TRUE(bListening);
    EXPECT_EQ(host->GetListenPort(), 15123);
}

TEST_F(OnlineBeaconTest, ListenPortComesFromTheEngineConfiguration)
{
    FEngineConfigScope configScope("BeaconTestEngine.ini");
    FConfigCacheIni& config = configScope.Config();
    config.SetInt("/Script/OnlineSubsystemUtils.OnlineBeaconHost", "ListenPort", 15077, GEngineIni);
    AOnlineBeaconHost* configured = m_world->SpawnActor<AOnlineBeaconHost>();
    config.SetInt("/Script/OnlineSubsystemUtils.OnlineBeaconHost", "ListenPort", 99999, GEngineIni);
    AOnlineBeaconHost* outOfRange = m_world->SpawnActor<AOnlineBeaconHost>();
    configScope.Restore();
    EXPECT_EQ(configured->ListenPort, 15077);
    EXPECT_EQ(outOfRange->ListenPort, 15000);
}

TEST_F(OnlineBeaconTest, TimeoutsComeFromTheEngineConfiguration)
{
    FEngineConfigScope configScope("BeaconTestEngine.ini");
    FConfigCacheIni& config = configScope.Config();
    config.SetFloat("/Script/OnlineSubsystemUtils.OnlineBeacon", "BeaconConnectionInitialTimeout", 7.5f, GEngineIni);
    config.SetFloat("/Script/OnlineSubsystemUtils.OnlineBeacon", "BeaconConnectionTimeout", 12.0f, GEngineIni);
    AOnlineBeaconHost* configured = m_world->SpawnActor<AOnlineBeaconHost>();
    config.SetFloat("/Script/OnlineSubsystemUtils.OnlineBeacon", "BeaconConnectionTimeout", -1.0f, GEngineIni);
    ATestBeaconClient* negative = m_world->SpawnActor<ATestBeaconClient>();
    configScope.Restore();
    EXPECT_FLOAT_EQ(configured->BeaconConnectionInitialTimeout, 7.5f);
    EXPECT_FLOAT_EQ(configured->BeaconConnectionTimeout, 12.0f);
    EXPECT_FLOAT_EQ(negative->BeaconConnectionTimeout, 45.0f);
}

TEST_F(OnlineBeaconTest, ASilentLinkClosesAfterTheBeaconTimeoutAndAQuietOneStays)
{
    constexpr float SilentTimeout = 3.0f;
    AOnlineBeaconHost* host = StartHost(HostPort, SilentTimeout);
    ASSERT_NE(host, nullptr);
    ATestBeaconClient* client = StartClient(HostPort, "TestBeacon", SilentTimeout);
    // both drivers run with the beacon's time-outs, not the game's
    for (UNetDriver* driver : {host->NetDriver, client->NetDriver})
    {
        EXPECT_FLOAT_EQ(driver->GetTransport()->GetSettings().ConnectionTimeout, SilentTimeout);
        EXPECT_FLOAT_EQ(driver->GetTransport()->GetSettings().InitialConnectTimeout, client->BeaconConnectionInitialTimeout);
    }
    TickUntilOpen(client);
    ASSERT_EQ(client->GetConnectionState(), EBeaconConnectionState::Open);
    ASSERT_EQ(m_hostObject->m_connected.Num(), 1);
    const FString hostCopyName = m_hostObject->m_connected[0]->GetName();

    // nothing to say for longer than the time-out: the link is quiet, not silent, and stays
    Tick(static_cast<int32>(2.0f * SilentTimeout / FrameSeconds));
    EXPECT_EQ(client->GetConnectionState(), EBeaconConnectionState::Open);
    EXPECT_TRUE(m_hostObject->m_disconnected.IsEmpty());

    // the host stops answering: just before the time-out the link still stands, just after it is gone
    ASSERT_TRUE(m_network->SetReachable(HostAddress, HostPort, false));
    Tick(static_cast<int32>((SilentTimeout - 0.5f) / FrameSeconds));
    EXPECT_EQ(client->GetConnectionState(), EBeaconConnectionState::Open);
    Tick(static_cast<int32>(1.0f / FrameSeconds));
    EXPECT_EQ(client->m_events, TArray<FString>({"Connected", "Failure"}));
    EXPECT_EQ(client->GetConnectionState(), EBeaconConnectionState::Invalid);
    EXPECT_EQ(client->NetDriver, nullptr);
    EXPECT_EQ(m_hostObject->m_disconnected, TArray<FString>({hostCopyName}));
    EXPECT_TRUE(host->GetClientActors().IsEmpty());
}

TEST_F(OnlineBeaconTest, SecondHostOnATakenPortFails)
{
    ASSERT_NE(StartHost(), nullptr);
    AOnlineBeaconHost* second = m_world->SpawnActor<AOnlineBeaconHost>();
    second->ListenAddress = HostAddress;
    second->ListenPort = HostPort;
    EXPECT_FALSE(second->InitHost());
    EXPECT_EQ(second->NetDriver, nullptr);
    EXPECT_TRUE(m_log.Contains("Failed to init net driver ListenPort: 15000", "LogBeacon", ELogVerbosity::Error));
}

TEST_F(OnlineBeaconTest, ClientConnectsAndCallsRunBothWays)
{
    AOnlineBeaconHost* host = StartHost();
    ASSERT_NE(host, nullptr);
    ATestBeaconClient* client = StartClient();
    EXPECT_EQ(client->GetConnectionState(), EBeaconConnectionState::Pending);
    EXPECT_EQ(client->GetNetMode(), NM_Client);
    TickUntilOpen(client);

    ASSERT_EQ(client->GetConnectionState(), EBeaconConnectionState::Open);
    EXPECT_EQ(client->m_events, TArray<FString>({"Connected"}));
    ASSERT_EQ(m_hostObject->m_connected.Num(), 1);
    ATestBeaconClient* hostCopy = m_hostObject->m_connected[0];
    ASSERT_NE(hostCopy, nullptr);
    EXPECT_NE(hostCopy, client);
    EXPECT_EQ(host->GetClientActors(), TArray<AOnlineBeaconClient*>({hostCopy}));
    EXPECT_EQ(hostCopy->GetBeaconOwner(), m_hostObject);
    EXPECT_EQ(hostCopy->GetConnectionState(), EBeaconConnectionState::Open);
    EXPECT_EQ(hostCopy->GetNetDriver(), host->NetDriver);
    EXPECT_EQ(hostCopy->NetDriverName, host->NetDriverName);
    EXPECT_EQ(m_hostObject->m_connections[0], hostCopy->GetNetConnection());
    EXPECT_EQ(m_hostObject->GetBeaconHost(), host);
    // one pair: both copies have the same network id on the link
    const FNetworkGUID guid = host->NetDriver->GuidCache->GetNetGUID(hostCopy);
    ASSERT_TRUE(guid.IsValid());
    EXPECT_EQ(client->NetDriver->GuidCache->GetObjectFromNetGUID(guid), client);
    EXPECT_EQ(client->Role, ROLE_SimulatedProxy);
    EXPECT_EQ(hostCopy->Role, ROLE_Authority);
    // beacon links are not players
    EXPECT_EQ(hostCopy->GetNetConnection()->PlayerController, nullptr);
    EXPECT_EQ(client->NetDriver->ServerConnection->PlayerController, nullptr);

    client->ServerRequest(21);
    Tick(3);
    EXPECT_EQ(hostCopy->m_events, TArray<FString>({"ServerRequest 21"}));
    EXPECT_EQ(client->m_events, TArray<FString>({"Connected", "ClientResponse 42 granted"}));

    // a call that fails its validation runs nowhere and ends the link
    client->ServerRequest(-1);
    Tick(3);
    EXPECT_EQ(hostCopy->m_events.Num(), 1);
    EXPECT_TRUE(m_log.Contains("validation failed", "LogNetRPC", ELogVerbosity::Warning));
}

TEST_F(OnlineBeaconTest, BeaconActorsStayOffTheGameDriver)
{
    AOnlineBeaconHost* host = StartHost();
    ASSERT_NE(host, nullptr);
    ATestBeaconClient* client = StartClient();
    TickUntilOpen(client);
    ASSERT_EQ(m_hostObject->m_connected.Num(), 1);
    // their calls go through the beacon's driver whatever the world's mode
    EXPECT_NE(client->GetNetDriver(), m_world->GetNetDriver());
    EXPECT_EQ(client->GetNetDriver(), client->NetDriver);
    EXPECT_FALSE(client->NetDriver->IsServer());
    EXPECT_EQ(host->NetDriver->GetOwningConnection(m_hostObject->m_connected[0]), m_hostObject->m_connections[0]);
    EXPECT_EQ(client->NetDriver->GetOwningConnection(client), client->NetDriver->ServerConnection);
}

TEST_F(OnlineBeaconTest, JoinOfAnUnservedTypeIsRefused)
{
    AOnlineBeaconHost* host = StartHost();
    ASSERT_NE(host, nullptr);
    ATestBeaconClient* client = StartClient(HostPort, "OtherBeacon");
    Tick(10);
    EXPECT_EQ(client->m_events, TArray<FString>({"Failure"}));
    EXPECT_EQ(client->GetConnectionState(), EBeaconConnectionState::Invalid);
    EXPECT_EQ(client->NetDriver, nullptr);
    EXPECT_TRUE(m_hostObject->m_connected.IsEmpty());
    EXPECT_TRUE(host->GetClientActors().IsEmpty());
    EXPECT_TRUE(m_log.Contains("no host object serves it", "LogBeacon"));
    EXPECT_EQ(host->GetHost("OtherBeacon"), nullptr);
    EXPECT_EQ(host->GetHost("TestBeacon"), m_hostObject);
    EXPECT_EQ(host->GetHost("testbeacon"), nullptr);
}

TEST_F(OnlineBeaconTest, PausedHostRefusesNewClients)
{
    AOnlineBeaconHost* host = StartHost();
    ASSERT_NE(host, nullptr);
    host->PauseBeaconRequests(true);
    EXPECT_EQ(host->GetBeaconState(), EBeaconState::DenyRequests);
    ATestBeaconClient* refused = StartClient();
    Tick(10);
    EXPECT_EQ(refused->m_events, TArray<FString>({"Failure"}));
    EXPECT_TRUE(m_hostObject->m_connected.IsEmpty());

    host->PauseBeaconRequests(false);
    ATestBeaconClient* accepted = StartClient();
    TickUntilOpen(accepted);
    EXPECT_EQ(accepted->m_events, TArray<FString>({"Connected"}));
    EXPECT_EQ(m_hostObject->m_connected.Num(), 1);
}

TEST_F(OnlineBeaconTest, RegisterAndUnregisterHostObjects)
{
    AOnlineBeaconHost* host = StartHost();
    ASSERT_NE(host, nullptr);
    ATestBeaconHostObject* duplicate = m_world->SpawnActor<ATestBeaconHostObject>();
    EXPECT_FALSE(host->RegisterHost(duplicate));
    EXPECT_TRUE(m_log.Contains("Beacon host type TestBeacon already exists", "LogBeacon", ELogVerbosity::Warning));
    EXPECT_TRUE(host->RegisterHost(m_hostObject));  // again: no change
    host->UnregisterHost("TestBeacon");
    EXPECT_EQ(host->GetHost("TestBeacon"), nullptr);
    EXPECT_TRUE(host->RegisterHost(duplicate));
    EXPECT_EQ(host->GetHost("TestBeacon"), duplicate);
    EXPECT_EQ(duplicate->GetOwner(), host);
}

TEST_F(OnlineBeaconTest, HostDisconnectingAClientFailsItsBeacon)
{
    AOnlineBeaconHost* host = StartHost();
    ASSERT_NE(host, nullptr);
    ATestBeaconClient* client = StartClient();
    TickUntilOpen(client);
    ASSERT_EQ(m_hostObject->m_connected.Num(), 1);
    ATestBeaconClient* hostCopy = m_hostObject->m_connected[0];
    const FString hostCopyName = hostCopy->GetName();

    m_hostObject->DisconnectClient(hostCopy);
    Tick(5);
    EXPECT_EQ(m_hostObject->m_disconnected, TArray<FString>({hostCopyName}));
    EXPECT_TRUE(host->GetClientActors().IsEmpty());
    EXPECT_TRUE(hostCopy->IsPendingKillPending());
    EXPECT_EQ(client->m_events, TArray<FString>({"Connected", "Failure"}));
    EXPECT_EQ(client->NetDriver, nullptr);
}

TEST_F(OnlineBeaconTest, ClientDestroyingItsBeaconDropsTheHostCopy)
{
    AOnlineBeaconHost* host = StartHost();
    ASSERT_NE(host, nullptr);
    ATestBeaconClient* client = StartClient();
    TickUntilOpen(client);
    ASSERT_EQ(m_hostObject->m_connected.Num(), 1);
    client->DestroyBeacon();
    EXPECT_TRUE(client->IsPendingKillPending());
    Tick(5);
    // a beacon closed on purpose does not report a failure
    EXPECT_EQ(client->m_events, TArray<FString>({"Connected"}));
    EXPECT_EQ(m_hostObject->m_disconnected.Num(), 1);
    EXPECT_TRUE(host->GetClientActors().IsEmpty());

    host->DestroyBeacon();
    EXPECT_EQ(host->NetDriver, nullptr);
    EXPECT_TRUE(host->IsPendingKillPending());
}

TEST_F(OnlineBeaconTest, ConnectingToNoHostFailsAfterTheConnectTimeout)
{
    ATestBeaconClient* client = StartClient(HostPort + 7);
    client->BeaconConnectionInitialTimeout = 2.0f;
    const int32 framesBeforeTimeout = static_cast<int32>(1.9f / FrameSeconds);
    Tick(framesBeforeTimeout);
    EXPECT_TRUE(client->m_events.IsEmpty());
    EXPECT_EQ(client->GetConnectionState(), EBeaconConnectionState::Pending);
    Tick(6);
    EXPECT_EQ(client->m_events, TArray<FString>({"Failure"}));
    EXPECT_EQ(client->GetConnectionState(), EBeaconConnectionState::Invalid);
    EXPECT_EQ(client->NetDriver, nullptr);
    EXPECT_TRUE(m_log.Contains("no answer within 2.0 seconds", "LogBeacon"));
    Tick(60);
    EXPECT_EQ(client->m_events.Num(), 1);
    EXPECT_FALSE(client->IsPendingKillPending());
}

TEST_F(OnlineBeaconTest, ClientWithoutAnAddressDoesNotStart)
{
    ATestBeaconClient* client = m_world->SpawnActor<ATestBeaconClient>();
    FURL empty;
    empty.Host = FString();
    empty.Port = 0;
    EXPECT_FALSE(client->InitClient(empty));
    EXPECT_EQ(client->NetDriver, nullptr);
    EXPECT_EQ(client->GetConnectionState(), EBeaconConnectionState::Invalid);
}

TEST_F(OnlineBeaconTest, AHostClosesALinkThatHasNotJoinedWithinTheInitialTimeout)
{
    AOnlineBeaconHost* host = StartHost();
    ASSERT_NE(host, nullptr);
    ATestBeaconClient* honest = StartClient();
    TickUntilOpen(honest);
    const float timeout = host->BeaconConnectionInitialTimeout;
    for (const bool bHello : {false, true})
    {
        m_log.Clear();
        FLoopbackTransport raw(*m_network);
        const FTransportConnectionId id = raw.Connect(HostAddress, HostPort);
        Tick(2);
        if (bHello) raw.Send(id, EPacketChannel::Reliable, RawPacket::Hello());
        Tick(2);
        ASSERT_EQ(host->NetDriver->ClientConnections.Num(), 2) << bHello;
        Tick(static_cast<int32>((timeout - 0.5f) / FrameSeconds));
        EXPECT_EQ(host->NetDriver->ClientConnections.Num(), 2) << bHello;
        Tick(static_cast<int32>(1.0f / FrameSeconds));
        EXPECT_EQ(host->NetDriver->ClientConnections.Num(), 1) << bHello;
        EXPECT_TRUE(m_log.Contains("has not joined within", "LogNet")) << bHello;
        EXPECT_EQ(TransportTest::CountOfType(TransportTest::Drain(raw), ETransportEventType::Disconnected), 1) << bHello;
    }
    // the beacon that paired long ago stays
    EXPECT_EQ(honest->GetConnectionState(), EBeaconConnectionState::Open);
    EXPECT_EQ(honest->m_events, TArray<FString>({"Connected"}));
}

TEST_F(OnlineBeaconTest, AJoinWithAnIdLongerThanALoginTakesIsMalformed)
{
    AOnlineBeaconHost* host = StartHost();
    ASSERT_NE(host, nullptr);
    struct FCase
    {
        int32 idChars;
        bool bJoins;
    };
    const FCase cases[] = {{UE::Net::MaxNetStringBytes, true}, {UE::Net::MaxNetStringBytes + 1, false}};
    for (const FCase& c : cases)
    {
        m_log.Clear();
        FLoopbackTransport raw(*m_network);
        const FTransportConnectionId id = raw.Connect(HostAddress, HostPort);
        Tick(2);
        raw.Send(id, EPacketChannel::Reliable, RawPacket::Hello());
        raw.Send(id, EPacketChannel::Reliable, RawPacket::TwoTexts(ENetControlMessage::BeaconJoin, "TestBeacon", FString::ChrN(c.idChars, '7')));
        Tick(3);
        EXPECT_EQ(host->GetClientActors().Num(), c.bJoins ? 1 : 0) << c.idChars;
        EXPECT_EQ(m_log.Contains("Malformed control message", "LogNet", ELogVerbosity::Warning), !c.bJoins) << c.idChars;
        for (AOnlineBeaconClient* actor : TArray<AOnlineBeaconClient*>(host->GetClientActors())) host->DisconnectClient(actor);
        Tick(2);
    }
}
