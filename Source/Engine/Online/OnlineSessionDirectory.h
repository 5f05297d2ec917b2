// FOnlineSessionDirectory: sessions kept by a session directory, a small HTTP/JSON service that every
// machine of a test or a LAN deployment reaches (the protocol is in the README beside the engine's
// online layer, Source/Engine/Online/README.md). A hosted session lives on this machine as with the
// NULL service (players, open slots, state) and is mirrored to the directory: created, updated with
// its current open slots, destroyed. A search asks the directory for the advertised sessions whose
// settings equal the query's equality entries; the other conditions of the query (dedicated only,
// empty only, comparisons other than equality) are applied here to the answer.
//
// Every directory reply is outside input: a reply that is not what the protocol says is a warning and
// a failed operation (or a dropped search result), never a crash. Completions run on the game thread.
#pragma once

#include "Online/OnlineSessionNull.h"

#include <functional>

class FJsonObject;

class FOnlineSessionDirectory : public FOnlineSessionNull
{
public:
    // Bounds of what a reply may carry; beyond them the entry (or the whole reply) is refused.
    static constexpr int32 MaxResultsPerReply = 100;
    static constexpr int32 MaxSettingsPerSession = 64;
    static constexpr int32 MaxTextLength = 256;
    static constexpr int32 MaxSessionIdLength = 64;

    // directoryUrl: "http://host:port", no trailing slash needed; empty: every operation fails.
    FOnlineSessionDirectory(IOnlineSubsystem* subsystem, const FString& directoryUrl, float requestTimeoutSeconds);

    bool CreateSession(int32 hostingPlayerNum, FName sessionName, const FOnlineSessionSettings& newSessionSettings) override;
    bool UpdateSession(FName sessionName, FOnlineSessionSettings& updatedSessionSettings, bool bShouldRefreshOnlineData = true) override;
    bool DestroySession(FName sessionName) override;
    bool FindSessions(int32 searchingPlayerNum, const TSharedRef<FOnlineSessionSearch>& searchSettings) override;
    bool CancelFindSessions() override;
    // POST /invites for the named hosted session, to the user of that name.
    bool SendSessionInviteToFriend(int32 localUserNum, FName sessionName, const FString& friendName) override;

    const FString& GetDirectoryUrl() const { return m_directoryUrl; }

    // ---- the protocol's records (public: the fuzz target and the tests read replies through them) ----
    // The body of a create or update request for a hosted session.
    static TSharedPtr<FJsonObject> WriteSessionRecord(const FNamedOnlineSession& session, int32 gamePort);
    // A create reply {"id": ..., "address": "ip:port"}; false, with why, for anything else.
    static bool ParseCreateReply(const FString& body, FString& outSessionId, FString& outHostIp, int32& outHostPort, FString& outError);
    // A search reply {"sessions": [...]}: the entries that are valid records, at most maxResults;
    // each refused entry is a warning. False (results empty) when the reply itself is malformed.
    static bool ParseSearchReply(const FString& body, int32 maxResults, TArray<FOnlineSessionSearchResult>& outResults);
    // One session record of a search reply; false, with why, when it breaks the protocol.
    static bool ParseSessionRecord(const FJsonObject& record, FOnlineSessionSearchResult& outResult, FString& outError);
    // "ip:port" with a port 1..65535 and a host of at most 253 name characters.
    static bool ParseHostAddress(const FString& text, FString& outHostIp, int32& outHostPort);
    // An invites reply {"invites": [{"from": ..., "session": record}, ...]}: one search result per
    // entry, at most MaxResultsPerReply; an entry whose session breaks the protocol becomes an empty
    // result (the invite still arrived, without a session to join), with a warning. False for a
    // malformed reply.
    static bool ParseInvitesReply(const FString& body, TArray<FOnlineSessionSearchResult>& outInvites);

protected:
    // The first listener to accepted invites starts the asking for them.
    void OnInviteListenerAdded() override;

private:
    // The directory's id of a hosted session ("" while it has none).
    FString GetDirectoryId(FName sessionName) const;
    bool SendRequest(const FString& verb, const FString& path, const FString& body, std::function<void(int32 code, const FString& body)> onDone);
    void FailSearch(const TSharedPtr<FOnlineSessionSearch>& search);
    // Sends the session's current record; its answer completes `calls` updates.
    bool SendUpdate(FName sessionName, const FString& id, int32 calls);
    // One POST /invites/take for the local user (the directory holds it until an invite is there or
    // a moment has passed); asks again after each well-formed answer while someone listens.
    void AskForInvites();

    FString m_directoryUrl;
    float m_requestTimeoutSeconds;
    // Directory ids with an update under way, and how many updates wait for the next one.
    TMap<FString, int32> m_updatesWaiting;
    // Bumped by each search and each cancel: a reply to an older search is dropped.
    int32 m_searchSerial = 0;
    bool m_bAskingForInvites = false;
};
