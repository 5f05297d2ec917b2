// UQHUDMarkerComponent: configures the on-screen marker a player's HUD draws for the owning actor.
// Whether the marker shows is the server's decision: globally through the component's shown flag,
// published in the game state's marker list (every client's copy takes the flag from there), or for one
// player through that player's controller's list, which only that player's machine receives.
#pragma once

#include "Engine/ActorComponent.h"

class AQPlayerController;

class UQHUDMarkerComponent : public UActorComponent
{
    DECLARE_CLASS(UQHUDMarkerComponent, UActorComponent)

public:
    explicit UQHUDMarkerComponent(const FObjectInitializer& init);

    bool IsShown() const { return m_shown; }
    // The global visibility as this machine knows it (a client: as the game state's list says).
    void SetShown(bool shown) { m_shown = shown; }
    // Server: shows or hides the marker for one player; false (and logged) without a player or on a client.
    bool SetShownForPlayer(AQPlayerController* player, bool visible);

protected:
    // No player's list keeps a marker that is gone.
    void OnUnregister() override;

private:
    bool m_shown = false;  // not reflected
};
