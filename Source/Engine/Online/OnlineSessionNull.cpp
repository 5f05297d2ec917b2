/*
 * Keeps named online sessions in memory and answers session calls without any remote service.
 * Hosting, joining and player registration change m_sessions at once, while the outcome reaches
 * listeners later through a task posted with PostCompletion. A search takes two steps:
 * FindSessions claims m_currentSearch, and the posted FinishSearch walks the instances listed by
 * AllSessionInterfaces and copies matching hosted sessions into the results. A result can then go
 * to JoinSession, which stores a local, non-hosting copy under a name, or to
 * GetResolvedConnectString for the host's address. A session must be created or joined before it
 * can be started, and started before it can be ended.
 */
#include "Online/OnlineSessionNull.h"

#include "Core/Misc/Guid.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Online/OnlineSubsystem.h"
#include "Sockets/SocketSubsystem.h"

namespace
{
// Holds the instances built with bSharedInProcess. The constructor adds to it, Shutdown removes
// from it, and FinishSearch reads it to see the sessions of other instances.
TArray<FOnlineSessionNull*>& AllSessionInterfaces()
{
    // Never destroyed: session interfaces still living in the subsystem registry unregister here when
    // that registry goes at exit, which may be after this function's statics are gone.
    static TArray<FOnlineSessionNull*>* interfaces = new TArray<FOnlineSessionNull*>();
    return *interfaces;
}

// Falls back to loopback both when there is no socket subsystem and when the reported address is
// empty, so a created session gets a non-empty host address either way.
FString GetLocalHostIp()
{
    ISocketSubsystem* sockets = ISocketSubsystem::Get();
    if (!sockets) return FString("127.0.0.1");
    bool bCanBindAll = false;
    const FString ip = sockets->GetLocalHostAddr(*GLog, bCanBindAll)->ToString(false);
    return ip.IsEmpty() ? FString("127.0.0.1") : ip;
}

bool IsBeaconPort(FName portType)
{
    return portType == FName("BeaconPort");
}

// Builds "ip:port" from the session info. With HostPort 7777 and a BEACONPORT setting of 15000,
// the beacon port type yields "ip:15000" and any other port type yields "ip:7777". On failure
// connectInfo is left as the caller passed it.
bool ResolveConnectString(const FOnlineSession& session, FName portType, FString& connectInfo)
{
    if (!session.SessionInfo.IsValid() || !session.SessionInfo->IsValid()) return false;
    int32 port = session.SessionInfo->HostPort;
    if (IsBeaconPort(portType))
    {
        int32 beaconPort = 0;
        // A missing or non-positive beacon port fails the call instead of falling back to the game
        // port, so a caller asking for the beacon is not handed the address of the game.
        if (!session.SessionSettings.Get(FName("BEACONPORT"), beaconPort) || beaconPort <= 0) return false;
        port = beaconPort;
    }
    connectInfo = FString::Printf("%s:%d", *session.SessionInfo->HostIp, port);
    return true;
}
}

FOnlineSessionNull::FOnlineSessionNull(IOnlineSubsystem* subsystem, bool bSharedInProcess) : m_subsystem(subsystem), m_alive(std::make_shared<int>(0))
{
    if (bSharedInProcess) AllSessionInterfaces().Add(this);
}

FOnlineSessionNull::~FOnlineSessionNull()
{
    Shutdown();
}

void FOnlineSessionNull::Shutdown()
{
    // An instance built with bSharedInProcess false was never added, and the destructor may run
    // this after an explicit Shutdown; in both cases there is nothing to remove and the call
    // changes nothing.
    AllSessionInterfaces().RemoveSingle(this);
    m_sessions.Reset();
    m_currentSearch.Reset();
    // Replacing the token drops the last strong reference to the old one, which expires the weak
    // pointers held by completions already posted. Those lambdas capture a raw this, so the expiry
    // is what keeps them from touching a destroyed object. Completions posted after this point
    // hold the new token and run normally.
    m_alive = std::make_shared<int>(0);
}

