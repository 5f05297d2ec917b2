// IOnlineSession: the game's sessions with the online service: hosting one (create, start, end,
// destroy, update its settings), the players registered in it, finding other machines' sessions and
// joining one. Operations that talk to the service complete later, on the game thread, through the
// completion delegates (Add...Delegate_Handle / Clear...Delegate_Handle); an operation that fails at
// once still completes that way, so a caller has a single path for the answer.
//
// Peer URLs (GetLocalPeerUrl / GetRemotePeerUrl) let the players' machines reach each other's beacons
// through the session they share: the host adds the session's id and its own connection string to its
// beacon URL; a peer checks the id against its own session and connects to that connection string.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "Core/Misc/Url.h"
#include "Core/Templates/SharedPointer.h"
#include "Online/OnlineSessionSettings.h"

// A multicast completion event with its Add/Clear/Trigger helpers, as the engine's interfaces have them.
#define DEFINE_ONLINE_DELEGATE(DelegateName, ...)                                                            \
public:                                                                                                      \
    F##DelegateName DelegateName##Delegates;                                                                 \
    FDelegateHandle Add##DelegateName##Delegate_Handle(const F##DelegateName##Delegate& delegate)            \
    {                                                                                                        \
        return DelegateName##Delegates.Add(delegate);                                                        \
    }                                                                                                        \
    void Clear##DelegateName##Delegate_Handle(FDelegateHandle& handle)                                       \
    {                                                                                                        \
        DelegateName##Delegates.Remove(handle);                                                              \
        handle = FDelegateHandle();                                                                          \
    }                                                                                                        \
    template <typename... Args>                                                                              \
    void Trigger##DelegateName##Delegates(Args&&... args)                                                    \
    {                                                                                                        \
        DelegateName##Delegates.Broadcast(std::forward<Args>(args)...);                                      \
    }

DECLARE_MULTICAST_DELEGATE_TwoParams(FOnCreateSessionComplete, FName, bool);
typedef FOnCreateSessionComplete::FDelegate FOnCreateSessionCompleteDelegate;
DECLARE_MULTICAST_DELEGATE_TwoParams(FOnStartSessionComplete, FName, bool);
typedef FOnStartSessionComplete::FDelegate FOnStartSessionCompleteDelegate;
DECLARE_MULTICAST_DELEGATE_TwoParams(FOnEndSessionComplete, FName, bool);
typedef FOnEndSessionComplete::FDelegate FOnEndSessionCompleteDelegate;
DECLARE_MULTICAST_DELEGATE_TwoParams(FOnDestroySessionComplete, FName, bool);
typedef FOnDestroySessionComplete::FDelegate FOnDestroySessionCompleteDelegate;
DECLARE_MULTICAST_DELEGATE_TwoParams(FOnUpdateSessionComplete, FName, bool);
typedef FOnUpdateSessionComplete::FDelegate FOnUpdateSessionCompleteDelegate;
DECLARE_MULTICAST_DELEGATE_OneParam(FOnFindSessionsComplete, bool);
typedef FOnFindSessionsComplete::FDelegate FOnFindSessionsCompleteDelegate;
DECLARE_MULTICAST_DELEGATE_OneParam(FOnCancelFindSessionsComplete, bool);
typedef FOnCancelFindSessionsComplete::FDelegate FOnCancelFindSessionsCompleteDelegate;
DECLARE_MULTICAST_DELEGATE_TwoParams(FOnJoinSessionComplete, FName, EOnJoinSessionCompleteResult::Type);
typedef FOnJoinSessionComplete::FDelegate FOnJoinSessionCompleteDelegate;
DECLARE_MULTICAST_DELEGATE_ThreeParams(FOnRegisterPlayersComplete, FName, const TArray<TSharedRef<const FUniqueNetId>>&, bool);
typedef FOnRegisterPlayersComplete::FDelegate FOnRegisterPlayersCompleteDelegate;
DECLARE_MULTICAST_DELEGATE_ThreeParams(FOnUnregisterPlayersComplete, FName, const TArray<TSharedRef<const FUniqueNetId>>&, bool);
typedef FOnUnregisterPlayersComplete::FDelegate FOnUnregisterPlayersCompleteDelegate;
// An invite the local user accepted (the platform's part of it): success, the accepting controller,
// the user, and the inviter's session as a search result, which may be empty when the platform had
// none to give.
DECLARE_MULTICAST_DELEGATE_FourParams(FOnSessionUserInviteAccepted, bool, int32, TSharedPtr<const FUniqueNetId>, const FOnlineSessionSearchResult&);
typedef FOnSessionUserInviteAccepted::FDelegate FOnSessionUserInviteAcceptedDelegate;

namespace EOnlinePortType
{
enum Type : uint8
{
    GamePort,
    BeaconPort,
};
}

class IOnlineSession
{
public:
    virtual ~IOnlineSession() = default;

