// FOnlineSessionNull: sessions of the placeholder service. A hosted session gets a fresh session id
// and this machine's address with the game port; searching finds the advertised sessions of every
// NULL instance in this process (the LAN of one process), with a ping of 0. Every operation completes
// through its delegate at the next pump of the game thread's tasks, also when it failed at once.
#pragma once

#include "Core/Platform/GameThreadTasks.h"
#include "Online/OnlineSessionInterface.h"

#include <memory>

class IOnlineSubsystem;

class FOnlineSessionNull : public IOnlineSession
{
public:
    // bSharedInProcess: searches of every NULL instance see this one's sessions (the LAN of one
    // process); a service that keeps its sessions elsewhere passes false.
    explicit FOnlineSessionNull(IOnlineSubsystem* subsystem, bool bSharedInProcess = true);
    ~FOnlineSessionNull() override;
    // Forgets every session; pending completions no longer run.
    void Shutdown();

    bool CreateSession(int32 hostingPlayerNum, FName sessionName, const FOnlineSessionSettings& newSessionSettings) override;
    bool StartSession(FName sessionName) override;
    bool UpdateSession(FName sessionName, FOnlineSessionSettings& updatedSessionSettings, bool bShouldRefreshOnlineData = true) override;
    bool EndSession(FName sessionName) override;
    bool DestroySession(FName sessionName) override;
    FNamedOnlineSession* GetNamedSession(FName sessionName) override;
    FOnlineSessionSettings* GetSessionSettings(FName sessionName) override;
    EOnlineSessionState::Type GetSessionState(FName sessionName) const override;
    int32 GetNumSessions() override { return m_sessions.Num(); }

    bool RegisterPlayer(FName sessionName, const FUniqueNetId& playerId, bool bWasInvited) override;
    bool RegisterPlayers(FName sessionName, const TArray<TSharedRef<const FUniqueNetId>>& players, bool bWasInvited = false) override;
    bool UnregisterPlayer(FName sessionName, const FUniqueNetId& playerId) override;
    bool UnregisterPlayers(FName sessionName, const TArray<TSharedRef<const FUniqueNetId>>& players) override;
    bool IsPlayerInSession(FName sessionName, const FUniqueNetId& uniqueId) override;

    bool FindSessions(int32 searchingPlayerNum, const TSharedRef<FOnlineSessionSearch>& searchSettings) override;
    bool CancelFindSessions() override;
    bool JoinSession(int32 playerNum, FName sessionName, const FOnlineSessionSearchResult& desiredSession) override;
    bool GetResolvedConnectString(FName sessionName, FString& connectInfo, FName portType = FName("GamePort")) override;
    bool GetResolvedConnectString(const FOnlineSessionSearchResult& searchResult, FName portType, FString& connectInfo) override;

    // Whether a hosted session answers the query (advertised, and matching its parameters).
    static bool MatchesSearch(const FNamedOnlineSession& session, const FOnlineSessionSearch& search);
    // Whether an advertised session answers the query's parameters; bEmpty: it has no players yet.
    static bool MatchesQuery(const FOnlineSession& session, bool bEmpty, const FOnlineSessionSearch& search);

protected:
    // Runs task at the next pump of the game thread's tasks, unless Shutdown came first.
    template <typename Task>
    void PostCompletion(Task&& task)
    {
        std::weak_ptr<int> alive = m_alive;
        FGameThreadTasks::Post([alive, task = std::forward<Task>(task)]() mutable {
            if (!alive.expired()) task();
        });
    }
    const FNamedOnlineSession* FindConstSession(FName sessionName) const;

    // The steps a service that keeps its sessions elsewhere shares with this one. AddHostedSession,
    // UpdateLocalSession and BeginSearch log a refusal and post its failed completion themselves.
    // A new hosted session (state Creating, no session info yet) added to this machine's sessions;
    // null when the name is taken.
    TSharedPtr<FNamedOnlineSession> AddHostedSession(int32 hostingPlayerNum, FName sessionName, const FOnlineSessionSettings& newSessionSettings);
    // The named session with the new settings and its open slots recounted; null when there is none.
    FNamedOnlineSession* UpdateLocalSession(FName sessionName, const FOnlineSessionSettings& updatedSessionSettings);
    // Forgets the named session (logging it); false, silently, when there is none.
    bool RemoveSession(FName sessionName);
    // Makes searchSettings the search in progress; false while another one is.
    bool BeginSearch(const TSharedRef<FOnlineSessionSearch>& searchSettings);
    // Marks the search done with the results it holds, sorted, and runs the completion.
    void CompleteSearch(FOnlineSessionSearch& search);

private:
    void RecountOpenConnections(FNamedOnlineSession& session) const;
    void FinishSearch();

protected:
    IOnlineSubsystem* m_subsystem;
    TArray<TSharedPtr<FNamedOnlineSession>> m_sessions;
    TSharedPtr<FOnlineSessionSearch> m_currentSearch;
    // Completions posted to the game thread hold this weakly: after Shutdown they do nothing.
    std::shared_ptr<int> m_alive;
};
