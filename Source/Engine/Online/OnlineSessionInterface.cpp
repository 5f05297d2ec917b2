/*
 * Gives the default peer URL and invite behaviour, relying on GetNamedSession and the session's
 * info. One method writes the session id and connection string into a URL as options; its
 * counterpart reads both back on the peer, so the option names must stay identical. The invite
 * method is the fallback for services that don't override it.
 */
#include "Online/OnlineSessionInterface.h"

#include "Core/Logging/LogMacros.h"
#include "Sockets/InternetAddr.h"
#include "Sockets/SocketSubsystem.h"

bool IOnlineSession::GetLocalPeerUrl(FName sessionName, FURL& url)
{
    FNamedOnlineSession* session = GetNamedSession(sessionName);
    if (!session)
    {
        UE_LOG(LogOnline, Warning, "Can't retrive local peer URL for session (%s), no session", *sessionName.ToString());
        return false;
    }
    // Checked before url is touched, so a false return leaves it unchanged.
    if (!session->SessionInfo.IsValid())
    {
        UE_LOG(LogOnline, Warning, "Can't retrive local peer URL for session (%s), no session info", *sessionName.ToString());
        return false;
    }
    FString bindAddress;
    if (ISocketSubsystem* sockets = ISocketSubsystem::Get())
    {
        bindAddress = sockets->GetLocalBindAddr(*GLog)->ToString(false);
    }
    url.AddOption(*("SessionId=" + session->SessionInfo->GetSessionId().ToString()));
    url.AddOption(*FString::Printf("ConnectionString=steam.%s", *bindAddress));
    return true;
}

bool IOnlineSession::GetRemotePeerUrl(FName sessionName, const FURL& hostUrl, FURL& outUrl, bool& bOutWait)
{
    // Copied before the checks: on failure outUrl still equals hostUrl, and on success only Host
    // differs.
    outUrl = hostUrl;
    bOutWait = false;
    FNamedOnlineSession* session = GetNamedSession(sessionName);
    if (!session)
    {
        UE_LOG(LogOnline, Warning, "Can't retrive remote peer URL for session (%s), no session", *sessionName.ToString());
        return false;
    }
    if (!session->SessionInfo.IsValid())
    {
        UE_LOG(LogOnline, Warning, "Can't retrive remote peer URL for session (%s), no session info", *sessionName.ToString());
        return false;
    }
    const FString requested = hostUrl.GetOption("SessionId=", "");
    const FString current = session->SessionInfo->GetSessionId().ToString();
    // A missing option reads as "", which matches no non-empty id. Case counts: "ab1" and "AB1"
    // are different sessions.
    if (!requested.Equals(current, ESearchCase::CaseSensitive))
    {
        UE_LOG(LogOnline, Warning, "Can't retrive remote peer URL for session (%s), session id doesn't match (requested=%s current=%s",
               *sessionName.ToString(), *requested, *current);
        return false;
    }
    outUrl.Host = hostUrl.GetOption("ConnectionString=", "");
    return true;
}

bool IOnlineSession::SendSessionInviteToFriend(int32 localUserNum, FName sessionName, const FString& friendName)
{
    // Left(256) bounds how much of the caller's text reaches the log.
    UE_LOG(LogOnline, Warning, "Invites are not carried by this online service (to %s, session %s)", *friendName.Left(256), *sessionName.ToString());
    return false;
}
