#include "FuzzServer.h"

#include "CoreGame/QGameInfo_Coop.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QRKGameSingleton.h"
#include "CoreGame/QWorldSettings.h"
#include "CoreUObject/Package.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetConnection.h"
#include "Net/NetDriver.h"
#include "Net/NetTransportFactory.h"
#include "Net/PendingNetGame.h"
#include "Net/ServerNetworkNotify.h"
#include "Net/Transport/LoopbackNetwork.h"
#include "Net/Transport/LoopbackTransport.h"
#include "Pawn/QPawnPlayer.h"
#include "SaveGame/QCharacterProfileSaveGame.h"

#include <cstring>

namespace DavFuzz
{
namespace
{
constexpr const char* MapName = "/Game/Maps/FuzzServer";
constexpr const char* RelayHost = "relay";
constexpr uint16 UnreliableBit = 0x8000;
// Frames the server gets after the last packet, for what it does a frame later.
constexpr int32 FramesAfterInput = 2;
// Frames a connection or a join may take before the harness gives up on it.
constexpr int32 MaxConnectFrames = 10;
constexpr int32 MaxJoinFrames = 60;

// The engine a server process has, made once: some game code asks it (the loaded map).
void EnsureEngine()
{
    if (GEngine) return;
    UGameEngine* engine = NewObject<UGameEngine>(GetTransientPackage(), UGameEngine::StaticClass(), FName("GameEngine"));
    engine->AddToRoot();
    engine->GameSingleton = NewObject<UQRKGameSingleton>(engine, UQRKGameSingleton::StaticClass(), FName("GameSingleton"));
    engine->m_currentLoadedMap = MapName;
    GEngine = engine;
}

void DrainEvents(IPacketTransport& transport)
{
    FTransportEvent event;
    while (transport.PopEvent(event))
    {
    }
}
}

void SplitPackets(const uint8* data, size_t size, TArray<FFuzzPacket>& outPackets)
{
    outPackets.Reset();
    size_t at = 0;
    while (at + 2 <= size)
    {
        uint16 header = 0;
        std::memcpy(&header, data + at, 2);
        at += 2;
        const size_t length = std::min<size_t>(header & ~UnreliableBit, size - at);
        FFuzzPacket& packet = outPackets.Emplace_GetRef();
        packet.Channel = (header & UnreliableBit) ? EPacketChannel::Unreliable : EPacketChannel::Reliable;
        packet.Bytes = TArray<uint8>(data + at, static_cast<int32>(length));
        at += length;
    }
}

void AppendPacket(TArray<uint8>& out, const FFuzzPacket& packet)
{
    const int32 length = std::min(packet.Bytes.Num(), MaxFuzzPacketBytes);
    const uint16 header = static_cast<uint16>(length) | (packet.Channel == EPacketChannel::Unreliable ? UnreliableBit : 0);
    out.Add(static_cast<uint8>(header & 0xFF));
    out.Add(static_cast<uint8>(header >> 8));
    for (int32 i = 0; i < length; ++i) out.Add(packet.Bytes[i]);
}

FQGenericBlob MakeRealLoginProfile()
{
    UQCharacterProfileSaveGame* profile = NewObject<UQCharacterProfileSaveGame>(GetTransientPackage());
    profile->m_saveData.m_characterName = "Fuzzer";
    profile->m_saveData.m_level = 3;
    profile->m_saveData.m_selectedClassName = FName("QClass_Ranger");
    FQGenericBlob blob;
    profile->SerializeToBlob(blob, true);
    profile->MarkPendingKill();
    return blob;
}

const TArray<FFuzzPacket>& RealLoginPackets()
{
    static const TArray<FFuzzPacket> packets = [] {
        FClientSessionRecorder recorder(RealLoginOptions, MakeRealLoginProfile());
        checkf(recorder.Join(), "the real client did not join the fuzz server");
        return recorder.GetPackets();
    }();
    return packets;
}

void CollectAfterRuns(int32 runsPerCollection)
{
    static int32 runs = 0;
    if (++runs % runsPerCollection == 0) CollectGarbage();
}

// ---------------------------------------------------------------------------------------------
// FFuzzServer

FFuzzServer::FFuzzServer()
{
    EnsureEngine();
    m_network = std::make_unique<FLoopbackNetwork>(1);
    FNetTransportFactory::SetLoopbackNetwork(m_network.get());

    m_world = UWorld::CreateWorld(EWorldType::Game, MapName, AQWorldSettings::StaticClass());
    m_world->SetNetMode(NM_DedicatedServer);
    if (AQWorldSettings* settings = Cast<AQWorldSettings>(m_world->GetWorldSettings(false, false))) settings->DefaultGameMode = AQGameInfo_Coop::StaticClass();
    FURL url;
    url.Map = MapName;
    m_world->SetGameMode(url);
    // the game's own state and player pawn, as the sample map's game mode names them (without its AI)
    if (AGameMode* gameMode = m_world->GetAuthGameMode())
    {
        gameMode->GameStateClass = AQGameReplicationInfo::StaticClass();
        gameMode->DefaultPawnClass = AQPawnPlayer::StaticClass();
    }
    m_world->InitializeActorsForPlay(url);
    m_world->BeginPlay();

    FURL listenURL;
    listenURL.Host = Host;
    listenURL.Port = Port;
    FString error;
    m_driver = FServerNetworkNotify::Listen(m_world, listenURL, error);
    checkf(m_driver, "the fuzz server could not listen: %s", *error);
}

FFuzzServer::~FFuzzServer()
{
    m_rawClient.reset();
    if (m_driver) m_driver->Shutdown();
    if (m_world) m_world->DestroyWorld();
    FNetTransportFactory::SetLoopbackNetwork(nullptr);
    m_network.reset();
}

bool FFuzzServer::ConnectRawClient()
{
    m_rawClient = std::make_unique<FLoopbackTransport>(*m_network);
    m_rawClientId = m_rawClient->Connect(Host, Port);
    for (int32 frame = 0; frame < MaxConnectFrames && !GetRawClientConnection(); ++frame) Frame();
    return GetRawClientConnection() != nullptr;
}

void FFuzzServer::SendRaw(const FFuzzPacket& packet)
{
    if (m_rawClient) m_rawClient->Send(m_rawClientId, packet.Channel, packet.Bytes);
}

void FFuzzServer::SendAll(const TArray<FFuzzPacket>& packets)
{
    for (const FFuzzPacket& packet : packets)
    {
        SendRaw(packet);
        Frame();
    }
    Frames(FramesAfterInput);
}

void FFuzzServer::Frame()
{
    m_network->AdvanceTime(FrameSeconds);
    m_world->Tick(LEVELTICK_All, FrameSeconds);
    m_network->Pump();
    if (m_rawClient) DrainEvents(*m_rawClient);
}

void FFuzzServer::Frames(int32 count)
{
    for (int32 i = 0; i < count; ++i) Frame();
}

UNetConnection* FFuzzServer::GetRawClientConnection() const
{
    if (!m_driver || !m_rawClient) return nullptr;
    const FString address = m_rawClient->GetLocalAddress();
    for (UNetConnection* connection : m_driver->ClientConnections)
    {
        if (connection && !connection->IsClosed() && connection->RemoteAddress == address) return connection;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// FClientSessionRecorder

class FClientSessionRecorder::FProfileSource final : public IProfileBlobSource
{
public:
    explicit FProfileSource(const FQGenericBlob& blob) : m_blob(blob) {}
    bool GetCurrentProfileBlob(FQGenericBlob& outBlob, bool bWaitForProfile) override
    {
        outBlob = m_blob;
        return true;
    }

private:
    FQGenericBlob m_blob;
};

FClientSessionRecorder::FClientSessionRecorder(const FString& options, const FQGenericBlob& profile)
    : m_server(std::make_unique<FFuzzServer>()), m_profileSource(std::make_unique<FProfileSource>(profile))
{
    FLoopbackNetwork& network = m_server->GetNetwork();
    m_relayListener = std::make_unique<FLoopbackTransport>(network);
    m_relayListener->Listen(RelayHost, FFuzzServer::Port);
    m_relayUpstream = std::make_unique<FLoopbackTransport>(network);

    const FString text = FString::Printf("%s:%d%s?%s", RelayHost, FFuzzServer::Port, MapName, *options);
    FURL url(nullptr, *text, TRAVEL_Absolute);
    m_client = NewObject<UPendingNetGame>(GetTransientPackage());
    m_client->SetUniqueId("fuzz-client");
    m_client->SetProfileSource(m_profileSource.get());
    m_client->SetWorldLoader([this](const FString& map, FString& outError) -> UWorld* {
        m_clientWorld = UWorld::CreateWorld(EWorldType::Game, map, AQWorldSettings::StaticClass());
        return m_clientWorld;
    });
    FString error;
    checkf(m_client->InitNetDriver(url, error), "the recorded client could not start: %s", *error);
}

FClientSessionRecorder::~FClientSessionRecorder()
{
    if (m_client) m_client->Shutdown(true);
    m_relayUpstream.reset();
    m_relayListener.reset();
    m_server.reset();
}

void FClientSessionRecorder::PumpRelay()
{
    FTransportEvent event;
    while (m_relayListener->PopEvent(event))
    {
        switch (event.Type)
        {
        case ETransportEventType::Connected:
            m_downstreamId = event.ConnectionId;
            m_upstreamId = m_relayUpstream->Connect(FFuzzServer::Host, FFuzzServer::Port);
            break;
        case ETransportEventType::Packet:
        {
            FFuzzPacket packet{event.Channel, event.Data};
            m_packets.Add(packet);
            if (m_upstreamConnected) m_relayUpstream->Send(m_upstreamId, packet.Channel, packet.Bytes);
            else m_waitingForUpstream.Add(std::move(packet));
            break;
        }
        case ETransportEventType::Disconnected:
            m_relayUpstream->CloseConnection(m_upstreamId, event.ReasonCode, event.ReasonText);
            break;
        }
    }
    while (m_relayUpstream->PopEvent(event))
    {
        switch (event.Type)
        {
        case ETransportEventType::Connected:
            m_upstreamConnected = true;
            for (const FFuzzPacket& packet : m_waitingForUpstream) m_relayUpstream->Send(m_upstreamId, packet.Channel, packet.Bytes);
            m_waitingForUpstream.Reset();
            break;
        case ETransportEventType::Packet:
            m_relayListener->Send(m_downstreamId, event.Channel, event.Data);
            break;
        case ETransportEventType::Disconnected:
            m_relayListener->CloseConnection(m_downstreamId, event.ReasonCode, event.ReasonText);
            break;
        }
    }
}

void FClientSessionRecorder::Frames(int32 count)
{
    FLoopbackNetwork& network = m_server->GetNetwork();
    for (int32 i = 0; i < count; ++i)
    {
        m_server->Frame();
        PumpRelay();
        network.Pump();
        if (UWorld* world = m_client->GetWorld()) world->Tick(LEVELTICK_All, FFuzzServer::FrameSeconds);
        else m_client->Tick(FFuzzServer::FrameSeconds);
        network.Pump();
        PumpRelay();
        network.Pump();
    }
}

bool FClientSessionRecorder::Join()
{
    for (int32 frame = 0; frame < MaxJoinFrames && !(m_client->HasJoined() && GetClientController()) && !m_client->HasFailed(); ++frame) Frames(1);
    // one more: what the server sends with the join arrives with it
    Frames(1);
    return m_client->HasJoined() && GetClientController();
}

APlayerController* FClientSessionRecorder::GetClientController() const
{
    UNetDriver* driver = m_client ? m_client->NetDriver : nullptr;
    return driver && driver->ServerConnection ? driver->ServerConnection->PlayerController : nullptr;
}

UWorld* FClientSessionRecorder::GetClientWorld() const
{
    return m_clientWorld;
}
}
