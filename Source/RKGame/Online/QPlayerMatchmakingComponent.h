// UQPlayerMatchmakingComponent: a player controller's way into matchmaking. So far it knows its
// owning controller and whether Steam is loaded; the matchmaking itself comes with its area.
#pragma once

#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/ActorComponent.h"

class APlayerController;

class UQPlayerMatchmakingComponent : public UActorComponent
{
    DECLARE_CLASS(UQPlayerMatchmakingComponent, UActorComponent)

public:
    using Super::Super;

    void SetOwningController(APlayerController* controller) { m_owningController = controller; }
    APlayerController* GetOwningController() const { return m_owningController.Get(); }
    // Whether the online subsystem "STEAM" is loaded (asked once per process).
    static bool IsSteamOnlineSubsystemLoaded();

private:
    TWeakObjectPtr<APlayerController> m_owningController;
};
