// The shared vocabulary of the online services: login and session states, how a session setting is
// advertised and compared, join results, the standard setting keys, and the host record of a session
// (FOnlineSessionInfo). Kept apart from the interfaces so that records can be passed around without
// pulling in a subsystem.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Strings/NameTypes.h"
#include "GameFramework/OnlineReplStructs.h"

DECLARE_LOG_CATEGORY_EXTERN(LogOnline, Log, All);

// The session name the game plays under.
#define NAME_GameSession FName("Game")
#define NAME_PartySession FName("Party")

// Standard keys of session settings and search queries.
#define SETTING_MAPNAME FName("MAPNAME")
#define SEARCH_DEDICATED_ONLY FName("DEDICATEDONLY")
#define SEARCH_EMPTY_SERVERS_ONLY FName("EMPTYONLY")
#define SEARCH_SECURE_SERVERS_ONLY FName("SECUREONLY")
#define SEARCH_PRESENCE FName("PRESENCESEARCH")

namespace ELoginStatus
{
enum Type : uint8
{
    NotLoggedIn,
    UsingLocalProfile,
    LoggedIn,
};
const char* ToString(Type status);
}

namespace EOnlineSessionState
{
enum Type : uint8
{
    NoSession,
    Creating,
    Pending,
    Starting,
    InProgress,
    Ending,
    Ended,
    Destroying,
};
const char* ToString(Type state);
}

namespace EOnlineDataAdvertisementType
{
enum Type : uint8
{
    DontAdvertise,
    ViaPingOnly,
    ViaOnlineService,
    ViaOnlineServiceAndPing,
};
const char* ToString(Type type);
}

namespace EOnlineComparisonOp
{
enum Type : uint8
{
    Equals,
    NotEquals,
    GreaterThan,
    GreaterThanEquals,
    LessThan,
    LessThanEquals,
    Near,
};
const char* ToString(Type op);
}

namespace EOnlineAsyncTaskState
{
enum Type : uint8
{
    NotStarted,
    InProgress,
    Done,
    Failed,
};
const char* ToString(Type state);
}

namespace EOnJoinSessionCompleteResult
{
enum Type : uint8
{
    Success,
    SessionIsFull,
    SessionDoesNotExist,
    CouldNotRetrieveAddress,
    AlreadyInSession,
    UnknownError,
};
const char* ToString(Type result);
}

// Where a session's host is: the session's id and the host's address. The id travels in peer URLs
// ("SessionId="), the address is what a joining client connects to.
class FOnlineSessionInfo
{
public:
    FOnlineSessionInfo() = default;
    FOnlineSessionInfo(const FString& sessionId, const FString& hostIp, int32 hostPort) : SessionId(sessionId), HostIp(hostIp), HostPort(hostPort) {}

    bool IsValid() const { return SessionId.IsValid() && !HostIp.IsEmpty(); }
    const FUniqueNetId& GetSessionId() const { return SessionId; }
    // "ip:port"
    FString GetHostAddress() const { return FString::Printf("%s:%d", *HostIp, HostPort); }
    FString ToString() const;

    FUniqueNetIdString SessionId;
    FString HostIp;
    int32 HostPort = 0;
};