// ---------------------------------------------------------------------------------------------
// hosting

TSharedPtr<FNamedOnlineSession> FOnlineSessionNull::AddHostedSession(int32 hostingPlayerNum, FName sessionName, const FOnlineSessionSettings& newSessionSettings)
{
    // Names are unique within m_sessions, and lookups rely on that by returning the first match.
    // The failed completion is posted here, so a caller that gets null must return without posting
    // another.
    if (GetNamedSession(sessionName))
    {
        UE_LOG(LogOnline, Warning, "Cannot create session '%s': session already exists.", *sessionName.ToString());
        PostCompletion([this, sessionName]() { TriggerOnCreateSessionCompleteDelegates(sessionName, false); });
        return TSharedPtr<FNamedOnlineSession>();
    }
    TSharedPtr<FNamedOnlineSession> session(new FNamedOnlineSession(sessionName, newSessionSettings));
    session->HostingPlayerNum = hostingPlayerNum;
    session->bHosting = true;
    session->SessionState = EOnlineSessionState::Creating;
    // All slots start open. Registering players lowers these counters, while the totals stay in
    // SessionSettings.
    session->NumOpenPublicConnections = newSessionSettings.NumPublicConnections;
    session->NumOpenPrivateConnections = newSessionSettings.NumPrivateConnections;
    if (IOnlineIdentityPtr identity = m_subsystem ? m_subsystem->GetIdentityInterface() : IOnlineIdentityPtr())
    {
        session->OwningUserId = identity->GetUniquePlayerId(hostingPlayerNum);
        session->OwningUserName = identity->GetPlayerNickname(hostingPlayerNum);
    }
    // a dedicated server has no local user; the session then stands for the machine itself
    if (!session->OwningUserId.IsValid())
    {
        // A random id gives the session an owner even when there is no subsystem, no identity
        // interface or no id for this player.
        session->OwningUserId = TSharedPtr<const FUniqueNetId>(new FUniqueNetIdString(FGuid::NewGuid().ToString()));
    }
    m_sessions.Add(session);
    return session;
}

bool FOnlineSessionNull::CreateSession(int32 hostingPlayerNum, FName sessionName, const FOnlineSessionSettings& newSessionSettings)
{
    const TSharedPtr<FNamedOnlineSession> session = AddHostedSession(hostingPlayerNum, sessionName, newSessionSettings);
    if (!session.IsValid()) return false;
    // The session is already in m_sessions at this point but has had no info until now.
    // MatchesSearch skips sessions without info, so a hosted session can be found only from here
    // on.
    session->SessionInfo = TSharedPtr<FOnlineSessionInfo>(new FOnlineSessionInfo(FGuid::NewGuid().ToString(), GetLocalHostIp(), FURL::UrlConfig.DefaultPort));
    // StartSession accepts Pending but not Creating, so without this step the session could never
    // be started.
    session->SessionState = EOnlineSessionState::Pending;
    UE_LOG(LogOnline, Log, "Created session %s (%s)", *sessionName.ToString(), *session->SessionInfo->ToString());
    PostCompletion([this, sessionName]() { TriggerOnCreateSessionCompleteDelegates(sessionName, true); });
    return true;
}

// Moves Pending or Ended to InProgress, so a session that has ended can be started again without
// being recreated. Any other state is refused and left as it was. The return value and the later
// completion carry the same outcome.
bool FOnlineSessionNull::StartSession(FName sessionName)
{
    FNamedOnlineSession* session = GetNamedSession(sessionName);
    bool bOk = false;
    if (!session)
    {
        UE_LOG(LogOnline, Warning, "Can't start an online game for session (%s) that hasn't been created", *sessionName.ToString());
    }
    else if (session->SessionState == EOnlineSessionState::Pending || session->SessionState == EOnlineSessionState::Ended)
    {
        session->SessionState = EOnlineSessionState::InProgress;
        bOk = true;
    }
    else
    {
        UE_LOG(LogOnline, Warning, "Can't start an online session (%s) in state %s", *sessionName.ToString(),
               EOnlineSessionState::ToString(session->SessionState));
    }
    PostCompletion([this, sessionName, bOk]() { TriggerOnStartSessionCompleteDelegates(sessionName, bOk); });
    return bOk;
}

