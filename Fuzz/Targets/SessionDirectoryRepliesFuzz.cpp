// The session directory's replies as the server and the game read them: the input is one reply body,
// read both as a create reply and as a search reply. What is accepted must keep the protocol's
// bounds (an id of a bounded size, a port 1..65535, a bounded number of results, each with ADDRESS).
#include "FuzzTargets.h"

#include "Online/OnlineSessionDirectory.h"

#include <string>

namespace DavFuzz
{
int FuzzSessionDirectoryReplies(const uint8_t* data, size_t size)
{
    const FString text(std::string(reinterpret_cast<const char*>(data), size));

    FString id;
    FString hostIp;
    int32 hostPort = 0;
    FString error;
    if (FOnlineSessionDirectory::ParseCreateReply(text, id, hostIp, hostPort, error))
    {
        if (id.IsEmpty() || id.Len() > FOnlineSessionDirectory::MaxSessionIdLength || hostPort < 1 || hostPort > 65535) __builtin_trap();
    }

    TArray<FOnlineSessionSearchResult> results;
    if (FOnlineSessionDirectory::ParseSearchReply(text, 0, results))
    {
        if (results.Num() > FOnlineSessionDirectory::MaxResultsPerReply) __builtin_trap();
        for (const FOnlineSessionSearchResult& result : results)
        {
            FString address;
            if (!result.IsValid() || !result.Session.SessionSettings.Get(FName("ADDRESS"), address)) __builtin_trap();
            const int32 port = result.Session.SessionInfo->HostPort;
            if (port < 1 || port > 65535 || address != FString::Printf("%s:%d", *result.Session.SessionInfo->HostIp, port)) __builtin_trap();
        }
    }
    return 0;
}
}
