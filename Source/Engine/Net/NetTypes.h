// The small vocabulary of the net layer: what a bunch is, the control messages of the login, why a
// channel closes, connection states, dormancy, and the net layer's log categories.
#pragma once

#include "Core/CoreMinimal.h"

DECLARE_LOG_CATEGORY_EXTERN(LogNet, Log, All);
DECLARE_LOG_CATEGORY_EXTERN(LogNetTraffic, Warning, All);
DECLARE_LOG_CATEGORY_EXTERN(LogRep, Log, All);

// A packet is a run of bunches, each [type][length][payload]; the writer pads the packet with zero
// bits, which read as End.
enum class ENetBunchType : uint8
{
    End = 0,
    Control,          // login and other messages of ENetControlMessage
    ActorOpen,        // a channel opens: the actor, its place, the client's role, every property
    ActorUpdate,      // changed properties of an open channel's actor
    SubobjectUpdate,  // changed properties of a replicated component
    ActorClose,       // the channel closes, with an EChannelCloseReason
    RemoteCall,       // target, function index, parameters
    Max,
};

// Control messages travel as their type byte, then their fields. The values are the engine's where it
// has the message.
//   player:  client Hello -> server Challenge -> client Login -> server Welcome (client loads the map)
//            -> client Join -> server JoinAccepted
//   beacon:  client Hello -> host Welcome -> client BeaconJoin -> host BeaconAssignGUID
//            -> client BeaconNetGUIDAck
// Failure ends either at any point.
enum class ENetControlMessage : uint8
{
    Hello = 0,              // client: protocol version
    Welcome = 1,            // server: the map to load (a beacon host: nothing)
    Challenge = 3,          // server: the version is right, log in
    Login = 5,              // client: URL options, unique net id
    Failure = 6,            // either side: a text, then the connection closes
    Join = 9,               // client: the profile blob (FQGenericBlob in its archive form); spawns the player
    JoinAccepted = 11,      // server: the player's controller exists, the player is in
    BeaconJoin = 24,        // beacon client: beacon type, unique net id
    BeaconAssignGUID = 26,  // beacon host: the NetGUID of the client's beacon actor
    BeaconNetGUIDAck = 27,  // beacon client: paired; the link is open
    ActorOpenAck = 28,      // client: the actor of the open bunch with this guid exists here now
};

enum class EChannelCloseReason : uint8
{
    Destroyed,    // the actor is gone on the server: the client destroys its copy
    NotRelevant,  // no longer relevant to this connection: the client destroys its copy
    TornOff,      // the client keeps its copy, which becomes its own (authority)
    Dormant,      // the client keeps its copy as it is
    Max,
};

enum EConnectionState : uint8
{
    USOCK_Invalid = 0,
    USOCK_Closed = 1,
    USOCK_Pending = 2,  // transport connected, login not finished
    USOCK_Open = 3,     // logged in (client: joined)
};

// The values of AActor::NetDormancy.
enum ENetDormancy : uint8
{
    DORM_Never,          // never dormant
    DORM_Awake,          // could be dormant, is not
    DORM_DormantAll,     // not sent again until FlushNetDormancy
    DORM_DormantPartial, // treated as DormantAll
    DORM_Initial,        // a placed actor not sent at all until FlushNetDormancy
    DORM_MAX,
};

namespace UE::Net
{
// The wire protocol's version, checked in Hello.
constexpr uint32 NetProtocolVersion = 3;
// Longest texts, blobs and names a packet may carry.
constexpr int32 MaxNetStringBytes = 16 * 1024;
constexpr int32 MaxProfileBlobBytes = 1024 * 1024;
// Transport close codes of the net layer.
constexpr uint32 CloseReasonLoginRefused = 1001;
constexpr uint32 CloseReasonMalformed = 1002;
constexpr uint32 CloseReasonValidationFailed = 1003;
constexpr uint32 CloseReasonClosed = 1004;
constexpr uint32 CloseReasonLoginTimedOut = 1005;
constexpr uint32 CloseReasonTooManyRefusedCalls = 1006;

const char* LexToString(ENetBunchType type);
const char* LexToString(EChannelCloseReason reason);
}