FNamedOnlineSession* FOnlineSessionNull::UpdateLocalSession(FName sessionName, const FOnlineSessionSettings& updatedSessionSettings)
{
    FNamedOnlineSession* session = GetNamedSession(sessionName);
    if (!session)
    {
        UE_LOG(LogOnline, Warning, "No session (%s) found for update!", *sessionName.ToString());
        PostCompletion([this, sessionName]() { TriggerOnUpdateSessionCompleteDelegates(sessionName, false); });
        return nullptr;
    }
    // Used slots are derived from the old totals before the settings are replaced. With 2 private
    // slots of which 1 is open, and 5 registered players, 1 private and 4 public slots are in use.
    // New settings of 2 private and 8 public then leave 1 private and 4 public open.
    const int32 usedPrivate = FMath::Max(0, session->SessionSettings.NumPrivateConnections - session->NumOpenPrivateConnections);
    const int32 usedPublic = FMath::Max(0, session->RegisteredPlayers.Num() - usedPrivate);
    // the caller may hand in the session's own settings
    const FOnlineSessionSettings settings = updatedSessionSettings;
    session->SessionSettings = settings;
    // Clamped at zero: shrinking a session below its current use removes no players, it only
    // leaves no open slots.
    session->NumOpenPrivateConnections = FMath::Max(0, settings.NumPrivateConnections - usedPrivate);
    session->NumOpenPublicConnections = FMath::Max(0, settings.NumPublicConnections - usedPublic);
    return session;
}

bool FOnlineSessionNull::UpdateSession(FName sessionName, FOnlineSessionSettings& updatedSessionSettings, bool bShouldRefreshOnlineData)
{
    // The failed completion was already posted by UpdateLocalSession, so this path only returns.
    if (!UpdateLocalSession(sessionName, updatedSessionSettings)) return false;
    PostCompletion([this, sessionName]() { TriggerOnUpdateSessionCompleteDelegates(sessionName, true); });
    return true;
}

// Only InProgress can end. The session stays in m_sessions with its players and settings until it
// is destroyed.
bool FOnlineSessionNull::EndSession(FName sessionName)
{
    FNamedOnlineSession* session = GetNamedSession(sessionName);
    bool bOk = false;
    if (!session)
    {
        UE_LOG(LogOnline, Warning, "Can't end an online game for session (%s) that hasn't been created", *sessionName.ToString());
    }
    else if (session->SessionState == EOnlineSessionState::InProgress)
    {
        session->SessionState = EOnlineSessionState::Ended;
        bOk = true;
    }
    else
    {
        UE_LOG(LogOnline, Warning, "Can't end session (%s) in state %s", *sessionName.ToString(), EOnlineSessionState::ToString(session->SessionState));
    }
    PostCompletion([this, sessionName, bOk]() { TriggerOnEndSessionCompleteDelegates(sessionName, bOk); });
    return bOk;
}

bool FOnlineSessionNull::RemoveSession(FName sessionName)
{
    for (int32 i = 0; i < m_sessions.Num(); ++i)
    {
        if (m_sessions[i]->SessionName == sessionName)
        {
            // Erasing shifts the later elements down, which does no harm because the loop returns
            // straight away. Pointers obtained from GetNamedSession or GetSessionSettings for this
            // session must not be used afterwards, unless something else still shares ownership of
            // it.
            m_sessions.RemoveAt(i);
            UE_LOG(LogOnline, Log, "Destroyed session %s", *sessionName.ToString());
            return true;
        }
    }
    return false;
}

