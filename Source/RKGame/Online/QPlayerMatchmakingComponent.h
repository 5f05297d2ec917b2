// UQPlayerMatchmakingComponent: a player controller's way into matchmaking, through the online session
// client of the controller's local player: the start of matchmaking, a test allocation of a dedicated
// server and the refresh of the hosted service's quality-of-service scores.
#pragma once

#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/ActorComponent.h"

class APlayerController;
class UQOnlineSessionClient;

class UQPlayerMatchmakingComponent : public UActorComponent
{
    DECLARE_CLASS(UQPlayerMatchmakingComponent, UActorComponent)

public:
    using Super::Super;

    void SetOwningController(APlayerController* controller) { m_owningController = controller; }
    APlayerController* GetOwningController() const { return m_owningController.Get(); }
    // Whether the online subsystem "STEAM" is loaded (asked once per process).
    static bool IsSteamOnlineSubsystemLoaded();

    // Starts matchmaking for the map through the session client (which reports every end, refusals
    // included, through its OnMatchmakingComplete); false, with a warning, without the local player's
    // session client or while matchmaking runs.
    bool DoMatchmaking(const FString& mapName);
    // Asks the session client's allocator for a server; a warning without one.
    void TestAllocateServer(const FString& mapName, const FString& version, const FString& flags);
    // The hosted service's allocator measures again; not while it allocates.
    void RefreshQOSScoreTable();
    // The owning controller's local player's session client, or null.
    UQOnlineSessionClient* GetOnlineSessionClient() const;

private:
    TWeakObjectPtr<APlayerController> m_owningController;
};
