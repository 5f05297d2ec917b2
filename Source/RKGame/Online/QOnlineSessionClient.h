// UQOnlineSessionClient: the game's online session on a client, the session object of every
// UQLocalPlayer. It runs matchmaking for its player: a search of the online service's lobby sessions
// for the map, a join of one whose players already have a server (SERVER_ID), or a lobby of its own
// for which the server allocator finds a dedicated server whose address the lobby then advertises;
// after m_clientTravelDelay the player travels there, and matchmaking ends when that map has loaded.
// Every end goes through OnMatchmakingComplete; OnMatchmakingStatusUpdate tells the menu each step.
// Besides, it runs the session browser's one-shot lobby and server searches (the Steam allocator
// picks its server from the latter), and keeps what the viewport overlay shows: the server joined
// and its UDP ping address. Game thread only.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "Core/Strings/Text.h"
#include "Core/Templates/SharedPointer.h"
#include "Engine/TimerManager.h"
#include "GameFramework/OnlineSession.h"
#include "Online/OnlineSessionInterface.h"
#include "Online/OnlineSessionSettings.h"

class FNamedOnlineSession;
class IOnlineExternalUI;
class APlayerController;
class UNetDriver;
class UQServerAllocatorBase;
class UWorld;
struct FQServerAllocationResult;
enum class EQServerAllocatorType : uint8;

enum class EQOnlineSessionState : uint8
{
    Inactive = 0,
    FindingSessions = 1,
    JoiningSession = 2,
    CreatingSession = 3,
    InvitingFriends = 4,
    AllocatingServer = 5,
    AcquiringServer = 6,
    TravellingToMatch = 7,
    UpdatingSession = 8,
    Aborting = 9,
    WaitingToMatchmake = 10,
};

// The search for other players' lobbies of a map (presence sessions of the same key and demo type).
class FQLobbySessionSearch : public FOnlineSessionSearch
{
public:
    FQLobbySessionSearch(const FString& mapName, const FString& serverId, EQServerAllocatorType allocatorType, const FString& sessionKey);
};

// The search for dedicated servers of a map (no presence, the local demo type).
class FQServerSessionSearch : public FOnlineSessionSearch
{
public:
    FQServerSessionSearch(const FString& mapName, const FString& serverId);
};

// The settings of a lobby this client hosts.
class FQLobbySessionSettings : public FOnlineSessionSettings
{
public:
    FQLobbySessionSettings(const FString& mapName, EQServerAllocatorType allocatorType, const FString& sessionKey, bool bFriendsOnly);
};

// An invite the local user accepted, waiting for the menu's JoinInvite.
struct FQPendingSessionInvite
{
    int32 m_controllerId = 0;
    TSharedPtr<const FUniqueNetId> m_userId;
    FOnlineSessionSearchResult m_inviteResult;  // the inviter's lobby
    bool m_bHandled = false;                    // the menu map has been opened for it
};

DECLARE_MULTICAST_DELEGATE_TwoParams(FOnFindLobbySessionsComplete, bool /*bWasSuccessful*/, TSharedPtr<FQLobbySessionSearch> /*search*/);
DECLARE_MULTICAST_DELEGATE_TwoParams(FOnFindServerSessionsComplete, bool /*bWasSuccessful*/, TSharedPtr<FQServerSessionSearch> /*search*/);
DECLARE_MULTICAST_DELEGATE_TwoParams(FOnMatchmakingComplete, bool /*bWasSuccessful*/, const FString& /*error*/);
DECLARE_MULTICAST_DELEGATE_OneParam(FOnMatchmakingStatusUpdate, const FText& /*status*/);
using FOnFindLobbySessionsCompleteDelegate = FOnFindLobbySessionsComplete::FDelegate;
using FOnFindServerSessionsCompleteDelegate = FOnFindServerSessionsComplete::FDelegate;
using FOnMatchmakingCompleteDelegate = FOnMatchmakingComplete::FDelegate;
using FOnMatchmakingStatusUpdateDelegate = FOnMatchmakingStatusUpdate::FDelegate;

// The five operations of one of the client's events, named after it.
#define QONLINE_CLIENT_DELEGATE(Name)                                                                        \
public:                                                                                                      \
    F##Name Name##Delegates;                                                                                 \
    virtual void Add##Name##Delegate(const F##Name##Delegate& delegate) { Name##Delegates.Add(delegate); }   \
    virtual void Clear##Name##Delegate(const F##Name##Delegate& delegate) { Name##Delegates.RemoveAll(delegate.GetUObject()); } \
    virtual FDelegateHandle Add##Name##Delegate_Handle(const F##Name##Delegate& delegate) { return Name##Delegates.Add(delegate); } \
    virtual void Clear##Name##Delegate_Handle(FDelegateHandle& handle)                                       \
    {                                                                                                        \
        Name##Delegates.Remove(handle);                                                                      \
        handle.Reset();                                                                                      \
    }                                                                                                        \
    template <typename... Args>                                                                              \
    void Trigger##Name##Delegates(Args&&... args)                                                            \
    {                                                                                                        \
        Name##Delegates.Broadcast(std::forward<Args>(args)...);                                              \
    }