    // ---- hosting ---------------------------------------------------------------------------
    virtual bool CreateSession(int32 hostingPlayerNum, FName sessionName, const FOnlineSessionSettings& newSessionSettings) = 0;
    virtual bool StartSession(FName sessionName) = 0;
    virtual bool UpdateSession(FName sessionName, FOnlineSessionSettings& updatedSessionSettings, bool bShouldRefreshOnlineData = true) = 0;
    virtual bool EndSession(FName sessionName) = 0;
    virtual bool DestroySession(FName sessionName) = 0;
    // The session of that name on this machine, or null.
    virtual FNamedOnlineSession* GetNamedSession(FName sessionName) = 0;
    virtual FOnlineSessionSettings* GetSessionSettings(FName sessionName) = 0;
    virtual EOnlineSessionState::Type GetSessionState(FName sessionName) const = 0;
    virtual int32 GetNumSessions() = 0;

    // ---- players ---------------------------------------------------------------------------
    virtual bool RegisterPlayer(FName sessionName, const FUniqueNetId& playerId, bool bWasInvited) = 0;
    virtual bool RegisterPlayers(FName sessionName, const TArray<TSharedRef<const FUniqueNetId>>& players, bool bWasInvited = false) = 0;
    virtual bool UnregisterPlayer(FName sessionName, const FUniqueNetId& playerId) = 0;
    virtual bool UnregisterPlayers(FName sessionName, const TArray<TSharedRef<const FUniqueNetId>>& players) = 0;
    virtual bool IsPlayerInSession(FName sessionName, const FUniqueNetId& uniqueId) = 0;

    // ---- finding and joining ---------------------------------------------------------------
    virtual bool FindSessions(int32 searchingPlayerNum, const TSharedRef<FOnlineSessionSearch>& searchSettings) = 0;
    virtual bool CancelFindSessions() = 0;
    virtual bool JoinSession(int32 playerNum, FName sessionName, const FOnlineSessionSearchResult& desiredSession) = 0;
    // "ip:port" of the named session's host; false when there is no such session or host.
    virtual bool GetResolvedConnectString(FName sessionName, FString& connectInfo, FName portType = FName("GamePort")) = 0;
    virtual bool GetResolvedConnectString(const FOnlineSessionSearchResult& searchResult, FName portType, FString& connectInfo) = 0;

    // ---- invites ---------------------------------------------------------------------------
    // Sends the named session's invite to the user of that name; false (with a warning) where the
    // service cannot carry invites.
    virtual bool SendSessionInviteToFriend(int32 localUserNum, FName sessionName, const FString& friendName);

    // ---- peer URLs -------------------------------------------------------------------------
    // Adds "SessionId=" and "ConnectionString=" of the named session to url; false (with a warning)
    // without the session or its session info.
    virtual bool GetLocalPeerUrl(FName sessionName, FURL& url);
    // outUrl becomes hostUrl, with its host set to hostUrl's "ConnectionString=" when hostUrl's
    // "SessionId=" is the named session's; false (with a warning) otherwise. bOutWait is always false
    // here: a peer of our own session is reachable at once.
    virtual bool GetRemotePeerUrl(FName sessionName, const FURL& hostUrl, FURL& outUrl, bool& bOutWait);

    DEFINE_ONLINE_DELEGATE(OnCreateSessionComplete)
    DEFINE_ONLINE_DELEGATE(OnStartSessionComplete)
    DEFINE_ONLINE_DELEGATE(OnEndSessionComplete)
    DEFINE_ONLINE_DELEGATE(OnDestroySessionComplete)
    DEFINE_ONLINE_DELEGATE(OnUpdateSessionComplete)
    DEFINE_ONLINE_DELEGATE(OnFindSessionsComplete)
    DEFINE_ONLINE_DELEGATE(OnCancelFindSessionsComplete)
    DEFINE_ONLINE_DELEGATE(OnJoinSessionComplete)
    DEFINE_ONLINE_DELEGATE(OnRegisterPlayersComplete)
    DEFINE_ONLINE_DELEGATE(OnUnregisterPlayersComplete)

    // Accepted invites arrive only while someone listens: a service that must ask for them starts
    // asking when the first listener is added.
public:
    FOnSessionUserInviteAccepted OnSessionUserInviteAcceptedDelegates;
    FDelegateHandle AddOnSessionUserInviteAcceptedDelegate_Handle(const FOnSessionUserInviteAcceptedDelegate& delegate)
    {
        FDelegateHandle handle = OnSessionUserInviteAcceptedDelegates.Add(delegate);
        OnInviteListenerAdded();
        return handle;
    }
    void ClearOnSessionUserInviteAcceptedDelegate_Handle(FDelegateHandle& handle)
    {
        OnSessionUserInviteAcceptedDelegates.Remove(handle);
        handle = FDelegateHandle();
    }
    template <typename... Args>
    void TriggerOnSessionUserInviteAcceptedDelegates(Args&&... args)
    {
        OnSessionUserInviteAcceptedDelegates.Broadcast(std::forward<Args>(args)...);
    }

protected:
    virtual void OnInviteListenerAdded() {}
};

typedef TSharedPtr<IOnlineSession> IOnlineSessionPtr;
