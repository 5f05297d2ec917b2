// UQOnlineSessionClient: the game's online session on a client, the session object of every
// UQLocalPlayer. So far what the viewport overlay shows: the address of the server joined and the
// address used for UDP ping measurements, and the current game session of the online service; the
// start of matchmaking (a search of the online service's sessions, one at a time) and the request for
// a dedicated server through the server allocator (one, made by SetUseNimbrel when the client is set
// up). Joining and leaving come with matchmaking.
#pragma once

#include "Core/Templates/SharedPointer.h"
#include "GameFramework/OnlineSession.h"

class FNamedOnlineSession;
class FOnlineSessionSearch;
class UQServerAllocatorBase;
struct FQServerAllocationResult;

class UQOnlineSessionClient : public UOnlineSession
{
    DECLARE_CLASS(UQOnlineSessionClient, UOnlineSession)

public:
    using Super::Super;

    // Chooses the allocator: Nimbrel unless -QAllocLocalServer= or -QNoNimbrel is given.
    void PostInitProperties() override;
    void AddReferencedObjects(FReferenceCollector& collector) override;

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
    // The Nimbrel allocator when useNimbrel, otherwise the local one when -QAllocLocalServer= is
    // given, otherwise none. Refused while matchmaking runs.
    void SetUseNimbrel(bool useNimbrel);
    bool IsUsingNimbrel() const;
    // Asks the allocator for a server for the map, version and flags; a warning without one. The end
    // comes through the allocator's completion event to InternalOnServerAllocationComplete.
    void TestAllocateServer(const FString& mapName, const FString& version, const FString& flags);
    // Measures the Nimbrel allocator's regions again; nothing for another allocator.
    void TestRefreshQOSScoreTable();
    UQServerAllocatorBase* m_serverAllocator = nullptr;  // none unless set up
    FString m_allocatedServerAddress;                    // the last allocation's server; empty before

private:
    void OnMatchmakingSearchComplete(bool success);
    void InternalOnServerAllocationComplete(bool bWasSuccessful, const FString& errStr, const FQServerAllocationResult& result);
    FDelegateHandle m_serverAllocationCompleteHandle;
    TSharedPtr<FOnlineSessionSearch> m_matchmakingSearch;  // while a search runs
    FDelegateHandle m_matchmakingSearchHandle;
    FString m_matchmakingFilter;
    int32 m_lastMatchmakingResults = 0;
};
