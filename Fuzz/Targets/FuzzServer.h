// What the join and call targets run on: a dedicated server world with the game's game mode and
// world settings, listening on a loopback network of its own, and a raw client transport that
// hands it whatever bytes the input holds, one packet a frame, as a client's packets would arrive.
// Every run gets a fresh server, so the ids the server gives out (and a seed's references to them)
// are the same each time.
//
// FClientSessionRecorder runs the real client (UPendingNetGame) against such a server through a
// relay that keeps every packet the client sends: the login the call target starts from, and the
// seeds of both targets, are what a real client produces.
//
// Inputs are packet lists: each packet is a 2-byte little-endian header (bit 15: the unreliable
// channel, bits 0-14: the length) and then its bytes; a length that runs past the end takes what is
// left.
#pragma once

#include "Core/CoreMinimal.h"
#include "Net/QGenericBlob.h"
#include "Net/Transport/PacketTransport.h"

#include <memory>

class APlayerController;
class FLoopbackNetwork;
class FLoopbackTransport;
class UNetConnection;
class UNetDriver;
class UPendingNetGame;
class UWorld;

namespace DavFuzz
{
struct FFuzzPacket
{
    EPacketChannel Channel = EPacketChannel::Reliable;
    TArray<uint8> Bytes;
};

constexpr int32 MaxFuzzPacketBytes = 0x7FFF;

void SplitPackets(const uint8* data, size_t size, TArray<FFuzzPacket>& outPackets);
void AppendPacket(TArray<uint8>& out, const FFuzzPacket& packet);

class FFuzzServer
{
public:
    FFuzzServer();
    ~FFuzzServer();
    FFuzzServer(const FFuzzServer&) = delete;
    FFuzzServer& operator=(const FFuzzServer&) = delete;

    // The raw client's transport connection; false when the server did not take it.
    bool ConnectRawClient();
    void SendRaw(const FFuzzPacket& packet);
    // Sends each packet in its own frame, then lets the server run a few frames more.
    void SendAll(const TArray<FFuzzPacket>& packets);
    // One frame: the network delivers what is due, the server world ticks (reading what arrived,
    // answering at its flush); what reached the raw client is dropped.
    void Frame();
    void Frames(int32 count);

    UWorld* GetWorld() const { return m_world; }
    UNetDriver* GetDriver() const { return m_driver; }
    FLoopbackNetwork& GetNetwork() { return *m_network; }
    // The server's connection of the raw client; null before it connected or after it closed.
    UNetConnection* GetRawClientConnection() const;

    static constexpr const char* Host = "server";
    static constexpr int32 Port = 7777;
    static constexpr float FrameSeconds = 1.0f / 30.0f;

private:
    std::unique_ptr<FLoopbackNetwork> m_network;
    std::unique_ptr<FLoopbackTransport> m_rawClient;
    FTransportConnectionId m_rawClientId = INVALID_TRANSPORT_CONNECTION;
    UWorld* m_world = nullptr;
    UNetDriver* m_driver = nullptr;
};

// A real client's session with a fuzz server, every packet it sent kept in order.
class FClientSessionRecorder
{
public:
    // options: the login's URL options ("Name=Rook"); profile: what the Join carries.
    FClientSessionRecorder(const FString& options, const FQGenericBlob& profile);
    ~FClientSessionRecorder();

    // Ticks until the client joined (its controller arrived too); false when it did not.
    bool Join();
    void Frames(int32 count);
    // The client's own controller (its autonomous proxy), null before it arrived.
    APlayerController* GetClientController() const;
    UWorld* GetClientWorld() const;
    FFuzzServer& GetServer() { return *m_server; }
    // Everything the client sent so far; Mark() remembers how many, for the packets after it.
    const TArray<FFuzzPacket>& GetPackets() const { return m_packets; }
    int32 Mark() const { return m_packets.Num(); }

private:
    class FProfileSource;
    void PumpRelay();

    std::unique_ptr<FFuzzServer> m_server;
    std::unique_ptr<FProfileSource> m_profileSource;
    std::unique_ptr<FLoopbackTransport> m_relayListener;
    std::unique_ptr<FLoopbackTransport> m_relayUpstream;
    FTransportConnectionId m_downstreamId = INVALID_TRANSPORT_CONNECTION;
    FTransportConnectionId m_upstreamId = INVALID_TRANSPORT_CONNECTION;
    bool m_upstreamConnected = false;
    TArray<FFuzzPacket> m_waitingForUpstream;
    TArray<FFuzzPacket> m_packets;
    UPendingNetGame* m_client = nullptr;
    UWorld* m_clientWorld = nullptr;
};

// The login the call target starts from (and its seeds were recorded with): these URL options and
// a small character profile, sent by a real client.
constexpr const char* RealLoginOptions = "Name=Fuzzer";
FQGenericBlob MakeRealLoginProfile();
// What the real client sent up to the moment it had joined and its controller had arrived;
// recorded once per process.
const TArray<FFuzzPacket>& RealLoginPackets();

// Every object a run left behind is collected after this many runs.
void CollectAfterRuns(int32 runsPerCollection);
}