bool FOnlineSessionNull::DestroySession(FName sessionName)
{
    // Removal is immediate and only the notification waits. When the completion runs, the name is
    // therefore already free, and a listener may create or join a session under it.
    const bool bRemoved = RemoveSession(sessionName);
    if (!bRemoved) UE_LOG(LogOnline, Warning, "Can't destroy a null online session (%s)", *sessionName.ToString());
    PostCompletion([this, sessionName, bRemoved]() { TriggerOnDestroySessionCompleteDelegates(sessionName, bRemoved); });
    return bRemoved;
}

FNamedOnlineSession* FOnlineSessionNull::GetNamedSession(FName sessionName)
{
    // The cast is sound because m_sessions holds pointers to non-const sessions; only the const
    // lookup added the qualifier. Sessions live on the heap, so the returned pointer survives
    // growth of the array.
    return const_cast<FNamedOnlineSession*>(FindConstSession(sessionName));
}

const FNamedOnlineSession* FOnlineSessionNull::FindConstSession(FName sessionName) const
{
    for (const TSharedPtr<FNamedOnlineSession>& session : m_sessions)
    {
        if (session->SessionName == sessionName) return session.Get();
    }
    return nullptr;
}

// Hands out the live settings, not a copy. Changes made through the pointer take effect at once,
// without the slot recount or the completion that UpdateSession brings.
FOnlineSessionSettings* FOnlineSessionNull::GetSessionSettings(FName sessionName)
{
    FNamedOnlineSession* session = GetNamedSession(sessionName);
    return session ? &session->SessionSettings : nullptr;
}

EOnlineSessionState::Type FOnlineSessionNull::GetSessionState(FName sessionName) const
{
    const FNamedOnlineSession* session = FindConstSession(sessionName);
    // An unknown name is reported as the state NoSession, so callers need no separate existence
    // check.
    return session ? session->SessionState : EOnlineSessionState::NoSession;
}

// ---------------------------------------------------------------------------------------------
// players

bool FOnlineSessionNull::RegisterPlayer(FName sessionName, const FUniqueNetId& playerId, bool bWasInvited)
{
    TArray<TSharedRef<const FUniqueNetId>> players;
    // The caller's reference cannot be kept until the posted completion runs, so the id is rebuilt
    // as a string id with shared ownership. FindRegisteredPlayer compares ids by value, so the
    // copy still matches the original.
    players.Add(MakeShared<FUniqueNetIdString>(playerId.ToString()));
    return RegisterPlayers(sessionName, players, bWasInvited);
}

bool FOnlineSessionNull::RegisterPlayers(FName sessionName, const TArray<TSharedRef<const FUniqueNetId>>& players, bool bWasInvited)
{
    FNamedOnlineSession* session = GetNamedSession(sessionName);
    if (!session)
    {
        UE_LOG(LogOnline, Warning, "No game present to join for session (%s)", *sessionName.ToString());
        PostCompletion([this, sessionName, players]() { TriggerOnRegisterPlayersCompleteDelegates(sessionName, players, false); });
        return false;
    }
    for (const TSharedRef<const FUniqueNetId>& player : players)
    {
        // A player already present takes no second slot, and this also covers an id listed twice
        // in one call. Duplicates are not failures: the completion still reports success with the
        // full list.
        if (session->FindRegisteredPlayer(*player) != INDEX_NONE)
        {
            UE_LOG(LogOnline, Log, "Player %s already registered in session %s", *player->ToDebugString(), *sessionName.ToString());
            continue;
        }
        session->RegisteredPlayers.Add(player);
        // An invited player takes a private slot first and falls back to a public one. With 1
        // private and 2 public slots open, two invited players leave 0 private and 1 public. When
        // no suitable slot is open, the player is still registered and the counters stay at zero.
        if (bWasInvited && session->NumOpenPrivateConnections > 0) --session->NumOpenPrivateConnections;
        else if (session->NumOpenPublicConnections > 0) --session->NumOpenPublicConnections;
    }
    PostCompletion([this, sessionName, players]() { TriggerOnRegisterPlayersCompleteDelegates(sessionName, players, true); });
    return true;
}