class UQOnlineSessionClient : public UOnlineSession
{
    DECLARE_CLASS(UQOnlineSessionClient, UOnlineSession)

public:
    explicit UQOnlineSessionClient(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- set-up ----
    // The allocator from the switches, the session key (-QSessionKey= or the player profile's) and
    // the demo flag text.
    void PostInitProperties() override;
    void AddReferencedObjects(FReferenceCollector& collector) override;
    // The world of the owning local player's controller; none without one.
    UWorld* GetWorld() const override;
    // Takes the default online service's session interface and subscribes to the engine's map
    // loads, travel and network failures and to its own OnMatchmakingComplete.
    void RegisterOnlineDelegates(UWorld* world) override;
    void ClearOnlineDelegates(UWorld* world) override;
    void HandleDisconnect(UWorld* world, UNetDriver* netDriver) override;

    // Whether there is an online service to match with (the placeholder NULL service is none).
    bool IsOnlineModeSupported() const;
    // The game session ("Game") of the session interface; null without one.
    FNamedOnlineSession* GetCurrentSession() const;
    // The session's SERVER_ID ("" when absent).
    static FString GetSessionServerId(const FNamedOnlineSession& session);

    // ---- matchmaking ----
    // Starts matchmaking for the map (and one server, when serverId is given) or fails with a
    // refusal text through OnMatchmakingComplete.
    void DoMatchmaking(const FString& playerName, const FString& mapName, const FString& serverId);
    void AbortMatchmaking();
    bool CanStartMatchmaking(const FString& serverId, FString& outError) const;
    bool IsMatchmakingInProgress() const { return m_state != EQOnlineSessionState::Inactive; }
    EQOnlineSessionState GetState() const { return m_state; }
    static FString GetStateName(EQOnlineSessionState state);
    // The status text a state shows (empty for states without one).
    static FText GetStatusText(EQOnlineSessionState state);
    // "host:port", a host name or IPv4 address and a port 1..65535, nothing else: the only server
    // address a lobby may send its players to.
    static bool IsTravelAddress(const FString& address);

    // ---- invites and friends sessions ----
    // Hosts a friends-only lobby for the map, has a server allocated for it, opens the platform's
    // invite screen and travels once that closes.
    void StartFriendsSession(const FString& mapName);
    // Joins the pending invite's lobby and travels to its server.
    void JoinInvite();
    void HandleSessionUserInviteAccepted(bool bWasSuccessful, int32 controllerId, TSharedPtr<const FUniqueNetId> userId, const FOnlineSessionSearchResult& inviteResult);
    void OnExternalUIChange(bool bIsOpening);
    bool HasPendingInvite() const { return m_pendingInvite.IsValid(); }
    const TSharedPtr<FQPendingSessionInvite>& GetPendingInvite() const { return m_pendingInvite; }
    static const char* GetMenuLevelName() { return "RKMenu"; }

    // ---- session key and allocation ----
    void SetSessionKey(const FString& key);
    const FString& GetSessionKey() const { return m_sessionKey; }
    void OnProfileDataLoaded();
    // The Nimbrel allocator when useNimbrel, otherwise the local one with -QAllocLocalServer=, else
    // the Steam one with -STEAM, else none. Refused while matchmaking runs.
    void SetUseNimbrel(bool useNimbrel);
    bool IsUsingNimbrel() const;
    // Asks the allocator for a server for the map, version and flags (developer command); the result
    // is only logged.
    void TestAllocateServer(const FString& mapName, const FString& version, const FString& flags);
    void TestRefreshQOSScoreTable();

    // ---- session browser ----
    void FindLobbySessions(const FString& mapName, const FString& serverId);
    void FindServerSessions(const FString& mapName, const FString& serverId);

    QONLINE_CLIENT_DELEGATE(OnFindLobbySessionsComplete)
    QONLINE_CLIENT_DELEGATE(OnFindServerSessionsComplete)
    QONLINE_CLIENT_DELEGATE(OnMatchmakingComplete)
    QONLINE_CLIENT_DELEGATE(OnMatchmakingStatusUpdate)

public:
    // config
    float m_clientTravelDelay = 10.0f;
    bool m_bDebugMode = false;
    float m_minMatchmakingTime = 15.0f;
    UQServerAllocatorBase* m_serverAllocator = nullptr;

    // The session interface in use (the default online service's, set by RegisterOnlineDelegates).
    IOnlineSessionPtr SessionInt;

    // What the viewport overlay shows: SERVER_ID and UDP_PING_ADDRESS of the game session after the
    // last successful matchmaking; empty otherwise.
    FString m_connectedServerId;
    FString m_connectedUdpPingAddress;
    FString m_allocatedServerAddress;  // the last developer allocation's server

    // Platform seconds of the last search start (long before the process at first: the first
    // matchmaking never waits), and of entering the current state.
    double m_matchmakingStartTime = -1.0e9;
    double m_stateStartTime = 0.0;
    FTimerHandle m_matchmakingWaitTimer;
    FTimerHandle m_travelDelayTimer;

    // The current matchmaking's search, kept while its results are tried.
    TSharedPtr<FQLobbySessionSearch> m_matchmakingSearch;
    TSharedPtr<FQLobbySessionSearch> m_lobbyBrowserSearch;
    TSharedPtr<FQServerSessionSearch> m_serverBrowserSearch;
    TSharedPtr<FQLobbySessionSettings> m_lobbyHostSettings;
    const FOnlineSessionSearchResult* m_matchingSession = nullptr;
    FString m_demoFlagText;
    // The platform's screens (the invite screen); none where the platform has none.
    TSharedPtr<IOnlineExternalUI> m_externalUI;
    TSharedPtr<FQPendingSessionInvite> m_pendingInvite;

private:
    void SetState(EQOnlineSessionState newState);
    void BroadcastStatusText(EQOnlineSessionState state);
    void BroadcastStatus(const FText& text);
    void LogStateDuration(EQOnlineSessionState newState);
    void Fail(const FString& error);
    int32 GetControllerId() const;
    APlayerController* GetPlayerController() const;
    FTimerManager* GetTimerManager() const;

    void Matchmaking_FindSessions();
    void Matchmaking_OnFindSessionsComplete(bool bWasSuccessful);
    void Matchmaking_TryJoinLobbySearchResults(const FOnlineSessionSearchResult* last);
    void Matchmaking_OnDestroySessionComplete_JoinMatchedSession(FName sessionName, bool bWasSuccessful);
    void Matchmaking_OnDestroySessionComplete_CreateNewSession(FName sessionName, bool bWasSuccessful);
    void Matchmaking_JoinMatchedSession();
    void Matchmaking_CreateNewSession();
    void Matchmaking_OnCreateSessionComplete(FName sessionName, bool bWasSuccessful);
    void Matchmaking_OnServerAllocationComplete(bool bWasSuccessful, const FString& errStr, const FQServerAllocationResult& result);
    void Matchmaking_OnUpdateSessionComplete(FName sessionName, bool bWasSuccessful);
    void Matchmaking_OnJoinSessionComplete(FName sessionName, EOnJoinSessionCompleteResult::Type result);
    void Matchmaking_TravelToSession();
    void Matchmaking_OnDestroySessionComplete_JoinInvite(FName sessionName, bool bWasSuccessful);
    void Invite_JoinSession();
    void OpenMenuLevel();
    void ShowInviteUI();
    void DestroyGameSessionToAbort();
    void OnDestroySessionComplete_Finished(FName sessionName, bool bWasSuccessful);
    void OnCancelFindSessionsComplete_Abort(bool bWasSuccessful);
    void FinishAbort();
    void InternalOnMatchmakingComplete(bool bWasSuccessful, const FString& error);
    void OnPostLoadMap(UWorld* world);
    void OnNetworkFailure(UWorld* world, UNetDriver* netDriver, const FString& failureType, const FString& error);
    void OnTravelFailure(UWorld* world, const FString& failureType, const FString& error);
    void InternalOnServerAllocationComplete(bool bWasSuccessful, const FString& errStr, const FQServerAllocationResult& result);
    void Redirect_OnFindLobbySessionsComplete(bool bWasSuccessful);
    void Redirect_OnFindServerSessionsComplete(bool bWasSuccessful);

    EQOnlineSessionState m_state = EQOnlineSessionState::Inactive;
    FString m_mapName;
    FString m_serverId;
    FString m_sessionKey;
    bool m_bKeepLobbySettingsOnFailure = false;
    bool m_bFriendsSession = false;
    bool m_bDelegatesRegistered = false;
    bool m_bAnsweringRefusalOnly = false;  // a second start is refused while one runs

    // Destroys the joined session with the "Destroying current session..." status; `then` hears its end
    // through `handle`.
    void DestroyCurrentSessionThen(FDelegateHandle& handle, void (UQOnlineSessionClient::*then)(FName, bool));

    FOnDestroySessionCompleteDelegate m_destroySessionDelegate;
    FDelegateHandle m_findSessionsHandle;
    FDelegateHandle m_findLobbyBrowserHandle;
    FDelegateHandle m_findServerBrowserHandle;
    FDelegateHandle m_cancelFindHandle;
    FDelegateHandle m_joinSessionHandle;
    FDelegateHandle m_createSessionHandle;
    FDelegateHandle m_updateSessionHandle;
    FDelegateHandle m_destroyJoinMatchedHandle;
    FDelegateHandle m_destroyCreateNewHandle;
    FDelegateHandle m_destroyFinishedHandle;
    FDelegateHandle m_serverAllocationCompleteHandle;
    FDelegateHandle m_matchmakingCompleteHandle;
    FDelegateHandle m_postLoadMapHandle;
    FDelegateHandle m_networkFailureHandle;
    FDelegateHandle m_travelFailureHandle;
    FDelegateHandle m_inviteAcceptedHandle;
    FDelegateHandle m_externalUIChangeHandle;
    FDelegateHandle m_destroyJoinInviteHandle;
};
