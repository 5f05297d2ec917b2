// UQOnlineSessionClient: the game's online session on a client, the session object of every
// UQLocalPlayer. So far what the viewport overlay shows: the address of the server joined and the
// address used for UDP ping measurements, and the current game session of the online service; the
// start of matchmaking (a search of the online service's sessions, one at a time) and the request for
// a dedicated server through the server allocator. Joining and leaving come with matchmaking.
#pragma once

#include "Core/Templates/SharedPointer.h"
#include "GameFramework/OnlineSession.h"

class FNamedOnlineSession;
class FOnlineSessionSearch;
class FQServerAllocator;

class UQOnlineSessionClient : public UOnlineSession
{
    DECLARE_CLASS(UQOnlineSessionClient, UOnlineSession)

public:
    using Super::Super;

    // The game session ("Game") of the default online service's session interface; null without
    // that interface or without such a session.
    FNamedOnlineSession* GetCurrentSession() const;

    FString m_joinedServerAddress;  // empty before a join
    FString m_udpPingAddress;       // empty when there is none

    // ---- matchmaking ----
    // Whether the game's online service is there to match with.
    static bool IsOnlineModeEnabled();
    // Searches the online service's sessions with the filter; false while a search runs or when the
    // service has no sessions.
    bool StartMatchmaking(const FString& filter);
    bool IsMatchmakingInProgress() const { return m_matchmakingSearch.IsValid(); }
    const FString& GetMatchmakingFilter() const { return m_matchmakingFilter; }
    int32 GetLastMatchmakingResultCount() const { return m_lastMatchmakingResults; }

    // ---- server allocation ----
    // Asks the allocator (which must exist) for a server; the end comes to OnServerAllocated.
    void AllocateServer(const FString& mapName, const FString& version, const FString& flags);
    void OnServerAllocated(bool success, const FString& serverAddress);
    TSharedPtr<FQServerAllocator> m_serverAllocator;  // none unless a service gives one
    FString m_allocatedServerAddress;                 // the last allocation's server; empty before

private:
    void OnMatchmakingSearchComplete(bool success);
    TSharedPtr<FOnlineSessionSearch> m_matchmakingSearch;  // while a search runs
    FDelegateHandle m_matchmakingSearchHandle;
    FString m_matchmakingFilter;
    int32 m_lastMatchmakingResults = 0;
};