bool FOnlineSessionNull::UnregisterPlayer(FName sessionName, const FUniqueNetId& playerId)
{
    TArray<TSharedRef<const FUniqueNetId>> players;
    players.Add(MakeShared<FUniqueNetIdString>(playerId.ToString()));
    return UnregisterPlayers(sessionName, players);
}

bool FOnlineSessionNull::UnregisterPlayers(FName sessionName, const TArray<TSharedRef<const FUniqueNetId>>& players)
{
    FNamedOnlineSession* session = GetNamedSession(sessionName);
    if (!session)
    {
        UE_LOG(LogOnline, Warning, "No game present to leave for session (%s)", *sessionName.ToString());
        PostCompletion([this, sessionName, players]() { TriggerOnUnregisterPlayersCompleteDelegates(sessionName, players, false); });
        return false;
    }
    for (const TSharedRef<const FUniqueNetId>& player : players)
    {
        // The index is looked up afresh for each player, because the removal below shifts the
        // players behind it.
        const int32 index = session->FindRegisteredPlayer(*player);
        if (index == INDEX_NONE)
        {
            UE_LOG(LogOnline, Log, "Player %s is not part of session (%s)", *player->ToDebugString(), *sessionName.ToString());
            continue;
        }
        session->RegisteredPlayers.RemoveAt(index);
        // The kind of slot a player took is not recorded, so public slots are refilled first, up
        // to the configured total, and then private ones. With 3 of 4 public and 1 of 2 private
        // open, the first leaver brings public to 4 and the second brings private to 2.
        if (session->NumOpenPublicConnections < session->SessionSettings.NumPublicConnections) ++session->NumOpenPublicConnections;
        else if (session->NumOpenPrivateConnections < session->SessionSettings.NumPrivateConnections) ++session->NumOpenPrivateConnections;
    }
    PostCompletion([this, sessionName, players]() { TriggerOnUnregisterPlayersCompleteDelegates(sessionName, players, true); });
    return true;
}

bool FOnlineSessionNull::IsPlayerInSession(FName sessionName, const FUniqueNetId& uniqueId)
{
    FNamedOnlineSession* session = GetNamedSession(sessionName);
    return session && session->FindRegisteredPlayer(uniqueId) != INDEX_NONE;
}

// ---------------------------------------------------------------------------------------------
// finding and joining

bool FOnlineSessionNull::MatchesSearch(const FNamedOnlineSession& session, const FOnlineSessionSearch& search)
{
    // Joined sessions are local copies of someone else's session; without the hosting check one
    // game would be listed once for its host and again for each joined instance. The info check
    // also protects FinishSearch, which dereferences SessionInfo for every match.
    if (!session.bHosting || session.SessionState == EOnlineSessionState::Destroying || !session.SessionInfo.IsValid()) return false;
    return MatchesQuery(session, session.RegisteredPlayers.Num() == 0, search);
}

