/*
 * Turns the online enumerations and the session host record into text. Each enumeration's switch
 * has no default case, and a value outside the enumeration gives an empty string, never null.
 */
#include "Online/OnlineSubsystemTypes.h"

const char* ELoginStatus::ToString(Type status)
{
    switch (status)
    {
    case NotLoggedIn: return "NotLoggedIn";
    case UsingLocalProfile: return "UsingLocalProfile";
    case LoggedIn: return "LoggedIn";
    }
    return "";
}

const char* EOnlineSessionState::ToString(Type state)
{
    switch (state)
    {
    case NoSession: return "NoSession";
    case Creating: return "Creating";
    case Pending: return "Pending";
    case Starting: return "Starting";
    case InProgress: return "InProgress";
    case Ending: return "Ending";
    case Ended: return "Ended";
    case Destroying: return "Destroying";
    }
    return "";
}

// The two online service values drop their "Via" prefix, while ViaPingOnly keeps it:
// ViaOnlineService gives "OnlineService". Code that matches this text cannot rely on the
// enumerator names.
const char* EOnlineDataAdvertisementType::ToString(Type type)
{
    switch (type)
    {
    case DontAdvertise: return "DontAdvertise";
    case ViaPingOnly: return "ViaPingOnly";
    case ViaOnlineService: return "OnlineService";
    case ViaOnlineServiceAndPing: return "OnlineServiceAndPing";
    }
    return "";
}

const char* EOnlineComparisonOp::ToString(Type op)
{
    switch (op)
    {
    case Equals: return "Equals";
    case NotEquals: return "NotEquals";
    case GreaterThan: return "GreaterThan";
    case GreaterThanEquals: return "GreaterThanEquals";
    case LessThan: return "LessThan";
    case LessThanEquals: return "LessThanEquals";
    case Near: return "Near";
    }
    return "";
}

const char* EOnlineAsyncTaskState::ToString(Type state)
{
    switch (state)
    {
    case NotStarted: return "NotStarted";
    case InProgress: return "InProgress";
    case Done: return "Done";
    case Failed: return "Failed";
    }
    return "";
}

const char* EOnJoinSessionCompleteResult::ToString(Type result)
{
    switch (result)
    {
    case Success: return "Success";
    case SessionIsFull: return "SessionIsFull";
    case SessionDoesNotExist: return "SessionDoesNotExist";
    case CouldNotRetrieveAddress: return "CouldNotRetrieveAddress";
    case AlreadyInSession: return "AlreadyInSession";
    case UnknownError: return "UnknownError";
    }
    return "";
}

// A host "myhost" with port 7777 and a valid id prints "HostIP: myhost:7777" and then the id. If
// either the id or the host is missing, the address reads INVALID, even when a port is set. The
// temporary address string lives until Printf has returned.
FString FOnlineSessionInfo::ToString() const
{
    return FString::Printf("HostIP: %s SessionId: %s", IsValid() ? *GetHostAddress() : "INVALID", *SessionId.ToDebugString());
}
