// The records of online sessions: how a session is set up (FOnlineSessionSettings with its named,
// typed and advertised values), a session as seen from outside (FOnlineSession) and from the machine
// that has it (FNamedOnlineSession, with its state and registered players), and a search for
// sessions (FOnlineSessionSearch with its query and results). The session interface fills and keeps
// them; the game reads and changes the settings.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Templates/SharedPointer.h"
#include "Online/OnlineKeyValuePair.h"
#include "Online/OnlineSubsystemTypes.h"

struct FOnlineSessionSetting
{
    FOnlineSessionSetting() = default;
    template <typename T>
    FOnlineSessionSetting(const T& value, EOnlineDataAdvertisementType::Type type) : Data(value), AdvertisementType(type) {}

    // "<value> :<advertisement type>"
    FString ToString() const;

    FVariantData Data;
    EOnlineDataAdvertisementType::Type AdvertisementType = EOnlineDataAdvertisementType::DontAdvertise;
    int32 ID = -1;
};

class FOnlineSessionSettings
{
public:
    virtual ~FOnlineSessionSettings() = default;

    // Adds or replaces the key's value (its type too) and how it is advertised.
    void Set(FName key, int32 value, EOnlineDataAdvertisementType::Type type);
    void Set(FName key, float value, EOnlineDataAdvertisementType::Type type);
    void Set(FName key, const FString& value, EOnlineDataAdvertisementType::Type type);
    void Set(FName key, const char* value, EOnlineDataAdvertisementType::Type type) { Set(key, FString(value ? value : ""), type); }
    void Set(FName key, bool value, EOnlineDataAdvertisementType::Type type);
    void Set(FName key, const FOnlineSessionSetting& setting);
    // False (out untouched) when the key is absent or holds another type.
    bool Get(FName key, int32& out) const;
    bool Get(FName key, float& out) const;
    bool Get(FName key, FString& out) const;
    bool Get(FName key, bool& out) const;
    bool Remove(FName key);
    // DontAdvertise for an absent key.
    EOnlineDataAdvertisementType::Type GetAdvertisementType(FName key) const;

    int32 NumPublicConnections = 0;
    int32 NumPrivateConnections = 0;
    bool bShouldAdvertise = false;
    bool bAllowJoinInProgress = false;
    bool bIsLANMatch = false;
    bool bIsDedicated = false;
    bool bUsesStats = false;
    bool bAllowInvites = false;
    bool bUsesPresence = false;
    bool bAllowJoinViaPresence = false;
    bool bAllowJoinViaPresenceFriendsOnly = false;
    bool bAntiCheatProtected = false;
    int32 BuildUniqueId = 0;
    TMap<FName, FOnlineSessionSetting> Settings;
};

class FOnlineSession
{
public:
    FOnlineSession() = default;
    explicit FOnlineSession(const FOnlineSessionSettings& settings) : SessionSettings(settings) {}
    virtual ~FOnlineSession() = default;

    TSharedPtr<const FUniqueNetId> OwningUserId;
    FString OwningUserName;
    FOnlineSessionSettings SessionSettings;
    // Null until the session has a host (and on records that were never hosted).
    TSharedPtr<FOnlineSessionInfo> SessionInfo;
    int32 NumOpenPrivateConnections = 0;
    int32 NumOpenPublicConnections = 0;
};

class FNamedOnlineSession : public FOnlineSession
{
public:
    FNamedOnlineSession(FName sessionName, const FOnlineSessionSettings& settings) : FOnlineSession(settings), SessionName(sessionName) {}
    FNamedOnlineSession(FName sessionName, const FOnlineSession& session) : FOnlineSession(session), SessionName(sessionName) {}

    // The registered player with that id, or INDEX_NONE.
    int32 FindRegisteredPlayer(const FUniqueNetId& playerId) const;

    const FName SessionName;
    int32 HostingPlayerNum = INDEX_NONE;
    bool bHosting = false;
    EOnlineSessionState::Type SessionState = EOnlineSessionState::NoSession;
    TArray<TSharedRef<const FUniqueNetId>> RegisteredPlayers;
};

class FOnlineSessionSearchResult
{
public:
    bool IsValid() const { return Session.OwningUserId.IsValid() && Session.SessionInfo.IsValid() && Session.SessionInfo->IsValid(); }
    FString GetSessionIdStr() const { return Session.SessionInfo.IsValid() ? Session.SessionInfo->GetSessionId().ToString() : FString("InvalidSession"); }

    FOnlineSession Session;
    int32 PingInMs = 0;
};

struct FOnlineSessionSearchParam
{
    FVariantData Data;
    EOnlineComparisonOp::Type ComparisonOp = EOnlineComparisonOp::Equals;
};

class FOnlineSearchSettings
{
public:
    void Set(FName key, int32 value, EOnlineComparisonOp::Type op);
    void Set(FName key, float value, EOnlineComparisonOp::Type op);
    void Set(FName key, const FString& value, EOnlineComparisonOp::Type op);
    void Set(FName key, const char* value, EOnlineComparisonOp::Type op) { Set(key, FString(value ? value : ""), op); }
    void Set(FName key, bool value, EOnlineComparisonOp::Type op);
    bool Get(FName key, int32& out) const;
    bool Get(FName key, float& out) const;
    bool Get(FName key, FString& out) const;
    bool Get(FName key, bool& out) const;

    TMap<FName, FOnlineSessionSearchParam> SearchParams;
};

class FOnlineSessionSearch
{
public:
    FOnlineSessionSearch();
    virtual ~FOnlineSessionSearch() = default;

    // The session interface calls this once the results are in; the default leaves their order.
    virtual void SortSearchResults() {}

    TArray<FOnlineSessionSearchResult> SearchResults;
    EOnlineAsyncTaskState::Type SearchState = EOnlineAsyncTaskState::NotStarted;
    int32 MaxSearchResults = 1;
    FOnlineSearchSettings QuerySettings;
    bool bIsLanQuery = false;
    int32 PingBucketSize = 0;
    float TimeoutInSeconds = 15.0f;
};