// All parameters must hold, so the first one that fails rejects the session. The flag keys are
// tested against dedicated fields or bEmpty, and the remaining keys are looked up in the session's
// own settings.
bool FOnlineSessionNull::MatchesQuery(const FOnlineSession& session, bool bEmpty, const FOnlineSessionSearch& search)
{
    if (!session.SessionSettings.bShouldAdvertise) return false;
    for (const auto& pair : search.QuerySettings.SearchParams)
    {
        const FName key = pair.Key;
        const FOnlineSessionSearchParam& param = pair.Value;
        bool bFlag = false;
        if (key == SEARCH_DEDICATED_ONLY)
        {
            // A flag restricts only when it is true; false means "don't care", not "non-dedicated
            // only". The other flag keys below work the same way.
            if (param.Data.GetValue(bFlag) && bFlag && !session.SessionSettings.bIsDedicated) return false;
            continue;
        }
        if (key == SEARCH_EMPTY_SERVERS_ONLY)
        {
            if (param.Data.GetValue(bFlag) && bFlag && !bEmpty) return false;
            continue;
        }
        if (key == SEARCH_SECURE_SERVERS_ONLY)
        {
            if (param.Data.GetValue(bFlag) && bFlag && !session.SessionSettings.bAntiCheatProtected) return false;
            continue;
        }
        if (key == SEARCH_PRESENCE)
        {
            if (param.Data.GetValue(bFlag) && bFlag && !session.SessionSettings.bUsesPresence) return false;
            continue;
        }
        // an empty text asks for nothing in particular
        FString text;
        // The search constructor enters an empty map name by default. Skipping it here lets an
        // unchanged search match sessions on any map, including those that have no map setting.
        if (param.Data.GetValue(text) && text.IsEmpty()) continue;
        const FOnlineSessionSetting* setting = session.SessionSettings.Settings.Find(key);
        // A setting that isn't advertised counts as missing, so a search cannot reveal its value
        // by matching on it.
        if (!setting || setting->AdvertisementType == EOnlineDataAdvertisementType::DontAdvertise) return false;
        if (!setting->Data.Compare(param.Data, param.ComparisonOp)) return false;
    }
    return true;
}

bool FOnlineSessionNull::BeginSearch(const TSharedRef<FOnlineSessionSearch>& searchSettings)
{
    // Each instance has room for one search. A refused request leaves the running search and its
    // results alone, but its failure arrives through the same delegate that will later report the
    // running one.
    if (m_currentSearch.IsValid())
    {
        UE_LOG(LogOnline, Warning, "Ignoring game search request while one is pending");
        PostCompletion([this]() { TriggerOnFindSessionsCompleteDelegates(false); });
        return false;
    }
    m_currentSearch = searchSettings;
    // The caller may reuse a search object. Old results would otherwise mix with the new ones and
    // count towards MaxSearchResults.
    searchSettings->SearchResults.Reset();
    searchSettings->SearchState = EOnlineAsyncTaskState::InProgress;
    return true;
}

// State and order are settled before the delegates fire, so listeners read finished results. The
// delegates run directly within this call rather than being posted.
void FOnlineSessionNull::CompleteSearch(FOnlineSessionSearch& search)
{
    search.SearchState = EOnlineAsyncTaskState::Done;
    search.SortSearchResults();
    UE_LOG(LogOnline, Log, "Session search found %d session(s)", search.SearchResults.Num());
    TriggerOnFindSessionsCompleteDelegates(true);
}

bool FOnlineSessionNull::FindSessions(int32 searchingPlayerNum, const TSharedRef<FOnlineSessionSearch>& searchSettings)
{
    if (!BeginSearch(searchSettings)) return false;
    // Nothing is collected yet. Matching happens when the task runs, so sessions created in the
    // meantime are found and destroyed ones are not.
    PostCompletion([this]() { FinishSearch(); });
    return true;
}

void FOnlineSessionNull::FinishSearch()
{
    // The local pointer keeps the search alive while the member is cleared. Clearing it before the
    // delegates run lets a listener start another search from its completion without being
    // refused.
    TSharedPtr<FOnlineSessionSearch> search = m_currentSearch;
    m_currentSearch.Reset();
    if (!search.IsValid()) return;  // cancelled
    for (FOnlineSessionNull* sessions : AllSessionInterfaces())
    {
        for (const TSharedPtr<FNamedOnlineSession>& session : sessions->m_sessions)
        {
            // Zero or a negative limit means no limit. The break leaves only the inner loop, but
            // the count stays at the limit, so the remaining instances add nothing either. The cut
            // comes before sorting, so it keeps the first matches found, not the best ones.
            if (search->MaxSearchResults > 0 && search->SearchResults.Num() >= search->MaxSearchResults) break;
            if (!MatchesSearch(*session, *search)) continue;
            FOnlineSessionSearchResult& result = search->SearchResults[search->SearchResults.AddDefaulted()];
            result.Session = *session;
            // the copy is a record of the host, not a second handle on its live session info
            result.Session.SessionInfo = TSharedPtr<FOnlineSessionInfo>(new FOnlineSessionInfo(*session->SessionInfo));
            result.PingInMs = 0;
        }
    }
    CompleteSearch(*search);
}

