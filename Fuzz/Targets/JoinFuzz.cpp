// The join and call paths on hostile packets, at a fresh server running the game mode (FFuzzServer).
//   Join        the input is every packet of the client, from the first one: Hello, Login, Join (with
//               its profile blob) and whatever else a client may send before or after them.
//   RemoteCall  the client has logged in and joined first with the packets a real client sent; the
//               input is what it sends then: remote calls on its controller, player state and pawn,
//               control messages of a joined player.
// A run ends with the client's connection closed, so its player leaves as a player does.
#include "FuzzTargets.h"

#include "FuzzServer.h"

#include "GameFramework/PlayerController.h"
#include "Net/NetConnection.h"

namespace DavFuzz
{
namespace
{
// A world per run leaves objects behind; collect them now and then.
constexpr int32 RunsPerCollection = 32;
constexpr int32 MaxJoinFrames = 30;

bool HasJoinedWithController(FFuzzServer& server)
{
    UNetConnection* connection = server.GetRawClientConnection();
    return connection && connection->IsOpen() && connection->PlayerController && connection->FindActorChannel(connection->PlayerController);
}

void RunPackets(const uint8_t* data, size_t size, bool bLoginFirst)
{
    TArray<FFuzzPacket> packets;
    SplitPackets(data, size, packets);
    {
        FFuzzServer server;
        if (server.ConnectRawClient())
        {
            bool bReady = true;
            if (bLoginFirst)
            {
                server.SendAll(RealLoginPackets());
                for (int32 frame = 0; frame < MaxJoinFrames && !HasJoinedWithController(server); ++frame) server.Frame();
                bReady = HasJoinedWithController(server);
                checkf(bReady, "the real client's login did not let it in");
            }
            if (bReady) server.SendAll(packets);
        }
    }
    CollectAfterRuns(RunsPerCollection);
}
}

int FuzzJoin(const uint8_t* data, size_t size)
{
    InitFuzzProcess();
    RunPackets(data, size, false);
    return 0;
}

int FuzzRemoteCall(const uint8_t* data, size_t size)
{
    InitFuzzProcess();
    RealLoginPackets();
    RunPackets(data, size, true);
    return 0;
}
}
