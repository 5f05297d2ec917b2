// UQPlayerMatchmakingComponent: the player's way into matchmaking, owned by the player controller and
// the menu player controller. It forwards every request (matchmaking, cancel, invites, friends
// sessions, session key, allocation mode) to the local player's online session client and turns the
// client's end and status reports into two script events. On a dedicated server there is no local
// player, so every request meets the first refusal (no valid session client).
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "Core/Strings/Text.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/ActorComponent.h"

class UPlayer;
class UQOnlineSessionClient;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnPlayerMatchmakingComplete, bool, bSuccessful, const FString&, errorStr);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnPlayerMatchmakingStatusUpdate, const FText&, statusStr);

class UQPlayerMatchmakingComponent : public UActorComponent
{
    DECLARE_CLASS(UQPlayerMatchmakingComponent, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Takes the session client of the owner's player when that is the game's local player.
    void SetOwningController(UPlayer* player);
    // Whether the online subsystem "STEAM" is loaded (asked once per process).
    static bool IsSteamOnlineSubsystemLoaded();

    // "Map" or "Map serverId": matchmaking for the map (and that server).
    void DoMatchmaking(const FString& filterStr);
    // True when an abort was started; its end arrives through OnPlayerMatchmakingComplete.
    bool CancelMatchmaking();
    void JoinInvite();
    void StartFriendsSession(const FString& mapName);
    bool GetHasPendingInvite() const;
    bool GetIsPlaytestSessionKey() const;
    void SetIsPlaytestSessionKey(bool isPlaytest);
    bool IsUsingNimbrel() const;
    void SetUseNimbrel(bool useNimbrel);

    // Developer commands: a test allocation of a server, and the hosted service's QoS scores again.
    void TestAllocateServer(const FString& mapName, const FString& version, const FString& flags);
    void RefreshQOSScoreTable();

    // The bound handlers of the session client's two reports.
    void OnMatchmakingComplete(bool bSuccessful, const FString& errorStr);
    void OnMatchmakingStatusUpdate(const FText& status);

    UQOnlineSessionClient* GetOnlineSessionClient() const;

    FOnPlayerMatchmakingComplete OnPlayerMatchmakingComplete;
    FOnPlayerMatchmakingStatusUpdate OnPlayerMatchmakingStatusUpdate;
    TWeakObjectPtr<UQOnlineSessionClient> m_onlineSessionClient;
    // The session key of playtest sessions (config).
    FString m_playtestSessionKey = "COTAE_ME";

private:
    void BindToClient(UQOnlineSessionClient& client);
    // OnPlayerMatchmakingComplete and the failure's warning, bindings left as they are.
    void RaiseEnd(bool bSuccessful, const FString& errorStr);

    FDelegateHandle m_matchmakingCompleteHandle;
    FDelegateHandle m_matchmakingStatusHandle;
};