bool FOnlineSessionNull::CancelFindSessions()
{
    if (!m_currentSearch.IsValid())
    {
        UE_LOG(LogOnline, Warning, "Can't cancel a search that isn't in progress");
        PostCompletion([this]() { TriggerOnCancelFindSessionsCompleteDelegates(false); });
        return false;
    }
    // The state is set through the member before the reference is dropped, so a caller holding the
    // search object sees Failed. If no newer search has started by then, the posted FinishSearch
    // finds nothing and returns, leaving the cancel completion as the only notification.
    m_currentSearch->SearchState = EOnlineAsyncTaskState::Failed;
    m_currentSearch.Reset();
    PostCompletion([this]() { TriggerOnCancelFindSessionsCompleteDelegates(true); });
    return true;
}

// Joining is purely local: it adds a copy under sessionName, and neither the host's player list
// nor its open slots change. A refusal adds nothing, and its reason travels in the completion's
// result.
bool FOnlineSessionNull::JoinSession(int32 playerNum, FName sessionName, const FOnlineSessionSearchResult& desiredSession)
{
    EOnJoinSessionCompleteResult::Type result = EOnJoinSessionCompleteResult::Success;
    if (GetNamedSession(sessionName))
    {
        UE_LOG(LogOnline, Warning, "Session (%s) already exists, can't join twice", *sessionName.ToString());
        result = EOnJoinSessionCompleteResult::AlreadyInSession;
    }
    else if (!desiredSession.IsValid())
    {
        UE_LOG(LogOnline, Warning, "Invalid session info on search result for session (%s)", *sessionName.ToString());
        result = EOnJoinSessionCompleteResult::CouldNotRetrieveAddress;
    }
    else
    {
        TSharedPtr<FNamedOnlineSession> session(new FNamedOnlineSession(sessionName, desiredSession.Session));
        // The info is copied so that the joined session doesn't share it with the search result,
        // which the caller may keep or change.
        session->SessionInfo = TSharedPtr<FOnlineSessionInfo>(new FOnlineSessionInfo(*desiredSession.Session.SessionInfo));
        session->HostingPlayerNum = INDEX_NONE;
        session->bHosting = false;
        session->SessionState = EOnlineSessionState::Pending;
        m_sessions.Add(session);
    }
    PostCompletion([this, sessionName, result]() { TriggerOnJoinSessionCompleteDelegates(sessionName, result); });
    return result == EOnJoinSessionCompleteResult::Success;
}

// Answers at once, with no delegate. Note that the two overloads take connectInfo and portType in
// opposite order.
bool FOnlineSessionNull::GetResolvedConnectString(FName sessionName, FString& connectInfo, FName portType)
{
    const FNamedOnlineSession* session = FindConstSession(sessionName);
    if (!session)
    {
        UE_LOG(LogOnline, Warning, "Unknown session name (%s) specified to GetResolvedConnectString()", *sessionName.ToString());
        return false;
    }
    if (!ResolveConnectString(*session, portType, connectInfo))
    {
        UE_LOG(LogOnline, Warning, "Invalid session info for session %s in GetResolvedConnectString()", *sessionName.ToString());
        return false;
    }
    return true;
}

// Works straight from a search result, so the host can be addressed, for example on its beacon
// port, before any session is joined.
bool FOnlineSessionNull::GetResolvedConnectString(const FOnlineSessionSearchResult& searchResult, FName portType, FString& connectInfo)
{
    if (!ResolveConnectString(searchResult.Session, portType, connectInfo))
    {
        UE_LOG(LogOnline, Warning, "Invalid session info in search result to GetResolvedConnectString()");
        return false;
    }
    return true;
}
